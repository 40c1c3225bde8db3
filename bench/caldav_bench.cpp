// Write, rerun and delete-all runs on 100 calendars × 20 days of a Radicale and a Xandikos
// server started here (loopback, temporary storage). Each run is followed at once by a plain
// parallel client (curl --parallel, as many requests at once as the run may have) doing the
// same work on as many objects under other UIDs: creating, replacing or deleting them. That
// is the server's ceiling in the same minute, and of_ceiling is the run's share of it.
// Reports entries per second, the requests under way at once, the requests each entry cost,
// and the run's own peak memory; the memory rows run 100 and then 1,000 calendars, so a peak
// that stays flat shows a run's memory does not grow with the number of calendars.
#include "benchsetup.h"
#include "core/appointment/appointment.h"
#include "core/caldav/caldavruns.h"
#include "core/ical/icalendar.h"
#include "support/calendarservers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <tuple>

namespace {

using Kind = mv::testsupport::CalendarServer::Kind;

constexpr int kCalendars = 100;
constexpr int kDays = 20;

// The peak resident memory since the last reset, in MB (Linux: VmHWM, reset through
// clear_refs).
void resetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}
double peakMegabytes() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

double secondsOf(const std::function<void()>& work) {
    QElapsedTimer clock;
    clock.start();
    work();
    return double(clock.nsecsElapsed()) / 1e9;
}

enum class RawOp { Create, Replace, Delete };

class Server {
public:
    Server(Kind kind, int calendars, int days)
        : server_(mv::testsupport::CalendarServer::make(kind)) {
        if (const QString problem = server_->start(); !problem.isEmpty())
            throw std::runtime_error(problem.toStdString());
        in_.environment.programFolder = dir_.path();
        in_.messages.fill(mv::Language::German);
        in_.settings.kind = mv::caldav::ServerKind::CalDAV;
        in_.settings.url = server_->url();
        in_.settings.user = server_->user();
        in_.settings.password = server_->password();
        in_.year = 2027;
        for (int i = 0; i < calendars; ++i) {
            const QString owner = i % 2 ? QStringLiteral("alice") : QStringLiteral("bob");
            const QString name = QStringLiteral("c%1").arg(i, 4, 10, QLatin1Char('0'));
            const QString path = server_->makeCalendar(owner, name, name);
            if (path.isEmpty())
                throw std::runtime_error("MKCALENDAR failed");
            in_.settings.calendars.append({path, owner, name});
        }
        in_.days = mvbench::benchDays(2027, days, true);
    }

    double entries() const { return double(in_.settings.calendars.size()) * in_.days.size(); }
    const mv::DayList& days() const { return in_.days; }

    mv::RunResult write(mv::caldav::RunStats& stats, int inFlight, const mv::DayList& days) {
        mv::caldav::CalDavRunInput in = input(stats, inFlight);
        in.days = days;
        mv::RunObserver quiet;
        return mv::caldav::CalDavWriteRun(in, quiet);
    }
    mv::RunResult deleteAll(mv::caldav::RunStats& stats, int inFlight) {
        mv::RunObserver quiet;
        return mv::caldav::CalDavDeleteAllRun(input(stats, inFlight), quiet);
    }

    // The plain client on as many objects as the runs write: seconds of the measured step.
    // A replace or delete first creates the objects, and everything is deleted at the end.
    double raw(RawOp op, int parallel) {
        prepareRaw();
        switch (op) {
        case RawOp::Create: {
            const double s = secondsOf([&] { curlAll(rawCreate_, parallel); });
            curlAll(rawDelete_, parallel);
            return s;
        }
        case RawOp::Replace: {
            curlAll(rawCreate_, parallel);
            const double s = secondsOf([&] { curlAll(rawReplace_, parallel); });
            curlAll(rawDelete_, parallel);
            return s;
        }
        case RawOp::Delete:
            curlAll(rawCreate_, parallel);
            return secondsOf([&] { curlAll(rawDelete_, parallel); });
        }
        return 0;
    }

private:
    mv::caldav::CalDavRunInput input(mv::caldav::RunStats& stats, int inFlight) const {
        mv::caldav::CalDavRunInput in = in_;
        in.settings.maxInFlight = inFlight;
        in.stats = &stats;
        return in;
    }

    // The objects the runs write, each under a UID of its own; the replacements differ in
    // their place as a changed rerun's do.
    void prepareRaw() {
        if (!rawCreate_.isEmpty())
            return;
        int n = 0;
        for (const auto& c : std::as_const(in_.settings.calendars)) {
            for (const mv::DayEntry& day : std::as_const(in_.days)) {
                const QString url = server_->url(c.path + QStringLiteral("raw-%1.ics").arg(n));
                mv::DayEntry changed = day;
                changed.place += QStringLiteral(" (neu)");
                const QString create = rawFile(day, n, QStringLiteral("a"));
                const QString replace = rawFile(changed, n, QStringLiteral("b"));
                rawCreate_ << putEntry(create, url);
                rawReplace_ << putEntry(replace, url);
                rawDelete_ << QStringLiteral("url = \"%1\"\noutput = \"/dev/null\"\n").arg(url);
                ++n;
            }
        }
    }

    QString rawFile(const mv::DayEntry& day, int n, const QString& variant) {
        const QString file = dir_.filePath(QStringLiteral("raw%1%2.ics").arg(n).arg(variant));
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write a raw object");
        QByteArray body = *mv::ical::eventText(day, {in_.year, {}, {}, {}});
        body.replace(mv::uidFor(day).toUtf8(), QStringLiteral("raw-%1").arg(n).toUtf8());
        f.write(body);
        return file;
    }

    static QString putEntry(const QString& file, const QString& url) {
        return QStringLiteral("upload-file = \"%1\"\nurl = \"%2\"\noutput = \"/dev/null\"\n")
            .arg(file, url);
    }

    void curlAll(const QStringList& entries, int parallel) {
        const bool deletes = &entries == &rawDelete_;
        const QString config = dir_.filePath(QStringLiteral("curl.conf"));
        QFile f(config);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error("cannot write the curl configuration");
        f.write(entries.join(QString()).toUtf8());
        f.close();
        QProcess curl;
        // Basic sent with every request, as the program does: no probing round trips, and no
        // "Expect: 100-continue", which costs a second a request on servers that ignore it.
        curl.start(QStringLiteral("curl"),
                   QStringList{QStringLiteral("-s"), QStringLiteral("-w"),
                               QStringLiteral("%{http_code}\n"), QStringLiteral("--basic"),
                               QStringLiteral("-u"), server_->user() + u':' + server_->password(),
                               QStringLiteral("--parallel"), QStringLiteral("--parallel-max"),
                               QString::number(parallel), QStringLiteral("-K"), config} +
                       (deletes ? QStringList{QStringLiteral("-X"), QStringLiteral("DELETE")}
                                : QStringList{QStringLiteral("-H"),
                                              QStringLiteral("Content-Type: text/calendar; "
                                                             "charset=utf-8"),
                                              QStringLiteral("-H"), QStringLiteral("Expect:")}));
        curl.waitForFinished(-1);
        for (const QByteArray& status : curl.readAllStandardOutput().split('\n')) {
            if (!status.isEmpty() && !status.startsWith('2'))
                throw std::runtime_error("the plain client was refused: " + status.toStdString());
        }
    }

    std::unique_ptr<mv::testsupport::CalendarServer> server_;
    QTemporaryDir dir_;
    mv::caldav::CalDavRunInput in_;
    QStringList rawCreate_;
    QStringList rawReplace_;
    QStringList rawDelete_;
};

Server& server(Kind kind, int calendars = kCalendars, int days = kDays) {
    static std::map<std::tuple<Kind, int, int>, std::unique_ptr<Server>> servers;
    auto& s = servers[{kind, calendars, days}];
    if (!s)
        s = std::make_unique<Server>(kind, calendars, days);
    return *s;
}

void check(benchmark::State& state, const mv::RunResult& r) {
    if (r.status != mv::RunStatus::Finished || r.anyFailure)
        state.SkipWithError("the run failed");
}

// One run timed as the iteration's time, with its own peak memory.
double timedRun(benchmark::State& state, double& peak, const std::function<mv::RunResult()>& run) {
    mv::RunResult r;
    resetPeak();
    const double seconds = secondsOf([&] { r = run(); });
    peak = peakMegabytes();
    check(state, r);
    state.SetIterationTime(seconds);
    return seconds;
}

// The counters of a measured run: its rate, the plain client's rate on the same work right
// after it, and the run's share of that ceiling.
void report(benchmark::State& state, const Server& s, const mv::caldav::RunStats& stats,
            double seconds, double peakMb, double rawSeconds = 0) {
    mvbench::countEntries(state, s.entries());
    state.counters["in_flight_max"] = stats.maxInFlight;
    state.counters["requests_per_entry"] = stats.requests / s.entries();
    state.counters["peak_mb"] = peakMb;
    if (rawSeconds > 0) {
        state.counters["ceiling_per_s"] = s.entries() / rawSeconds;
        state.counters["of_ceiling"] = rawSeconds / seconds;
    }
}

// The rows alternate between the days and the days with another place, so that every
// entry differs from what the server holds.
mv::DayList changedDays(const mv::DayList& days) {
    mv::DayList out = days;
    for (mv::DayEntry& d : out)
        d.place += QStringLiteral(" (neu)");
    return out;
}

// Empty calendars filled.
void BM_CalDavWrite(benchmark::State& state, Kind kind) {
    const int inFlight = int(state.range(0));
    Server& s = server(kind);
    mv::caldav::RunStats stats;
    double seconds = 0;
    double raw = 0;
    double peak = 0;
    for (auto _ : state) {
        mv::caldav::RunStats cleared;
        check(state, s.deleteAll(cleared, inFlight));
        seconds = timedRun(state, peak, [&] { return s.write(stats, inFlight, s.days()); });
        raw = s.raw(RawOp::Create, inFlight);
    }
    report(state, s, stats, seconds, peak, raw);
}

// Every entry changed since the last run: each is replaced under If-Match.
void BM_CalDavRerunChanged(benchmark::State& state, Kind kind) {
    const int inFlight = int(state.range(0));
    Server& s = server(kind);
    mv::caldav::RunStats stats;
    check(state, s.write(stats, inFlight, s.days()));
    double seconds = 0;
    double raw = 0;
    double peak = 0;
    for (auto _ : state) {
        seconds =
            timedRun(state, peak, [&] { return s.write(stats, inFlight, changedDays(s.days())); });
        raw = s.raw(RawOp::Replace, inFlight);
        mv::caldav::RunStats back;
        check(state, s.write(back, inFlight, s.days()));
    }
    report(state, s, stats, seconds, peak, raw);
}

// Nothing changed: the listing of each calendar and no change (requests_per_entry near
// 1 / days).
void BM_CalDavRerunUnchanged(benchmark::State& state, Kind kind) {
    const int inFlight = int(state.range(0));
    Server& s = server(kind);
    mv::caldav::RunStats stats;
    check(state, s.write(stats, inFlight, s.days()));
    double seconds = 0;
    double peak = 0;
    for (auto _ : state) {
        seconds = timedRun(state, peak, [&] { return s.write(stats, inFlight, s.days()); });
    }
    report(state, s, stats, seconds, peak);
}

// A rerun with one further day changed (its place): extra_per_calendar counts the requests
// beyond an unchanged rerun's, per calendar (one PUT each).
void BM_CalDavWriteOneChanged(benchmark::State& state, Kind kind) {
    Server& s = server(kind);
    mv::DayList changed = s.days();
    changed.last().place += QStringLiteral(" (neu)");
    mv::caldav::RunStats unchanged;
    mv::caldav::RunStats stats;
    double seconds = 0;
    for (auto _ : state) {
        check(state, s.write(unchanged, mv::caldav::kDefaultInFlight, s.days()));
        mv::RunResult r;
        seconds = secondsOf([&] { r = s.write(stats, mv::caldav::kDefaultInFlight, changed); });
        check(state, r);
        state.SetIterationTime(seconds);
        mv::caldav::RunStats back;
        s.write(back, mv::caldav::kDefaultInFlight, s.days());
    }
    report(state, s, stats, seconds, 0);
    state.counters["extra_per_calendar"] = double(stats.requests - unchanged.requests) / kCalendars;
}

void BM_CalDavDeleteAll(benchmark::State& state, Kind kind) {
    const int inFlight = int(state.range(0));
    Server& s = server(kind);
    mv::caldav::RunStats stats;
    double seconds = 0;
    double raw = 0;
    double peak = 0;
    for (auto _ : state) {
        mv::caldav::RunStats filled;
        check(state, s.write(filled, inFlight, s.days()));
        const double before = s.raw(RawOp::Delete, inFlight);
        seconds = timedRun(state, peak, [&] { return s.deleteAll(stats, inFlight); });
        raw = (before + s.raw(RawOp::Delete, inFlight)) / 2;
        state.counters["ceiling_before_per_s"] = s.entries() / before;
    }
    report(state, s, stats, seconds, peak, raw);
}

// Write and delete-all of 100, then 1,000 calendars × 4 days: peak_mb should stay flat.
void BM_CalDavMemory(benchmark::State& state, Kind kind) {
    const int calendars = int(state.range(0));
    Server& s = server(kind, calendars, 4);
    mv::caldav::RunStats stats;
    double seconds = 0;
    double peak = 0;
    for (auto _ : state) {
        resetPeak();
        seconds = secondsOf([&] {
            const mv::RunResult r = s.write(stats, mv::caldav::kDefaultInFlight, s.days());
            check(state, r);
            check(state, s.deleteAll(stats, mv::caldav::kDefaultInFlight));
        });
        peak = peakMegabytes();
        state.SetIterationTime(seconds);
    }
    report(state, s, stats, seconds, peak);
}

void rows(benchmark::internal::Benchmark* b) {
    b->ArgName("in_flight")
        ->Arg(1)
        ->Arg(2)
        ->Arg(6)
        ->Arg(24)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kSecond);
}

void once(benchmark::internal::Benchmark* b) {
    b->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
}

BENCHMARK_CAPTURE(BM_CalDavWrite, Radicale, Kind::Radicale)->Apply(rows);
BENCHMARK_CAPTURE(BM_CalDavRerunChanged, Radicale, Kind::Radicale)->Apply(rows);
BENCHMARK_CAPTURE(BM_CalDavRerunUnchanged, Radicale, Kind::Radicale)->Apply(rows);
BENCHMARK_CAPTURE(BM_CalDavWriteOneChanged, Radicale, Kind::Radicale)->Apply(once);
BENCHMARK_CAPTURE(BM_CalDavDeleteAll, Radicale, Kind::Radicale)->Apply(rows);
BENCHMARK_CAPTURE(BM_CalDavWrite, Xandikos, Kind::Xandikos)->Apply(rows);
BENCHMARK_CAPTURE(BM_CalDavRerunChanged, Xandikos, Kind::Xandikos)->Apply(rows);
BENCHMARK_CAPTURE(BM_CalDavRerunUnchanged, Xandikos, Kind::Xandikos)->Apply(rows);
BENCHMARK_CAPTURE(BM_CalDavDeleteAll, Xandikos, Kind::Xandikos)->Apply(rows);
BENCHMARK_CAPTURE(BM_CalDavMemory, Radicale, Kind::Radicale)
    ->ArgName("calendars")
    ->Arg(100)
    ->Arg(1000)
    ->Apply(once);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return mvbench::runBenchmarks(argc, argv);
}

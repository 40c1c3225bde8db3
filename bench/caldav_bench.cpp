// Write, rerun and delete-all runs on 100 calendars × 20 days of a Radicale and a Xandikos
// server started here (loopback, temporary storage), beside the ceiling of a plain parallel
// PUT client (curl --parallel, six at once, the same objects under other UIDs) on the same
// server in the same run. Reports
// entries per second, the requests under way at once, the requests each entry cost, and
// the process's peak memory; the memory rows run 100 and then 1,000 calendars, so a peak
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

#include <map>
#include <stdexcept>
#include <sys/resource.h>

namespace {

using Kind = mv::testsupport::CalendarServer::Kind;

constexpr int kDays = 20;

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

class Server {
public:
    Server(Kind kind, int calendars) : server_(mv::testsupport::CalendarServer::make(kind)) {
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
        in_.days = mvbench::benchDays(2027, kDays, true);
    }

    int calendars() const { return int(in_.settings.calendars.size()); }
    const mv::DayList& days() const { return in_.days; }

    mv::RunResult write(mv::caldav::RunStats& stats) { return write(stats, in_.days); }
    mv::RunResult write(mv::caldav::RunStats& stats, const mv::DayList& days) {
        mv::caldav::CalDavRunInput in = in_;
        in.days = days;
        in.stats = &stats;
        mv::RunObserver quiet;
        return mv::caldav::CalDavWriteRun(in, quiet);
    }
    mv::RunResult deleteAll(mv::caldav::RunStats& stats) {
        mv::caldav::CalDavRunInput in = in_;
        in.stats = &stats;
        mv::RunObserver quiet;
        return mv::caldav::CalDavDeleteAllRun(in, quiet);
    }

    // The same number of objects PUT by curl --parallel (six at once) into the calendars,
    // then deleted again the same way; seconds of the PUTs.
    double rawPuts() {
        QStringList put;
        QStringList del;
        const QString user = server_->user() + u':' + server_->password();
        int n = 0;
        for (const auto& c : std::as_const(in_.settings.calendars)) {
            for (int d = 0; d < kDays; ++d, ++n) {
                const QString file = dir_.filePath(QStringLiteral("raw%1.ics").arg(n));
                QFile f(file);
                if (!f.open(QIODevice::WriteOnly))
                    throw std::runtime_error("cannot write a raw object");
                // The object the run writes for the day, under a UID of its own.
                const mv::DayEntry& day = in_.days[d];
                QByteArray body = *mv::ical::eventText(day, {in_.year, {}, {}, {}});
                body.replace(mv::uidFor(day).toUtf8(), QStringLiteral("raw-%1").arg(n).toUtf8());
                f.write(body);
                const QString url = server_->url(c.path + QStringLiteral("raw-%1.ics").arg(n));
                put << QStringLiteral(
                           "upload-file = \"%1\"\nurl = \"%2\"\noutput = \"/dev/null\"\n")
                           .arg(file, url);
                del << QStringLiteral("url = \"%1\"\noutput = \"/dev/null\"\n").arg(url);
            }
        }
        QElapsedTimer clock;
        clock.start();
        curlAll(put, {});
        const double seconds = clock.elapsed() / 1000.0;
        curlAll(del, {QStringLiteral("-X"), QStringLiteral("DELETE")});
        return seconds;
    }

private:
    void curlAll(const QStringList& entries, const QStringList& extra) {
        const QString config = dir_.filePath(QStringLiteral("curl.conf"));
        QFile f(config);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error("cannot write the curl configuration");
        f.write(entries.join(QString()).toUtf8());
        f.close();
        QProcess curl;
        curl.start(QStringLiteral("curl"),
                   QStringList{QStringLiteral("-s"), QStringLiteral("-w"),
                               QStringLiteral("%{http_code}\n"), QStringLiteral("--anyauth"),
                               QStringLiteral("-u"), server_->user() + u':' + server_->password(),
                               QStringLiteral("--parallel"), QStringLiteral("--parallel-max"),
                               QStringLiteral("6"), QStringLiteral("-K"), config} +
                       extra);
        curl.waitForFinished(-1);
        for (const QByteArray& status : curl.readAllStandardOutput().split('\n')) {
            if (!status.isEmpty() && !status.startsWith('2'))
                throw std::runtime_error("the plain client was refused: " + status.toStdString());
        }
    }

    std::unique_ptr<mv::testsupport::CalendarServer> server_;
    QTemporaryDir dir_;
    mv::caldav::CalDavRunInput in_;
};

Server& server(Kind kind, int calendars) {
    static std::map<std::pair<Kind, int>, std::unique_ptr<Server>> servers;
    auto& s = servers[{kind, calendars}];
    if (!s)
        s = std::make_unique<Server>(kind, calendars);
    return *s;
}

void report(benchmark::State& state, const Server& s, const mv::RunResult& r,
            const mv::caldav::RunStats& stats) {
    if (r.status != mv::RunStatus::Finished || r.anyFailure)
        state.SkipWithError("the run failed");
    const double entries = double(s.calendars()) * kDays;
    mvbench::countEntries(state, entries);
    state.counters["in_flight_max"] = stats.maxInFlight;
    state.counters["requests_per_entry"] = stats.requests / entries;
    state.counters["peak_mb"] = peakMegabytes();
}

// One run per iteration, reported with the requests it cost.
void measure(benchmark::State& state, Kind kind, int calendars,
             mv::RunResult (Server::*run)(mv::caldav::RunStats&)) {
    Server& s = server(kind, calendars);
    mv::caldav::RunStats stats;
    mv::RunResult r;
    for (auto _ : state)
        r = (s.*run)(stats);
    report(state, s, r, stats);
}

void BM_CalDavWrite(benchmark::State& state, Kind kind) {
    measure(state, kind, 100, &Server::write);
}

// After BM_CalDavWrite: every object is there already and identical, so the rerun costs
// the listing of each calendar (requests_per_entry near 1 / days).
void BM_CalDavWriteRepeated(benchmark::State& state, Kind kind) {
    measure(state, kind, 100, &Server::write);
}

// A rerun with one further day changed (its place): extra_per_calendar counts the requests
// beyond an unchanged rerun's, per calendar (one PUT each).
void BM_CalDavWriteOneChanged(benchmark::State& state, Kind kind) {
    Server& s = server(kind, 100);
    mv::DayList changed = s.days();
    changed.last().place += QStringLiteral(" (neu)");
    mv::caldav::RunStats unchanged;
    mv::caldav::RunStats stats;
    mv::RunResult r;
    for (auto _ : state) {
        state.PauseTiming();
        r = s.write(unchanged);
        state.ResumeTiming();
        r = s.write(stats, changed);
        state.PauseTiming();
        mv::caldav::RunStats back;
        s.write(back); // the original rows again, for the rows measured after
        state.ResumeTiming();
    }
    report(state, s, r, stats);
    state.counters["extra_per_calendar"] =
        double(stats.requests - unchanged.requests) / s.calendars();
}

void BM_CalDavDeleteAll(benchmark::State& state, Kind kind) {
    measure(state, kind, 100, &Server::deleteAll);
}

// The server's ceiling for plain PUTs of as many objects, in entries per second.
void BM_RawPutCeiling(benchmark::State& state, Kind kind) {
    Server& s = server(kind, 100);
    double seconds = 0;
    for (auto _ : state) {
        seconds = s.rawPuts();
        state.SetIterationTime(seconds);
    }
    mvbench::countEntries(state, double(s.calendars()) * kDays);
}

// Write and delete-all of 100, then 1,000 calendars: peak_mb should stay flat.
void BM_CalDavMemory(benchmark::State& state, Kind kind) {
    const int calendars = int(state.range(0));
    Server& s = server(kind, calendars);
    mv::caldav::RunStats stats;
    mv::RunResult r;
    for (auto _ : state) {
        r = s.write(stats);
        if (!r.failed())
            r = s.deleteAll(stats);
    }
    report(state, s, r, stats);
}

BENCHMARK_CAPTURE(BM_CalDavWrite, Radicale, Kind::Radicale)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_CalDavWriteRepeated, Radicale, Kind::Radicale)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_CalDavWriteOneChanged, Radicale, Kind::Radicale)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_CalDavDeleteAll, Radicale, Kind::Radicale)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_RawPutCeiling, Radicale, Kind::Radicale)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_CalDavWrite, Xandikos, Kind::Xandikos)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_CalDavWriteRepeated, Xandikos, Kind::Xandikos)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_CalDavDeleteAll, Xandikos, Kind::Xandikos)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_RawPutCeiling, Xandikos, Kind::Xandikos)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_CalDavMemory, Radicale, Kind::Radicale)
    ->Arg(100)
    ->Arg(1000)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return mvbench::runBenchmarks(argc, argv);
}

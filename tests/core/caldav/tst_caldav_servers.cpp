/*
 * Runs the CalDAV discovery, write, rerun and delete paths against three real servers: Radicale,
 * Xandikos and SabreDav. Each server is started once in initTestCase and kept in servers_ for the
 * whole case. Each data-driven test makes a fresh calendar through newCalendar. It then drives the
 * program either through the full runs, with input from runInput, or through a Client built from
 * connection. Afterwards it inspects what the server actually holds via stored. Objects put as
 * alice beforehand stand for other programs' data, whose survival is checked after every write and
 * delete.
 */
#include "core/appointment/appointment.h"
#include "core/caldav/caldavruns.h"
#include "core/caldav/calendarops.h"
#include "core/caldav/client.h"
#include "core/caldav/discovery.h"
#include "core/ical/icalendar.h"
#include "support/caldavfixtures.h"
#include "support/calendarservers.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace mv;
using namespace mv::caldav;
using mv::testsupport::CalendarServer;
using mv::testsupport::foreignEvent;
using mv::testsupport::Stored;
using mv::testsupport::storedOf;
using mv::testsupport::year2026;
using Kind = mv::testsupport::CalendarServer::Kind;

// Lets QTest columns and QFETCH carry a server kind; addColumn<Kind> needs it.
Q_DECLARE_METATYPE(mv::testsupport::CalendarServer::Kind)

namespace {

// Fetches every object under path straight from the server and summarises it with storedOf into
// the count, the number of this program's objects and a map by UID.
Stored stored(const CalendarServer& server, const QString& path) {
    return storedOf(server.objects(path));
}

} // namespace

// The runs against the servers organisations run, each started here.
class TstCalDavServers : public QObject {
    Q_OBJECT

private:
    // One started server per kind, owned here for the whole case; server() uses at(), so asking
    // for a kind not started throws.
    std::map<Kind, std::unique_ptr<CalendarServer>> servers_;
    // Shared by all tests so every calendar name stays unique across the run, on whichever server.
    int calendars_ = 0;

    CalendarServer& server(Kind kind) { return *servers_.at(kind); }

    // The default path "/" starts discovery at the root; discovery also passes the principal path
    // to test the second starting point.
    Connection connection(Kind kind, const QString& path = QStringLiteral("/")) {
        Connection c;
        c.url = server(kind).url(path);
        c.user = server(kind).user();
        c.password = server(kind).password();
        c.timeoutMs = 20000;
        return c;
    }

    // Builds a run for the single calendar at path, with German messages and the 2026 day list;
    // severalCalendarsAtOnce clears and refills the calendar list afterwards.
    CalDavRunInput runInput(Kind kind, const QString& folder, const QString& path) {
        CalDavRunInput in;
        in.environment.programFolder = folder;
        in.messages.fill(Language::German);
        in.settings.url = server(kind).url();
        in.settings.user = server(kind).user();
        in.settings.password = server(kind).password();
        in.settings.kind = ServerKind::CalDAV;
        in.settings.calendars.append({path, {}, {}});
        in.days = year2026();
        in.year = 2026;
        in.timeoutMs = 20000;
        return in;
    }

    // Shared data function: one row per server kind, named by nameOf.
    void servers() {
        QTest::addColumn<Kind>("kind");
        for (Kind k : {Kind::Radicale, Kind::Xandikos, Kind::SabreDav})
            QTest::newRow(qPrintable(CalendarServer::nameOf(k))) << k;
    }

    // The first call yields calendar "c1" shown as "Kalender c1"; callers treat an empty returned
    // path as failure.
    QString newCalendar(Kind kind, bool writable = true) {
        const QString name = QStringLiteral("c") + QString::number(++calendars_);
        // alice lets the service account write her calendars, carol only read them.
        return server(kind).makeCalendar(writable ? QStringLiteral("alice")
                                                  : QStringLiteral("carol"),
                                         name, QStringLiteral("Kalender ") + name, writable);
    }

private slots:
    // start() returns an empty string on success, otherwise the problem; a failure here ends the
    // case, since every test needs all three servers.
    void initTestCase() {
        for (Kind k : {Kind::Radicale, Kind::Xandikos, Kind::SabreDav}) {
            servers_[k] = CalendarServer::make(k);
            const QString problem = servers_[k]->start();
            QVERIFY2(problem.isEmpty(), qPrintable(CalendarServer::nameOf(k) + u": " + problem));
        }
    }

    // Discovery from the root and from the principal finds the calendar the account may
    // write, and one it may only read apart.
    void discovery_data() { servers(); }
    void discovery() {
        QFETCH(Kind, kind);
        const QString path = newCalendar(kind);
        QVERIFY(!path.isEmpty());
        // Only servers with rights support get a read-only calendar; otherwise readOnly stays
        // empty and its checks below are skipped.
        const QString readOnly = server(kind).hasRights() ? newCalendar(kind, false) : QString();
        // The same result is required whether discovery starts at the root or at the principal.
        for (const QString& start : {QStringLiteral("/"), server(kind).principalPath()}) {
            auto client = Client::create(connection(kind, start));
            QVERIFY(client.ok());
            const auto all = discoverAll(**client);
            QVERIFY2(all.ok(), qPrintable(all.ok() ? QString() : all.error()));
            QStringList writable;
            for (const CalendarRef& c : all->writable)
                writable.append(c.path);
            QVERIFY2(writable.contains(path), qPrintable(writable.join(u' ')));
            if (!readOnly.isEmpty()) {
                QVERIFY(!writable.contains(readOnly));
                QStringList seen;
                for (const CalendarRef& c : all->readOnly)
                    seen.append(c.path);
                QVERIFY2(seen.contains(readOnly), qPrintable(seen.join(u' ')));
            }
        }
    }

    // Write, rerun, a changed time, delete-all: nothing doubled, nothing foreign touched.
    void writeRerunDelete_data() { servers(); }
    void writeRerunDelete() {
        QFETCH(Kind, kind);
        const QString path = newCalendar(kind);
        QVERIFY(!path.isEmpty());
        // putAs returns the HTTP status; 201 means the foreign object was created.
        QCOMPARE(
            server(kind).putAs(QStringLiteral("alice"), path + QStringLiteral("foreign.ics"),
                               foreignEvent(QStringLiteral("foreign-1"), QStringLiteral("20260101"),
                                            QStringLiteral("Neujahr"))),
            201);
        QTemporaryDir dir;
        CalDavRunInput in = runInput(kind, dir.path(), path);
        // The second round must recognise the four objects of the first and add nothing: 4 of ours
        // plus the foreign one give 5.
        for (int round = 0; round < 2; ++round) {
            RunObserver quiet;
            const RunResult r = CalDavWriteRun(in, quiet);
            QVERIFY2(!r.failed(), qPrintable(r.runLog + r.errorDescription));
            const Stored s = stored(server(kind), path);
            QCOMPARE(s.count, 5);
            QCOMPARE(s.ours, 4);
        }
        // Changing one day's time must replace that object in place, so the count stays 5 and the
        // day's UID is still present.
        in.days[2].time = QStringLiteral("14:00 - 18:00");
        RunObserver quiet;
        QVERIFY(!CalDavWriteRun(in, quiet).failed());
        Stored s = stored(server(kind), path);
        QCOMPARE(s.count, 5);
        const QString heiligabend = uidFor(in.days[2]);
        QVERIFY(s.byUid.contains(heiligabend));

        // Deleting all removes only this program's objects, leaving just foreign-1.
        const RunResult del = CalDavDeleteAllRun(in, quiet);
        QVERIFY2(!del.failed(), qPrintable(del.runLog));
        s = stored(server(kind), path);
        QCOMPARE(s.count, 1);
        QVERIFY(s.byUid.contains(QStringLiteral("foreign-1")));
    }

    // With a bound above one calendar's share, calendars are written and emptied together;
    // the rows and the log keep the calendars' order, and a rerun doubles nothing.
    void severalCalendarsAtOnce_data() { servers(); }
    void severalCalendarsAtOnce() {
        QFETCH(Kind, kind);
        QStringList paths;
        for (int i = 0; i < 3; ++i) {
            paths.append(newCalendar(kind));
            QVERIFY(!paths.last().isEmpty());
        }
        QTemporaryDir dir;
        CalDavRunInput in = runInput(kind, dir.path(), paths.first());
        in.settings.calendars.clear();
        for (const QString& p : paths)
            in.settings.calendars.append({p, {}, {}});
        // 18 is above one calendar's share, so the calendars are worked on together.
        in.settings.maxInFlight = 18;
        in.fixedInFlight = true; // these servers serve best one at a time
        RunStats stats;
        in.stats = &stats;
        for (int round = 0; round < 2; ++round) {
            RunObserver quiet;
            const RunResult r = CalDavWriteRun(in, quiet);
            QVERIFY2(!r.failed(), qPrintable(r.runLog));
            QList<ProcessingRow> rows;
            for (const QString& p : paths)
                rows.append({p, QStringLiteral("OK"), QStringLiteral("OK")});
            QCOMPARE(r.rows, rows);
            qsizetype at = 0;
            for (const QString& p : paths) {
                // Each path sits in the log between '\n' and '\r'; strictly rising positions prove
                // the log keeps the calendars' order.
                const qsizetype next = r.runLog.indexOf(u'\n' + p + u'\r');
                QVERIFY(next > at);
                at = next;
            }
            // In the first round the run must have gone above kInFlight at once; in the second,
            // nothing is left to write, so with 3 calendars at most 1 + 2 * 3 = 7 requests remain.
            if (round == 0)
                QVERIFY2(stats.maxInFlight > kInFlight,
                         qPrintable(QString::number(stats.maxInFlight)));
            else // everything is as the rows say: the login check and the listings only
                QVERIFY2(stats.requests <= 1 + 2 * paths.size(),
                         qPrintable(QString::number(stats.requests)));
            // The bound of 18 holds in both rounds.
            QVERIFY(stats.maxInFlight <= 18);
            for (const QString& p : paths) {
                const Stored s = stored(server(kind), p);
                QCOMPARE(s.count, 4);
                QCOMPARE(s.ours, 4);
            }
        }
        RunObserver quiet;
        const RunResult del = CalDavDeleteAllRun(in, quiet);
        QVERIFY2(!del.failed(), qPrintable(del.runLog));
        // Deletion reports OK for the login and DEL for each calendar, in the configured order.
        QList<ProcessingRow> rows;
        for (const QString& p : paths)
            rows.append({p, QStringLiteral("OK"), QStringLiteral("DEL")});
        QCOMPARE(del.rows, rows);
        // Emptying the calendars also ran above kInFlight.
        QVERIFY2(stats.maxInFlight > kInFlight, qPrintable(QString::number(stats.maxInFlight)));
        for (const QString& p : paths)
            QCOMPARE(stored(server(kind), p).count, 0);
    }

    // A foreign object under this program's name, or holding its UID under another name,
    // stays; the day is reported written only when the object stored is this program's.
    void foreignHoldsUid_data() {
        // Two rows per server kind: the foreign object holds our UID under our own object name or
        // under another one.
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("sameName");
        for (Kind k : {Kind::Radicale, Kind::Xandikos, Kind::SabreDav}) {
            QTest::addRow("%s, same name", qPrintable(CalendarServer::nameOf(k))) << k << true;
            QTest::addRow("%s, other name", qPrintable(CalendarServer::nameOf(k))) << k << false;
        }
    }
    void foreignHoldsUid() {
        QFETCH(Kind, kind);
        QFETCH(bool, sameName);
        const QString path = newCalendar(kind);
        QVERIFY(!path.isEmpty());
        const DayEntry day = year2026().first();
        const QString uid = uidFor(day);
        // With sameName, the foreign object occupies uid + ".ics".
        const QString name = sameName ? uid + QStringLiteral(".ics") : QStringLiteral("mine.ics");
        QCOMPARE(server(kind).putAs(
                     QStringLiteral("alice"), path + name,
                     foreignEvent(uid, QStringLiteral("20260101"), QStringLiteral("Mein Neujahr"))),
                 201);
        // The client works on the calendar directly, without a full run.
        auto client = Client::create(connection(kind));
        QVERIFY(client.ok());
        // Writes just the first day of 2026 into this calendar.
        const WriteOutcome w = writeDays(**client, path, {day}, 2026);
        QVERIFY(!w.failure);
        const Stored s = stored(server(kind), path);
        bool ourObjectStored = false;
        for (const QByteArray& object : server(kind).objects(path)) {
            const auto info = readObject(object);
            ourObjectStored = ourObjectStored || (info && info->ours);
        }
        // A day counts as written, its entry empty, exactly when some stored object is this
        // program's.
        QCOMPARE(!w.days[0].has_value(), ourObjectStored);
        // When the name is taken, the foreign object is not replaced: the day stays unwritten and
        // only one object exists.
        if (sameName) {
            QVERIFY(w.days[0]);
            QCOMPARE(s.count, 1);
        }
        bool foreignStays = false;
        for (const QByteArray& object : server(kind).objects(path))
            foreignStays = foreignStays || object.contains("Mein Neujahr");
        QVERIFY(foreignStays);
        // Deleting the year must leave the foreign object in place as well.
        const DeleteOutcome d = deleteYear(**client, path, 2026);
        QVERIFY(!d.failure);
        for (const QByteArray& object : server(kind).objects(path)) {
            if (object.contains("Mein Neujahr"))
                foreignStays = true;
        }
        QVERIFY(foreignStays);
    }
};

// Runs without a GUI application; the moc include supplies the Q_OBJECT code for this class
// defined in a .cpp file.
QTEST_GUILESS_MAIN(TstCalDavServers)
#include "tst_caldav_servers.moc"

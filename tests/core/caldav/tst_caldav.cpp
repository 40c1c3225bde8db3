/*
 * Integration tests for the CalDAV side of the program, run against a local Radicale server that
 * initTestCase starts once and every slot then shares. Some slots start their own extra server,
 * one with a failing storage hook and one with TLS. Helpers build a Connection or a CalDavRunInput
 * for the shared server and read back what it stores through the fixture's Stored summary.
 * Lower-level slots call Client, discovery, checkCalendar, writeDays, deleteDay and deleteYear
 * directly. Higher-level slots go through CalDavWriteRun and CalDavDeleteAllRun with a Recorder
 * observer, whose hooks let a test change the server at a chosen point of a run. Server state
 * carries over from slot to slot, so each slot creates calendars under names no other slot uses.
 */
#include "core/caldav/caldavruns.h"
#include "core/caldav/caldavsettings.h"
#include "core/caldav/calendarops.h"
#include "core/caldav/client.h"
#include "core/caldav/discovery.h"
#include "core/settings/codepage.h"
#include "core/settings/profilefile.h"
#include "support/caldavfixtures.h"
#include "support/radicaleserver.h"

#include "core/ical/icalendar.h"

#include <QMap>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

using namespace mv;
using namespace mv::caldav;
using mv::testsupport::foreignEvent;
using mv::testsupport::RadicaleServer;
using mv::testsupport::Stored;
using mv::testsupport::storedOf;
using mv::testsupport::year2026;

namespace {

// Run observer that records what a run reports, in the order of the calls. Its two optional hooks
// let a test act at a fixed point: when the run starts, or right after the first target is
// finished.
class Recorder : public RunObserver {
public:
    // Each finished target's row, in order; the slots compare it with the run's own rows, so the
    // observer and the result must agree.
    QList<ProcessingRow> finished;
    // Only the ok flag of each day result, so a test can count successes and failures without
    // looking at the days.
    QList<bool> dayResults;
    // Runs once, after the first finished target; tests use it to revoke the password or stop the
    // server between the first and the second calendar.
    std::function<void()> afterFirstTarget;
    std::function<void()> onRunStarted;

    // The run kind and the count are ignored; only the hook matters here.
    void runStarted(RunKind, int) override {
        if (onRunStarted)
            onRunStarted();
    }
    void dayResult(const QString&, const DayEntry&, bool ok) override { dayResults.append(ok); }
    void targetFinished(const ProcessingRow& row) override {
        finished.append(row);
        // The size check makes the hook fire only for the first target, even though later targets
        // also reach this method.
        if (finished.size() == 1 && afterFirstTarget)
            afterFirstTarget();
    }
};

} // namespace

// Test class whose slots QtTest runs in the order they are declared, so later slots see the
// calendars and objects that earlier ones left on the shared server.
class TstCalDav : public QObject {
    Q_OBJECT

private:
    // Started in initTestCase and used by most slots; serverStoppedMidRun stops and restarts it,
    // and stalledServerTimesOut freezes and thaws it.
    RadicaleServer server_;

    // The default account is the service user with its correct password; wrongPassword passes
    // another password. The 10 s timeout applies to each client built from it.
    Connection connection(const QString& user = QStringLiteral("service"),
                          const QString& password = QStringLiteral("svcpw")) const {
        Connection c;
        c.url = server_.url();
        c.user = user;
        c.password = password;
        c.timeoutMs = 10000;
        return c;
    }

    // Summary of the objects in one owner's calendar on the shared server.
    Stored stored(const QString& owner, const QString& name) const {
        return stored(server_, owner, name);
    }
    // Static overload for a server other than the shared one, as serverErrorDuringWrite needs for
    // its faulty server.
    static Stored stored(const RadicaleServer& server, const QString& owner, const QString& name) {
        return storedOf(server.objects(owner, name));
    }

    // Input for a full run against the shared server: German messages, the CalDAV kind, the
    // service user, and each path as a calendar with empty owner and display name. Its days are
    // year2026, with a 5000 ms timeout. A different password lets a test make the login fail.
    CalDavRunInput runInput(const QString& folder, const QStringList& paths,
                            const QString& password = QStringLiteral("svcpw")) const {
        CalDavRunInput in;
        in.environment.programFolder = folder;
        in.messages.fill(Language::German);
        in.settings.url = server_.url();
        in.settings.user = QStringLiteral("service");
        in.settings.password = password;
        in.settings.kind = ServerKind::CalDAV;
        for (const QString& p : paths)
            in.settings.calendars.append({p, {}, {}});
        in.days = year2026();
        in.year = 2026;
        in.timeoutMs = 5000;
        return in;
    }

    // Reads the run's log as code page 1252 text. A missing or unreadable log yields an empty
    // string, so the contains() checks then fail instead of crashing.
    static QString logText(const RunResult& r) {
        QFile f(r.logFilePath);
        return f.open(QIODevice::ReadOnly) ? fromCp1252(f.readAll()) : QString();
    }

private slots:
    // A non-empty problem string from start() fails the whole test case, since no slot can work
    // without the server.
    void initTestCase() {
        const QString problem = server_.start();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // These four calendars are used by discovery, calendarCheck and the fault tests. The tests
        // expect the service account to write alice's and bob's calendars but only read carol's.
        QVERIFY(server_.makeCalendar(QStringLiteral("alice"), QStringLiteral("home"),
                                     QStringLiteral("Alice privat")));
        QVERIFY(server_.makeCalendar(QStringLiteral("bob"), QStringLiteral("work"),
                                     QStringLiteral("Bob Büro")));
        QVERIFY(server_.makeCalendar(QStringLiteral("carol"), QStringLiteral("cal"),
                                     QStringLiteral("Carol")));
        // The extra component argument makes carol's second collection a task list, which the
        // tests expect to be treated as no event calendar.
        QVERIFY(server_.makeCalendar(QStringLiteral("carol"), QStringLiteral("tasks"),
                                     QStringLiteral("Carol Aufgaben"), QStringLiteral("VTODO")));
    }

    // Loads from and saves to a profile that already holds other sections, then checks the round
    // trip and that the other content survives.
    void settingsSection() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Feiertage.ini"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[GroupWise]\r\nIPAdresse=10.1.1.5\r\n[User]\r\nmaier\x07User\x07"
                "D\x07PO\r\n");
        f.close();
        ProfileFile file(path);
        // The profile has no CalDAV data yet: loading then yields the GroupWise kind and an empty
        // URL.
        QCOMPARE(LoadCalDavSettings(file).kind, ServerKind::GroupWise);
        QVERIFY(LoadCalDavSettings(file).url.isEmpty());

        CalDavSettings s;
        s.kind = ServerKind::CalDAV;
        s.url = QStringLiteral("https://cal.example.org/dav/");
        s.user = QStringLiteral("service");
        s.password = QStringLiteral("geheim=;Ä x");
        s.caFile = QStringLiteral("/etc/ssl/private-ca.pem");
        s.calendars = {{QStringLiteral("/alice/home/"), QStringLiteral("alice"),
                        QStringLiteral("Alice privat")},
                       {QStringLiteral("/bob/work/"), QStringLiteral("bob"), QString()}};
        // Before any save the limit on requests in flight is the default; 24 then checks that a
        // set value is stored and read back.
        QCOMPARE(LoadCalDavSettings(file).maxInFlight, kDefaultInFlight);
        s.maxInFlight = 24;
        QVERIFY(SaveCalDavSettings(file, s, Language::German).ok());
        QCOMPARE(LoadCalDavSettings(file).calendars, s.calendars);
        QCOMPARE(LoadCalDavSettings(file).maxInFlight, 24);
        const CalDavSettings back = LoadCalDavSettings(file);
        QCOMPARE(back.password, s.password);
        QCOMPARE(back.url, s.url);
        QCOMPARE(back.caFile, s.caFile);
        QCOMPARE(back.kind, ServerKind::CalDAV);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        f.close();
        // The password's plain text never appears in the file's bytes, though it loads back equal.
        QVERIFY(!bytes.contains("geheim"));
        // The sections that were there before stay byte for byte at the start of the file.
        QVERIFY(bytes.startsWith("[GroupWise]\r\nIPAdresse=10.1.1.5\r\n[User]\r\nmaier\x07User"));
        QCOMPARE(file.readKey(QStringLiteral("GroupWise"), QStringLiteral("IPAdresse"), {}, 99),
                 QStringLiteral("10.1.1.5"));

        // A smaller selection leaves no stale calendar behind.
        s.calendars.removeLast();
        // A password that cannot be stored makes the save fail. The next save, with a storable
        // password and one calendar fewer, must leave exactly that one calendar.
        s.password = QString::fromUtf8("\xe2\x82\xac\xf0\x9f\x98\x80"); // not storable
        QVERIFY(!SaveCalDavSettings(file, s, Language::German).ok());
        s.password = QStringLiteral("pw");
        QVERIFY(SaveCalDavSettings(file, s, Language::German).ok());
        QCOMPARE(LoadCalDavSettings(file).calendars.size(), 1);
    }

    // A refused save tells why in the interface language; "(%1)" is the file's return code.
    void saveFailureLanguage_data() {
        // When false, the English texts are expected instead of the German ones.
        QTest::addColumn<bool>("english");
        QTest::addColumn<bool>("fileBlocked"); // else the password cannot be stored
        QTest::addColumn<QString>("message");
        QTest::newRow("password, German")
            << false << false
            << QStringLiteral("Das Passwort enthält Zeichen, die nicht gespeichert werden können.");
        QTest::newRow("password, English")
            << true << false
            << QStringLiteral("The password holds characters that cannot be stored.");
        QTest::newRow("file, German")
            << false << true
            << QStringLiteral("Einstellungen konnten nicht gespeichert werden! (%1)");
        QTest::newRow("file, English")
            << true << true << QStringLiteral("Can`t save settings! (%1)");
    }
    // Each row fails a save for one cause only, then checks the message and that no file is left
    // behind.
    void saveFailureLanguage() {
        QFETCH(bool, english);
        QFETCH(bool, fileBlocked);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QString path = dir.filePath(QStringLiteral("Feiertage.ini"));
        CalDavSettings s;
        s.kind = ServerKind::CalDAV;
        s.url = QStringLiteral("https://cal.example.org/dav/");
        s.password = QString::fromUtf8("\xe2\x82\xac\xf0\x9f\x98\x80"); // not storable
        if (fileBlocked) {
            // A plain file where the folder should be: no user, root included, can write below it.
            const QString blocker = dir.filePath(QStringLiteral("not-a-folder"));
            QFile f(blocker);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.close();
            path = blocker + QStringLiteral("/Feiertage.ini");
            // A storable password, so the blocked path is the only reason this save fails.
            s.password = QStringLiteral("pw");
        }
        ProfileFile file(path);
        const auto saved =
            SaveCalDavSettings(file, s, english ? Language::English : Language::German);
        QVERIFY(!saved.ok());
        if (fileBlocked) {
            // Repeats the write directly on the same blocked path to learn the code the save met;
            // the message embeds it in place of %1. The test requires a code other than 1.
            const int code = file.replaceSection(QStringLiteral("CalDAV"), QString(QChar(0)));
            QVERIFY(code != 1);
            // The described text, then the file and the cause.
            message = message.arg(code) + u'\n' + path + QStringLiteral(": ");
            QVERIFY2(saved.error().startsWith(message), qPrintable(saved.error()));
            QVERIFY(saved.error().size() > message.size());
        } else {
            // The password refusal is the bare text, with no path or code.
            QCOMPARE(saved.error(), message);
        }
        // Neither cause may leave a partly written profile.
        QVERIFY(!QFile::exists(path));
    }

    void urlSecurity_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("https") << "https://cal.example.org/" << true;
        QTest::newRow("http loopback v4") << "http://127.0.0.1:5232/" << true;
        QTest::newRow("http localhost") << "http://localhost:5232/" << true;
        QTest::newRow("http loopback v6") << "http://[::1]:5232/" << true;
        QTest::newRow("http remote") << "http://cal.example.org/" << false;
        QTest::newRow("http lan") << "http://192.168.1.20:5232/" << false;
        QTest::newRow("ftp") << "ftp://cal.example.org/" << false;
        QTest::newRow("no host") << "https:///dav" << false;
        QTest::newRow("empty") << "" << false;
    }
    void urlSecurity() {
        QFETCH(QString, url);
        QFETCH(bool, accepted);
        Connection c = connection();
        c.url = url;
        // The URL is judged when the client is created, before any request; a refusal must carry a
        // text.
        const auto client = Client::create(c);
        QCOMPARE(client.ok(), accepted);
        if (!accepted)
            QVERIFY(!client.error().isEmpty());
    }

    // A client made for the shared server must refuse a request to another host on the same port.
    // It sends nothing: status 0, an error naming the URL, and a request count of zero.
    void otherServerRefused() {
        auto client = Client::create(connection());
        QVERIFY(client.ok());
        Request r;
        r.verb = "PROPFIND";
        r.url = QUrl(QStringLiteral("http://127.0.0.2:%1/alice/").arg(server_.port()));
        const Response answer = (*client)->send(r);
        QCOMPARE(answer.status, 0);
        QVERIFY(answer.error.contains(r.url.toString()));
        QCOMPARE((*client)->requestsSent(), 0);
    }

    void discovery_data() {
        QTest::addColumn<QString>("start");
        QTest::newRow("server root") << "/";
        QTest::newRow("own principal") << "/service/";
        QTest::newRow("a calendar") << "/alice/home/";
        QTest::newRow("unknown path") << "/nowhere/at/all/";
    }
    // Whatever the start path, even an unknown one, discovery must find the same two writable
    // event calendars.
    void discovery() {
        QFETCH(QString, start);
        Connection c = connection();
        c.url = server_.url(start);
        auto client = Client::create(c);
        QVERIFY(client.ok());
        const auto calendars = discoverCalendars(**client);
        QVERIFY2(calendars.ok(), qPrintable(calendars.ok() ? QString() : calendars.error()));
        const CalendarList expected{
            {QStringLiteral("/alice/home/"), QStringLiteral("alice"),
             QStringLiteral("Alice privat")},
            {QStringLiteral("/bob/work/"), QStringLiteral("bob"), QStringLiteral("Bob Büro")},
        };
        // carol's task list is no calendar for events; her calendar the account may only read
        QCOMPARE(*calendars, expected);
        // discoverAll splits the calendars into writable and read-only; carol's task list is in
        // neither list.
        const auto all = discoverAll(**client);
        QVERIFY(all.ok());
        QCOMPARE(all->writable, expected);
        QCOMPARE(all->readOnly, (CalendarList{{QStringLiteral("/carol/cal/"),
                                               QStringLiteral("carol"), QStringLiteral("Carol")}}));
    }

    // The texts the server side shows come from the message table in the language asked.
    void textsInLanguage_data() {
        QTest::addColumn<bool>("english");
        QTest::newRow("German") << false;
        QTest::newRow("English") << true;
    }
    // Checks each user-facing text against the message table entry in the chosen language.
    void textsInLanguage() {
        QFETCH(bool, english);
        const Language language = english ? Language::English : Language::German;
        const auto text = [language](Msg m) { return MessageTable::in(language, m); };
        const QString remote = QStringLiteral("http://cal.example.org/");
        // The refusal text is the table entry followed directly by the URL, with no separator.
        QCOMPARE(checkedServerUrl(remote, language).error(), text(Msg::CalDavPlainHttp) + remote);
        const QString ftp = QStringLiteral("ftp://cal.example.org/");
        QCOMPARE(checkedServerUrl(ftp, language).error(), text(Msg::CalDavSchemeRefused) + ftp);
        QCOMPARE(checkedServerUrl(QString(), language).error(), text(Msg::CalDavInvalidUrl));
        QCOMPARE(loginRefusedText(language), text(Msg::CalDavLoginRefused));

        Response r;
        r.timedOut = true;
        QCOMPARE(r.describe(language), text(Msg::CalDavTimeout));
        // The 503 case is expected to use the shared server-error text, while the other codes each
        // have their own.
        const QList<std::pair<int, Msg>> reasons{
            {401, Msg::CalDavHttp401}, {403, Msg::CalDavHttp403}, {404, Msg::CalDavHttp404},
            {409, Msg::CalDavHttp409}, {412, Msg::CalDavHttp412}, {503, Msg::CalDavHttp5xx}};
        for (const auto& [status, reason] : reasons) {
            Response answer;
            answer.status = status;
            // Worked example: status 404 gives "HTTP 404 (" + the 404 text + ")".
            QCOMPARE(answer.describe(language),
                     QStringLiteral("HTTP %1 (%2)").arg(status).arg(text(reason)));
        }

        Connection c = connection();
        c.language = language;
        c.caFile = QStringLiteral("/nonexistent/ca.pem");
        // A CA file that cannot be read is refused when the client is created; the text ends with
        // the file's path.
        QCOMPARE(Client::create(c).error(), text(Msg::CalDavCaUnreadable) + c.caFile);
        c.caFile.clear();
        auto client = Client::create(c);
        QVERIFY(client.ok());
        // A principal path is reachable but no event calendar, and the check must say so in the
        // chosen language.
        QCOMPARE(checkCalendar(**client, QStringLiteral("/alice/")).problem,
                 text(Msg::CalDavNoEventCalendar));
    }

    // A refused login must surface as the login-refused text, not as a generic HTTP error. No
    // language is set on the Connection, and the German text is expected.
    void wrongPassword() {
        auto client = Client::create(connection(QStringLiteral("service"), QStringLiteral("nope")));
        QVERIFY(client.ok());
        const auto calendars = discoverCalendars(**client);
        QVERIFY(!calendars.ok());
        QCOMPARE(calendars.error(), loginRefusedText(Language::German));
        const CalendarCheck check = checkCalendar(**client, QStringLiteral("/alice/home/"));
        // The check flags the refusal apart from other problems, so callers can end a run on it.
        QVERIFY(check.unauthorized);
    }

    // The check accepts a calendar the account can only read, so read-only access does not fail
    // it; task lists, missing paths and principals do.
    void calendarCheck_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("ok");
        QTest::newRow("calendar") << "/alice/home/" << true;
        QTest::newRow("read-only calendar") << "/carol/cal/" << true;
        QTest::newRow("task list") << "/carol/tasks/" << false;
        QTest::newRow("missing") << "/alice/missing/" << false;
        QTest::newRow("principal") << "/alice/" << false;
    }
    void calendarCheck() {
        QFETCH(QString, path);
        QFETCH(bool, ok);
        auto client = Client::create(connection());
        QVERIFY(client.ok());
        const CalendarCheck check = checkCalendar(**client, path);
        QCOMPARE(check.ok, ok);
        // A problem text is present exactly when the check fails.
        QCOMPARE(check.problem.isEmpty(), ok);
    }

    // Writes the 2026 days twice, changes one day's time, then deletes one day and the whole year.
    // Another sender's object with a holiday's summary must survive every step.
    void writeReplaceAndDeleteYear() {
        QVERIFY(server_.makeCalendar(QStringLiteral("bob"), QStringLiteral("ops"),
                                     QStringLiteral("Ops")));
        // Another sender's entry with a holiday's summary on the holiday.
        QCOMPARE(server_.putAs(QStringLiteral("bob"), QStringLiteral("/bob/ops/foreign.ics"),
                               foreignEvent(QStringLiteral("foreign-1"), QStringLiteral("20261003"),
                                            QStringLiteral("Tag der Deutschen Einheit"))),
                 201);
        auto client = Client::create(connection());
        QVERIFY(client.ok());
        const QString path = QStringLiteral("/bob/ops/");
        DayList rows = year2026();
        // Five objects means the four own days plus the foreign one; the second round must find
        // the existing objects instead of adding new ones.
        for (int round = 0; round < 2; ++round) {
            const WriteOutcome w = writeDays(**client, path, rows, 2026);
            QVERIFY(!w.failure && !w.unauthorized);
            // Each entry of days is an optional error, empty when the day was written.
            for (const auto& day : w.days)
                QVERIFY2(!day, qPrintable(day ? day->description : QString()));
            const Stored s = stored(QStringLiteral("bob"), QStringLiteral("ops"));
            QCOMPARE(s.count, 5); // no doubles on the second round
            QCOMPARE(s.ours, 4);
        }
        // A changed time replaces the object of the day.
        rows[2].time = QStringLiteral("10:00 - 12:00");
        // Writing again with the changed time must succeed for that day.
        QVERIFY(!writeDays(**client, path, rows, 2026).days[2]);
        // Finds the object for that day by its summary, since its href is not known here.
        const QByteArray changed = [&] {
            for (const QByteArray& o :
                 server_.objects(QStringLiteral("bob"), QStringLiteral("ops")))
                if (o.contains("Heiligabend"))
                    return o;
            return QByteArray();
        }();
        // The new start time replaces the old one within the same object; the count of 5 below
        // shows no second object was added.
        QVERIFY(changed.contains("T100000"));
        QVERIFY(!changed.contains("T130000"));
        QCOMPARE(stored(QStringLiteral("bob"), QStringLiteral("ops")).count, 5);

        // A further day removed: only its own object goes.
        const DeleteOutcome one = deleteDay(**client, path,
                                            {QStringLiteral("03.10.*"),
                                             QStringLiteral("Tag der Deutschen Einheit"),
                                             QStringLiteral("00:00 - 24:00"),
                                             {}},
                                            2026);
        // Only the own Tag der Deutschen Einheit object goes; the foreign object with the same
        // summary stays.
        QCOMPARE(one.deletions.size(), 1);
        QVERIFY(!one.deletions[0].failure);
        Stored s = stored(QStringLiteral("bob"), QStringLiteral("ops"));
        QCOMPARE(s.count, 4);
        QVERIFY(s.byUid.contains(QStringLiteral("foreign-1")));

        // Delete-all of another year finds nothing; of the year, every own object and no other.
        QCOMPARE(deleteYear(**client, path, 2025).deletions.size(), 0);
        const DeleteOutcome all = deleteYear(**client, path, 2026);
        QVERIFY(!all.failure);
        // Three own objects are left after the single deletion, and all three go.
        QCOMPARE(all.deletions.size(), 3);
        for (const Deletion& d : all.deletions)
            QVERIFY(!d.failure);
        s = stored(QStringLiteral("bob"), QStringLiteral("ops"));
        // Only the foreign object is left, with its summary unchanged.
        QCOMPARE(s.count, 1);
        QCOMPARE(s.byUid.value(QStringLiteral("foreign-1")).summary,
                 QStringLiteral("Tag der Deutschen Einheit"));
    }

    // Bob stores his own object at the href and UID that our first 2026 day would use. Writing
    // that day must fail and leave his object alone, and delete-all must not count it as ours.
    void foreignObjectUnderOwnUid() {
        QVERIFY(server_.makeCalendar(QStringLiteral("bob"), QStringLiteral("clash"),
                                     QStringLiteral("Clash")));
        const DayEntry day = year2026().first();
        const QString uid = uidFor(day);
        QCOMPARE(server_.putAs(
                     QStringLiteral("bob"),
                     QStringLiteral("/bob/clash/") + uid + QStringLiteral(".ics"),
                     foreignEvent(uid, QStringLiteral("20260101"), QStringLiteral("Mein Neujahr"))),
                 201);
        auto client = Client::create(connection());
        QVERIFY(client.ok());
        const WriteOutcome w = writeDays(**client, QStringLiteral("/bob/clash/"), {day}, 2026);
        // A set entry is an error for that day, so the write was refused.
        QVERIFY(w.days[0]);
        QCOMPARE(stored(QStringLiteral("bob"), QStringLiteral("clash")).byUid.value(uid).summary,
                 QStringLiteral("Mein Neujahr"));
        QCOMPARE(deleteYear(**client, QStringLiteral("/bob/clash/"), 2026).deletions.size(), 0);
    }

    void calendarFaults_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::newRow("read only") << "/carol/cal/" << 403;
        QTest::newRow("missing") << "/alice/missing/" << 404;
    }
    // Writing to a read-only or a missing calendar must never look like a refused login. It must
    // fail with the calendar's status, either as one failure for the whole calendar or as that
    // status on every day.
    void calendarFaults() {
        QFETCH(QString, path);
        QFETCH(int, status);
        auto client = Client::create(connection());
        QVERIFY(client.ok());
        const WriteOutcome w = writeDays(**client, path, year2026(), 2026);
        QVERIFY(!w.unauthorized);
        bool failedAll = w.failure.has_value();
        if (!failedAll) {
            failedAll = true;
            for (const auto& d : w.days)
                failedAll = failedAll && d && d->number == status;
        } else {
            QCOMPARE(w.failure->number, status);
        }
        QVERIFY(failedAll);
        // Checked after each row, so nothing may reach carol's calendar from either fault.
        QCOMPARE(stored(QStringLiteral("carol"), QStringLiteral("cal")).count, 0);
    }

    // Two full write runs and one delete-all run over three targets: a writable calendar holding a
    // foreign Neujahr, carol's read-only calendar and a missing one.
    void writeAndDeleteRuns() {
        QVERIFY(server_.makeCalendar(QStringLiteral("alice"), QStringLiteral("runs"),
                                     QStringLiteral("Runs")));
        QCOMPARE(server_.putAs(QStringLiteral("alice"), QStringLiteral("/alice/runs/foreign.ics"),
                               foreignEvent(QStringLiteral("foreign-2"), QStringLiteral("20260101"),
                                            QStringLiteral("Neujahr"))),
                 201);
        QTemporaryDir dir;
        const CalDavRunInput in =
            runInput(dir.path(), {QStringLiteral("/alice/runs/"), QStringLiteral("/carol/cal/"),
                                  QStringLiteral("/alice/missing/")});
        for (int round = 0; round < 2; ++round) {
            Recorder rec;
            const RunResult r = CalDavWriteRun(in, rec);
            QCOMPARE(r.status, RunStatus::Finished);
            // The run ends normally yet counts as failed, because the other two targets fail.
            QVERIFY(r.failed()); // exit code 1
            // Columns are path, login and entry. The read-only calendar logs in but its entries
            // fail ("--"); the missing one fails before login, with an empty entry column.
            const QList<ProcessingRow> rows{
                {QStringLiteral("/alice/runs/"), QStringLiteral("OK"), QStringLiteral("OK")},
                {QStringLiteral("/carol/cal/"), QStringLiteral("OK"), QStringLiteral("--")},
                {QStringLiteral("/alice/missing/"), QStringLiteral("--"), QString()},
            };
            QCOMPARE(r.rows, rows);
            QCOMPARE(rec.finished, rows);
            QVERIFY(r.logWritten);
            // Each write run writes its log under a name starting with PR-.
            QVERIFY(QFileInfo(r.logFilePath).fileName().startsWith(QStringLiteral("PR-")));
            const QString log = logText(r);
            // Written the first time, the same the second: each day names what it was.
            QVERIFY(
                log.contains(QStringLiteral("----------------\r\n/alice/runs/\r\nAnmeldung OK\r\n"
                                            "01.01.2026, Neujahr: Eintrag OK (") +
                             (round == 0 ? QStringLiteral("neu") : QStringLiteral("unverändert")) +
                             QStringLiteral(")\r\n")));
            QVERIFY(log.contains(
                QStringLiteral("/carol/cal/\r\nAnmeldung OK\r\n"
                               "01.01.2026, Neujahr: Eintrag konnte nicht eingetragen werden!\r\n"
                               "Error: 403, ")));
            // A missing calendar is no refused login.
            QVERIFY(log.contains(QStringLiteral(
                "/alice/missing/\r\nKalender konnte nicht gelesen werden\r\nError: 404, ")));
            // The second round adds nothing: four own days plus the foreign Neujahr.
            const Stored s = stored(QStringLiteral("alice"), QStringLiteral("runs"));
            QCOMPARE(s.count, 5);
            QCOMPARE(s.ours, 4);
        }
        QCOMPARE(stored(QStringLiteral("carol"), QStringLiteral("cal")).count, 0);

        Recorder rec;
        const RunResult del = CalDavDeleteAllRun(in, rec);
        QCOMPARE(del.status, RunStatus::Finished);
        // DEL marks a calendar whose own objects were deleted; the read-only calendar is expected
        // to show N/A.
        QCOMPARE(del.rows.value(0), (ProcessingRow{QStringLiteral("/alice/runs/"),
                                                   QStringLiteral("OK"), QStringLiteral("DEL")}));
        QCOMPARE(del.rows.value(1), (ProcessingRow{QStringLiteral("/carol/cal/"),
                                                   QStringLiteral("OK"), QStringLiteral("N/A")}));
        QCOMPARE(del.rows.value(2).login, QStringLiteral("--"));
        // Delete-all logs go to files whose names start with PR-DEL-, apart from the write logs.
        QVERIFY(QFileInfo(del.logFilePath).fileName().startsWith(QStringLiteral("PR-DEL-")));
        // In the order of the year, whatever order the server lists them in.
        QVERIFY(logText(del).contains(
            QStringLiteral("/alice/runs/\r\nAnmeldung OK\r\nNeujahr :Eintrag gelöscht\r\n"
                           "Tag der Deutschen Einheit :Eintrag gelöscht\r\n"
                           "Heiligabend :Eintrag gelöscht\r\nSilvester :Eintrag gelöscht\r\n")));
        const Stored s = stored(QStringLiteral("alice"), QStringLiteral("runs"));
        QCOMPARE(s.count, 1); // the foreign Neujahr stays
        QVERIFY(s.byUid.contains(QStringLiteral("foreign-2")));
    }

    // A login refused at the very start aborts the run before any target: no rows, no observer
    // calls and no log. Delete-all aborts the same way.
    void wrongPasswordStopsRun() {
        QVERIFY(server_.makeCalendar(QStringLiteral("bob"), QStringLiteral("nopw"),
                                     QStringLiteral("No")));
        QTemporaryDir dir;
        const CalDavRunInput in =
            runInput(dir.path(), {QStringLiteral("/bob/nopw/")}, QStringLiteral("falsch"));
        Recorder rec;
        RunResult r = CalDavWriteRun(in, rec);
        QCOMPARE(r.status, RunStatus::Aborted);
        QCOMPARE(r.errorDescription, loginRefusedText(Language::German));
        QVERIFY(!r.logWritten);
        QVERIFY(rec.finished.isEmpty());
        r = CalDavDeleteAllRun(in, rec);
        QCOMPARE(r.status, RunStatus::Aborted);
        QCOMPARE(stored(QStringLiteral("bob"), QStringLiteral("nopw")).count, 0);
        // Nothing at all may be written to the program folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 0);
    }

    // The password changes after the first calendar: the refusal ends the run at the
    // calendar that met it.
    void passwordRevokedMidRun_data() {
        QTest::addColumn<bool>("deleteAll");
        QTest::newRow("write") << false;
        QTest::newRow("delete-all") << true;
    }
    void passwordRevokedMidRun() {
        QFETCH(bool, deleteAll);
        // Distinct name prefixes keep the two data rows from sharing calendars on the shared
        // server.
        const QString prefix = deleteAll ? QStringLiteral("revd") : QStringLiteral("revw");
        QStringList names;
        QStringList paths;
        for (int i = 1; i <= 3; ++i) {
            names.append(prefix + QString::number(i));
            QVERIFY(server_.makeCalendar(QStringLiteral("bob"), names.last(), names.last()));
            paths.append(QStringLiteral("/bob/") + names.last() + u'/');
        }
        QTemporaryDir dir;
        const CalDavRunInput in = runInput(dir.path(), paths);
        // Delete-all first needs something to delete, so a write run fills all three calendars
        // while the password still works.
        if (deleteAll) {
            Recorder before;
            QVERIFY(!CalDavWriteRun(in, before).failed());
        }
        // Restores the password even when a check returns early, so the slots after this one can
        // still log in.
        const auto restore = qScopeGuard(
            [this] { server_.setPassword(QStringLiteral("service"), QStringLiteral("svcpw")); });
        Recorder rec;
        rec.afterFirstTarget = [this] {
            QVERIFY(server_.setPassword(QStringLiteral("service"), QStringLiteral("revoked")));
        };
        const RunResult r = deleteAll ? CalDavDeleteAllRun(in, rec) : CalDavWriteRun(in, rec);
        // Stopped is the status for a refusal in the middle of a run, apart from Aborted for a
        // refusal at the start.
        QCOMPARE(r.status, RunStatus::Stopped);
        QVERIFY(r.failed());
        QCOMPARE(r.errorNumber, 401);
        QCOMPARE(r.errorDescription, loginRefusedText(Language::German));
        const QList<ProcessingRow> rows{
            {paths[0], QStringLiteral("OK"),
             deleteAll ? QStringLiteral("DEL") : QStringLiteral("OK")},
            {paths[1], QStringLiteral("--"), QString()},
        };
        QCOMPARE(r.rows, rows);
        QCOMPARE(rec.finished, rows); // the third calendar is not tried
        QVERIFY(r.logWritten);
        const QString log = logText(r);
        QVERIFY(log.contains(paths[1] + QStringLiteral("\r\nKeine Anmeldung\r\n")));
        QVERIFY(!log.contains(paths[2]));
        // Worked example: for write only the first calendar holds 4 objects and the other two 0;
        // for delete-all the first is emptied and the other two keep their 4.
        for (int i = 0; i < 3; ++i) {
            const bool written = deleteAll ? i > 0 : i == 0;
            QCOMPARE(stored(QStringLiteral("bob"), names[i]).count, written ? 4 : 0);
        }
    }

    // A server error on every change (a storage hook that fails, after the change is
    // stored): no day counts as written, the run fails, and a rerun once the fault is gone
    // writes every day once.
    void serverErrorDuringWrite() {
        // A separate server whose storage hook runs a shell test. The test expects it to fail
        // while the file fail-writes exists in the storage folder, which is created below.
        RadicaleServer faulty(
            RadicaleServer::Options{.storageHook = QStringLiteral("test ! -e fail-writes")});
        const QString problem = faulty.start();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QVERIFY(faulty.makeCalendar(QStringLiteral("bob"), QStringLiteral("err"),
                                    QStringLiteral("Err")));
        QFile fault(faulty.storageFolder() + QStringLiteral("/fail-writes"));
        QVERIFY(fault.open(QIODevice::WriteOnly));
        fault.close();

        QTemporaryDir dir;
        // Only the URL differs from the shared server's input; the account and the password stay
        // the same.
        CalDavRunInput in = runInput(dir.path(), {QStringLiteral("/bob/err/")});
        in.settings.url = faulty.url();
        Recorder rec;
        const RunResult r = CalDavWriteRun(in, rec);
        QCOMPARE(r.status, RunStatus::Finished);
        QVERIFY(r.failed());
        QCOMPARE(r.rows, (QList<ProcessingRow>{{QStringLiteral("/bob/err/"), QStringLiteral("OK"),
                                                QStringLiteral("--")}}));
        // All four days are reported as failed, though the server stored them before the hook
        // failed.
        QCOMPARE(rec.dayResults, QList<bool>(4, false));
        const QString log = logText(r);
        QVERIFY(!log.contains(QStringLiteral("Eintrag OK")));
        // Each of the four days gets exactly one log line with the 500 status and its German
        // description.
        QCOMPARE(log.count(QStringLiteral(": Eintrag konnte nicht eingetragen werden!\r\n"
                                          "Error: 500, HTTP 500 (Serverfehler)\r\n")),
                 4);

        // With the marker gone the hook succeeds, so the rerun must succeed.
        QVERIFY(fault.remove());
        Recorder again;
        const RunResult rerun = CalDavWriteRun(in, again);
        QVERIFY(!rerun.failed());
        QCOMPARE(again.dayResults, QList<bool>(4, true));
        // Four distinct UIDs, all ours, show that the rerun replaced the objects stored in the
        // failed run instead of adding copies.
        const Stored s = stored(faulty, QStringLiteral("bob"), QStringLiteral("err"));
        QCOMPARE(s.count, 4);
        QCOMPARE(s.ours, 4);
        QCOMPARE(s.byUid.size(), 4);
    }

    // Stops the shared server after the first calendar is done. The run still finishes with
    // failures, and a rerun after restarting must leave each calendar complete without duplicates.
    void serverStoppedMidRun() {
        const QStringList names{QStringLiteral("s1"), QStringLiteral("s2"), QStringLiteral("s3")};
        QStringList paths;
        for (const QString& n : names) {
            QVERIFY(server_.makeCalendar(QStringLiteral("bob"), n, n));
            paths.append(QStringLiteral("/bob/") + n + u'/');
        }
        QTemporaryDir dir;
        const CalDavRunInput in = runInput(dir.path(), paths);
        Recorder rec;
        rec.afterFirstTarget = [this] { server_.stop(); };
        const RunResult cut = CalDavWriteRun(in, rec);
        // An unreachable server is not a refused login, so the run is Finished rather than
        // Stopped, and both later calendars show "--" as login.
        QCOMPARE(cut.status, RunStatus::Finished);
        QVERIFY(cut.anyFailure);
        QCOMPARE(cut.rows.value(0).entry, QStringLiteral("OK"));
        QCOMPARE(cut.rows.value(1).login, QStringLiteral("--"));
        QCOMPARE(cut.rows.value(2).login, QStringLiteral("--"));

        // The restart must succeed here too, or every later slot would lose its server.
        const QString problem = server_.start();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        Recorder again;
        const RunResult rerun = CalDavWriteRun(in, again);
        QVERIFY(!rerun.failed());
        // Each calendar, including the first one written before the stop, holds exactly four
        // objects after the rerun.
        for (const QString& n : names) {
            const Stored s = stored(QStringLiteral("bob"), n);
            QCOMPARE(s.count, 4);
            QCOMPARE(s.byUid.size(), 4);
        }
    }

    void stalledServerTimesOut() {
        QVERIFY(server_.makeCalendar(QStringLiteral("bob"), QStringLiteral("slow"),
                                     QStringLiteral("Slow")));
        QTemporaryDir dir;
        CalDavRunInput in = runInput(dir.path(), {QStringLiteral("/bob/slow/")});
        // A short timeout keeps the slot quick; the frozen server would otherwise hold each
        // request until the timeout.
        in.timeoutMs = 1500;
        Recorder rec;
        // The server freezes after the login check: the calendar's requests go unanswered.
        rec.onRunStarted = [this] { server_.freeze(true); };
        const RunResult r = CalDavWriteRun(in, rec);
        // Thawed right after the run, before any check can return early, so later slots meet a
        // working server.
        server_.freeze(false);
        QCOMPARE(r.status, RunStatus::Finished);
        QVERIFY(r.anyFailure);
        // The calendar counts as not logged in, and the German timeout text reaches the log.
        QCOMPARE(r.rows.value(0).login, QStringLiteral("--"));
        QVERIFY(logText(r).contains(QStringLiteral("Zeitüberschreitung")));
    }

    // A separate TLS server with a self-signed certificate. It must be refused without a CA file,
    // reachable with its own CA file, and a missing CA file must fail client creation.
    void httpsWithCaFile() {
        RadicaleServer tls(RadicaleServer::Options{.tls = true});
        const QString problem = tls.start();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QVERIFY(tls.makeCalendar(QStringLiteral("alice"), QStringLiteral("home"),
                                 QStringLiteral("Alice")));
        Connection c = connection();
        c.url = tls.url();
        {
            auto client = Client::create(c);
            QVERIFY(client.ok());
            const auto calendars = discoverCalendars(**client);
            QVERIFY(!calendars.ok()); // the self-signed certificate is not trusted
        }
        c.caFile = tls.caFile();
        auto client = Client::create(c);
        QVERIFY(client.ok());
        const auto calendars = discoverCalendars(**client);
        QVERIFY2(calendars.ok(), qPrintable(calendars.ok() ? QString() : calendars.error()));
        QCOMPARE(calendars->size(), 1);
        QCOMPARE(calendars->first().path, QStringLiteral("/alice/home/"));

        // A path that does not exist in the server's folder, so the file cannot be read.
        c.caFile = tls.folder() + QStringLiteral("/missing.pem");
        QVERIFY(!Client::create(c).ok());
    }
};

// Runs the tests without a GUI application object, since no slot needs one.
QTEST_GUILESS_MAIN(TstCalDav)
#include "tst_caldav.moc"

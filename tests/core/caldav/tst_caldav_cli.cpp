/*
 * Drives the command-line program as a separate process against a local CalDAV test server, and
 * checks its exit codes, its standard output and error text, the settings file it leaves in a
 * folder, and the objects the server holds afterwards. The server and its three calendars are made
 * once in initTestCase and shared by every slot. Each slot works in its own temporary folder, so
 * settings written by one slot never reach another. Slots that need an empty calendar create one
 * under a new name. connect must run in a folder before any caldav command that talks to the
 * server, because those commands take the URL, user and password from that folder's settings file.
 */
#include "core/appointment/appointment.h"
#include "core/caldav/caldavsettings.h"
#include "core/caldav/calendarops.h"
#include "core/caldav/discovery.h"
#include "core/settings/profilefile.h"
#include "support/clirun.h"
#include "support/radicaleserver.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace mv;
using namespace mv::caldav;
using mv::testsupport::RadicaleServer;

namespace {

using Run = mvtest::CliRun;

// Passes the folder, the arguments and the standard-input bytes to mvtest::runCli for the binary
// named by MV_CLI. Input defaults to empty for commands that read nothing.
Run cli(const QString& folder, const QStringList& args, const QByteArray& input = {}) {
    return mvtest::runCli(QStringLiteral(MV_CLI), folder, args, input);
}

// German holidays from the settings file of the folder.
bool writeGermanSettings(const QString& folder) {
    // Opening WriteOnly truncates any existing settings file. The && skips the write when open
    // fails, and a write of zero or fewer bytes also counts as failure. Lines end in CRLF, and the
    // language and country values are what make later runs produce German holidays and German
    // messages.
    QFile ini(folder + QStringLiteral("/Feiertage.ini"));
    return ini.open(QIODevice::WriteOnly) &&
           ini.write("[Einstellungen]\r\nSprache=Deutsch\r\nLand=Deutschland\r\n") > 0;
}

} // namespace

class TstCalDavCli : public QObject {
    Q_OBJECT

private:
    // Shared by every slot. Its url() is what connect stores, so calendars made here in one slot
    // are visible to every later slot.
    RadicaleServer server_;

    // Stores the server URL and the user "service" through caldav set, with the password given on
    // standard input followed by a newline. setListSelect checks that the newline is not stored.
    // The set command exits 0 even for the password "wrong"; the tests below rely on this to store
    // a refused password.
    Run connect(const QString& folder, const QString& password = QStringLiteral("svcpw")) {
        return cli(folder,
                   {QStringLiteral("caldav"), QStringLiteral("set"), QStringLiteral("--url"),
                    server_.url(), QStringLiteral("--user"), QStringLiteral("service"),
                    QStringLiteral("--password-stdin")},
                   password.toUtf8() + "\n");
    }

private slots:
    void initTestCase() {
        // start returns an empty string on success, or otherwise a description that becomes the
        // failure message.
        const QString problem = server_.start();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QVERIFY(server_.makeCalendar(QStringLiteral("alice"), QStringLiteral("home"),
                                     QStringLiteral("Alice privat")));
        QVERIFY(server_.makeCalendar(QStringLiteral("bob"), QStringLiteral("work"),
                                     QStringLiteral("Bob Büro")));
        QVERIFY(server_.makeCalendar(QStringLiteral("carol"), QStringLiteral("cal"),
                                     QStringLiteral("Carol")));
    }

    void setListSelect() {
        QTemporaryDir dir;
        // The password comes only from standard input here, so the exit code and the stored
        // settings show that --password-stdin was honoured.
        Run r = connect(dir.path());
        QCOMPARE(r.code, 0);
        ProfileFile file(dir.filePath(QStringLiteral("Feiertage.ini")));
        CalDavSettings s = LoadCalDavSettings(file);
        QCOMPARE(s.kind, ServerKind::CalDAV);
        QCOMPARE(s.password, QStringLiteral("svcpw")); // without its line end

        // The listing prints one line per writable calendar, as path, owner and display name
        // separated by tabs. Calendars the account may not write are reported on standard error
        // instead.
        r = cli(dir.path(), {QStringLiteral("caldav"), QStringLiteral("calendars")});
        QCOMPARE(r.code, 0);
        // carol's calendar, which the account may only read, is not offered.
        QCOMPARE(r.out, QStringLiteral("/alice/home/\talice\tAlice privat\n"
                                       "/bob/work/\tbob\tBob Büro\n"));
        QVERIFY2(r.err.contains(QStringLiteral("/carol/cal/: read only")), qPrintable(r.err));

        // Select takes paths in the order given. The stored list below has bob before alice, so
        // the chosen order is kept rather than the listing order, and each path is completed with
        // the owner and name from the listing.
        r = cli(dir.path(), {QStringLiteral("caldav"), QStringLiteral("select"),
                             QStringLiteral("/bob/work/"), QStringLiteral("/alice/home/")});
        QCOMPARE(r.code, 0);
        s = LoadCalDavSettings(file);
        QCOMPARE(s.calendars,
                 (CalendarList{{QStringLiteral("/bob/work/"), QStringLiteral("bob"),
                                QStringLiteral("Bob Büro")},
                               {QStringLiteral("/alice/home/"), QStringLiteral("alice"),
                                QStringLiteral("Alice privat")}}));
        // The connection stays when only the selection changes.
        QCOMPARE(s.password, QStringLiteral("svcpw"));
    }

    // Each row gives the arguments after "caldav set" and a fragment that must appear on standard
    // error.
    void refusedSettings_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("plain http to another host")
            << QStringList{QStringLiteral("--url"), QStringLiteral("http://cal.example.org/"),
                           QStringLiteral("--user"), QStringLiteral("service")}
            << "https";
        QTest::newRow("missing CA file")
            << QStringList{QStringLiteral("--url"),     QStringLiteral("https://cal.example.org/"),
                           QStringLiteral("--user"),    QStringLiteral("service"),
                           QStringLiteral("--ca-file"), QStringLiteral("/nonexistent/ca.pem")}
            << "CA";
    }
    // Neither row passes --password-stdin. The refusal must come with exit code 1 and must leave
    // no settings file behind.
    void refusedSettings() {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const Run r =
            cli(dir.path(), QStringList{QStringLiteral("caldav"), QStringLiteral("set")} + args);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("Feiertage.ini"))));
    }

    void writeAndDeleteAll() {
        // A fresh calendar, so the object counts below start from zero and are not disturbed by
        // other slots.
        QVERIFY(server_.makeCalendar(QStringLiteral("alice"), QStringLiteral("cli"),
                                     QStringLiteral("Cli")));
        QTemporaryDir dir;
        // German holidays of 2026 from the settings; the calendars chosen by path.
        QVERIFY(writeGermanSettings(dir.path()));
        QCOMPARE(connect(dir.path()).code, 0);
        QCOMPARE(cli(dir.path(), {QStringLiteral("caldav"), QStringLiteral("select"),
                                  QStringLiteral("/alice/cli/"), QStringLiteral("/carol/cal/")})
                     .code,
                 0);
        // One tsv line per day the settings produce for 2026. The lower bound keeps the count
        // comparisons below from passing trivially on empty output.
        const qsizetype days = cli(dir.path(), {QStringLiteral("days"), QStringLiteral("--year"),
                                                QStringLiteral("2026"), QStringLiteral("--format"),
                                                QStringLiteral("tsv")})
                                   .out.count(u'\n');
        QVERIFY(days > 5);
        const QStringList write{QStringLiteral("caldav"), QStringLiteral("write"),
                                QStringLiteral("--year"), QStringLiteral("2026")};
        // Two identical runs: after the second run the calendar must still hold exactly one object
        // per day, so writing again replaces entries rather than adding duplicates.
        for (int round = 0; round < 2; ++round) {
            const Run r = cli(dir.path(), write);
            QCOMPARE(r.code, 1); // carol's calendar is read-only for the service account
            // Standard output holds one line per selected calendar in selection order, then the
            // path of the log file. Its third column is OK for alice's calendar and -- for
            // carol's, where nothing could be written.
            const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
            QCOMPARE(lines.size(), 3);
            QCOMPARE(lines[0], QStringLiteral("/alice/cli/\tOK\tOK"));
            QCOMPARE(lines[1], QStringLiteral("/carol/cal/\tOK\t--"));
            QVERIFY(QFileInfo(lines[2]).fileName().startsWith(QStringLiteral("PR-")));
            QCOMPARE(server_.objects(QStringLiteral("alice"), QStringLiteral("cli")).size(), days);
        }

        const QStringList deleteAll{QStringLiteral("caldav"), QStringLiteral("delete-all"),
                                    QStringLiteral("--year"), QStringLiteral("2026")};
        // Without --yes, delete-all exits with 2 and must leave every object in place.
        QCOMPARE(cli(dir.path(), deleteAll).code, 2); // not confirmed
        QCOMPARE(server_.objects(QStringLiteral("alice"), QStringLiteral("cli")).size(), days);
        const Run r = cli(dir.path(), deleteAll + QStringList{QStringLiteral("--yes")});
        QCOMPARE(r.code, 0);
        // DEL marks the calendar whose objects were removed, and N/A marks carol's calendar, which
        // this account cannot change.
        QVERIFY(r.out.startsWith(QStringLiteral("/alice/cli/\tOK\tDEL\n/carol/cal/\tOK\tN/A\n")));
        QCOMPARE(server_.objects(QStringLiteral("alice"), QStringLiteral("cli")).size(), 0);

        // A wrong password: one message, nothing written, no log file.
        QCOMPARE(connect(dir.path(), QStringLiteral("wrong")).code, 0);
        // The PR- log files are counted first, so the comparison after the refused write shows
        // that no new log was created.
        const int logs = QDir(dir.path()).entryList({QStringLiteral("PR-*")}).size();
        const Run refused = cli(dir.path(), write);
        QCOMPARE(refused.code, 1);
        QVERIFY(refused.out.isEmpty());
        QCOMPARE(refused.err.count(u'\n'), 1);
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("PR-*")}).size(), logs);
        QCOMPARE(server_.objects(QStringLiteral("alice"), QStringLiteral("cli")).size(), 0);
    }

    // write --dry-run prints the plan and changes nothing, not even a log file; --prune
    // removes exactly the year's stale entries of the program; a target that cannot be read
    // fails the plan.
    void dryRunAndPrune() {
        QVERIFY(server_.makeCalendar(QStringLiteral("alice"), QStringLiteral("plan"),
                                     QStringLiteral("Plan")));
        QTemporaryDir dir;
        QVERIFY(writeGermanSettings(dir.path()));
        QCOMPARE(connect(dir.path()).code, 0);
        QCOMPARE(cli(dir.path(), {QStringLiteral("caldav"), QStringLiteral("select"),
                                  QStringLiteral("/alice/plan/")})
                     .code,
                 0);
        const QStringList year{QStringLiteral("--year"), QStringLiteral("2026")};
        // The days output as tsv lines. Their first two tab fields reappear in each plan line
        // between the calendar path and the action.
        const QStringList dayLines =
            cli(dir.path(), QStringList{QStringLiteral("days"), QStringLiteral("--format"),
                                        QStringLiteral("tsv")} +
                                year)
                .out.split(u'\n', Qt::SkipEmptyParts);
        const QStringList write = QStringList{QStringLiteral("write")} + year;
        const QStringList dryRun = write + QStringList{QStringLiteral("--dry-run")};
        // section(u'\t', 3) returns the fourth field and everything after it, which is the action
        // of a plan line. For example, "/alice/plan/\t15.06.2026\tSommerfest\tstale" is counted
        // under "stale".
        const auto actionsOf = [](const Run& r) {
            QMap<QString, int> n;
            for (const QString& line : r.out.split(u'\n', Qt::SkipEmptyParts))
                ++n[line.section(u'\t', 3)];
            return n;
        };

        Run r = cli(dir.path(), dryRun);
        QCOMPARE(r.code, 0);
        const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), dayLines.size());
        QCOMPARE(lines.first(), QStringLiteral("/alice/plan/\t") +
                                    dayLines.first().section(u'\t', 0, 1) +
                                    QStringLiteral("\tcreate"));
        // On an empty calendar, every day is planned as create, so the summary on standard error
        // counts dayLines.size() creates and zero for each other action.
        QCOMPARE(r.err,
                 QStringLiteral("/alice/plan/: %1 create, 0 replace, 0 keep, 0 stale, 0 remove\n")
                     .arg(dayLines.size()));
        QVERIFY(server_.objects(QStringLiteral("alice"), QStringLiteral("plan")).isEmpty());
        QVERIFY(QDir(dir.path()).entryList({QStringLiteral("PR-*")}).isEmpty());

        // This real write fills the calendar, so every day is in place for the keep and stale
        // checks below.
        QCOMPARE(cli(dir.path(), write).code, 0);
        // An entry of the program for a day no row produces any more.
        const QByteArray old =
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Marvolingen//DE\r\nBEGIN:VEVENT\r\nUID:" +
            uidFor(QDate(2026, 6, 15), QStringLiteral("Sommerfest")).toUtf8() +
            "\r\nDTSTAMP:20260101T000000Z\r\nDTSTART;VALUE=DATE:20260615\r\n"
            "SUMMARY:Sommerfest\r\nX-MARVOLINGEN-SENDER:Marvolingen\r\n"
            "END:VEVENT\r\nEND:VCALENDAR\r\n";
        // Stored directly on the server as alice, not through the program. 201 means the server
        // created it.
        QCOMPARE(server_.putAs(QStringLiteral("alice"), QStringLiteral("/alice/plan/old.ics"), old),
                 201);
        const qsizetype logs = QDir(dir.path()).entryList({QStringLiteral("PR-*")}).size();
        // A snapshot of the stored objects, used to prove that the pruning dry run changes nothing
        // on the server.
        const auto stored = server_.objects(QStringLiteral("alice"), QStringLiteral("plan"));

        // Without --prune, the stale entry is only reported, and every written day is kept
        // unchanged.
        r = cli(dir.path(), dryRun);
        QCOMPARE(r.code, 0);
        QCOMPARE(actionsOf(r), (QMap<QString, int>{{QStringLiteral("keep"), int(dayLines.size())},
                                                   {QStringLiteral("stale"), 1}}));
        QVERIFY(r.out.contains(QStringLiteral("/alice/plan/\t15.06.2026\tSommerfest\tstale\n")));
        // With --prune, the same stale entry is planned as remove. Being a dry run, it still
        // leaves the objects and the log count as they were.
        r = cli(dir.path(), dryRun + QStringList{QStringLiteral("--prune")});
        QCOMPARE(r.code, 0);
        QVERIFY(r.out.contains(QStringLiteral("\tSommerfest\tremove\n")));
        QCOMPARE(server_.objects(QStringLiteral("alice"), QStringLiteral("plan")), stored);
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("PR-*")}).size(), logs);

        // The real pruning run brings the count back to one object per day, so only old.ics was
        // removed.
        QCOMPARE(cli(dir.path(), write + QStringList{QStringLiteral("--prune")}).code, 0);
        QCOMPARE(server_.objects(QStringLiteral("alice"), QStringLiteral("plan")).size(),
                 dayLines.size());

        // A calendar that cannot be read: the plan fails, the others are still planned.
        QCOMPARE(cli(dir.path(), {QStringLiteral("caldav"), QStringLiteral("select"),
                                  QStringLiteral("/alice/fehlt/"), QStringLiteral("/alice/plan/")})
                     .code,
                 0);
        // /alice/fehlt/ does not exist on the server. Its 404 makes the exit code 1, but
        // /alice/plan/ is still planned with keep for every day.
        r = cli(dir.path(), dryRun);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.startsWith(QStringLiteral("/alice/fehlt/: Error: 404")), qPrintable(r.err));
        QCOMPARE(actionsOf(r),
                 (QMap<QString, int>{{QStringLiteral("keep"), int(dayLines.size())}}));
    }

    // The password is revoked by the server's storage hook once the first object of the
    // first calendar is stored: the run ends at that calendar with the one login message
    // and a failed exit; the second calendar is not tried.
    void passwordRevokedMidRun() {
        // A second server with its own revoking behaviour. The calendars on the shared server_ are
        // not affected by the revocation.
        RadicaleServer revoking(RadicaleServer::revokingOptions());
        const QString problem = revoking.start();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        for (const char* name : {"first", "second"})
            QVERIFY(revoking.makeCalendar(QStringLiteral("alice"), QString::fromLatin1(name),
                                          QString::fromLatin1(name)));
        QTemporaryDir dir;
        QVERIFY(writeGermanSettings(dir.path()));
        // Set directly rather than through connect, because connect always stores server_'s URL.
        const Run set = cli(dir.path(),
                            {QStringLiteral("caldav"), QStringLiteral("set"),
                             QStringLiteral("--url"), revoking.url(), QStringLiteral("--user"),
                             QStringLiteral("service"), QStringLiteral("--password-stdin")},
                            "svcpw\n");
        QCOMPARE(set.code, 0);
        QCOMPARE(
            cli(dir.path(), {QStringLiteral("caldav"), QStringLiteral("select"),
                             QStringLiteral("/alice/first/"), QStringLiteral("/alice/second/")})
                .code,
            0);
        // More days than requests under way: some are sent after the refusal.
        const qsizetype days = cli(dir.path(), {QStringLiteral("days"), QStringLiteral("--year"),
                                                QStringLiteral("2026"), QStringLiteral("--format"),
                                                QStringLiteral("tsv")})
                                   .out.count(u'\n');
        QVERIFY(days > kInFlight);
        // Arms the server's hook before the write starts, so the password stops working at the
        // first stored object.
        QVERIFY(revoking.revokeAtNextChange());

        const Run r = cli(dir.path(), {QStringLiteral("caldav"), QStringLiteral("write"),
                                       QStringLiteral("--year"), QStringLiteral("2026")});
        QCOMPARE(r.code, 1);
        // The failed calendar with its reason, then the one login message.
        const QStringList errLines = r.err.split(u'\n', Qt::SkipEmptyParts);
        // The folder's settings ask for German, so the single login message must be exactly the
        // German refusal text.
        QCOMPARE(errLines.size(), 2);
        QVERIFY2(errLines[0].startsWith(QStringLiteral("/alice/first/: ")), qPrintable(r.err));
        QCOMPARE(errLines[1], loginRefusedText(Language::German));
        const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
        // Only the first calendar's row and the log path appear. The second calendar produces no
        // row at all.
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], QStringLiteral("/alice/first/\tOK\t--"));
        QVERIFY(QFileInfo(lines[1]).fileName().startsWith(QStringLiteral("PR-")));
        // The first calendar received at least the object that triggered the revocation; the
        // second received none.
        QVERIFY(!revoking.objects(QStringLiteral("alice"), QStringLiteral("first")).isEmpty());
        QCOMPARE(revoking.objects(QStringLiteral("alice"), QStringLiteral("second")).size(), 0);
    }

    void wrongPasswordListing() {
        QTemporaryDir dir;
        // No settings file with a language is written in this folder. Only the count of message
        // lines is checked, not their wording.
        QCOMPARE(connect(dir.path(), QStringLiteral("wrong")).code, 0);
        const Run r = cli(dir.path(), {QStringLiteral("caldav"), QStringLiteral("calendars")});
        QCOMPARE(r.code, 1);
        QVERIFY(r.out.isEmpty());
        QCOMPARE(r.err.count(u'\n'), 1); // one clear message
    }
};

// Supplies main without a GUI application object. The moc include after it is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TstCalDavCli)
#include "tst_caldav_cli.moc"

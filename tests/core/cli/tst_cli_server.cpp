// write and delete-all act on the server that Serverart chooses; the spellings
// "caldav write" and "caldav delete-all" never act on CalDAV while GroupWise is chosen.
// GroupWise is the local system, CalDAV a real Radicale.
#include "core/caldav/caldavsettings.h"
#include "core/settings/profilefile.h"
#include "support/clirun.h"
#include "support/radicaleserver.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using mv::testsupport::RadicaleServer;

namespace {

using Run = mvtest::CliRun;

Run cli(const QString& folder, const QStringList& args, const QByteArray& input = {}) {
    return mvtest::runCli(QStringLiteral(MV_CLI), folder, args, input);
}

} // namespace

class TestCliServer : public QObject {
    Q_OBJECT

    RadicaleServer server_;

    // Program's entries of 2026 in mmueller's GroupWise calendar.
    static int groupWiseEntries(const QString& folder) {
        const Run r =
            cli(folder, {u"groupwise"_s, u"entries"_s, u"mmueller"_s, u"--year"_s, u"2026"_s});
        return int(r.out.count(u"\tMarvolingen\t"_s));
    }

private slots:
    void initTestCase() {
        const QString problem = server_.start();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    void runsFollowTheSettings_data() {
        QTest::addColumn<bool>("calDavChosen");
        QTest::addColumn<QString>("spelling"); // "" or "caldav"
        QTest::addColumn<bool>("refused");
        QTest::newRow("GroupWise, write") << false << QString() << false;
        QTest::newRow("CalDAV, write") << true << QString() << false;
        QTest::newRow("CalDAV, caldav write") << true << u"caldav"_s << false;
        QTest::newRow("GroupWise, caldav write") << false << u"caldav"_s << true;
    }
    void runsFollowTheSettings() {
        QFETCH(bool, calDavChosen);
        QFETCH(QString, spelling);
        QFETCH(bool, refused);

        static int calendars = 0;
        const QString calendar = u"cal"_s + QString::number(++calendars);
        QVERIFY(server_.makeCalendar(u"alice"_s, calendar, calendar));
        QTemporaryDir dir;
        const QString f = dir.path();
        {
            QFile ini(f + u"/Feiertage.ini"_s);
            QVERIFY(ini.open(QIODevice::WriteOnly));
            ini.write("[Einstellungen]\r\nSprache=English\r\nLand=Deutschland\r\n");
        }
        // Both servers are set up; only Serverart tells them apart.
        QCOMPARE(cli(f, {u"groupwise"_s, u"init"_s, u"--demo"_s}).code, 0);
        QCOMPARE(cli(f, {u"key"_s, u"create"_s, u"--domain"_s, f + u"/GroupWise"_s}).code, 0);
        QCOMPARE(cli(f, {u"groupwise"_s, u"select"_s, u"mmueller"_s}).code, 0);
        QCOMPARE(cli(f,
                     {u"caldav"_s, u"set"_s, u"--url"_s, server_.url(), u"--user"_s, u"service"_s,
                      u"--password-stdin"_s},
                     "svcpw\n")
                     .code,
                 0);
        const QString path = u"/alice/"_s + calendar + u'/';
        QCOMPARE(cli(f, {u"caldav"_s, u"select"_s, path}).code, 0);
        QCOMPARE(cli(f, {u"server"_s}).out, u"CalDAV\n"_s); // caldav set chose it
        if (!calDavChosen) {
            QCOMPARE(cli(f, {u"server"_s, u"GroupWise"_s}).code, 0);
            QCOMPARE(cli(f, {u"server"_s}).out, u"GroupWise\n"_s);
            // The connection and the selection stay for a later return to CalDAV.
            const mv::caldav::CalDavSettings s =
                mv::caldav::LoadCalDavSettings(mv::ProfileFile(f + u"/Feiertage.ini"_s));
            QCOMPARE(s.password, u"svcpw"_s);
            QCOMPARE(s.calendars.size(), 1);
        }
        const int foreignEntries = groupWiseEntries(f);
        const auto spelled = [&spelling](const QStringList& args) {
            return spelling.isEmpty() ? args : QStringList{spelling} + args;
        };
        const qsizetype days =
            cli(f, {u"days"_s, u"--year"_s, u"2026"_s, u"--format"_s, u"tsv"_s}).out.count(u'\n');
        QVERIFY(days > 5);

        const Run w = cli(f, spelled({u"write"_s, u"--year"_s, u"2026"_s}));
        if (refused) {
            QCOMPARE(w.code, 1);
            QVERIFY2(w.err.contains(u"Serverart"_s), qPrintable(w.err));
            QVERIFY(w.out.isEmpty());
            QCOMPARE(groupWiseEntries(f), foreignEntries);
            QCOMPARE(server_.objects(u"alice"_s, calendar).size(), 0);
            QCOMPARE(QDir(f).entryList({u"PR-*"_s}).size(), 0);
            QCOMPARE(cli(f, spelled({u"delete-all"_s, u"--year"_s, u"2026"_s, u"--yes"_s})).code,
                     1);
            QCOMPARE(QDir(f).entryList({u"PR-*"_s}).size(), 0);
            return;
        }
        QCOMPARE(w.code, 0);
        QCOMPARE(w.out.split(u'\n', Qt::SkipEmptyParts).first(),
                 (calDavChosen ? path : u"mmueller"_s) + u"\tOK\tOK"_s);
        QCOMPARE(server_.objects(u"alice"_s, calendar).size(), calDavChosen ? days : 0);
        QCOMPARE(groupWiseEntries(f), foreignEntries + (calDavChosen ? 0 : int(days)));

        const Run d = cli(f, spelled({u"delete-all"_s, u"--year"_s, u"2026"_s, u"--yes"_s}));
        QCOMPARE(d.code, 0);
        QVERIFY2(d.out.startsWith((calDavChosen ? path : u"mmueller"_s) + u"\tOK\tDEL\n"_s),
                 qPrintable(d.out));
        QCOMPARE(server_.objects(u"alice"_s, calendar).size(), 0);
        QCOMPARE(groupWiseEntries(f), foreignEntries);
    }
};

QTEST_GUILESS_MAIN(TestCliServer)
#include "tst_cli_server.moc"

// The runs and the key actions end to end on a local GroupWise system in a temporary folder.
#include "runrecorder.h"

#include "core/groupwise/keyactions.h"
#include "core/groupwise/local.h"
#include "core/groupwise/runs.h"
#include "core/groupwise/runsnotice.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace mv;
using namespace Qt::StringLiterals;
using gw::CalendarEntry;
using gw::LocalSystem;

namespace {

// Each test function gets a fresh temporary folder from init(), and the helpers below work only
// inside that folder. A test first builds the system with makeSystem, then writes the version and
// connection keys to the settings profile, then creates the key, because the runs log in through
// that stored key. The clock in every Environment is fixed at kNow, so log file names, log headers
// and entry dates come out the same on every run. Entries are read back through LocalSystem::open,
// kept only when their sender is Marvolingen, and compared as pipe-joined strings built by
// describe.
const QDateTime kNow(QDate(2011, 12, 5), QTime(9, 7, 3));
// The subject holds embedded double quotes, so the tests show that writing, replacing and removing
// a day all handle quoted text.
const QString kQuoted = QStringLiteral("Tag der \"Einheit\"");

// Four day rows of date, subject, time span and place. "07:00 - 20:00" becomes 780 minutes and
// "08:30 - 12:15" becomes 225. "00:00 - 24:00" appears in the expectations as 1439 minutes, and
// "Note" becomes a zero-length GW.MESSAGE.NOTE.
DayList yearDays() {
    return {
        {u"01.01.2011"_s, u"Neujahr"_s, u"00:00 - 24:00"_s, u"Zuhause"_s},
        {u"22.04.2011"_s, u"Karfreitag"_s, u"07:00 - 20:00"_s, u"Kirche"_s},
        {u"03.10.2011"_s, kQuoted, u"08:30 - 12:15"_s, u""_s},
        {u"24.12.2011"_s, u"Heiligabend"_s, u"Note"_s, u""_s},
    };
}

// An entry from another sender, "Chef", lasting one day. The runs must leave it untouched even
// when its subject and date match a holiday.
CalendarEntry foreign(const QDateTime& start, const QString& subject) {
    CalendarEntry e;
    e.start = start;
    e.durationDays = 1;
    e.subject = subject;
    e.from = QStringLiteral("Chef");
    return e;
}

// The duration is turned from days into minutes with three decimals. For example, 1 day × 24 × 60
// gives "1440.000". Comparing whole strings makes QCOMPARE print every field of a row that
// differs.
QStringList describe(const QList<CalendarEntry>& entries) {
    QStringList out;
    for (const CalendarEntry& e : entries)
        out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
                   .arg(e.start.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")),
                        QString::number(e.durationDays * 24 * 60, 'f', 3), e.messageClass,
                        e.subject, e.place, e.from, QString::number(e.allDay),
                        QString::number(e.flag), QString::number(e.number));
    return out;
}

} // namespace

// Test fixture. dir_ is replaced before each test, and every helper derives its paths from
// folder(), so no test sees another test's files.
class TestRunsLocal : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;

    QString folder() const { return dir_->path(); }
    // now always returns kNow. That is why the log names below read "05.12.2011 9-7-3" and the log
    // headers read "05.12.2011 09:07:03".
    Environment env() const {
        Environment e;
        e.programFolder = folder();
        e.now = [] { return kNow; };
        return e;
    }
    // Rows of lvAdressen as the address book lists them: bert lives in PO2.
    static AddressList rowsOf(const QStringList& ids) {
        AddressList rows = usersOf(ids);
        // Only bert's row is moved to PO2; every other row keeps what usersOf gave it.
        for (AddressRow& row : rows)
            if (row.userId == QLatin1String("bert"))
                row.postOffice = QStringLiteral("PO2");
        return rows;
    }
    LocalSystem makeSystem(gw::SystemVersion version) {
        LocalSystem sys = LocalSystem::create(folder(), version, false, kNow.date());
        sys.addPostOffice({u"PO1"_s, u"10.1.1.5"_s, u"1677"_s, u"/srv/po1"_s});
        sys.addPostOffice({u"PO2"_s, u"10.1.1.6"_s, u"1678"_s, u"/srv/po2"_s});
        sys.addMember(gw::kKindUser, u"anna"_s, u"PO1"_s);
        sys.addMember(gw::kKindResource, u"raum1"_s, u"PO1"_s);
        sys.addMember(gw::kKindUser, u"bert"_s, u"PO2"_s);
        sys.setClientUser(u"anna"_s);
        // Other senders, one of them with a holiday's subject on the holiday.
        sys.addEntry(u"anna"_s, {},
                     foreign(QDateTime(QDate(2011, 1, 1), QTime(0, 0)), u"Neujahr"_s));
        sys.addEntry(u"anna"_s, {},
                     foreign(QDateTime(QDate(2011, 6, 1), QTime(9, 0)), u"Termin"_s));
        CalendarEntry later = foreign(QDateTime(QDate(2012, 1, 1), QTime(0, 0)), u"Neujahr"_s);
        later.from = QStringLiteral("Marvolingen");
        sys.addEntry(u"raum1"_s, {}, later);
        return sys;
    }
    // The value written here, "GW702" or "GW65", decides which login path the runs take.
    void setVersion(const QString& version) {
        ProfileFile(env().settingsPath())
            .writeKey(QStringLiteral("GroupWise"), QStringLiteral("Version"), version);
    }
    KeyActionResult createKey() {
        return CreateTrustedAppKey(env(), LocalSystem::domainPath(folder()),
                                   table(QStringLiteral("Deutsch")), Language::German);
    }
    // buildDayList is a callback, so each run builds its days from yearDays().
    RunResult write(const QStringList& users, RunRecorder& rec) {
        WriteRunInput in;
        in.environment = env();
        in.messages = table(QStringLiteral("Deutsch"));
        in.users = rowsOf(users);
        in.buildDayList = [] { return yearDays(); };
        return WriteRun(in, rec);
    }
    // yearText "2011" limits the deletion to that year. The recorder is local, so callers see only
    // the returned result.
    RunResult deleteAll(const QStringList& users) {
        DeleteAllInput in;
        in.environment = env();
        in.messages = table(QStringLiteral("Deutsch"));
        in.users = rowsOf(users);
        in.yearText = QStringLiteral("2011");
        RunRecorder rec;
        return DeleteAllRun(in, rec);
    }
    // The entries the runs write carry Marvolingen as their sender. Filtering on it separates them
    // from the Chef entries made by makeSystem.
    QList<CalendarEntry> marvolingen(const QString& user, int year = 2011) {
        QList<CalendarEntry> out;
        for (const CalendarEntry& e : LocalSystem::open(folder()).entries(user, {}, year))
            if (e.from == QLatin1String("Marvolingen"))
                out.append(e);
        return out;
    }

private slots:
    // QtTest calls init before every test function and every data row. Replacing the pointer
    // removes the previous folder and its contents.
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
    }

    // Key, write, write again, remove one further day, delete the year, delete the key.
    void lifecycle_data() {
        // All-day is expected only for the 7.0 system combined with the GW702 setting. It changes
        // only the Neujahr row, the one spanning "00:00 - 24:00".
        QTest::addColumn<gw::SystemVersion>("system");
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("allDay");
        QTest::newRow("7.0, GW702") << gw::SystemVersion::V7_0 << "GW702" << true;
        QTest::newRow("7.0, GW65") << gw::SystemVersion::V7_0 << "GW65" << false;
        QTest::newRow("6.5, GW702") << gw::SystemVersion::V6_5 << "GW702" << false;
        QTest::newRow("6.5, GW65") << gw::SystemVersion::V6_5 << "GW65" << false;
    }
    // One continuous scenario. Each step starts from the store state the previous step left
    // behind, so the steps cannot be reordered.
    void lifecycle() {
        QFETCH(gw::SystemVersion, system);
        QFETCH(QString, version);
        QFETCH(bool, allDay);
        makeSystem(system);
        setVersion(version);

        const KeyActionResult key = createKey();
        QVERIFY(key.ok()); // the library's code 0 and the key stored
        QCOMPARE(key->text,
                 QStringLiteral("Anwendungschlüssel wurde in die Groupwise Datenbank erstellt."));
        QCOMPARE(key->icon, Notice::Icon::Information);

        RunRecorder rec;
        // ghost is not a member of the system. Its row shows a failed login ("--") and an empty
        // entry and sets anyFailure, yet the run still finishes and records no warnings.
        const RunResult first = write({u"anna"_s, u"ghost"_s, u"raum1"_s}, rec);
        QCOMPARE(first.status, RunStatus::Finished);
        QVERIFY(rec.warnings.isEmpty());
        QCOMPARE(first.rows, (QList<ProcessingRow>{{u"anna"_s, u"OK"_s, u"OK"_s},
                                                   {u"ghost"_s, u"--"_s, u""_s},
                                                   {u"raum1"_s, u"OK"_s, u"OK"_s}}));
        QVERIFY(first.anyFailure); // ghost

        // The appointments carry flag 1 and number 2. The note carries number 0 and starts at
        // midnight.
        const QString allDayText = allDay ? QStringLiteral("1") : QStringLiteral("0");
        const QStringList expected{
            u"01.01.2011 00:00:00|1439.000|GW.MESSAGE.APPOINTMENT|Neujahr|Zuhause|Marvolingen|"_s +
                allDayText + u"|1|2"_s,
            u"22.04.2011 "_s
            u"07:00:00|780.000|GW.MESSAGE.APPOINTMENT|Karfreitag|Kirche|Marvolingen|0|1|2"_s,
            u"03.10.2011 08:30:00|225.000|GW.MESSAGE.APPOINTMENT|"_s + kQuoted +
                u"||Marvolingen|0|1|2"_s,
            u"24.12.2011 00:00:00|0.000|GW.MESSAGE.NOTE|Heiligabend||Marvolingen|0|1|0"_s,
        };
        QCOMPARE(describe(marvolingen(u"anna"_s)), expected);
        QCOMPARE(describe(marvolingen(u"raum1"_s)), expected);

        // Every entry is replaced, none doubled, the quoted subject included.
        RunRecorder again;
        // The second run writes the same days again. The list must stay identical, which proves
        // old entries were replaced and not added a second time.
        const RunResult second = write({u"anna"_s, u"raum1"_s}, again);
        QVERIFY(!second.anyFailure);
        QCOMPARE(describe(marvolingen(u"anna"_s)), expected);
        QCOMPARE(describe(marvolingen(u"raum1"_s)), expected);

        // The log of the write run, named by the end of the run; the first run's log of the
        // same second stays beside it.
        QCOMPARE(first.logFilePath, folder() + QStringLiteral("/PR-05.12.2011 9-7-3.txt"));
        const QString logPath = folder() + QStringLiteral("/PR-05.12.2011 9-7-3 (2).txt");
        QCOMPARE(second.logFilePath, logPath);
        // The block each user gets in the log: a login line, then one "date, subject: Eintrag OK"
        // line per day, with CRLF line endings.
        const QString user = QStringLiteral("Anmeldung OK\r\n"
                                            "01.01.2011, Neujahr: Eintrag OK\r\n"
                                            "22.04.2011, Karfreitag: Eintrag OK\r\n"
                                            "03.10.2011, ") +
                             kQuoted +
                             QStringLiteral(": Eintrag OK\r\n"
                                            "24.12.2011, Heiligabend: Eintrag OK\r\n");
        // The file holds a header, then a dashed separator and the user name before each block,
        // and ends with one extra CRLF.
        QCOMPARE(readLog(logPath), QStringLiteral("Eintragen der Feiertage am 05.12.2011 "
                                                  "09:07:03\r\n----------------\r\nanna\r\n") +
                                       user + QStringLiteral("----------------\r\nraum1\r\n") +
                                       user + QStringLiteral("\r\n"));

        // Removing the yearly further day deletes that day's entries of the year.
        DeleteDayInput day;
        day.environment = env();
        day.users = rowsOf({u"anna"_s, u"raum1"_s});
        // The date "03.10.*" marks a day that recurs every year, and yearText picks 2011. Index 2
        // of expected is that day's row, so only it disappears.
        day.furtherDay = {u"03.10.*"_s, kQuoted, u"08:30 - 12:15"_s, u""_s};
        day.yearText = QStringLiteral("2011");
        QCOMPARE(DeleteFurtherDayEntries(day).status, DeleteDayResult::Status::Done);
        QStringList withoutDay = expected;
        withoutDay.removeAt(2);
        QCOMPARE(describe(marvolingen(u"anna"_s)), withoutDay);
        QCOMPARE(describe(marvolingen(u"raum1"_s)), withoutDay);

        // Delete-all takes only Marvolingen's entries of that year.
        const RunResult all = deleteAll({u"anna"_s, u"raum1"_s, u"bert"_s});
        QCOMPARE(all.status, RunStatus::Finished);
        QCOMPARE(all.rows, (QList<ProcessingRow>{{u"anna"_s, u"OK"_s, u"DEL"_s},
                                                 {u"raum1"_s, u"OK"_s, u"DEL"_s},
                                                 {u"bert"_s, u"OK"_s, u"N/A"_s}}));
        QVERIFY(!all.anyFailure);
        // Only three entries are logged because the further day was already removed. Each line has
        // the form "subject :Eintrag gelöscht".
        const QString deleted = QStringLiteral("Neujahr :Eintrag gelöscht\r\n"
                                               "Karfreitag :Eintrag gelöscht\r\n"
                                               "Heiligabend :Eintrag gelöscht\r\n");
        const QString delLog =
            QStringLiteral("Löschen aller von Marvolingen eingetragenen Termine am 05.12.2011 "
                           "09:07:03\r\n----------------\r\nanna\r\nAnmeldung OK\r\n") +
            deleted + QStringLiteral("----------------\r\nraum1\r\nAnmeldung OK\r\n") + deleted +
            QStringLiteral("----------------\r\nbert\r\nAnmeldung OK\r\n"
                           "Keine Einträge gefunden\r\n");
        // runLog lacks the final CRLF that the written log file has.
        QCOMPARE(all.runLog, delLog);
        QCOMPARE(readLog(folder() + QStringLiteral("/PR-DEL-05.12.2011 9-7-3.txt")),
                 delLog + QStringLiteral("\r\n"));
        QVERIFY(marvolingen(u"anna"_s).isEmpty());
        // After delete-all only Chef's entries remain for anna, including his Neujahr on the
        // holiday itself.
        QCOMPARE(describe(LocalSystem::open(folder()).entries(u"anna"_s)),
                 (QStringList{
                     u"01.01.2011 00:00:00|1440.000|GW.MESSAGE.APPOINTMENT|Neujahr||Chef|0|0|0"_s,
                     u"01.06.2011 09:00:00|1440.000|GW.MESSAGE.APPOINTMENT|Termin||Chef|0|0|0"_s}));
        // raum1's 2012 Marvolingen entry lies outside yearText, so it stays.
        QCOMPARE(marvolingen(u"raum1"_s, 2012).size(), 1);

        // After the key is deleted the stored text is plain and every login fails.
        const KeyActionResult gone =
            DeleteTrustedAppKey(env(), LocalSystem::domainPath(folder()),
                                table(QStringLiteral("Deutsch")), Language::German);
        QVERIFY(gone.ok());
        QCOMPARE(gone->text, QStringLiteral("Anwendungschlüssel wurde aus der Groupwise "
                                            "Datenbank gelöscht.."));
        // Once the key is deleted, the Schlüssel value in the profile reads as the plain
        // "Anwendung nicht definiert".
        QCOMPARE(ProfileFile(env().settingsPath())
                     .readKey(u"GroupWise"_s, u"Schlüssel"_s, QString(), 249),
                 QStringLiteral("Anwendung nicht definiert"));
        RunRecorder noKey;
        // Without a key the login fails ("--") without any warning, and nothing is written.
        const RunResult locked = write({u"anna"_s}, noKey);
        QVERIFY(noKey.warnings.isEmpty());
        QCOMPARE(locked.rows, (QList<ProcessingRow>{{u"anna"_s, u"--"_s, u""_s}}));
        QVERIFY(marvolingen(u"anna"_s).isEmpty());
    }

    // The 7.02 run logs in at the post office of the connection settings; 6.5 ignores them.
    void postOfficeOfTheSettings_data() {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("login");
        QTest::newRow("GW702, own post office") << "GW702"
                                                << "10.1.1.5"
                                                << "OK";
        QTest::newRow("GW702, no such post office") << "GW702"
                                                    << "10.9.9.9"
                                                    << "--";
        QTest::newRow("GW65, no such post office") << "GW65"
                                                   << "10.9.9.9"
                                                   << "OK";
    }
    // The system is always 7.0, so only the version setting and the address vary between rows.
    void postOfficeOfTheSettings() {
        QFETCH(QString, version);
        QFETCH(QString, address);
        QFETCH(QString, login);
        makeSystem(gw::SystemVersion::V7_0);
        setVersion(version);
        ProfileFile(env().settingsPath()).writeKey(u"GroupWise"_s, u"IPAdresse"_s, address);
        QVERIFY(createKey().ok());
        RunRecorder rec;
        const RunResult r = write({u"anna"_s}, rec);
        QCOMPARE(r.rows.value(0).login, login);
        // A failed login logs "Keine Anmeldung", then "Error: " followed by the post office error
        // code and a comma.
        if (login == QLatin1String("--"))
            QVERIFY(r.runLog.contains(QStringLiteral("Keine Anmeldung\r\nError: ") +
                                      QString::number(gw::kErrPostOffice) + QStringLiteral(", ")));
    }

    // Every run reaches the mailbox of the picked row's post office, whatever the connection
    // settings name; a row without a post office goes where the login options lead.
    void mailboxOfThePickedRow_data() {
        // written is the post office whose mailbox must end up holding all the entries.
        QTest::addColumn<QString>("rowOffice");
        QTest::addColumn<QString>("address"); // IPAdresse of the settings
        QTest::addColumn<QString>("written");
        QTest::newRow("row PO2") << "PO2"
                                 << ""
                                 << "PO2";
        QTest::newRow("row PO2, settings name PO1") << "PO2"
                                                    << "10.1.1.5"
                                                    << "PO2";
        QTest::newRow("row PO1, settings name PO2") << "PO1"
                                                    << "10.1.1.6"
                                                    << "PO1";
        QTest::newRow("old row") << ""
                                 << ""
                                 << "PO1";
        QTest::newRow("old row, settings name PO2") << ""
                                                    << "10.1.1.6"
                                                    << "PO2";
    }
    void mailboxOfThePickedRow() {
        QFETCH(QString, rowOffice);
        QFETCH(QString, address);
        QFETCH(QString, written);
        makeSystem(gw::SystemVersion::V7_0);
        {
            LocalSystem sys = LocalSystem::open(folder());
            sys.addMember(gw::kKindUser, QStringLiteral("sam"), QStringLiteral("PO1"));
            sys.addMember(gw::kKindUser, QStringLiteral("sam"), QStringLiteral("PO2"));
        }
        ProfileFile(env().settingsPath())
            .writeKey(QStringLiteral("GroupWise"), QStringLiteral("IPAdresse"), address);
        QVERIFY(createKey().ok());
        const AddressList row{
            {QStringLiteral("sam"), QStringLiteral("User"), QStringLiteral("Dom"), rowOffice}};
        // The store is reopened on every call, so each count sees what the runs have written by
        // then.
        const auto count = [this](const QString& office) {
            return LocalSystem::open(folder()).entries(QStringLiteral("sam"), office).size();
        };

        WriteRunInput in;
        in.environment = env();
        in.messages = table(QStringLiteral("Deutsch"));
        in.users = row;
        in.buildDayList = [] { return yearDays(); };
        RunRecorder rec;
        QVERIFY(!WriteRun(in, rec).failed());
        const qsizetype days = yearDays().size();
        // All four days land in the written office and none in the other.
        QCOMPARE(count(written), days);
        QCOMPARE(
            count(written == QLatin1String("PO1") ? QStringLiteral("PO2") : QStringLiteral("PO1")),
            0);
        if (rowOffice.isEmpty())
            return; // the removal of a row without a post office follows the user ID alone

        DeleteDayInput day;
        day.environment = env();
        day.users = row;
        // The first day row, Neujahr on 01.01.2011, has a full date rather than a star. Removing
        // it leaves three entries.
        day.furtherDay = yearDays().first();
        day.yearText = QStringLiteral("2011");
        QCOMPARE(DeleteFurtherDayEntries(day).status, DeleteDayResult::Status::Done);
        QCOMPARE(count(written), days - 1);

        DeleteAllInput all;
        all.environment = env();
        all.messages = table(QStringLiteral("Deutsch"));
        all.users = row;
        all.yearText = QStringLiteral("2011");
        // The recorder from the write run is reused; only the entry column of the single row is
        // checked.
        QCOMPARE(DeleteAllRun(all, rec).rows.value(0).entry, QStringLiteral("DEL"));
        QCOMPARE(count(written), 0);
    }

    // A system the store cannot open is "not installed", with the store's reason beside it.
    void storeReasonBesideNoGroupWise() {
        makeSystem(gw::SystemVersion::V7_0);
        const QString db = LocalSystem::databasePath(LocalSystem::domainPath(folder()));
        // The store file and its "-wal" and "-shm" companions are all removed, so only the garbage
        // written below is left at that path.
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(db + QLatin1String(suffix));
        QFile garbage(db);
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        // 4096 bytes of 'x' make a file that exists but that the store cannot open as a database.
        garbage.write(QByteArray(4096, 'x'));
        garbage.close();
        RunRecorder rec;
        const RunResult r = write({u"anna"_s}, rec);
        QCOMPARE(r.status, RunStatus::ClientMissing);
        // The English notice has two lines: the fixed "not installed" text, and the store's own
        // reason taken from errorCause.
        const QStringList lines = noGroupWiseNotice(table(QStringLiteral("English")), r.errorCause)
                                      .text.split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0],
                 QStringLiteral("Groupwise is not or not correct installed. Program is exiting."));
        QVERIFY2(lines[1].contains(QStringLiteral("not a database")), qPrintable(lines[1]));
    }

    // No system was created in the folder. Both runs report ClientMissing and leave no PR-* log
    // file behind.
    void noSystem() {
        RunRecorder rec;
        QCOMPARE(write({u"anna"_s}, rec).status, RunStatus::ClientMissing);
        QCOMPARE(deleteAll({u"anna"_s}).status, RunStatus::ClientMissing);
        QVERIFY(QDir(folder()).entryList({QStringLiteral("PR-*")}, QDir::Files).isEmpty());
    }
};

// Builds a main() without a GUI application. The moc include that follows is needed because a
// Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestRunsLocal)
#include "tst_runs_local.moc"

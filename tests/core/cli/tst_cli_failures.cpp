// Commands that did nothing, or could not read their settings, end as failures that name
// the cause and the file; they never act on defaults.
#include "core/settings/codepage.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// code stays -1 for a crash or any run that did not end normally, so it never matches the expected
// 0, 1 or 2.
struct Result {
    int code = -1;
    QString out;
    QString err;
};

// limitBlocks > 0: run under a file size limit of that many blocks (a full disk for the
// files the command writes).
Result cli(const QString& folder, const QStringList& args, int limitBlocks = 0) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"LC_ALL"_s, u"C.UTF-8"_s); // no territory: English and USA unless stored
    p.setProcessEnvironment(env);
    // --folder comes first, so every command works in the test's own folder.
    const QStringList cliArgs = QStringList{u"--folder"_s, folder} + args;
    // /bin/sh ignores SIGXFSZ, so a write past the limit fails with File too large instead of
    // killing the process. It then sets ulimit -f in blocks and execs the program. After the -c
    // script, $0 is the program path and $@ the remaining arguments.
    if (limitBlocks > 0)
        p.start(u"/bin/sh"_s,
                QStringList{u"-c"_s,
                            u"trap '' XFSZ; ulimit -f %1; exec \"$0\" \"$@\""_s.arg(limitBlocks),
                            QStringLiteral(MV_CLI)} +
                    cliArgs);
    else
        p.start(QStringLiteral(MV_CLI), cliArgs);
    // Closing standard input at once means a program that reads it gets end-of-file instead of
    // waiting.
    p.closeWriteChannel();
    // Waits at most 60 seconds for the run.
    p.waitForFinished(60000);
    Result r;
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

QString iniPath(const QString& folder) {
    return folder + u"/Feiertage.ini"_s;
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // Truncate, so that no tail of a longer earlier file is left. The write must take every byte.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

void writeIni(const QString& folder, const QString& text) {
    writeBytes(iniPath(folder), mv::toCp1252(QString(text).replace(u"\n"_s, u"\r\n"_s)));
}

// A settings file the program cannot read; the cause the message names.
void spoilSettings(const QString& folder, const QString& how) {
    const QString path = iniPath(folder);
    QFile::remove(path);
    if (how == u"folder")
        QVERIFY(QDir().mkpath(path + u"/inside"_s));
    else if (how == u"binary")
        writeBytes(path, QByteArray("\x7f"
                                    "ELF\x02\x01\x01\0\0\0\0[User]\r\nx=1\r\n",
                                    24));
    else if (how == u"UTF-16")
        writeBytes(
            path,
            QByteArray("\xFF\xFE", 2) +
                QByteArray(reinterpret_cast<const char*>(u"[User]\r\nmmueller\aUser\r\n"), 23 * 2));
}

// One selected user and no key: the settings for the no key rows.
const QString kMmueller = u"[User]\nmmueller\aUser\n"_s;

} // namespace

class TestCliFailures : public QObject {
    Q_OBJECT
private slots:
    // write and delete-all that would do nothing: exit 1, the cause and the file named, no
    // run log left.
    void nothingDoneIsAFailure_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("cause");
        // Every cause is checked for both commands.
        for (const QString& command : {u"write"_s, u"delete-all"_s}) {
            const QByteArray c = command.toUtf8();
            QTest::addRow("%s: no key", c.constData()) << command << "no key"
                                                       << "no trusted";
            QTest::addRow("%s: no users", c.constData()) << command << "no users"
                                                         << "no selected users";
            // An empty file reports the same cause as a missing key.
            QTest::addRow("%s: empty file", c.constData()) << command << "empty"
                                                           << "no trusted";
            QTest::addRow("%s: folder", c.constData()) << command << "folder"
                                                       << "is a folder";
            QTest::addRow("%s: binary", c.constData()) << command << "binary"
                                                       << "no text file";
            QTest::addRow("%s: UTF-16", c.constData()) << command << "UTF-16"
                                                       << "UTF-16";
        }
    }
    void nothingDoneIsAFailure() {
        QFETCH(QString, command);
        QFETCH(QString, settings);
        QFETCH(QString, cause);
        QTemporaryDir dir;
        const QString f = dir.path();
        // The demo system exists first, so each failure comes from the settings and not from a
        // missing system.
        QCOMPARE(cli(f, {u"groupwise"_s, u"init"_s, u"--demo"_s}).code, 0);
        if (settings == u"no key") {
            writeIni(f, kMmueller);
        } else if (settings == u"no users") {
            // key create stores a key but selects no users.
            QCOMPARE(cli(f, {u"key"_s, u"create"_s, u"--domain"_s, f + u"/GroupWise"_s}).code, 0);
        } else if (settings == u"empty") {
            writeBytes(iniPath(f), {});
        } else {
            spoilSettings(f, settings);
        }
        QStringList args{command, u"--year"_s, u"2011"_s};
        // delete-all also gets --yes, so the missing confirmation is not what stops it.
        if (command == u"delete-all")
            args << u"--yes"_s;
        const Result r = cli(f, args);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(cause), qPrintable(r.err));
        // The message names the full path of the settings file.
        QVERIFY2(r.err.contains(iniPath(f)), qPrintable(r.err));
        // No PR-* run log of any kind is left, since nothing ran.
        QVERIFY(QDir(f).entryList({u"PR-*"_s}, QDir::Files).isEmpty());
    }

    // Commands that read the settings never fall back to defaults for a file they cannot
    // read.
    void unreadableSettingsAreNamed_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("cause");
        const QList<QStringList> commands{
            {u"days"_s, u"--year"_s, u"2027"_s},
            {u"ics"_s, u"--year"_s, u"2027"_s, u"--out"_s},
            {u"definition-file"_s, u"--year"_s, u"2027"_s, u"--out"_s}};
        for (const QStringList& args : commands) {
            const QByteArray c = args.first().toUtf8();
            QTest::addRow("%s: folder", c.constData()) << args << "folder"
                                                       << "is a folder";
            QTest::addRow("%s: binary", c.constData()) << args << "binary"
                                                       << "no text file";
            QTest::addRow("%s: UTF-16", c.constData()) << args << "UTF-16"
                                                       << "UTF-16";
        }
    }
    void unreadableSettingsAreNamed() {
        QFETCH(QStringList, args);
        QFETCH(QString, settings);
        QFETCH(QString, cause);
        QTemporaryDir dir;
        spoilSettings(dir.path(), settings);
        const QStringList before =
            QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
        // --out comes last in the table so that its target can be added for each temporary folder:
        // a file for ics, the folder itself for definition-file.
        if (args.last() == u"--out")
            args << (args.first() == u"ics" ? dir.filePath(u"x.ics"_s) : dir.path());
        const Result r = cli(dir.path(), args);
        QCOMPARE(r.code, 1);
        QCOMPARE(r.out, QString());
        QVERIFY2(r.err.contains(u"cannot read the settings file "_s + iniPath(dir.path())),
                 qPrintable(r.err));
        QVERIFY2(r.err.contains(cause), qPrintable(r.err));
        // The folder listing is unchanged: nothing was written and the spoiled settings were not
        // replaced.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
                 before);
    }

    void folderOptionMustBeAFolder() {
        QTemporaryDir dir;
        writeBytes(dir.filePath(u"plain"_s), "x");
        // A plain file as --folder gives "not a folder"; a missing path gives "no such folder" and
        // is not created.
        Result r = cli(dir.filePath(u"plain"_s), {u"days"_s});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(u"not a folder"_s), qPrintable(r.err));
        r = cli(dir.filePath(u"missing"_s), {u"days"_s});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(u"no such folder"_s), qPrintable(r.err));
        QVERIFY(!QFileInfo::exists(dir.filePath(u"missing"_s)));
    }

    // A local system that is there but damaged is named so, never "not installed".
    void damagedGroupWiseIsNamed_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("address book") << QStringList{u"groupwise"_s, u"address-book"_s};
        QTest::newRow("write") << QStringList{u"write"_s, u"--year"_s, u"2011"_s};
        QTest::newRow("delete-all")
            << QStringList{u"delete-all"_s, u"--year"_s, u"2011"_s, u"--yes"_s};
    }
    void damagedGroupWiseIsNamed() {
        QFETCH(QStringList, args);
        QTemporaryDir dir;
        const QString f = dir.path();
        QCOMPARE(cli(f, {u"groupwise"_s, u"init"_s, u"--demo"_s}).code, 0);
        QCOMPARE(cli(f, {u"key"_s, u"create"_s, u"--domain"_s, f + u"/GroupWise"_s}).code, 0);
        QFile ini(iniPath(f));
        QVERIFY(ini.open(QIODevice::Append));
        ini.write(mv::toCp1252(u"[User]\r\nmmueller\aUser\r\n"_s));
        ini.close();
        const QString db = f + u"/GroupWise/domain.db"_s;
        // Removes the -wal and -shm companion files, then overwrites domain.db with 4096 'x'
        // bytes, so only the damaged file is left to open.
        for (const char* suffix : {"-wal", "-shm"})
            QFile::remove(db + QLatin1String(suffix));
        writeBytes(db, QByteArray(4096, 'x'));
        const Result r = cli(f, args);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(u"not a database"_s), qPrintable(r.err));
        QVERIFY2(r.err.contains(db), qPrintable(r.err));
        QVERIFY2(!r.err.contains(u"installed"_s), qPrintable(r.err));
    }

    // "Can`t save settings! (0)" keeps its text and says why: here the disk takes no more.
    void saveFailureNamesTheCause() {
        QTemporaryDir dir;
        // A 3000-character comment line makes the file larger than the two-block limit passed
        // below, so rewriting it cannot succeed.
        writeIni(dir.path(), u"; "_s + QString(3000, u'x') + u"\n[Feiertage]\nJahr=2027\n"_s);
        // Keeps the bytes from before the run; the final check requires them unchanged, so a
        // failed save must leave no truncated or partial file.
        const QByteArray before = [&] {
            QFile f(iniPath(dir.path()));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        const Result r = cli(dir.path(),
                             {u"caldav"_s, u"set"_s, u"--url"_s, u"http://127.0.0.1:1/"_s,
                              u"--user"_s, u"service"_s},
                             2);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(u"Can`t save settings! (0)"_s), qPrintable(r.err));
        // "File too large" is the system's text for the error the size limit causes.
        QVERIFY2(r.err.contains(u"File too large"_s), qPrintable(r.err));
        QVERIFY2(r.err.contains(iniPath(dir.path())), qPrintable(r.err));
        QFile f(iniPath(dir.path()));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }

    // A country chosen on the command line takes its own default mask when none is stored
    // for it, not the mask of the machine's country.
    void chosenCountryTakesItsOwnMask() {
        QTemporaryDir dir;
        const QStringList args{u"days"_s, u"--year"_s, u"2027"_s, u"--format"_s, u"tsv"_s};
        const Result austria = cli(dir.path(), args + QStringList{u"--country"_s, u"Östereich"_s});
        QCOMPARE(austria.code, 0);
        for (const QString& day :
             {u"Karfreitag"_s, u"Erster Weihnachtstag"_s, u"Zweiter Weihnachtstag"_s})
            QVERIFY2(austria.out.contains(day), qPrintable(austria.out));
        const Result germany =
            cli(dir.path(), args + QStringList{u"--country"_s, u"Deutschland"_s});
        // For 2027, the days printed for Austria match the days printed for Germany exactly.
        QCOMPARE(austria.out, germany.out);
        // Choosing a country on the command line stores no settings file.
        QVERIFY(!QFile::exists(iniPath(dir.path())));
    }
};

// QTEST_GUILESS_MAIN builds main around a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestCliFailures)
#include "tst_cli_failures.moc"

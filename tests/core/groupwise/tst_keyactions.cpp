// The trusted-application key actions on a local GroupWise system.
#include "runrecorder.h"

#include "core/groupwise/keyactions.h"
#include "core/groupwise/local.h"

#include "core/files/safefile.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace mv;
using namespace Qt::StringLiterals;
using gw::LocalSystem;

namespace {

// Countdown of crash-probe calls still allowed before the process kills itself. It is set only in
// the forked child of crashAtAnyPointIsRecoverable, after fork, so the parent's copy is never
// changed.
int g_points = 0;

// Crash probe handed to setCrashProbe. Each call lowers the countdown, and the call that brings it
// to zero sends SIGKILL to its own process. With g_points = 3, the first two probe points pass and
// the third ends the process at once, with no destructors or exit handlers. The label argument is
// not looked at.
void killAtCountedPoint(const char*) {
    if (--g_points == 0)
        ::kill(::getpid(), SIGKILL);
}

} // namespace

// Each test function gets a fresh temporary folder from init(). That folder serves both as the
// program folder, which holds the settings file, and as the root of the local domain.
class TestKeyActions : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;

    // Only the program folder is set, so settingsPath() and everything the key actions derive from
    // the environment point into the temporary folder.
    Environment env() const {
        Environment e;
        e.programFolder = dir_->path();
        return e;
    }
    QString domain() const { return LocalSystem::domainPath(dir_->path()); }
    // Reads the enciphered key entry from the settings file. The tests treat the text "12345" as
    // the sign that no key was ever stored there.
    QString stored() const {
        return ProfileFile(env().settingsPath())
            .readKey(QStringLiteral("GroupWise"), QStringLiteral("Schlüssel"),
                     QStringLiteral("12345"), 249);
    }
    // The language name selects both the message table and the language value. The default is
    // German, so the tests that pass no argument compare German texts.
    KeyActionResult create(const QString& language = QStringLiteral("Deutsch")) {
        return CreateTrustedAppKey(env(), domain(), table(language), languageFromStored(language));
    }
    KeyActionResult remove(const QString& language = QStringLiteral("Deutsch")) {
        return DeleteTrustedAppKey(env(), domain(), table(language), languageFromStored(language));
    }

private slots:
    // Qt Test calls this before each test function, and crashAtAnyPointIsRecoverable also calls it
    // once per pass. Assigning a new unique_ptr destroys the previous QTemporaryDir, and with it
    // the previous folder and everything in it.
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
    }

    // The stored text deciphers to the domain's key; the application carries its names.
    void createStoresTheKeyEnciphered() {
        LocalSystem::create(dir_->path(), gw::SystemVersion::V7_0, false, QDate(2011, 1, 1));
        const KeyActionResult r = create(QStringLiteral("English"));
        QVERIFY(r.ok());
        QCOMPARE(r->text, QStringLiteral("Applicationkey was created into the GroupWise database"));
        QCOMPARE(r->title, QStringLiteral("Marvolingen"));
        QCOMPARE(r->icon, Notice::Icon::Information);

        const QString text = stored();
        // Every character checked below lies between ';' and 'z', so the enciphered text stays
        // printable in the settings file.
        QCOMPARE(text.size(), 172); // the whole 129-character key area
        for (const QChar c : text)
            QVERIFY(c >= QLatin1Char(';') && c <= QLatin1Char('z'));
        // The text is turned back into Windows-1252 bytes before deciphering with the same pass
        // phrase. The result is the full area, and the key itself ends at its first NUL.
        const QByteArray key = DecryptText(toCp1252(text), QByteArray(kPassPhrase));
        QCOMPARE(key.size(), 129);
        const auto apps = LocalSystem::open(dir_->path()).trustedApps();
        QCOMPARE(apps.size(), 1);
        QCOMPARE(apps.at(0).name, QStringLiteral("QTXMarvolingen"));
        QCOMPARE(apps.at(0).description, QStringLiteral("QTX GmbH Marvolingen"));
        QVERIFY(!apps.at(0).key.isEmpty());
        // If the area held no NUL, indexOf would give -1, and left(-1) returns the whole array.
        // The comparison would then use all 129 bytes.
        QCOMPARE(key.left(key.indexOf('\0')), apps.at(0).key);
    }

    // The steps build on each other, so their order matters: no domain, first creation, repeated
    // creation, wrong stored key, right key, repeated deletion.
    void failures() {
        // No domain at the path.
        KeyActionFailure r = create().failure();
        QCOMPARE(r.code, 2);
        QCOMPARE(r.notice.text, QStringLiteral("Anwendungsschlüssel konnte nicht erstellt "
                                               "werden., \"Verbindungsfehler\""));
        QCOMPARE(r.notice.icon, Notice::Icon::None);
        QCOMPARE(r.notice.title, QStringLiteral("Marvolingen"));
        // A failed creation leaves the settings entry untouched.
        QCOMPARE(stored(), QStringLiteral("12345"));

        LocalSystem::create(dir_->path(), gw::SystemVersion::V7_0, false, QDate(2011, 1, 1));
        QVERIFY(create().ok());
        // The correct enciphered text is kept so it can be written back after the wrong key is
        // tried.
        const QString first = stored();

        // A second creation finds the application and changes nothing.
        r = create().failure();
        QCOMPARE(r.code, 6);
        QCOMPARE(r.notice.text, QStringLiteral("Anwendungsschlüssel konnte nicht erstellt "
                                               "werden., \"Anwendung bereits vorhanden\""));
        // The same failure in English shows that the notice text follows the chosen table, not the
        // stored state.
        QCOMPARE(create(QStringLiteral("English")).failure().notice.text,
                 QStringLiteral("Can`t create key, \"Application still there\""));
        QCOMPARE(stored(), first);

        // A stored key that is not the domain's.
        ProfileFile(env().settingsPath())
            .writeKey(u"GroupWise"_s, u"Schlüssel"_s,
                      EncryptText(QStringLiteral("falsch"), QString::fromLatin1(kPassPhrase)));
        // Deletion compares the stored key with the domain's key before removing anything. With
        // the wrong key it fails with code 8, and the application is still there afterwards.
        r = remove(QStringLiteral("English")).failure();
        QCOMPARE(r.code, 8);
        QCOMPARE(r.notice.text, QStringLiteral("Can`t delete key, \"Entered key is not correct\""));
        QCOMPARE(LocalSystem::open(dir_->path()).trustedApps().size(), 1);

        // With the right key it goes, and a second deletion finds nothing.
        ProfileFile(env().settingsPath()).writeKey(u"GroupWise"_s, u"Schlüssel"_s, first);
        const KeyActionResult removed = remove();
        QVERIFY(removed.ok());
        QCOMPARE(removed->icon, Notice::Icon::Information);
        // After a successful deletion, the entry is overwritten with a fixed text rather than
        // removed. A later failed deletion with code 10 leaves that text as it is.
        QCOMPARE(stored(), QStringLiteral("Anwendung nicht definiert"));
        QVERIFY(LocalSystem::open(dir_->path()).trustedApps().isEmpty());
        r = remove().failure();
        QCOMPARE(r.code, 10);
        QCOMPARE(r.notice.text, QStringLiteral("Anwendungsschlüssel konnte nicht gelöcht "
                                               "werden., \"Schlüssel konnte nicht gelöscht "
                                               "werden\""));
        QCOMPARE(stored(), QStringLiteral("Anwendung nicht definiert"));
    }

    // The key is created in the domain, but the settings file cannot take it.
    void settingsNotWritable() {
        LocalSystem::create(dir_->path(), gw::SystemVersion::V7_0, false, QDate(2011, 1, 1));
        QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("Feiertage.ini")));
        const KeyActionResult created = create();
        QVERIFY(!created.ok());
        const KeyActionFailure& r = created.failure();
        // Code 0 means the domain step itself succeeded. The save's own code, anything but 1, is
        // carried separately and appears inside the first line of the text.
        QCOMPARE(r.code, 0);
        QVERIFY(r.saveCode != 1);
        // The described text, the cause beside it, and the way out of a key the domain
        // holds but the file does not.
        const QStringList lines = r.notice.text.split(u'\n');
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0], QStringLiteral("Einstellungen konnten nicht gespeichert werden! (") +
                               QString::number(r.saveCode) + QStringLiteral(")"));
        QCOMPARE(lines[1], u"cannot read the settings file "_s + env().settingsPath() +
                               u": it is a folder"_s);
        QVERIFY2(lines[2].contains(u"groupwise remove-application QTXMarvolingen --yes"_s),
                 qPrintable(lines[2]));
        QCOMPARE(r.notice.title, QStringLiteral("Schlüssel"));
        QCOMPARE(r.notice.icon, Notice::Icon::Critical);
        // The application stays in the domain even though the file has no key, which is why the
        // third line must offer the removal command.
        QCOMPARE(LocalSystem::open(dir_->path()).trustedApps().size(), 1);
    }

    // Several codes give an empty quoted cause, such as create 9, 12 and -1, or delete 6 and 7.
    // Code 11 on deletion is worded differently in each language.
    void failureTexts_data() {
        QTest::addColumn<bool>("creation");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::newRow("create 1 de")
            << true << 1 << "Deutsch"
            << "Anwendungsschlüssel konnte nicht erstellt werden., \"Initialisierungsfehler\"";
        QTest::newRow("create 7 en") << true << 7 << "English"
                                     << "Can`t create key, \"Can`t overwrite key\"";
        QTest::newRow("create 8 de") << true << 8 << "Deutsch"
                                     << "Anwendungsschlüssel konnte nicht erstellt werden., "
                                        "\"Schlüssel-ID konnte nicht gelesen werden\"";
        QTest::newRow("create 9 de") << true << 9 << "Deutsch"
                                     << "Anwendungsschlüssel konnte nicht erstellt werden., \"\"";
        QTest::newRow("create 11 en") << true << 11 << "English"
                                      << "Can`t create key, \"Can`t login in GroupWise\"";
        QTest::newRow("create 12 en") << true << 12 << "English"
                                      << "Can`t create key, \"\"";
        QTest::newRow("create -1 de") << true << -1 << "Deutsch"
                                      << "Anwendungsschlüssel konnte nicht erstellt werden., \"\"";
        QTest::newRow("delete 3 en") << false << 3 << "English"
                                     << "Can`t delete key, \"Can`t create datas\"";
        QTest::newRow("delete 6 de") << false << 6 << "Deutsch"
                                     << "Anwendungsschlüssel konnte nicht gelöcht werden., \"\"";
        QTest::newRow("delete 7 de") << false << 7 << "Deutsch"
                                     << "Anwendungsschlüssel konnte nicht gelöcht werden., \"\"";
        QTest::newRow("delete 11 de")
            << false << 11 << "Deutsch"
            << "Anwendungsschlüssel konnte nicht gelöcht werden., \"Schlüssel konnte nicht "
               "gelöscht werden, Anmeldung nicht möglich\"";
        QTest::newRow("delete 11 en") << false << 11 << "English"
                                      << "Can`t delete key, \"Can`t delete key\"";
    }
    // The notice is built straight from the code, with no domain involved. For these codes the
    // icon is always None and the title is the program's name.
    void failureTexts() {
        QFETCH(bool, creation);
        QFETCH(int, code);
        QFETCH(QString, language);
        QFETCH(QString, text);
        const Notice notice =
            keyFailureNotice(creation, code, table(language), languageFromStored(language));
        QCOMPARE(notice.text, text);
        QCOMPARE(notice.icon, Notice::Icon::None);
        QCOMPARE(notice.title, QStringLiteral("Marvolingen"));
    }

    // Killed at each point of a key creation, the domain and the settings file are left so
    // that the next creation works, or its message names the way out, which then works.
    void crashAtAnyPointIsRecoverable_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("wayOut");
        QTest::newRow("de") << "Deutsch"
                            << "Entfernen Sie sie mit";
        QTest::newRow("en") << "English"
                            << "Remove it with";
    }
    // On pass n, the child dies at the n-th probe point. When a pass ends with a normal exit, n
    // has gone past the last point, so every point has been tried. The bound of 50 stops the loop
    // if that never happens.
    void crashAtAnyPointIsRecoverable() {
        QFETCH(QString, language);
        QFETCH(QString, wayOut);
        int lostKeys = 0;
        bool finished = false;
        for (int point = 1; !finished && point < 50; ++point) {
            // Each pass needs a fresh folder and domain, because the previous pass may have left a
            // key in both.
            init();
            LocalSystem::create(dir_->path(), gw::SystemVersion::V7_0, false, QDate(2011, 1, 1));
            // Forking lets SIGKILL end only the child, while the parent examines the files it left
            // behind.
            const pid_t pid = fork();
            if (pid == 0) {
                g_points = point;
                setCrashProbe(&killAtCountedPoint);
                // _exit skips static destructors and Qt teardown in the child. Exit status 0 means
                // the creation reported success.
                _exit(create(language).ok() ? 0 : 1);
            }
            int status = 0;
            QCOMPARE(waitpid(pid, &status, 0), pid);
            // A normal exit means no probe fired, so the creation ran to its end and must have
            // succeeded.
            if (WIFEXITED(status)) {
                QCOMPARE(WEXITSTATUS(status), 0);
                finished = true;
            }
            auto keyMatches = [this] {
                const QByteArray key = DecryptText(toCp1252(stored()), QByteArray(kPassPhrase));
                const auto apps = LocalSystem::open(dir_->path()).trustedApps();
                return apps.size() == 1 && key.left(key.indexOf('\0')) == apps.first().key;
            };
            // Any stored text other than "12345" means the save happened before the crash, so the
            // file and the domain must already agree.
            if (stored() != u"12345"_s) {
                QVERIFY(keyMatches()); // done before the crash
                continue;
            }
            // Nothing was saved. Either the domain was not touched yet and this creation works, or
            // the domain already holds the application. In that case the message must name the
            // removal command and the settings path, and following it must let the creation
            // succeed.
            KeyActionResult again = create(language);
            if (!again.ok()) {
                ++lostKeys;
                const QString text = keyActionNotice(again).text;
                QVERIFY2(text.contains(u"marvolingen-cli groupwise remove-application "
                                       u"QTXMarvolingen --yes"_s),
                         qPrintable(text));
                QVERIFY2(text.contains(wayOut) && text.contains(env().settingsPath()),
                         qPrintable(text));
                QVERIFY(LocalSystem::open(dir_->path())
                            .removeTrustedApp(QString::fromLatin1(kTrustedAppName)));
                again = create(language);
            }
            QVERIFY2(again.ok(), qPrintable(keyActionNotice(again).text));
            QVERIFY(keyMatches());
        }
        QVERIFY(finished);
        // At least one probe point must fall after the application is added but before the file is
        // saved.
        QVERIFY(lostKeys > 0); // the gap between the domain and the file was met
    }
};

QTEST_GUILESS_MAIN(TestKeyActions)
#include "tst_keyactions.moc"

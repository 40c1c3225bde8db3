// Files that hold a secret are for their owner only; the CalDAV password goes to the server
// it was given for and nowhere else.
#include "core/settings/codepage.h"
#include "support/clirun.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

using Result = mvtest::CliRun;

Result cli(const QString& folder, const QStringList& args, const QByteArray& input = {}) {
    return mvtest::runCli(QStringLiteral(MV_CLI), folder, args, input);
}

int modeOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The stored "Passwort" line of [CalDAV].
QString storedPassword(const QString& folder) {
    const QString text = mv::fromCp1252(contents(folder + u"/Feiertage.ini"_s));
    for (const QString& line : text.split(u"\r\n"_s)) {
        if (line.startsWith(u"Passwort="_s))
            return line.mid(9);
    }
    return {};
}

QStringList caldavSet(const QString& url) {
    return {u"caldav"_s, u"set"_s, u"--url"_s, url, u"--user"_s, u"service"_s};
}

} // namespace

class TestCliSecrets : public QObject {
    Q_OBJECT
private slots:
    // A file that existed with wider rights loses them once a secret is written into it; a
    // file without a secret keeps its mode.
    void secretFilesAreOwnerOnly_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("secret");
        QTest::newRow("caldav set with a password") << "caldav password" << true;
        QTest::newRow("caldav set without a password") << "caldav" << false;
        QTest::newRow("key create") << "key" << true;
    }
    void secretFilesAreOwnerOnly() {
        QFETCH(QString, action);
        QFETCH(bool, secret);
        QTemporaryDir dir;
        const QString f = dir.path();
        const QString ini = f + u"/Feiertage.ini"_s;
        const QString db = f + u"/GroupWise/domain.db"_s;
        QFile seed(ini);
        QVERIFY(seed.open(QIODevice::WriteOnly));
        seed.write("[Feiertage]\r\nJahr=2027\r\n");
        seed.close();
        QCOMPARE(::chmod(QFile::encodeName(ini).constData(), 0644), 0);
        if (action == u"key") {
            QCOMPARE(cli(f, {u"groupwise"_s, u"init"_s, u"--demo"_s}).code, 0);
            for (const char* suffix : {"", "-wal", "-shm"}) {
                const QByteArray name = QFile::encodeName(db + QLatin1String(suffix));
                if (QFile::exists(QString::fromLocal8Bit(name)))
                    QCOMPARE(::chmod(name.constData(), 0644), 0);
            }
            QCOMPARE(cli(f, {u"key"_s, u"create"_s, u"--domain"_s, f + u"/GroupWise"_s}).code, 0);
            for (const char* suffix : {"", "-wal", "-shm"}) {
                const QString name = db + QLatin1String(suffix);
                if (QFile::exists(name))
                    QCOMPARE(modeOf(name) & 077, 0);
            }
        } else {
            const Result r = cli(f,
                                 caldavSet(u"http://127.0.0.1:1/"_s) +
                                     (secret ? QStringList{u"--password-stdin"_s} : QStringList{}),
                                 secret ? QByteArray("geheim\n") : QByteArray());
            QCOMPARE(r.code, 0);
        }
        QCOMPARE(modeOf(ini), secret ? 0600 : 0644);
        QVERIFY(contents(ini).contains("Jahr=2027"));
    }

    // A new URL of another scheme, host or port without a new password drops the stored
    // one, with a message; another path on the same server keeps it.
    void passwordBelongsToItsServer_data() {
        QTest::addColumn<QString>("newUrl");
        QTest::addColumn<bool>("kept");
        QTest::newRow("other path") << "http://127.0.0.1:5232/dav/" << true;
        QTest::newRow("host in other case") << "HTTP://127.0.0.1:5232/x" << true;
        QTest::newRow("other port") << "http://127.0.0.1:5233/" << false;
        QTest::newRow("other host") << "http://localhost:5232/" << false;
        QTest::newRow("other scheme") << "https://127.0.0.1:5232/" << false;
        QTest::newRow("default port") << "http://127.0.0.1/" << false;
    }
    void passwordBelongsToItsServer() {
        QFETCH(QString, newUrl);
        QFETCH(bool, kept);
        QTemporaryDir dir;
        QCOMPARE(cli(dir.path(),
                     caldavSet(u"http://127.0.0.1:5232/"_s) + QStringList{u"--password-stdin"_s},
                     "geheim\n")
                     .code,
                 0);
        const QString stored = storedPassword(dir.path());
        QVERIFY(!stored.isEmpty());
        const Result r = cli(dir.path(), caldavSet(newUrl));
        QCOMPARE(r.code, 0);
        QCOMPARE(storedPassword(dir.path()), kept ? stored : QString());
        QCOMPARE(r.err.contains(u"password"_s), !kept);
        // A new password for the new server is stored as given.
        QCOMPARE(
            cli(dir.path(), caldavSet(newUrl) + QStringList{u"--password-stdin"_s}, "neu\n").code,
            0);
        QVERIFY(!storedPassword(dir.path()).isEmpty());
    }

    // A user or password inside the URL is refused, never stored and never repeated.
    void credentialsInUrlRefused_data() {
        QTest::addColumn<QString>("url");
        QTest::newRow("user and password") << "http://service:geheim@127.0.0.1:5232/";
        QTest::newRow("user") << "http://geheim@127.0.0.1:5232/";
        QTest::newRow("empty password") << "https://geheim:@dav.example.org/";
    }
    void credentialsInUrlRefused() {
        QFETCH(QString, url);
        QTemporaryDir dir;
        const Result r = cli(dir.path(), caldavSet(url));
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(u"must not hold a user name or password"_s), qPrintable(r.err));
        QVERIFY(!r.err.contains(u"geheim"_s));
        QVERIFY(!contents(dir.path() + u"/Feiertage.ini"_s).contains("geheim"));
    }
};

QTEST_GUILESS_MAIN(TestCliSecrets)
#include "tst_cli_secrets.moc"

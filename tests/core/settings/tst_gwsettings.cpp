// The section "GroupWise" as the connection dialog, the settings load, the runs and the key
// actions share it.
#include "core/settings/gwsettings.h"
#include "core/settings/profilefile.h"

#include <QTemporaryDir>
#include <QTest>

using namespace mv;

// Each slot writes to and reads from the same Feiertage.ini inside one temporary folder that lives
// as long as the test object.
class TestGwSettings : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString path() const { return dir_.filePath(QStringLiteral("Feiertage.ini")); }

private slots:
    // Removes the file before every slot, so each test starts without stored values and sees the
    // defaults.
    void init() { QFile::remove(path()); }

    // What the dialog stores the load and the write run read back, each with its own limit.
    void connectionReadBack_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("loadAddress");
        QTest::addColumn<QString>("runAddress");
        QTest::addColumn<QString>("runPort");
        // Thirty characters, one more than the write run keeps for the address.
        const QString a30 = QStringLiteral("123456789012345678901234567890");
        QTest::newRow("short") << "10.1.1.5"
                               << "1677"
                               << "10.1.1.5"
                               << "10.1.1.5"
                               << "1677";
        QTest::newRow("empty") << ""
                               << ""
                               << ""
                               << ""
                               << "";
        QTest::newRow("one over the run's limits")
            << a30 << "1234567890" << a30 << a30.left(29) << "123456789";
        // 300 characters exceed the load's limit of 256 for both fields, while the run still cuts
        // to 29 and 9.
        QTest::newRow("over the load's limit")
            << QString(300, u'a') << QString(300, u'9') << QString(256, u'a') << QString(29, u'a')
            << QString(9, u'9');
    }
    void connectionReadBack() {
        QFETCH(QString, address);
        QFETCH(QString, port);
        QFETCH(QString, loadAddress);
        QFETCH(QString, runAddress);
        QFETCH(QString, runPort);
        ProfileFile file(path());
        QVERIFY(writeGroupWiseConnection(file, {address, port}).ok());
        const GroupWiseConnection atLoad = readGroupWiseConnection(file, kConnectionAtLoad);
        QCOMPARE(atLoad.address, loadAddress);
        // At load, the port is limited to 256 characters, like the address.
        QCOMPARE(atLoad.port, port.left(256));
        const GroupWiseConnection inRun = readGroupWiseConnection(file, kConnectionInWriteRun);
        QCOMPARE(inRun.address, runAddress);
        QCOMPARE(inRun.port, runPort);
    }

    // The dialog reports the first failing write and writes nothing after it.
    void connectionStopsAtFirstFailure() {
        ProfileFile file(path());
        QVERIFY(writeGroupWiseConnection(file, {QStringLiteral("alt"), QStringLiteral("1")}).ok());

        SaveResult r =
            writeGroupWiseConnection(file, {QStringLiteral("a\nb"), QStringLiteral("2")});
        QVERIFY(!r.ok());
        QCOMPARE(r.failure().key, QStringLiteral("IPAdresse"));
        QVERIFY(r.failure().code != 1);
        GroupWiseConnection stored = readGroupWiseConnection(file, kConnectionAtLoad);
        // The address write failed first, so the port keeps its old value too.
        QCOMPARE(stored.address, QStringLiteral("alt"));
        QCOMPARE(stored.port, QStringLiteral("1"));

        r = writeGroupWiseConnection(file, {QStringLiteral("neu"), QStringLiteral("2\n3")});
        QVERIFY(!r.ok());
        QCOMPARE(r.failure().key, QStringLiteral("IPPort"));
        stored = readGroupWiseConnection(file, kConnectionAtLoad);
        QCOMPARE(stored.address, QStringLiteral("neu"));
        // The address is already written when the port fails, so writes go in order and nothing is
        // rolled back.
        QCOMPARE(stored.port, QStringLiteral("1"));
    }

    void versionAndKey() {
        ProfileFile file(path());
        // With no file, the defaults come back.
        QCOMPARE(readGroupWiseVersion(file), QStringLiteral("GW702"));
        QCOMPARE(readStoredKey(file), QStringLiteral("12345"));

        QVERIFY(writeGroupWiseVersion(file, QString::fromLatin1(kVersion65)).ok());
        QCOMPARE(readGroupWiseVersion(file), QStringLiteral("GW65"));

        // The stored key is read up to 248 characters.
        const QString key(250, u'k');
        QVERIFY(writeStoredKey(file, key).ok());
        QCOMPARE(readStoredKey(file), key.left(248));
        QVERIFY(removeStoredKey(file).ok());
        // After removal, the key reads as this fallback text.
        QCOMPARE(readStoredKey(file), QStringLiteral("Anwendung nicht definiert"));
        // Removing the key leaves the other entries of the GroupWise section in place.
        QCOMPARE(file.readKey(QStringLiteral("GroupWise"), QStringLiteral("Version"), {}, 10),
                 QStringLiteral("GW65"));
    }
};

QTEST_GUILESS_MAIN(TestGwSettings)
#include "tst_gwsettings.moc"

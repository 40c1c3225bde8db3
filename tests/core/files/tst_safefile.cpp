#include "core/files/safefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <QDateTime>

#include <csignal>
#include <cstring>
#include <functional>
#include <grp.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

using namespace mv;

class TestSafeFile : public QObject {
    Q_OBJECT
private slots:
    void atomicWriteNewFileOwnerOnly();
    void atomicWriteKeepsPermissionsOfExistingFile();
    void atomicWriteMissingFolderFails();
    void atomicWriteFailureKeepsOldFile();
    void atomicWriteSharedFile_data();
    void atomicWriteSharedFile();
    void atomicWriteSecretIsOwnerOnly_data();
    void atomicWriteSecretIsOwnerOnly();
    void crashLeavesNoCutFile_data();
    void crashLeavesNoCutFile();
    void crashLeftoversAreRemoved();
};

namespace {

constexpr uid_t kNobody = 65534;

const char* g_killAt = nullptr;

void killAtChosenPoint(const char* point) {
    if (g_killAt && std::strcmp(point, g_killAt) == 0)
        ::kill(::getpid(), SIGKILL);
}

// Runs write in a child process that is killed at the crash point killAt, as nobody when
// asked (and root runs the test). True when the child was killed there.
bool killedAt(const char* killAt, bool unprivileged, const std::function<bool()>& write) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (unprivileged && geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
            _exit(2);
        g_killAt = killAt;
        setCrashProbe(&killAtChosenPoint);
        _exit(write() ? 0 : 1);
    }
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFSIGNALED(status) &&
           WTERMSIG(status) == SIGKILL;
}

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

mode_t modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Runs write as the user nobody when the test runs as root, who may write anywhere.
bool asNobody(const std::function<bool()>& write) {
    if (geteuid() != 0)
        return write();
    const pid_t pid = fork();
    if (pid == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)
            _exit(2);
        _exit(write() ? 0 : 1);
    }
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

} // namespace

void TestSafeFile::atomicWriteNewFileOwnerOnly() {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"new.ini"_s);
    QVERIFY(atomicWrite(path, "a\r\n", true));
    QFile f(path);
    QCOMPARE(f.permissions() &
                 (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
             QFileDevice::Permissions());
    QVERIFY(f.permissions() & QFile::ReadOwner);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("a\r\n"));
}

void TestSafeFile::atomicWriteKeepsPermissionsOfExistingFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"old.txt"_s);
    QVERIFY(atomicWrite(path, "old", false));
    const auto perms = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    QVERIFY(QFile::setPermissions(path, perms));
    QVERIFY(atomicWrite(path, "new", false));
    QCOMPARE(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser),
             perms & ~(QFile::ReadUser | QFile::WriteUser));
}

void TestSafeFile::atomicWriteMissingFolderFails() {
    QTemporaryDir dir;
    QVERIFY(!atomicWrite(dir.filePath(u"missing/x.ini"_s), "x"));
    QVERIFY(!QFile::exists(dir.filePath(u"missing"_s)));
}

void TestSafeFile::atomicWriteFailureKeepsOldFile() {
    // A file size limit makes the write fail halfway, even for root.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"keep.ini"_s);
    const QByteArray old = "[GroupWise]\r\nVersion=GW702\r\n";
    QVERIFY(atomicWrite(path, old));
    struct rlimit saved {};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 64;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = atomicWrite(path, QByteArray(4096, 'x'));
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    QVERIFY(!written);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"keep.ini"_s});
}

// A settings file that others share: the folder takes no new file from this user, or the
// file belongs to another owner and group.
void TestSafeFile::atomicWriteSharedFile_data() {
    QTest::addColumn<bool>("otherOwner");   // the file belongs to nobody:nobody, mode 0640
    QTest::addColumn<bool>("openFolder");   // folder mode 0777 instead of writable by root only
    QTest::addColumn<bool>("unprivileged"); // written by a user other than root
    QTest::newRow("writable file in a folder the user cannot write") << false << false << true;
    QTest::newRow("file of another owner and group") << true << false << false;
    QTest::newRow("another owner's file in an open folder") << false << true << true;
}

void TestSafeFile::atomicWriteSharedFile() {
    QFETCH(bool, otherOwner);
    QFETCH(bool, openFolder);
    QFETCH(bool, unprivileged);
    if ((otherOwner || openFolder) && geteuid() != 0)
        QSKIP("needs root to give the file or the writer another owner");
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Feiertage.ini"_s);
    const QByteArray native = QFile::encodeName(path);
    const QByteArray folder = QFile::encodeName(dir.path());
    QVERIFY(atomicWrite(path, "old"));
    if (otherOwner) {
        QCOMPARE(::chown(native.constData(), kNobody, kNobody), 0);
        QCOMPARE(::chmod(native.constData(), 0640), 0);
    } else {
        QCOMPARE(::chmod(native.constData(), 0666), 0);
    }
    struct stat before {};
    QCOMPARE(::stat(native.constData(), &before), 0);
    // Root's folder is open to all but writable by root only; a user's by nobody.
    QCOMPARE(::chmod(folder.constData(), openFolder ? 0777 : geteuid() == 0 ? 0755 : 0555), 0);
    const QByteArray bytes = "[Feiertage]\r\nJahr=2012\r\n";
    const bool written = unprivileged ? asNobody([&] { return atomicWrite(path, bytes); })
                                      : atomicWrite(path, bytes);
    ::chmod(folder.constData(), 0700);
    QVERIFY(written);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), bytes);
    struct stat after {};
    QCOMPARE(::stat(native.constData(), &after), 0);
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_gid, before.st_gid);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{u"Feiertage.ini"_s});
}

// A file with a secret loses group and other rights, also an old one and one written in
// place; where they cannot be taken, nothing is written.
void TestSafeFile::atomicWriteSecretIsOwnerOnly_data() {
    QTest::addColumn<bool>("inPlace"); // nobody's file in root's folder, written by nobody
    QTest::addColumn<bool>("othersFile");
    QTest::addColumn<bool>("written");
    QTest::newRow("replaced") << false << false << true;
    QTest::newRow("in place") << true << false << true;
    QTest::newRow("in place, another owner's file") << true << true << false;
}

void TestSafeFile::atomicWriteSecretIsOwnerOnly() {
    QFETCH(bool, inPlace);
    QFETCH(bool, othersFile);
    QFETCH(bool, written);
    if (inPlace && geteuid() != 0)
        QSKIP("needs root to give the file another owner");
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Feiertage.ini"_s);
    const QByteArray native = QFile::encodeName(path);
    QVERIFY(atomicWrite(path, "[Feiertage]\r\nJahr=2011\r\n"));
    QCOMPARE(::chmod(native.constData(), othersFile ? 0666 : 0644), 0);
    if (inPlace && !othersFile)
        QCOMPARE(::chown(native.constData(), kNobody, kNobody), 0);
    const QByteArray folder = QFile::encodeName(dir.path());
    if (inPlace)
        QCOMPARE(::chmod(folder.constData(), 0755), 0);
    const QByteArray bytes = "[CalDAV]\r\nPasswort=secret\r\n";
    const bool ok = inPlace ? asNobody([&] { return atomicWrite(path, bytes, true); })
                            : atomicWrite(path, bytes, true);
    ::chmod(folder.constData(), 0700);
    QCOMPARE(ok, written);
    QCOMPARE(contents(path), written ? bytes : QByteArray("[Feiertage]\r\nJahr=2011\r\n"));
    QCOMPARE(modeOf(path), written ? mode_t(0600) : mode_t(0666));
}

// Killed at every point of a write, the file holds the old bytes or the new ones; written
// in place, it is never shorter than before, and the new bytes stand in front.
void TestSafeFile::crashLeavesNoCutFile_data() {
    QTest::addColumn<bool>("inPlace");
    QTest::addColumn<QByteArray>("point");
    QTest::addColumn<bool>("shorter");
    for (const bool shorter : {true, false}) {
        const char* length = shorter ? "shorter" : "longer";
        for (const char* point : {"beside: created", "beside: written", "beside: renamed"})
            QTest::addRow("%s, %s", point, length) << false << QByteArray(point) << shorter;
        for (const char* point : {"in place: written", "in place: before cutting"})
            QTest::addRow("%s, %s", point, length) << true << QByteArray(point) << shorter;
    }
}

void TestSafeFile::crashLeavesNoCutFile() {
    QFETCH(bool, inPlace);
    QFETCH(QByteArray, point);
    QFETCH(bool, shorter);
    if (inPlace && geteuid() != 0)
        QSKIP("needs root to make a folder that takes no new file");
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Feiertage.ini"_s);
    const QByteArray old = "[GroupWise]\r\nSchl\xFCssel=" + QByteArray(400, 'k') + "\r\n";
    const QByteArray bytes =
        shorter ? QByteArray("[Feiertage]\r\nJahr=2012\r\n") : old + "[Feiertage]\r\nJahr=2012\r\n";
    QVERIFY(atomicWrite(path, old));
    if (inPlace) {
        QCOMPARE(::chown(QFile::encodeName(path).constData(), kNobody, kNobody), 0);
        QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    }
    QVERIFY(killedAt(point.constData(), inPlace, [&] { return atomicWrite(path, bytes); }));
    ::chmod(QFile::encodeName(dir.path()).constData(), 0700);
    const QByteArray now = contents(path);
    if (!inPlace) {
        QCOMPARE(now, point == "beside: renamed" ? bytes : old);
        return;
    }
    QVERIFY2(now.size() >= old.size(), now.constData());
    QVERIFY(now.startsWith(bytes));
    if (shorter)
        QCOMPARE(now, bytes + old.mid(bytes.size()));
}

// A temporary file that a crash left between writing and renaming goes with a later write;
// one that a live writer holds, a young one and other names stay.
void TestSafeFile::crashLeftoversAreRemoved() {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"x.ics"_s);
    QVERIFY(atomicWrite(path, "old"));
    QVERIFY(killedAt("beside: written", false, [&] { return atomicWrite(path, "secret"); }));
    // Where the file system has no unnamed temporary files, the crash left a named one; it
    // is made here as such a crash leaves it.
    const QString crashed = dir.filePath(u"x.ics.Ab3dE9"_s);
    QVERIFY(atomicWrite(crashed, "secret"));
    const QString held = dir.filePath(u"x.ics.Held01"_s);
    const QString other = dir.filePath(u"x.ics.backup"_s);
    const QString otherFile = dir.filePath(u"y.ics.Abc123"_s);
    for (const QString& p : {held, other, otherFile})
        QVERIFY(atomicWrite(p, "keep"));

    // Young: a writer may not have locked it yet.
    QVERIFY(atomicWrite(path, "new"));
    QVERIFY(QFile::exists(crashed));

    const QDateTime hourAgo = QDateTime::currentDateTime().addSecs(-3600);
    for (const QString& p : {crashed, held, other, otherFile}) {
        QFile f(p);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(hourAgo, QFileDevice::FileModificationTime));
    }
    QFile holder(held);
    QVERIFY(holder.open(QIODevice::ReadOnly));
    QCOMPARE(::flock(holder.handle(), LOCK_EX | LOCK_NB), 0);
    QVERIFY(atomicWrite(path, "newer"));
    QVERIFY(!QFile::exists(crashed));
    QStringList stay = QDir(dir.path()).entryList({u"x.ics.??????"_s}, QDir::Files | QDir::Hidden);
    stay.sort();
    QCOMPARE(stay, (QStringList{u"x.ics.Held01"_s, u"x.ics.backup"_s}));
    QVERIFY(QFile::exists(held));
    QVERIFY(QFile::exists(other));
    QVERIFY(QFile::exists(otherFile));
    holder.close();
    removeLeftovers(path);
    QVERIFY(!QFile::exists(held));
    QCOMPARE(contents(path), QByteArray("newer"));
}

QTEST_GUILESS_MAIN(TestSafeFile)
#include "tst_safefile.moc"

#include "core/files/safefile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mv {

namespace {

CrashProbe g_probe = nullptr;

// A temporary file younger than this may belong to a writer that has not locked it yet.
constexpr qint64 kLeftoverAgeSeconds = 30;

bool failWith(QString* error, const QString& why) {
    if (error)
        *error = why;
    return false;
}

QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

QString ownerOnlyRefused() {
    return QStringLiteral("cannot make the file readable by its owner only: ") + systemError();
}

} // namespace

void setCrashProbe(CrashProbe probe) {
    g_probe = probe;
}

void crashPoint(const char* point) {
    if (g_probe)
        g_probe(point);
}

bool syncFile(QFileDevice& file) {
#ifdef Q_OS_UNIX
    return ::fsync(file.handle()) == 0;
#else
    Q_UNUSED(file);
    return true;
#endif
}

void syncFolder(const QString& folder) {
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(folder);
#endif
}

void removeLeftovers(const QString& path) {
    const QFileInfo target(path);
    const QString prefix = target.fileName() + QLatin1Char('.');
    const QDateTime oldEnough = QDateTime::currentDateTimeUtc().addSecs(-kLeftoverAgeSeconds);
    const QDir folder = target.absoluteDir();
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (name.size() != prefix.size() + 6 || !name.startsWith(prefix))
            continue;
        // Six random letters and digits; a word in lower case ("backup") is the user's.
        bool temporaryName = true;
        bool word = true;
        for (qsizetype i = prefix.size(); i < name.size(); ++i) {
            const char16_t c = name[i].unicode();
            const bool lower = c >= u'a' && c <= u'z';
            temporaryName =
                temporaryName && (lower || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'));
            word = word && lower;
        }
        temporaryName = temporaryName && !word;
        const QString leftover = folder.filePath(name);
        const QFileInfo info(leftover);
        if (!temporaryName || info.isSymLink() || info.lastModified().toUTC() > oldEnough)
            continue;
        // A writer holds a lock on its temporary file until it is renamed.
        const int fd = ::open(QFile::encodeName(leftover).constData(),
                              O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(QFile::encodeName(leftover).constData());
        ::close(fd);
    }
}

namespace {

// Only for files that cannot be replaced: owner, group and mode stay as they are. The new
// bytes go over the old ones and the file is cut last, so that a crash never leaves a
// shorter or empty file.
bool writeInPlace(const QString& path, const QByteArray& bytes, bool ownerOnly, QString* error) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return failWith(error, systemError());
    auto done = [fd, error](bool ok, const QString& why = QString()) {
        ::close(fd);
        return ok ? true : failWith(error, why);
    };
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return done(false, systemError());
    if (ownerOnly && (st.st_mode & 077) != 0 && ::fchmod(fd, st.st_mode & 07700) != 0)
        return done(false, ownerOnlyRefused());
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n =
            ::pwrite(fd, bytes.constData() + written, size_t(bytes.size() - written), written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return done(false, systemError());
        written += n;
        crashPoint("in place: written");
    }
    if (::fsync(fd) != 0)
        return done(false, systemError());
    crashPoint("in place: before cutting");
    if (::ftruncate(fd, off_t(bytes.size())) != 0 || ::fsync(fd) != 0)
        return done(false, systemError());
    return done(true);
}

} // namespace

bool atomicWrite(const QString& path, const QByteArray& bytes, bool ownerOnly, QString* error) {
    removeLeftovers(path);
    struct stat old {};
    const bool existed = ::stat(QFile::encodeName(path).constData(), &old) == 0;
    QSaveFile file(path);
    // Unbuffered, so that a short write (file size limit, full disk) shows here: the
    // buffered path lets commit() succeed with a cut file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        // A folder the user may not write (a shared one with a writable file in it) cannot
        // take the replacement beside the file; the file is then written in place.
        if (existed && S_ISREG(old.st_mode))
            return writeInPlace(path, bytes, ownerOnly, error);
        return failWith(error, file.errorString());
    }
    ::flock(file.handle(), LOCK_EX | LOCK_NB);
    crashPoint("beside: created");
    auto cancel = [&file, error](const QString& why) {
        file.cancelWriting();
        return failWith(error, why);
    };
    struct stat now {};
    if (::fstat(file.handle(), &now) != 0)
        return cancel(systemError());
    if (existed) {
        // The replacement takes the old file's owner, group and mode; where the user may
        // not give it that owner, the file is written in place instead.
        if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) &&
            ::fchown(file.handle(), old.st_uid, old.st_gid) != 0) {
            file.cancelWriting();
            return writeInPlace(path, bytes, ownerOnly, error);
        }
        const mode_t mode = ownerOnly ? old.st_mode & 07700 : old.st_mode & 07777;
        if (::fchmod(file.handle(), mode) != 0)
            return cancel(systemError());
    } else if (ownerOnly && ::fchmod(file.handle(), S_IRUSR | S_IWUSR) != 0) {
        return cancel(ownerOnlyRefused());
    }
    // Written to the descriptor, so that a short write (file size limit, full disk) tells
    // its cause.
    for (qsizetype written = 0; written < bytes.size();) {
        const ssize_t n =
            ::write(file.handle(), bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return cancel(n < 0 ? systemError() : QStringLiteral("nothing written"));
        written += n;
    }
    crashPoint("beside: written");
    if (!file.commit())
        return failWith(error, file.errorString());
    crashPoint("beside: renamed");
    return true;
}

} // namespace mv

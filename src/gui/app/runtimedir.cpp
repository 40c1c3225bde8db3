#include "gui/app/runtimedir.h"

#include <QByteArray>
#include <QDir>

#include <sys/stat.h>
#include <unistd.h>

namespace mv {

namespace {

// A folder of ours that no one else may enter, as the XDG base directory rules require.
bool isPrivateFolder(const QByteArray& path) {
    struct stat st {};
    return !path.isEmpty() && ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == ::geteuid() && (st.st_mode & 0777) == 0700;
}

} // namespace

QString prepareRuntimeDir() {
    const QByteArray current = qgetenv("XDG_RUNTIME_DIR");
    if (isPrivateFolder(current))
        return QString::fromLocal8Bit(current);
    const QByteArray fallback =
        QDir::tempPath().toLocal8Bit() + "/runtime-" + QByteArray::number(::geteuid());
    if (::mkdir(fallback.constData(), 0700) != 0 && !isPrivateFolder(fallback)) {
        // An existing folder of ours with loose rights is tightened; anything else is left
        // to Qt, which then warns about it.
        struct stat st {};
        if (::stat(fallback.constData(), &st) != 0 || st.st_uid != ::geteuid() ||
            ::chmod(fallback.constData(), 0700) != 0)
            return QString::fromLocal8Bit(current);
    }
    qputenv("XDG_RUNTIME_DIR", fallback);
    return QString::fromLocal8Bit(fallback);
}

} // namespace mv

/*
 * Decides where the program keeps its settings and logs, and creates that folder when needed.
 * fromProcess gathers the inputs from the running process. installMarkerPath derives where an
 * installation's marker file would be. resolveProgramFolder uses the executable's folder unless
 * that marker exists, and otherwise uses a per-user folder under XDG_CONFIG_HOME or ~/.config.
 * prepareProgramFolder must run before anything is written there, because it creates the per-user
 * folder and its parents.
 */
#include "core/ui/programfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#if !defined(MV_INSTALL_BINDIR) || !defined(MV_INSTALL_DATADIR)
#error "The install layout must be passed in as MV_INSTALL_BINDIR and MV_INSTALL_DATADIR"
#endif

namespace mv {

namespace {

// Owner read, write and execute only, the permissions of mode 0700.
constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

// Reads the home directory from the user database entry of the real user id; empty when there is
// no entry or it has no directory.
QString homeFromPasswd() {
    // cron and services may start us without HOME.
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir)
        return QFile::decodeName(pw->pw_dir);
    return {};
}

} // namespace

ProgramFolderInput ProgramFolderInput::fromProcess() {
    ProgramFolderInput in;
    in.executableFolder = QCoreApplication::applicationDirPath();
    in.xdgConfigHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    in.home = qEnvironmentVariable("HOME");
    // The password entry is consulted only when HOME is empty or unset.
    if (in.home.isEmpty())
        in.home = homeFromPasswd();
    in.binDir = QStringLiteral(MV_INSTALL_BINDIR);
    in.dataDir = QStringLiteral(MV_INSTALL_DATADIR);
    return in;
}

QString installMarkerPath(const ProgramFolderInput& in) {
    const QString exe = QDir::cleanPath(in.executableFolder);
    QString dataDir;
    // With an absolute bin directory, the executable's folder must be exactly that directory, and
    // the data directory must be absolute as well.
    if (QDir::isAbsolutePath(in.binDir)) {
        if (exe != QDir::cleanPath(in.binDir) || !QDir::isAbsolutePath(in.dataDir))
            return {};
        dataDir = in.dataDir;
    } else {
        const QString bin = QDir::cleanPath(in.binDir);
        // With a relative bin directory, the prefix is what precedes it: an executable in
        // "/usr/local/bin" with "bin" and "share" gives "/usr/local/share/marvolingen/installed".
        if (!QDir::isAbsolutePath(exe) || !exe.endsWith(QLatin1Char('/') + bin))
            return {};
        const QString prefix = exe.left(exe.size() - bin.size() - 1);
        dataDir =
            QDir::isAbsolutePath(in.dataDir) ? in.dataDir : prefix + QLatin1Char('/') + in.dataDir;
    }
    return QDir::cleanPath(dataDir + QStringLiteral("/marvolingen/installed"));
}

ProgramFolder resolveProgramFolder(const ProgramFolderInput& in) {
    const QString marker = installMarkerPath(in);
    // No marker file means a build tree or unpacked folder, so the executable's folder is used as
    // it stands and perUser stays false.
    if (marker.isEmpty() || !QFileInfo(marker).isFile())
        return {in.executableFolder, false};
    // A relative XDG_CONFIG_HOME is invalid and ignored, as the base directory rules say.
    QString base = in.xdgConfigHome;
    if (!QDir::isAbsolutePath(base)) {
        // Without an absolute home either, the result is an empty path marked per user, which
        // prepareProgramFolder reports as a missing home.
        if (!QDir::isAbsolutePath(in.home))
            return {QString(), true};
        base = in.home + QStringLiteral("/.config");
    }
    return {QDir::cleanPath(base + QStringLiteral("/marvolingen")), true};
}

Result<void> prepareProgramFolder(const ProgramFolder& folder) {
    if (!folder.perUser)
        return {};
    if (folder.path.isEmpty())
        return fail(QStringLiteral("no home folder (HOME is not set)"));
    if (QFileInfo(folder.path).isDir())
        return {};
    // Missing parents as well, each private, as the base directory rules ask.
    QStringList missing;
    // Walks upward until an existing path is found, prepending each missing one so creation goes
    // outermost first; the check against the parent stops the loop at the root.
    for (QString p = folder.path; !QFileInfo::exists(p); p = QFileInfo(p).path()) {
        missing.prepend(p);
        if (p == QFileInfo(p).path())
            break;
    }
    for (const QString& p : missing) {
        const QByteArray name = QFile::encodeName(p);
        // Each new folder gets 0700; the umask can only take bits away, so none is created wider
        // than that.
        if (::mkdir(name.constData(), 0700) != 0) {
            if (errno == EEXIST) // another start was quicker
                continue;
            return fail(QString::fromLocal8Bit(std::strerror(errno)));
        }
        // The umask may have taken bits away; the folder must stay usable by its owner.
        if (p == folder.path && !QFile::setPermissions(p, kOwnerOnly))
            return fail(QStringLiteral("cannot set the folder's permissions"));
    }
    // This also catches a path that already existed as a file, since that skips the isDir return
    // above and creates nothing.
    if (!QFileInfo(folder.path).isDir())
        return fail(QStringLiteral("not a folder"));
    return {};
}

} // namespace mv

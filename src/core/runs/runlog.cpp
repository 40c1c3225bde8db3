/*
 * Builds a run log's file name from the environment's folder, a prefix and a timestamp, and saves
 * the log so it appears complete under a name no other run holds. The text is written, flushed and
 * synced in a temporary file beside the target, then renamed onto the first free name: the plain
 * name first, then numbered variants.
 */
#include "core/runs/runlog.h"

#include "core/files/safefile.h"
#include "core/settings/codepage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace mv {

QString runLogFilePath(const Environment& environment, const QString& prefix, const QDateTime& at) {
    // Hours, minutes and seconds carry no leading zeros, so 9:05:07 gives "9-5-7".
    return environment.folderWithSeparator() + prefix +
           at.toString(QStringLiteral("dd.MM.yyyy H-m-s")) + QStringLiteral(".txt");
}

Result<QString> saveRunLog(const Environment& environment, const QString& prefix,
                           const QString& runLog) {
    const QString base = runLogFilePath(environment, prefix, environment.now());
    // Drops ".txt", leaving the stem that the temporary and numbered names are built on.
    const QString stem = base.chopped(4);
    QTemporaryFile temp(stem + QStringLiteral(".XXXXXX.tmp"));
    const QByteArray bytes = toCp1252(runLog + QStringLiteral("\r\n"));
    if (!temp.open() || temp.write(bytes) != bytes.size() || !temp.flush() ||
        !temp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                             QFileDevice::ReadGroup | QFileDevice::ReadOther))
        return fail(
            QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(base), temp.errorString()));
    if (!syncFile(temp))
        return fail(
            QStringLiteral("%1: cannot be written to disk").arg(QDir::toNativeSeparators(base)));
    // rename never replaces an existing file, so a name is taken by exactly one run even when
    // two runs end in the same second.
    for (int n = 1; n < 1000; ++n) {
        // n = 2 gives "<stem> (2).txt"; the loop gives up after 999 names.
        const QString path = n == 1 ? base : stem + QStringLiteral(" (%1).txt").arg(n);
        if (QFileInfo::exists(path))
            continue;
        if (temp.rename(path)) {
            // Keeps the renamed file from being deleted when temp goes out of scope.
            temp.setAutoRemove(false);
            syncFolder(QFileInfo(path).absolutePath());
            return path;
        }
        // A rename that fails while the name is still free is a real error; a name taken in the
        // meantime just moves on to the next number.
        if (!QFileInfo::exists(path))
            return fail(
                QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), temp.errorString()));
    }
    return fail(QStringLiteral("%1: no free name").arg(QDir::toNativeSeparators(base)));
}

} // namespace mv

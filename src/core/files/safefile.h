#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

namespace mv {

// Forces what was written to the file onto the disk.
bool syncFile(QFileDevice& file);

// Forces the folder's entries onto the disk, so that a file renamed into it stays there
// after a crash.
void syncFolder(const QString& folder);

// Replaces a file atomically with the given bytes (temporary file beside it, then
// rename); the replacement keeps owner, group and mode of the old file. Where the folder
// takes no new file, or the old owner cannot be kept, the file is written in place: the new
// bytes over the old ones and cut to length last, so that a crash never leaves it shorter
// or empty (but may leave new bytes followed by the end of the old ones).
// ownerOnly (the file holds a secret): the file is readable and writable by its owner only,
// also when it existed with wider rights; where that cannot be done nothing is written.
// On failure, error (when given) receives the cause.
bool atomicWrite(const QString& path, const QByteArray& bytes, bool ownerOnly = false,
                 QString* error = nullptr);

// Removes what a crash between writing and renaming left of earlier writes of path: the
// temporary files "<name>.XXXXXX" beside it that no live writer holds and that are older
// than half a minute. atomicWrite calls it; other writers of temporary files beside their
// target call it before writing.
void removeLeftovers(const QString& path);

// For crash tests: called with the name of each point where a crash leaves another state
// on disk. A test program sets a probe that kills the process at a chosen point.
using CrashProbe = void (*)(const char* point);
void setCrashProbe(CrashProbe probe);
void crashPoint(const char* point);

} // namespace mv

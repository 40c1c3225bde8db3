#pragma once

#include "core/ui/language.h"
#include "core/ui/result.h"

#include <QList>
#include <QString>

namespace mv {
class ProfileFile;
}

namespace mv::caldav {

// One calendar as discovery lists it and the selection stores it.
struct CalendarRef {
    QString path;  // the server's href
    QString owner; // display name or last path segment of the owning principal
    QString displayName;
    friend bool operator==(const CalendarRef&, const CalendarRef&) = default;
};
using CalendarList = QList<CalendarRef>;

enum class ServerKind { GroupWise, CalDAV };

// The section [CalDAV] of Feiertage.ini.
struct CalDavSettings {
    QString url;
    QString user;
    QString password; // plain; stored enciphered
    QString caFile;
    ServerKind kind = ServerKind::GroupWise;
    CalendarList calendars; // the selection
};

// A URL that carries a user name or password is refused: it would be stored in clear and
// shown in messages. The failure reads in the given language and never repeats the URL.
Result<void> checkNoCredentialsInUrl(const QString& url, Language language);

// The stored password belongs to the server it was stored for: scheme, host and port
// (the scheme's default port when none is given) must match.
bool sameServer(const QString& urlA, const QString& urlB);

// A file without the section gives the defaults: GroupWise, nothing else.
CalDavSettings LoadCalDavSettings(const ProfileFile& file);
// Replaces the whole section in one write of the file; other sections stay as they are.
// A failure reads in the given language.
Result<void> SaveCalDavSettings(ProfileFile& file, const CalDavSettings& settings,
                                Language language);

} // namespace mv::caldav

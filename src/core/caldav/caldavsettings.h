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

inline constexpr int kDefaultInFlight = 6;
inline constexpr int kMaxInFlight = 64;

// The section [CalDAV] of Feiertage.ini.
struct CalDavSettings {
    QString url;
    QString user;
    QString password; // plain; stored enciphered
    QString caFile;
    ServerKind kind = ServerKind::GroupWise;
    CalendarList calendars; // the selection
    // Requests under way at once in a run, over all calendars; more than one calendar's
    // share (6) lets several calendars be worked on together.
    int maxInFlight = kDefaultInFlight;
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

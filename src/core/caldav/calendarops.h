#pragma once

#include "core/caldav/client.h"
#include "core/calendar/dayentry.h"
#include "core/runs/plan.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace mv::caldav {

// A day's or a deletion's failure as the run log shows it: number (the HTTP status, 0 when
// none came) and description.
struct OpError {
    int number = 0;
    QString description;
};

// What a stored object says about itself, read with libical.
struct ObjectInfo {
    QString uid;
    QString summary;
    QDate start; // the wall-clock date of DTSTART
    // This program's: one VEVENT (time zones beside it, no overrides or other components)
    // carrying X-MARVOLINGEN-SENDER:Marvolingen and the UID its date and summary give.
    bool ours = false;
    QString content; // eventContent of the event: equal content, same entry
};
std::optional<ObjectInfo> readObject(const QByteArray& icalText);

// The URL of the collection's member an href names, normalised (percent-encoding undone, dot
// segments removed); none when it lies outside the collection or on another origin.
std::optional<QUrl> memberUrl(const QUrl& collection, const QString& href);

// Requests kept under way at once for one calendar.
inline constexpr int kInFlight = 6;

struct CalendarOutcome {
    bool unauthorized = false;      // 401: the run stops
    std::optional<OpError> failure; // the calendar could not be read or written at all
    QStringList notes;              // waits, repeats and passed-over objects, for the log
};

// Creates or replaces the object of every row by its UID. An object with the UID that is
// not this program's is never overwritten: that day fails. Outcomes in row order.
// An object whose content equals the row's is kept: nothing is sent for it. The year's own
// objects no row produces are stale; with prune they are deleted.
struct WriteOutcome : CalendarOutcome {
    QList<std::optional<OpError>> days;
    TargetPlan plan;                        // the calendar's plan as its listing gave it
    QList<std::optional<OpError>> removals; // with prune: per stale row of the plan, in order
};
WriteOutcome writeDays(Client& client, const QString& calendarPath, const DayList& rows, int year,
                       const QString& timeZoneId = QString(), bool prune = false);
// The same for several calendars at once, up to maxInFlight requests under way across them.
// Outcomes in calendar order, each with the notes (waits) about its own requests.
QList<WriteOutcome> writeCalendars(Client& client, const QStringList& calendarPaths,
                                   const DayList& rows, int year, const QString& timeZoneId,
                                   int maxInFlight, bool prune = false);
// Only the plans: one listing per calendar, nothing written. failure and unauthorized as
// with a write.
QList<WriteOutcome> planCalendars(Client& client, const QStringList& calendarPaths,
                                  const DayList& rows, int year, const QString& timeZoneId,
                                  int maxInFlight, bool prune);

// This program's objects of the year (checked on the client: the mark and the start date),
// each deleted unless it changed since it was read.
struct Deletion {
    QString summary;
    std::optional<OpError> failure;
};
struct DeleteOutcome : CalendarOutcome {
    QList<Deletion> deletions;
};
DeleteOutcome deleteYear(Client& client, const QString& calendarPath, int year);
// The same for several calendars at once, up to maxInFlight requests under way across them.
// Outcomes in calendar order.
QList<DeleteOutcome> deleteYears(Client& client, const QStringList& calendarPaths, int year,
                                 int maxInFlight);

// This program's object of one day and designation (a further day being removed).
DeleteOutcome deleteDay(Client& client, const QString& calendarPath, const DayEntry& row, int year);

} // namespace mv::caldav

#pragma once

// What every backend writes for one row of the day list, whatever the server: a note, a
// whole-day or a timed appointment on a wall-clock date, with the program's mark and UID.
#include "core/calendar/dayentry.h"
#include "core/ui/result.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QTimeZone>

namespace mv {

// The sender text that marks an entry as this program's, on every backend.
inline constexpr const char* kSenderText = "Marvolingen";
// The iCalendar property that carries the mark.
inline constexpr const char* kSenderProperty = "X-MARVOLINGEN-SENDER";

struct Appointment {
    enum class Kind { Note, WholeDay, Timed };
    Kind kind = Kind::Timed;
    QDate date;
    // The typed start, wall clock; a whole-day row keeps it too (GroupWise starts there).
    QTime start;
    // The typed end in minutes after midnight of the date (1439 for a whole day). It may lie
    // before the start when so typed: each backend decides what that means.
    int endMinutes = 0;
    QString designation;
    QString place;

    bool isNote() const { return kind == Kind::Note; }
    // Written as a date without a time (all-day, not blocking time) where a server can.
    bool isDateOnly() const { return kind != Kind::Timed; }
    int startMinutes() const { return start.hour() * 60 + start.minute(); }
    QString uid() const;
};

// Why a row cannot become an appointment; checked in this order.
enum class AppointmentError {
    EndUnreadable,  // the time has no end "hh:mm" after the dash
    DateUnreadable, // the row's date is no date
    StartUnreadable,
};

// The one reading of a day-list row (its date already expanded). A time ending in "24:00"
// is a whole day; start and end are read as the write run always read them (blanks inside
// numbers ignored, the leading number counts).
Result<Appointment, AppointmentError> toAppointment(const DayEntry& row);

// "yyyymmdd-" + the first 32 hex digits of the SHA-256 of the designation's UTF-8 bytes +
// "@marvolingen": the same on every machine, run and version.
QString uidFor(const QDate& date, const QString& designation);
// The UID of a row; empty when its date cannot be read.
QString uidFor(const DayEntry& row);
// Whether a UID follows the rule for some date and this designation.
bool isOwnUid(const QString& uid, const QString& designation);

// The zone of timed appointments: the IANA id, or the machine's zone when empty. An id the
// system does not know gives an invalid zone.
QTimeZone appointmentZone(const QString& ianaId);

// A wall-clock time of a date as an instant of the zone, as RFC 5545 reads it: a time that
// the zone skips (spring forward) is shifted by the gap, a time it repeats (fall back) is
// its first occurrence.
QDateTime resolveWallClock(const QDate& date, const QTime& time, const QTimeZone& zone);

// The real start and end of typed times on a date in the zone, the minutes counted from the
// date's midnight (1440 is the next midnight). When the zone's gap swallowed the distance
// between a start and a later end, the end keeps the typed length after the start, so an
// end typed after the start always arrives after it. An end typed before the start stays
// before it.
struct ZonedTimes {
    QDateTime start;
    QDateTime end;
    qint64 seconds() const { return start.secsTo(end); }
};
ZonedTimes zonedTimes(const QDate& date, int startMinutes, int endMinutes, const QTimeZone& zone);

} // namespace mv

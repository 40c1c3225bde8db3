/*
 * Turns day rows into iCalendar text with libical, writes it to a .ics file, and recognises events
 * the program marked. calendarText and eventText both go through build. build picks the zone once
 * with zoneFor and reads every row with readRow, stopping at the first unreadable one. It adds a
 * VTIMEZONE only when a timed row exists and a named zone is in use, then emits one VEVENT per
 * uid. Every VEVENT carries the sender X-property that isMarvolingenObject later searches for at
 * any depth. writeCalendarFile builds the whole text before it touches the disk through QSaveFile.
 */
#include "core/ical/icalendar.h"

#include "core/appointment/appointment.h"
#include "core/calendar/dates.h"
#include "core/ical/icalptr.h"
#include "core/ui/messages.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QTimeZone>
#include <libical/ical.h>

#include <memory>
#include <optional>

namespace mv::ical {

namespace {

// The _r variant hands the buffer to the caller, so it is copied into the QByteArray and freed at
// once.
QByteArray textOf(icalcomponent* c) {
    char* s = icalcomponent_as_ical_string_r(c);
    QByteArray text(s);
    icalmemory_free_buffer(s);
    return text;
}

// icaltime_null_date marks the value as date-only, so it is written as a DATE without a time part.
icaltimetype dateValue(const QDate& d) {
    icaltimetype t = icaltime_null_date();
    t.year = d.year();
    t.month = d.month();
    t.day = d.day();
    return t;
}

// A local wall-clock time; its zone is named by a TZID parameter, not by the value.
icaltimetype dateTimeValue(const QDateTime& dt) {
    icaltimetype t = icaltime_null_time();
    t.year = dt.date().year();
    t.month = dt.date().month();
    t.day = dt.date().day();
    t.hour = dt.time().hour();
    t.minute = dt.time().minute();
    t.second = dt.time().second();
    return t;
}

// The value is given at creation, and the X- name is set on the new property afterwards.
icalproperty* xProperty(const char* name, const QByteArray& value) {
    icalproperty* p = icalproperty_new_x(value.constData());
    icalproperty_set_x_name(p, name);
    return p;
}

QString message(const ExportOptions& o, Msg m) {
    return MessageTable::in(o.language, m);
}

// The zone of timed rows: libical's built-in data under the IANA id, or UTC.
struct Zone {
    QByteArray id;                // empty for UTC
    icaltimezone* zone = nullptr; // owned by libical
    QTimeZone qt = QTimeZone::utc();
};

// For example, an empty timeZoneId on a machine whose zone is "Europe/Berlin" gives that id. An id
// without libical built-in data, one Qt cannot read, or libical's UTC zone all give the empty
// Zone, so timed rows are written in UTC.
Zone zoneFor(const ExportOptions& options) {
    const QByteArray id =
        options.timeZoneId.isEmpty() ? QTimeZone::systemTimeZoneId() : options.timeZoneId.toUtf8();
    if (id.isEmpty())
        return {};
    icaltimezone* z = icaltimezone_get_builtin_timezone(id.constData());
    const QTimeZone qt(id);
    if (!z || z == icaltimezone_get_utc_timezone() || !qt.isValid())
        return {};
    return Zone{id, z, qt};
}

// The zone's VTIMEZONE from the start of the earliest year on, under the IANA id, so that
// the TZID reads the same as Qt's and the file stays small.
icalcomponent* vtimezone(const Zone& zone, int fromYear) {
    // The built-in component is cloned so that the truncation below does not change libical's
    // shared zone data.
    icalcomponent* vtz = icalcomponent_new_clone(icaltimezone_get_component(zone.zone));
    icaltimetype start = icaltime_null_time();
    // The cut starts on 1 December of the year before the earliest timed year (2024 gives
    // 2023-12-01 UTC), so the rule in force when that year begins stays in the component.
    start.year = fromYear - 1;
    start.month = 12;
    start.day = 1;
    start.zone = icaltimezone_get_utc_timezone();
    icaltimezone_truncate_vtimezone(vtz, start, icaltime_null_time(), 0);
    icalproperty* tzid = icalcomponent_get_first_property(vtz, ICAL_TZID_PROPERTY);
    // The TZID is replaced by the IANA id so that it matches the TZID parameter that timed adds to
    // DTSTART and DTEND.
    icalproperty_set_tzid(tzid, zone.id.constData());
    return vtz;
}

// A row read as every backend reads it, with its real times in the zone.
struct Reading {
    QDate date;
    bool dateOnly = false; // note or whole-day
    bool note = false;
    QDateTime start, end; // a timed appointment's wall-clock times, in the zone
    bool hasEnd = true;   // false for an appointment typed with its end at its start
};

QString rowText(const DayEntry& row) {
    return row.date + QStringLiteral(" ") + row.designation;
}

// An unreadable date and an unreadable time get different messages. The time message names the
// time together with the row's date and designation.
Result<Reading> readRow(const DayEntry& row, const ExportOptions& options, const Zone& zone) {
    const Result<Appointment, AppointmentError> a = toAppointment(row);
    if (!a) {
        if (a.failure() == AppointmentError::DateUnreadable)
            return fail(message(options, Msg::IcalDateUnreadable).arg(row.date, row.designation));
        return fail(message(options, Msg::IcalTimeUnreadable).arg(row.time, rowText(row)));
    }
    Reading r;
    r.date = a->date;
    r.note = a->isNote();
    r.dateOnly = a->isDateOnly();
    if (r.dateOnly)
        return r;
    if (a->endMinutes < a->startMinutes()) // an end before the start has no iCalendar form
        return fail(message(options, Msg::IcalTimeUnreadable).arg(row.time, rowText(row)));
    // Written as the zone's real wall-clock times, so that a time the zone skips arrives
    // shifted as RFC 5545 reads it and the end stays after the start.
    const ZonedTimes t = zonedTimes(a->date, a->startMinutes(), a->endMinutes, zone.qt);
    // The results are converted into the zone so that dateTimeValue reads the wall-clock fields as
    // they are in that zone.
    r.start = t.start.toTimeZone(zone.qt);
    r.end = t.end.toTimeZone(zone.qt);
    // A zero length has no DTEND (RFC 5545 wants DTEND after DTSTART).
    r.hasEnd = r.end > r.start;
    return r;
}

// Without a zone, the value becomes a UTC date-time, which is written with a trailing Z. With a
// zone, the local value stays and only a TZID parameter is added. That parameter relies on the
// VTIMEZONE that build adds under the same condition.
icalproperty* timed(icalproperty* p, const Zone& zone, icaltimetype t) {
    if (zone.id.isEmpty()) {
        t.zone = icaltimezone_get_utc_timezone();
        icalproperty_set_value(p, icalvalue_new_datetime(t));
    } else {
        icalproperty_add_parameter(p, icalparameter_new_tzid(zone.id.constData()));
    }
    return p;
}

// A date-only row spans its date up to an exclusive DTEND on the next day, so 2024-05-01 gets a
// DTEND of 2024-05-02. Such rows are TRANSPARENT, while timed rows are OPAQUE. DTSTAMP is always
// UTC, as stampOf returns it.
icalcomponent* vevent(const DayEntry& row, const Reading& r, const Zone& zone,
                      const QDateTime& stamp) {
    icalcomponent* ev = icalcomponent_new(ICAL_VEVENT_COMPONENT);
    icalcomponent_add_property(ev, icalproperty_new_uid(uidFor(row).toUtf8().constData()));
    icaltimetype st = dateTimeValue(stamp);
    st.zone = icaltimezone_get_utc_timezone();
    icalcomponent_add_property(ev, icalproperty_new_dtstamp(st));
    if (r.dateOnly) {
        icalcomponent_add_property(ev, icalproperty_new_dtstart(dateValue(r.date)));
        icalcomponent_add_property(ev, icalproperty_new_dtend(dateValue(r.date.addDays(1))));
    } else {
        const icaltimetype s = dateTimeValue(r.start), e = dateTimeValue(r.end);
        icalcomponent_add_property(ev, timed(icalproperty_new_dtstart(s), zone, s));
        if (r.hasEnd)
            icalcomponent_add_property(ev, timed(icalproperty_new_dtend(e), zone, e));
    }
    icalcomponent_add_property(ev, icalproperty_new_summary(row.designation.toUtf8().constData()));
    if (!row.place.isEmpty())
        icalcomponent_add_property(ev, icalproperty_new_location(row.place.toUtf8().constData()));
    icalcomponent_add_property(
        ev, icalproperty_new_transp(r.dateOnly ? ICAL_TRANSP_TRANSPARENT : ICAL_TRANSP_OPAQUE));
    icalcomponent_add_property(ev, xProperty(kSenderProperty, kSenderText));
    return ev;
}

// The returned Component owns the calendar, and every child added later is freed with it.
Component vcalendar(const QString& name) {
    Component cal(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent_add_property(cal.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(
        cal.get(), icalproperty_new_prodid("-//Marvolingen//Marvolingen " MV_VERSION "//DE"));
    icalcomponent_add_property(cal.get(), icalproperty_new_calscale("GREGORIAN"));
    if (!name.isEmpty())
        icalcomponent_add_property(cal.get(), xProperty("X-WR-CALNAME", name.toUtf8()));
    return cal;
}

QDateTime stampOf(const ExportOptions& options) {
    const QDateTime stamp =
        options.stamp.isValid() ? options.stamp : QDateTime::currentDateTimeUtc();
    return stamp.toUTC();
}

// For example, if rows 0 and 2 share a uid, lastOf keeps 2, so only row 2 is emitted, at its own
// position. Every row is still read, so an unreadable duplicate fails the whole build. A dropped
// duplicate also counts towards firstTimedYear.
Result<QByteArray> build(const DayList& rows, const ExportOptions& options,
                         const QString& calendarName) {
    const Zone zone = zoneFor(options);
    QList<Reading> readings;
    readings.reserve(rows.size());
    std::optional<int> firstTimedYear;
    for (const DayEntry& row : rows) {
        Result<Reading> r = readRow(row, options, zone);
        // The first unreadable row ends the build, so no partial text is returned.
        if (!r)
            return r.failure();
        if (!r->dateOnly && (!firstTimedYear || r->date.year() < *firstTimedYear))
            firstTimedYear = r->date.year();
        readings.append(std::move(r).value());
    }
    // The last row of a date and designation stands, as after a write run.
    QHash<QString, qsizetype> lastOf;
    for (qsizetype i = 0; i < rows.size(); ++i)
        lastOf.insert(uidFor(rows[i]), i);

    const QDateTime stamp = stampOf(options);
    Component cal = vcalendar(calendarName);
    if (firstTimedYear && !zone.id.isEmpty())
        icalcomponent_add_component(cal.get(), vtimezone(zone, *firstTimedYear));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (lastOf.value(uidFor(rows[i])) == i)
            icalcomponent_add_component(cal.get(), vevent(rows[i], readings[i], zone, stamp));
    }
    return textOf(cal.get());
}

bool carriesMark(icalcomponent* c) {
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(c, ICAL_X_PROPERTY)) {
        const char* name = icalproperty_get_x_name(p);
        const char* value = icalproperty_get_x(p);
        // The X- name is compared without regard to case, and the value exactly.
        if (name && value && qstricmp(name, kSenderProperty) == 0 &&
            qstrcmp(value, kSenderText) == 0)
            return true;
    }
    return false;
}

// The search goes depth-first through every sub-component, so a marked VEVENT nested at any level
// counts.
bool holdsMarkedEvent(icalcomponent* c) {
    if (icalcomponent_isa(c) == ICAL_VEVENT_COMPONENT && carriesMark(c))
        return true;
    for (icalcomponent* sub = icalcomponent_get_first_component(c, ICAL_ANY_COMPONENT); sub;
         sub = icalcomponent_get_next_component(c, ICAL_ANY_COMPONENT)) {
        if (holdsMarkedEvent(sub))
            return true;
    }
    return false;
}

} // namespace

Result<QByteArray> calendarText(const DayList& rows, const ExportOptions& options) {
    // The year is checked before any row is read. The calendar name then reads, for example,
    // "Marvolingen 2025". eventText has no year check and gets no X-WR-CALNAME.
    if (!isYearInRange(options.year))
        return fail(message(options, Msg::YearRange));
    return build(rows, options, QStringLiteral("Marvolingen ") + QString::number(options.year));
}

Result<QByteArray> eventText(const DayEntry& row, const ExportOptions& options) {
    return build(DayList{row}, options, QString());
}

bool isMarvolingenObject(const QByteArray& icalText) {
    // Text that libical cannot parse gives a null root and therefore false.
    Component root(icalparser_parse_string(icalText.constData()));
    return root && holdsMarkedEvent(root.get());
}

QString calendarFileName(int year) {
    return QStringLiteral("Marvolingen-%1.ics").arg(year);
}

Result<void> writeCalendarFile(const QString& path, const DayList& rows,
                               const ExportOptions& options) {
    const Result<QByteArray> text = calendarText(rows, options);
    if (!text)
        return text.failure();
    const QString native = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    // A missing folder is reported before any file is opened.
    if (!info.absoluteDir().exists())
        return fail(message(options, Msg::IcalNoFolder).arg(native));
    QSaveFile file(path);
    // Unbuffered, so that a short write shows before the commit replaces the old file.
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) &&
                   file.write(*text) == text->size();
    // The error is taken after open and write so that a failed open or a short write is reported.
    // After a commit it is replaced by the commit's own error.
    QString reason = file.errorString();
    if (written) {
        written = file.commit();
        reason = file.errorString();
    } else {
        // Cancelling drops the temporary file, so the old file at the path stays untouched.
        file.cancelWriting();
    }
    if (!written)
        return fail(message(options, Msg::IcalFileNotWritten).arg(native, reason));
    return {};
}

} // namespace mv::ical

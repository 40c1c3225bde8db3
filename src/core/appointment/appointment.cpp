/*
 * Turns a day-list row into an Appointment and derives what backends write from it: a UID that
 * stays the same for a date and designation, the zone for timed entries, and the real instants of
 * typed wall-clock times. toAppointment reads the row's date and time text. uidFor builds the UID
 * and isOwnUid checks one against it. resolveWallClock maps one wall-clock time to an instant, and
 * zonedTimes applies it to start and end minutes that may run past either midnight. No state is
 * shared between the functions.
 */
#include "core/appointment/appointment.h"

#include "core/calendar/dates.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <optional>

namespace mv {

namespace {

// Integer division rounded toward negative infinity, not toward zero. For example, floorDiv(-1,
// 1440) is -1 where plain C++ gives 0, so minute -1 lands on the previous day.
int floorDiv(int a, int b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

} // namespace

QString Appointment::uid() const {
    return uidFor(date, designation);
}

Result<Appointment, AppointmentError> toAppointment(const DayEntry& row) {
    Appointment a;
    a.designation = row.designation;
    a.place = row.place;
    // A note needs only a readable date. It gets midnight as its start, its time text is ignored,
    // and endMinutes stays 0.
    if (row.isNote()) {
        a.kind = Appointment::Kind::Note;
        a.date = parseDate(row.date);
        if (!a.date.isValid())
            return AppointmentError::DateUnreadable;
        a.start = QTime(0, 0);
        return a;
    }
    QString t = row.time;
    // The first eight characters are kept as the start part and the end is replaced by 23:59, so
    // it reads as 1439 minutes.
    if (t.endsWith(QLatin1String("24:00"))) {
        // The whole day ends a minute before midnight, as GroupWise has always stored it.
        t = t.left(8) + QStringLiteral("23:59");
        a.kind = Appointment::Kind::WholeDay;
    }
    // Without a dash the whole text is read as the end. A missing colon is rejected before the
    // date is read, which gives the error order the header lists.
    const qsizetype dash = t.indexOf(QLatin1Char('-'));
    const QString endPart = dash < 0 ? t : t.mid(dash + 1);
    const qsizetype colon = endPart.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return AppointmentError::EndUnreadable;
    a.date = parseDate(row.date);
    if (!a.date.isValid())
        return AppointmentError::DateUnreadable;
    // Only the first five characters are read, as HH:mm. For example, "09:30" gives 09:30:00,
    // while a text starting "9:30-" fails.
    a.start = QTime::fromString(t.left(5) + QStringLiteral(":00"), QStringLiteral("HH:mm:ss"));
    if (!a.start.isValid())
        return AppointmentError::StartUnreadable;
    // Hour and minute are each read by valOf. For example, an end of "17:45" gives 17*60+45 =
    // 1065.
    const double end = valOf(endPart.left(colon)) * 60.0 + valOf(endPart.mid(colon + 1));
    // A non-finite sum becomes 0. Finite sums are clamped to ±1e6 before rounding, so the
    // conversion to int cannot overflow.
    a.endMinutes = std::isfinite(end) ? int(std::lround(std::clamp(end, -1e6, 1e6))) : 0;
    return a;
}

QString uidFor(const QDate& date, const QString& designation) {
    if (!date.isValid())
        return QString();
    // Only the first 32 hex digits of the hash are kept. The date part comes from the date alone,
    // so equal date and designation always give equal UIDs.
    const QByteArray hash =
        QCryptographicHash::hash(designation.toUtf8(), QCryptographicHash::Sha256).toHex();
    return date.toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('-') +
           QString::fromLatin1(hash.left(32)) + QStringLiteral("@marvolingen");
}

QString uidFor(const DayEntry& row) {
    return uidFor(parseDate(row.date), row.designation);
}

bool isOwnUid(const QString& uid, const QString& designation) {
    // After the shape matches, the UID is rebuilt from its own date digits and the given
    // designation and compared. This rejects UIDs of other designations and digits that form no
    // date, such as month 13.
    static const QRegularExpression shape(QStringLiteral("^(\\d{8})-[0-9a-f]{32}@marvolingen$"));
    const QRegularExpressionMatch m = shape.match(uid);
    if (!m.hasMatch())
        return false;
    const QDate date = QDate::fromString(m.captured(1), QStringLiteral("yyyyMMdd"));
    return date.isValid() && uidFor(date, designation) == uid;
}

QTimeZone appointmentZone(const QString& ianaId) {
    if (ianaId.isEmpty())
        return QTimeZone::systemTimeZone();
    // An unknown id yields an invalid zone, which resolveWallClock then treats as UTC.
    return QTimeZone(ianaId.toUtf8());
}

QDateTime resolveWallClock(const QDate& date, const QTime& time, const QTimeZone& zone) {
    const QTimeZone z = zone.isValid() ? zone : QTimeZone::utc();
    // The wall clock read as if it were UTC; each offset the zone has near it gives a
    // candidate instant, valid when the zone has that offset there.
    const qint64 naive = QDateTime(date, time, QTimeZone::utc()).toSecsSinceEpoch();
    const auto offsetAt = [&z](qint64 secs) {
        return z.offsetFromUtc(QDateTime::fromSecsSinceEpoch(secs, QTimeZone::utc()));
    };
    // The offsets a day either side stand for the zone's offsets on both sides of any nearby
    // transition. When the clocks fall back from +7200 to +3600, a repeated time is valid with
    // both offsets, and the earlier instant, naive−7200, wins. When they spring forward from +3600
    // to +7200, a skipped 02:30 fits neither offset.
    const int before = offsetAt(naive - 86400);
    const int after = offsetAt(naive + 86400);
    std::optional<qint64> chosen;
    for (const int offset : {before, after}) {
        const qint64 instant = naive - offset;
        if (offsetAt(instant) == offset && (!chosen || instant < *chosen))
            chosen = instant;
    }
    // In a gap: the offset before it, which moves the time forward by the gap's length.
    const qint64 instant = chosen ? *chosen : naive - before;
    return QDateTime::fromSecsSinceEpoch(instant, z);
}

ZonedTimes zonedTimes(const QDate& date, int startMinutes, int endMinutes, const QTimeZone& zone) {
    const auto at = [&](int minutes) {
        // The minutes are split into whole days and a minute of the day. For example, 1500 gives
        // day +1 at 01:00, and -30 gives day -1 at 23:30.
        const int days = floorDiv(minutes, 1440);
        const int inDay = minutes - days * 1440;
        return resolveWallClock(date.addDays(days), QTime(inDay / 60, inDay % 60), zone);
    };
    ZonedTimes t{at(startMinutes), at(endMinutes)};
    // For example, a typed 02:00–03:00 on a spring-forward night resolves both ends to 03:00. The
    // end is then set to start plus 60 minutes, which is 04:00.
    if (endMinutes > startMinutes && t.end <= t.start)
        t.end = t.start.addSecs(qint64(endMinutes - startMinutes) * 60);
    return t;
}

} // namespace mv

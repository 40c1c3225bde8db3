/*
 * Validates and normalises a typed time of day and, for the start and end fields of a pair, checks
 * their order. CheckTime pads the field in place and uses timeMinutes to turn it and its partner
 * into minutes after midnight.
 */
#include "core/days/checktime.h"

#include "core/calendar/dates.h"

namespace mv {

int timeMinutes(const QString& text) {
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    // A text without ":" only reaches this as the partner of a checked field; its
    // whole text then counts as hours.
    const QString h = colon < 0 ? text : text.left(colon);
    const QString m = colon < 0 ? QString() : text.mid(colon + 1);
    // Hours and minutes are each rounded by roundToInt16 before they are added, so "7:30" gives
    // 420 + 30 = 450.
    return roundToInt16(double(roundToInt16(leadingNumber(h) * 60.0)) +
                        double(roundToInt16(leadingNumber(m))));
}

TimeCheck CheckTime(QString& field, const QString& fieldName, const QString& partner) {
    if (!field.isEmpty()) {
        const qsizetype colon = field.indexOf(QLatin1Char(':'));
        if (colon < 0)
            return TimeCheck::Invalid;
        QString h = field.left(colon);
        QString m = field.mid(colon + 1);
        // Each part may hold at most two characters, so "123:00" is invalid.
        if (h.size() >= 3 || m.size() >= 3)
            return TimeCheck::Invalid;
        // One-digit parts are padded: "7:5" becomes "07:5" and then "07:05", the minute step
        // joining the already padded h.
        if (h.size() == 1) {
            field = QLatin1Char('0') + field;
            h = QLatin1Char('0') + h;
        }
        if (m.size() == 1)
            field = h + QStringLiteral(":0") + m;
        const int minutes = timeMinutes(field);
        // 1440 itself passes, so "24:00" is valid while "24:01" is not.
        if (minutes < 0 || minutes > 1440)
            return TimeCheck::Invalid;
    }

    // Only fields whose name holds "Darstellung" form a pair; a name with "Von" is the start and
    // any other the end. Equal times pass, and so does an empty side.
    if (fieldName.contains(QLatin1String("Darstellung"))) {
        const bool isStart = fieldName.contains(QLatin1String("Von"));
        const QString& start = isStart ? field : partner;
        const QString& end = isStart ? partner : field;
        if (!start.isEmpty() && !end.isEmpty() && timeMinutes(start) > timeMinutes(end))
            return TimeCheck::EndBeforeStart;
    }
    return TimeCheck::Ok;
}

} // namespace mv

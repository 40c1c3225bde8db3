/*
 * Turns a libical event into text that stays the same when a server only reorders, refolds or
 * restamps it. eventContent walks the event's properties and skips the four that only record
 * writing. Date and date-time values pass through timeOf into one normalised form; others become
 * their unfolded iCalendar text. The lines are then sorted and joined.
 */
#include "core/caldav/eventcontent.h"

#include <QStringList>
#include <libical/ical.h>
#include <optional>

namespace mv::caldav {

namespace {

// Compared without case, so "etc/utc" counts as UTC.
bool isUtcName(const QString& tzid) {
    static const QStringList names{QStringLiteral("UTC"), QStringLiteral("Etc/UTC"),
                                   QStringLiteral("GMT"), QStringLiteral("Etc/GMT"),
                                   QStringLiteral("Z"),   QStringLiteral("Etc/Zulu")};
    return names.contains(tzid, Qt::CaseInsensitive);
}

// A date or date-time as the instant or wall clock it means: servers write a time of a UTC
// zone with or without the Z, and the TZID of UTC under several names.
std::optional<QString> timeOf(icalproperty* p) {
    icalvalue* v = icalproperty_get_value(p);
    if (!v)
        return std::nullopt;
    const icalvalue_kind kind = icalvalue_isa(v);
    // Any other value, such as a period, returns nullopt, and the caller falls back to the
    // property's full text.
    if (kind != ICAL_DATETIME_VALUE && kind != ICAL_DATE_VALUE)
        return std::nullopt;
    const icaltimetype t = icalvalue_get_datetime(v);
    icalparameter* param = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER);
    const QString tzid = param ? QString::fromUtf8(icalparameter_get_tzid(param)) : QString();
    QString zone = tzid;
    // A date wins over any zone, then UTC by Z or by name, then floating with no TZID, else the
    // TZID itself. DTSTART;TZID=Etc/UTC with a time and DTSTART with the same time plus Z give the
    // same line, ending in "@UTC".
    if (t.is_date)
        zone = QStringLiteral("date");
    else if (icaltime_is_utc(t) || isUtcName(tzid))
        zone = QStringLiteral("UTC");
    else if (tzid.isEmpty())
        zone = QStringLiteral("floating");
    // Only the name, time and zone remain, so other parameters of the property do not affect the
    // text.
    return QString::fromUtf8(icalproperty_get_property_name(p)) + u':' +
           QString::fromUtf8(icaltime_as_ical_string(t)).remove(u'Z') + u'@' + zone;
}

} // namespace

QString eventContent(icalcomponent* event) {
    if (!event)
        return {};
    QStringList lines;
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_ANY_PROPERTY)) {
        switch (icalproperty_isa(p)) {
        case ICAL_DTSTAMP_PROPERTY:
        case ICAL_CREATED_PROPERTY:
        case ICAL_LASTMODIFIED_PROPERTY:
        case ICAL_SEQUENCE_PROPERTY:
            continue;
        default:
            break;
        }
        if (const auto time = timeOf(p)) {
            lines.append(*time);
            continue;
        }
        const char* text = icalproperty_as_ical_string(p);
        if (text)
            lines.append(QString::fromUtf8(text).remove(QStringLiteral("\r\n ")).trimmed());
    }
    // Sorting makes the order of properties irrelevant; repeated lines are kept.
    lines.sort();
    return lines.join(u'\n');
}

} // namespace mv::caldav

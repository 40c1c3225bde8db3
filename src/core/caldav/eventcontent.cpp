#include "core/caldav/eventcontent.h"

#include <QStringList>
#include <libical/ical.h>

namespace mv::caldav {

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
        const char* text = icalproperty_as_ical_string(p);
        if (text)
            lines.append(QString::fromUtf8(text).remove(QStringLiteral("\r\n ")).trimmed());
    }
    lines.sort();
    return lines.join(u'\n');
}

} // namespace mv::caldav

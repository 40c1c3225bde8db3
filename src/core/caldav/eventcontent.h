#pragma once

#include <QString>

typedef struct icalcomponent_impl icalcomponent;

namespace mv::caldav {

// What makes two versions of an event the same entry: its properties in libical's
// writing, sorted, without those that only say when it was written (DTSTAMP, CREATED,
// LAST-MODIFIED, SEQUENCE). Servers that reorder or refold an object keep its content.
QString eventContent(icalcomponent* event);

} // namespace mv::caldav

#pragma once

#include <libical/ical.h>

#include <memory>

namespace mv::ical {

// A libical component that frees itself with all its children.
struct ComponentFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

} // namespace mv::ical

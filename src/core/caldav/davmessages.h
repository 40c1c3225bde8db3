#pragma once

#include "core/ui/language.h"

#include <QString>

namespace mv::caldav {

// Texts of the CalDAV client that the shared message table does not hold.
enum class DavMsg {
    TooLarge,          // %1 the limit in MB
    ListingTooLarge,   // %1 the limit in MB
    Deadline,          // %1 seconds
    Decompression,     // %1 the content encoding, %2 Qt's reason
    DecompressionBomb, // %1 the content encoding
    Precondition,      // %1 the precondition's element name
    InnerStatus,       // %1 the status inside the multistatus answer
    AuthScheme,        // %1 the schemes the server offers
    WaitRetryAfter,    // %1 seconds, %2 status, %3 URL
    RetryAfterError,   // %1 seconds, %2 status, %3 URL
    RetryAfterTooLong, // %1 seconds asked, %2 status, %3 URL
    HrefOutside,       // %1 the href
    NotOurs,           // %1 the href
    ForeignHoldsUid,
    NoEtag,
    ReadOnlyCalendar,
    BadXml,    // %1 the reader's reason
    BrokeOff,  // %1 the status, %2 the transport's reason
    ShortBody, // %1 bytes received, %2 bytes announced
    Count_
};

QString davText(Language language, DavMsg message);

// The largest listing (calendar-query answer) the client reads: enough for a calendar of some
// 100,000 events with their full data.
inline constexpr qint64 kListingLimit = 256ll * 1024 * 1024;
// The largest answer to any other request.
inline constexpr qint64 kAnswerLimit = 4ll * 1024 * 1024;

} // namespace mv::caldav

#pragma once

#include "core/ui/result.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <functional>
#include <vector>

namespace mv::caldav {

inline constexpr const char* kDav = "DAV:";
inline constexpr const char* kCalDav = "urn:ietf:params:xml:ns:caldav";

// "{namespace}name", the key of a property.
QString clark(const char* ns, const char* name);

// One property of a 200 propstat, reduced to what the client reads.
struct DavProp {
    QString text;           // all text below the property
    QStringList hrefs;      // DAV:href elements below it
    QStringList children;   // clark names of its direct child elements
    QStringList elements;   // clark names of every element below it
    QStringList components; // name attributes of CalDAV comp elements
};

struct DavResponse {
    QString href;
    int status = 0; // of the response itself, when it carries no propstat
    QList<int> propstatStatuses;
    QHash<QString, DavProp> props;
    bool has(const QString& key) const { return props.contains(key); }
    DavProp prop(const QString& key) const { return props.value(key); }
};

// Reads a multistatus body as it arrives, handing over each response once it is complete,
// so a long listing is never held whole.
class MultistatusReader {
public:
    explicit MultistatusReader(std::function<void(DavResponse&&)> take);
    // False once the text cannot be XML any more; problem() says why.
    bool feed(const QByteArray& piece);
    // At the end of the body: whether it was a whole multistatus document.
    Result<void> finish();
    QString problem() const;

private:
    void token();

    std::function<void(DavResponse&&)> take_;
    QXmlStreamReader xml_;
    std::vector<QString> open_; // clark names of the open elements
    bool multistatus_ = false;
    DavResponse response_;
    QHash<QString, DavProp> propstat_;
    int propstatStatus_ = 0;
    QString propKey_;
    DavProp prop_;
    QString text_;         // of the href or status being read
    qsizetype hrefAt_ = 0; // depth of an href inside a property, 0: none
    QString hrefText_;
};

// A WebDAV multistatus body (RFC 4918), namespaces resolved.
Result<QList<DavResponse>> parseMultistatus(const QByteArray& body);

// The statuses a multistatus body names (of its responses and propstats), in order.
Result<QList<int>> multistatusStatuses(const QByteArray& body);

// The precondition or postcondition an error body names (RFC 4918 16, RFC 4791 5.3.2.1):
// the local name of the first element below DAV:error; empty when there is none.
QString conditionOf(const QByteArray& body);

// Request bodies.
QByteArray propfindBody(const QList<QPair<const char*, const char*>>& props);
// calendar-query for VEVENTs overlapping [start, end) (UTC "yyyyMMddTHHmmssZ"), asking
// for getetag and calendar-data; for every VEVENT when start and end are empty. No property
// filter: servers answer a plain time range from their index, a property filter makes them
// parse every object (Radicale, sabre/dav).
QByteArray calendarQueryBody(const QString& start, const QString& end);

} // namespace mv::caldav

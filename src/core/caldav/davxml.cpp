/*
 * Parses WebDAV multistatus answers and writes the PROPFIND and calendar-query request bodies the
 * client sends. MultistatusReader takes the body in pieces through one QXmlStreamReader, and
 * token() keeps the clark names of the open elements in open_. It fills a DavResponse as its href,
 * status and propstat elements close, and hands it to the callback when its response element
 * closes. parseMultistatus and multistatusStatuses run the reader over a whole body, and
 * conditionOf reads only the first standard child of an error body. finish() must follow the last
 * feed() to tell a cut-off or non-multistatus body from a whole one.
 */
#include "core/caldav/davxml.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace mv::caldav {

// Both parts are read as Latin-1: clark(kDav, "prop") gives "{DAV:}prop", the same form clarkOf
// builds from a read element, so the keys compare equal.
QString clark(const char* ns, const char* name) {
    return u'{' + QString::fromLatin1(ns) + u'}' + QString::fromLatin1(name);
}

namespace {

QString clarkOf(const QXmlStreamReader& xml) {
    return u'{' + xml.namespaceUri().toString() + u'}' + xml.name().toString();
}

bool isDav(const QXmlStreamReader& xml, QStringView name) {
    return xml.namespaceUri() == QLatin1String(kDav) && xml.name() == name;
}

// Takes the second word after whitespace is collapsed, so "HTTP/1.1 207 Multi-Status" gives 207. A
// line of fewer than two words, or a second word that is not a number, gives 0.
int statusCode(const QString& statusLine) {
    // "HTTP/1.1 200 OK"
    const QStringList parts = statusLine.simplified().split(u' ');
    return parts.size() >= 2 ? parts[1].toInt() : 0;
}

} // namespace

MultistatusReader::MultistatusReader(std::function<void(DavResponse&&)> take)
    : take_(std::move(take)) {}

// Between pieces the reader stops with PrematureEndOfDocumentError, and the next addData lets it
// continue from there. The loop breaks on any error so token() never sees an error token.
bool MultistatusReader::feed(const QByteArray& piece) {
    xml_.addData(piece);
    while (!xml_.atEnd()) {
        xml_.readNext();
        if (xml_.hasError())
            break;
        token();
    }
    // Running out of data only means more is to come, so only a real syntax error returns false.
    return !xml_.hasError() || xml_.error() == QXmlStreamReader::PrematureEndOfDocumentError;
}

// Empty while the only error is a premature end, which is not yet a fault here.
QString MultistatusReader::problem() const {
    if (xml_.hasError() && xml_.error() != QXmlStreamReader::PrematureEndOfDocumentError)
        return xml_.errorString();
    return QString();
}

// Unlike feed(), a premature end fails here: once the body is over, a document that is still open
// was cut off. A root other than DAV:multistatus fails too.
Result<void> MultistatusReader::finish() {
    if (xml_.hasError())
        return fail(QStringLiteral("XML: ") + xml_.errorString());
    if (!multistatus_)
        return fail(QStringLiteral("XML: keine multistatus-Antwort"));
    return {};
}

// Depth 1 multistatus, 2 response, 3 href/status/propstat, 4 prop/status, 5 a property,
// 6 and deeper its content.
void MultistatusReader::token() {
    // Depth of the parent, before this token; for an end tag it is the depth of the element
    // closing.
    const qsizetype depth = qsizetype(open_.size());
    switch (xml_.tokenType()) {
    case QXmlStreamReader::StartElement: {
        const QString name = clarkOf(xml_);
        open_.push_back(name);
        const qsizetype d = depth + 1;
        // The root decides for the whole body: when it is not DAV:multistatus, every later token
        // only keeps open_ balanced.
        if (d == 1) {
            multistatus_ = isDav(xml_, u"multistatus");
        } else if (!multistatus_) {
            return;
        } else if (d == 2) {
            response_ = DavResponse{};
        } else if (d == 3) {
            // Each href, status or propstat starts with empty text, no collected properties and
            // status 0.
            text_.clear();
            propstat_.clear();
            propstatStatus_ = 0;
        } else if (d == 4) {
            text_.clear();
        } else if (d == 5) {
            // The property's clark name becomes its key in propstat_ when it closes.
            propKey_ = name;
            prop_ = DavProp{};
        } else if (open_[3] == clark(kDav, "prop")) {
            if (d == 6)
                prop_.children.append(name);
            prop_.elements.append(name);
            // <c:comp name="VEVENT"/> adds "VEVENT" to components.
            if (xml_.namespaceUri() == QLatin1String(kCalDav) && xml_.name() == u"comp")
                prop_.components.append(xml_.attributes().value(QStringLiteral("name")).toString());
            // Only the outermost href is tracked; hrefAt_ marks its depth so its end tag can be
            // recognised.
            if (hrefAt_ == 0 && isDav(xml_, u"href")) {
                hrefAt_ = d;
                hrefText_.clear();
            }
        }
        return;
    }
    case QXmlStreamReader::Characters:
        if (!multistatus_)
            return;
        // Text directly in href or status (depth 3) or in a propstat's status (depth 4) goes to
        // text_. Anything deeper belongs to the current property.
        if (depth == 3 || depth == 4) {
            text_ += xml_.text();
        } else if (depth >= 5) {
            // Whitespace between child elements lands here as well, so readers trim it.
            prop_.text += xml_.text();
            if (hrefAt_ > 0)
                hrefText_ += xml_.text();
        }
        return;
    case QXmlStreamReader::EndElement: {
        if (open_.empty())
            return;
        const QString name = open_.back();
        open_.pop_back();
        // The pop above comes first so open_ stays balanced even for ignored tokens.
        if (!multistatus_ || depth < 2)
            return;
        if (depth >= 6) {
            if (hrefAt_ == depth) {
                prop_.hrefs.append(hrefText_.trimmed());
                hrefAt_ = 0;
            }
        } else if (depth == 5) {
            // After the pop, open_[3] is the parent at depth 4, so only children of DAV:prop are
            // stored. A repeated key replaces the earlier property.
            if (open_[3] == clark(kDav, "prop"))
                propstat_.insert(propKey_, prop_);
        } else if (depth == 4) {
            if (open_[2] == clark(kDav, "propstat") && name == clark(kDav, "status"))
                propstatStatus_ = statusCode(text_);
        } else if (depth == 3) {
            if (open_[1] != clark(kDav, "response"))
                return;
            if (name == clark(kDav, "href"))
                response_.href = text_.trimmed();
            else if (name == clark(kDav, "status"))
                response_.status = statusCode(text_);
            else if (name == clark(kDav, "propstat")) {
                // Every propstat status is recorded, but its properties are kept only for 2xx. A
                // 404 propstat's properties are dropped, and a propstat with no status (0 / 100 is
                // 0) keeps none.
                response_.propstatStatuses.append(propstatStatus_);
                if (propstatStatus_ / 100 == 2)
                    response_.props.insert(propstat_);
            }
        } else if (depth == 2 && name == clark(kDav, "response")) {
            // The response is reset after it is moved out, so the next one starts empty.
            take_(std::move(response_));
            response_ = DavResponse{};
        }
        return;
    }
    default:
        return;
    }
}

// feed's result is not needed: finish() reports any error, including a cut-off body.
Result<QList<DavResponse>> parseMultistatus(const QByteArray& body) {
    QList<DavResponse> out;
    MultistatusReader reader([&out](DavResponse&& r) { out.append(std::move(r)); });
    reader.feed(body);
    if (auto done = reader.finish(); !done)
        return done.failure();
    return out;
}

// Statuses come in document order: a response's own status when it has one (non-zero), then its
// propstat statuses.
Result<QList<int>> multistatusStatuses(const QByteArray& body) {
    auto parsed = parseMultistatus(body);
    if (!parsed)
        return parsed.failure();
    QList<int> out;
    for (const DavResponse& r : *parsed) {
        if (r.status != 0)
            out.append(r.status);
        out += r.propstatStatuses;
    }
    return out;
}

// Returns empty on anything unparsable or a root other than DAV:error. Children outside DAV and
// CalDAV are skipped with their content, so
// <d:error><s:exception/><c:valid-calendar-data/></d:error> gives "valid-calendar-data".
QString conditionOf(const QByteArray& body) {
    QXmlStreamReader xml(body);
    if (!xml.readNextStartElement() || !isDav(xml, u"error"))
        return QString();
    // Servers add elements of their own (sabre/dav's exception and message).
    while (xml.readNextStartElement()) {
        if (xml.namespaceUri() == QLatin1String(kDav) ||
            xml.namespaceUri() == QLatin1String(kCalDav))
            return xml.name().toString();
        xml.skipCurrentElement();
    }
    return QString();
}

// The prefixes d and c are declared before the first element, so they sit on propfind and serve
// every property below. Each pair becomes one empty element inside DAV:prop.
QByteArray propfindBody(const QList<QPair<const char*, const char*>>& props) {
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument();
    w.writeNamespace(QString::fromLatin1(kDav), QStringLiteral("d"));
    w.writeNamespace(QString::fromLatin1(kCalDav), QStringLiteral("c"));
    w.writeStartElement(QString::fromLatin1(kDav), QStringLiteral("propfind"));
    w.writeStartElement(QString::fromLatin1(kDav), QStringLiteral("prop"));
    for (const auto& [ns, name] : props)
        w.writeEmptyElement(QString::fromLatin1(ns), QString::fromLatin1(name));
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

// The filter nests comp-filter VEVENT inside comp-filter VCALENDAR.
QByteArray calendarQueryBody(const QString& start, const QString& end) {
    const QString dav = QString::fromLatin1(kDav);
    const QString cal = QString::fromLatin1(kCalDav);
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument();
    w.writeNamespace(dav, QStringLiteral("d"));
    w.writeNamespace(cal, QStringLiteral("c"));
    w.writeStartElement(cal, QStringLiteral("calendar-query"));
    w.writeStartElement(dav, QStringLiteral("prop"));
    w.writeEmptyElement(dav, QStringLiteral("getetag"));
    w.writeEmptyElement(cal, QStringLiteral("calendar-data"));
    w.writeEndElement();
    w.writeStartElement(cal, QStringLiteral("filter"));
    w.writeStartElement(cal, QStringLiteral("comp-filter"));
    w.writeAttribute(QStringLiteral("name"), QStringLiteral("VCALENDAR"));
    w.writeStartElement(cal, QStringLiteral("comp-filter"));
    w.writeAttribute(QStringLiteral("name"), QStringLiteral("VEVENT"));
    // With both bounds empty there is no time-range at all. Otherwise each bound is written only
    // when given, so a range open at one end is possible.
    if (!start.isEmpty() || !end.isEmpty()) {
        w.writeEmptyElement(cal, QStringLiteral("time-range"));
        if (!start.isEmpty())
            w.writeAttribute(QStringLiteral("start"), start);
        if (!end.isEmpty())
            w.writeAttribute(QStringLiteral("end"), end);
    }
    // Closes VEVENT's comp-filter, VCALENDAR's comp-filter, filter and calendar-query, in that
    // order; time-range was written empty and needs no close.
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

} // namespace mv::caldav

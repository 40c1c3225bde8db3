/*
 * Accepts local TCP connections, cuts each byte stream into HTTP requests by the blank line and
 * Content-Length, records each request, and answers it with the fixed challenge, a Digest
 * challenge or the test's handler. Each connection's socket and unparsed bytes live in a shared
 * Connection held by the readyRead lambda, so a partial request survives between reads and several
 * requests on one socket are answered in turn. An answer is sent whole, one byte per tick, as an
 * endless chunked stream or not at all, optionally after a delay, and open_ counts requests
 * between arrival and send.
 */
#include "hostileserver.h"

#include "core/calendar/dates.h"
#include "core/ical/icalendar.h"

#include <QCryptographicHash>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace mv::testsupport {

struct HostileServer::Connection {
    QPointer<QTcpSocket> socket;
    QByteArray buffer;
};

namespace {

QByteArray md5(const QByteArray& text) {
    return QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex();
}

// The name="value" pairs of a Digest header.
QHash<QByteArray, QByteArray> digestParams(const QByteArray& header) {
    QHash<QByteArray, QByteArray> out;
    // Skips the scheme word up to the first space, then reads name=value pairs: quoted values run
    // to the next quote, so commas inside stay, and bare ones run to the next comma. For example
    // `Digest username="u", nc=00000001` gives username→u and nc→00000001, with names lowercased.
    QByteArray rest = header.mid(header.indexOf(' ') + 1);
    while (!rest.isEmpty()) {
        const qsizetype eq = rest.indexOf('=');
        if (eq < 0)
            break;
        const QByteArray name = rest.left(eq).trimmed().toLower();
        rest = rest.mid(eq + 1).trimmed();
        QByteArray value;
        if (rest.startsWith('"')) {
            const qsizetype end = rest.indexOf('"', 1);
            value = rest.mid(1, end - 1);
            rest = rest.mid(end + 1);
        } else {
            const qsizetype end = rest.indexOf(',');
            value = end < 0 ? rest : rest.left(end);
            rest = end < 0 ? QByteArray() : rest.mid(end);
        }
        out.insert(name, value.trimmed());
        rest = rest.trimmed();
        if (rest.startsWith(','))
            rest = rest.mid(1).trimmed();
    }
    return out;
}

const QByteArray kRealm = "hostile";
// A single fixed nonce lets authorized() compare with a constant instead of tracking issued
// nonces.
const QByteArray kNonce = "0123456789abcdef";

QByteArray reason(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 207:
        return "Multi-Status";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 412:
        return "Precondition Failed";
    case 429:
        return "Too Many Requests";
    case 503:
        return "Service Unavailable";
    default:
        // Any other code still gets a reason phrase, so the status line keeps its three parts.
        return "Status";
    }
}

} // namespace

HostileServer::HostileServer(Handler handler) : handler_(std::move(handler)) {
    connect(&server_, &QTcpServer::newConnection, this, &HostileServer::accept);
}

HostileServer::~HostileServer() = default;

bool HostileServer::listen() {
    // Port 0 lets the system pick a free port, which port() reports once listening succeeds.
    return server_.listen(QHostAddress::LocalHost, 0);
}

quint16 HostileServer::port() const {
    return server_.serverPort();
}

QString HostileServer::url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
}

void HostileServer::requireDigest(const QByteArray& user, const QByteArray& password) {
    digestUser_ = user;
    digestPassword_ = password;
}

void HostileServer::accept() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        // The QPointer turns null once deleteLater has run after a disconnect, which readFrom and
        // the delayed send both check.
        auto c = std::make_shared<Connection>();
        c->socket = socket;
        connect(socket, &QTcpSocket::readyRead, this, [this, c]() { readFrom(c); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void HostileServer::readFrom(const std::shared_ptr<Connection>& c) {
    if (!c->socket)
        return;
    c->buffer += c->socket->readAll();
    for (;;) {
        // Headers end at the first blank line; until it arrives the bytes stay buffered for the
        // next readyRead.
        const qsizetype end = c->buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        HttpRequest r;
        const QList<QByteArray> lines = c->buffer.left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        r.method = first.value(0);
        r.target = first.value(1);
        // Lines were split on '\n', so trimming drops the '\r'; a repeated header name keeps its
        // last value.
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                r.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                 lines[i].mid(colon + 1).trimmed());
        }
        // A missing or non-numeric Content-Length reads as 0. With headers ending at 100 and
        // length 5, the request is complete only once the buffer holds 109 bytes.
        const qsizetype length = r.header("Content-Length").toLongLong();
        if (c->buffer.size() < end + 4 + length)
            return;
        r.body = c->buffer.mid(end + 4, length);
        // Dropping the consumed bytes lets the loop parse a further request already in the buffer.
        c->buffer.remove(0, end + 4 + length);
        answer(c, r);
    }
}

bool HostileServer::authorized(const HttpRequest& r) const {
    if (digestUser_.isEmpty())
        return true;
    const QByteArray header = r.header("Authorization");
    if (!header.startsWith("Digest "))
        return false;
    const auto p = digestParams(header);
    // Response = MD5(HA1:nonce:nc:cnonce:qop:HA2), with HA1 over user:realm:password and HA2 over
    // method and the client's uri parameter, not the request target.
    const QByteArray ha1 = md5(digestUser_ + ':' + kRealm + ':' + digestPassword_);
    const QByteArray ha2 = md5(r.method + ':' + p.value("uri"));
    const QByteArray expected = md5(ha1 + ':' + p.value("nonce") + ':' + p.value("nc") + ':' +
                                    p.value("cnonce") + ':' + p.value("qop") + ':' + ha2);
    return p.value("username") == digestUser_ && p.value("nonce") == kNonce &&
           p.value("response") == expected;
}

void HostileServer::answer(const std::shared_ptr<Connection>& c, const HttpRequest& request) {
    requests_.append(request);
    const QString what = QString::fromLatin1(request.method + ' ' + request.target);
    events_.append(QStringLiteral("> ") + what);
    // Counted up here and down in send, so two requests with a 500 ms delay that arrive together
    // leave maxOpen_ at 2.
    ++open_;
    maxOpen_ = std::max(maxOpen_, open_);

    HttpAnswer a;
    // A fixed scheme comes before Digest and the handler; the handler is not called, but the
    // request is still recorded.
    if (!scheme_.isEmpty()) {
        a.status = 401;
        a.with("WWW-Authenticate", scheme_);
    } else if (!authorized(request)) {
        a.status = 401;
        a.with("WWW-Authenticate", "Digest realm=\"" + kRealm + "\", nonce=\"" + kNonce +
                                       "\", qop=\"auth\", algorithm=MD5");
    } else {
        a = handler_(request);
    }
    // The answer is captured by value so the send can run later from a timer; open_ and the "<"
    // event change even when nothing is written.
    auto send = [this, c, a, what]() {
        --open_;
        events_.append(QStringLiteral("< ") + what);
        if (!c->socket || a.mode == HttpAnswer::Mode::Silent)
            return;
        QByteArray head =
            "HTTP/1.1 " + QByteArray::number(a.status) + ' ' + reason(a.status) + "\r\n";
        for (const auto& [name, value] : a.headers)
            head += name + ": " + value + "\r\n";
        if (a.mode == HttpAnswer::Mode::Endless) {
            head += "Transfer-Encoding: chunked\r\n\r\n";
            c->socket->write(head);
            const QByteArray piece(64 * 1024, 'x');
            // The chunk size is written in hex, so 65536 bytes become "10000".
            const QByteArray chunk = QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
            auto* timer = new QTimer(c->socket);
            connect(timer, &QTimer::timeout, c->socket, [c, chunk]() {
                // Writes only while fewer than four chunks are queued, keeping memory bounded for
                // a slow reader; a 0 ms timer fires on each pass of the event loop.
                if (c->socket && c->socket->bytesToWrite() < 4 * chunk.size())
                    c->socket->write(chunk);
            });
            timer->start(0);
            return;
        }
        // An explicit contentLength can announce more or fewer bytes than the body holds.
        head += "Content-Length: " +
                QByteArray::number(a.contentLength >= 0 ? a.contentLength : a.body.size()) +
                "\r\n\r\n";
        if (a.mode == HttpAnswer::Mode::Trickle) {
            c->socket->write(head);
            auto* timer = new QTimer(c->socket);
            // The position lives in a shared_ptr so the copied lambda can advance it from tick to
            // tick.
            auto at = std::make_shared<qsizetype>(0);
            connect(timer, &QTimer::timeout, c->socket, [c, a, at, timer]() {
                if (!c->socket || *at >= a.body.size()) {
                    timer->stop();
                    return;
                }
                c->socket->write(a.body.mid((*at)++, 1));
            });
            timer->start(a.trickleMs);
            return;
        }
        c->socket->write(head + a.body);
        if (a.closeAfter)
            c->socket->disconnectFromHost();
    };
    // While the delay runs, the request already counts as open.
    if (a.delayMs > 0)
        QTimer::singleShot(a.delayMs, this, send);
    else
        send();
}

QByteArray HostileServer::listing(const QList<std::tuple<QString, QString, QByteArray>>& rows) {
    QByteArray out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<d:multistatus xmlns:d=\"DAV:\" "
                     "xmlns:c=\"urn:ietf:params:xml:ns:caldav\">";
    for (const auto& [href, etag, data] : rows) {
        // Hrefs, etags and calendar data are HTML-escaped so text with & or < keeps the XML well
        // formed; rows with an empty etag get no getetag, and each row reports 200.
        out += "<d:response><d:href>" + href.toHtmlEscaped().toUtf8() +
               "</d:href><d:propstat><d:prop>";
        if (!etag.isEmpty())
            out += "<d:getetag>" + etag.toHtmlEscaped().toUtf8() + "</d:getetag>";
        out += "<c:calendar-data>" + QString::fromUtf8(data).toHtmlEscaped().toUtf8() +
               "</c:calendar-data></d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat>"
               "</d:response>";
    }
    return out + "</d:multistatus>";
}

QByteArray HostileServer::ownEvent(const QString& date, const QString& summary,
                                   const QByteArray& extra) {
    const DayEntry row{date, summary, QStringLiteral("00:00 - 24:00"), {}};
    // The export year comes from the date itself; when eventText yields nothing the result is
    // empty.
    const auto text = ical::eventText(row, ical::ExportOptions{parseDate(date).year(), {}, {}, {}});
    QByteArray out = text ? *text : QByteArray();
    // Extra text goes in verbatim before END:VCALENDAR, so it must carry its own line ends.
    if (!extra.isEmpty())
        out.replace("END:VCALENDAR", QByteArray(extra + "END:VCALENDAR"));
    return out;
}

} // namespace mv::testsupport

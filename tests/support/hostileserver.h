#pragma once

// A small HTTP server the test controls, for answers no real calendar server gives: hrefs
// outside the calendar, oversized, endless or trickling bodies, throttling, Digest logins.
// It runs in the test's thread; the client's event loop serves it.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTcpServer>
#include <functional>
#include <memory>
#include <tuple>

class QTcpSocket;

namespace mv::testsupport {

struct HttpRequest {
    QByteArray method;
    QByteArray target;                     // as sent: path and query, percent-encoding kept
    QHash<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
    QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
};

struct HttpAnswer {
    enum class Mode {
        Whole,   // status, headers and body at once
        Trickle, // the body one byte per trickleMs
        Endless, // a chunked body that never ends
        Silent,  // no answer at all
    };
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    Mode mode = Mode::Whole;
    int trickleMs = 200;
    int delayMs = 0;           // before the answer starts
    qint64 contentLength = -1; // announced length when it differs from the body's
    bool closeAfter = false;   // the connection closed once the body is sent
    HttpAnswer& with(const QByteArray& name, const QByteArray& value) {
        headers.append(QPair<QByteArray, QByteArray>(name, value));
        return *this;
    }
};

class HostileServer : public QObject {
public:
    using Handler = std::function<HttpAnswer(const HttpRequest&)>;

    explicit HostileServer(Handler handler);
    ~HostileServer() override;

    bool listen();
    quint16 port() const;
    QString url(const QString& path = QStringLiteral("/")) const;

    void setHandler(Handler handler) { handler_ = std::move(handler); }
    // Every request received, in order.
    const QList<HttpRequest>& requests() const { return requests_; }
    void clearRequests() { requests_.clear(); }
    // Requests received but not yet answered, at most, since the last clear.
    int maxOpen() const { return maxOpen_; }
    // "> METHOD target" at arrival, "< METHOD target" when the answer is sent, in order.
    const QList<QString>& events() const { return events_; }
    void clearEvents() {
        events_.clear();
        maxOpen_ = 0;
    }

    // Digest (RFC 7616, MD5, qop=auth) for this user and password; the handler sees only
    // requests that carry a valid answer. Empty user: no login asked.
    void requireDigest(const QByteArray& user, const QByteArray& password);
    // 401 with this WWW-Authenticate header for every request.
    void requireScheme(const QByteArray& challenge) { scheme_ = challenge; }

    // A multistatus listing of (href, etag, calendar-data) rows.
    static QByteArray listing(const QList<std::tuple<QString, QString, QByteArray>>& rows);
    // A VCALENDAR with one event as this program writes it, for date yyyymmdd and summary.
    static QByteArray ownEvent(const QString& date, const QString& summary,
                               const QByteArray& extra = {});

private:
    struct Connection;
    void accept();
    void readFrom(const std::shared_ptr<Connection>& c);
    void answer(const std::shared_ptr<Connection>& c, const HttpRequest& request);
    bool authorized(const HttpRequest& request) const;

    Handler handler_;
    QTcpServer server_;
    QList<HttpRequest> requests_;
    QList<QString> events_;
    int open_ = 0;
    int maxOpen_ = 0;
    QByteArray digestUser_;
    QByteArray digestPassword_;
    QByteArray scheme_;
};

} // namespace mv::testsupport

#pragma once

#include "core/caldav/davmessages.h"
#include "core/caldav/inflightgauge.h"
#include "core/ui/language.h"
#include "core/ui/result.h"

#include <QByteArray>
#include <QList>
#include <QSslConfiguration>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>

class QNetworkAccessManager;

namespace mv::caldav {

struct Connection {
    QString url;
    QString user;
    QString password;
    QString caFile;                       // PEM file of a private CA; empty: the system's CAs
    int timeoutMs = 30000;                // per request, without progress
    int deadlineMs = 300000;              // per request, whole answer, waits not counted
    int maxRetryWaitSecs = 120;           // a longer Retry-After is not waited for
    int retryPauseMs = 2000;              // before the one repeat after a server error
    qint64 listingLimit = 0;              // bytes of a listing; 0: kListingLimit
    Language language = Language::German; // of the messages
    // Changes keep fewer than the bound under way where the server answers them more
    // slowly the more it is given (InFlightGauge); false: always the bound.
    bool adaptInFlight = true;
};

// Credentials travel only over https, or http to a loopback address.
Result<QUrl> checkedServerUrl(const QString& text, Language language);

// True when both name the same scheme, host and port.
bool sameOrigin(const QUrl& a, const QUrl& b);

struct Request {
    QByteArray verb; // GET, PUT, DELETE, PROPFIND, REPORT
    QUrl url;
    QByteArray body;
    QByteArray contentType;
    int depth = -1;           // Depth header when >= 0
    QByteArray ifMatch;       // If-Match with this ETag
    bool ifNoneMatch = false; // If-None-Match: *
    // The body of a 207 answer goes here piece by piece instead of into Response::body;
    // false stops the transfer (the answer then fails with the sink's problem).
    std::function<bool(const QByteArray& piece)> sink;
    std::function<QString()> sinkProblem;
    qint64 maxBody = 0; // bytes after decompression; 0: kAnswerLimit
    bool listing = false;
};

struct Response {
    int status = 0; // HTTP status; inside a 207 to a change the first failed one; 0 when none
    QByteArray body;
    QByteArray etag;
    QUrl url;      // after redirects
    QString error; // transport failure, cut-off answer or refused redirect, in words
    bool timedOut = false;
    bool innerStatus = false; // status comes from within a 207 answer
    QString precondition;     // the DAV:error element a refusal names (no-uid-conflict, ...)
    QString authProblem;      // a 401 whose login scheme this program cannot speak
    bool success() const { return error.isEmpty() && status >= 200 && status < 300; }
    bool unauthorized() const { return status == 401; }
    // "HTTP 403", the transport error, or the timeout, for a processing row and a log.
    QString describe(Language language) const;
    // The refused login in words: the scheme that cannot be spoken, or wrong credentials.
    QString refusal(Language language) const;
};

// One QNetworkAccessManager; requests run while a local event loop turns, so the window
// stays responsive and several requests are in flight (up to Qt's per-host limit).
// Logins: Basic sent unasked until the server challenges; then Basic or Digest as it asks.
class Client {
public:
    static Result<std::unique_ptr<Client>> create(const Connection& connection);
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    const QUrl& serverUrl() const { return base_; }
    QUrl resolve(const QString& href) const;
    Language language() const { return language_; }
    qint64 listingLimit() const { return listingLimit_; }

    Response send(const Request& request);
    // Sends every request, keeping up to maxInFlight under way, and calls done for each as
    // it finishes (in finishing order). done returning false stops sending more; those
    // already under way still finish and are told to done. Changes (PUT, DELETE; a list
    // holds one kind) keep as many under way as the gauge finds the server serves best.
    void sendAll(const QList<Request>& requests, int maxInFlight,
                 const std::function<bool(qsizetype index, const Response&)>& done);

    // Lines for the run log: waits, repeats, passed-over objects; taken once. A note about
    // a request can be taken by the collection its URL lies in.
    void note(const QString& line, const QUrl& about = QUrl()) { notes_.append({about, line}); }
    QStringList takeNotes();
    QStringList takeNotes(const QUrl& collection);

    int requestsSent() const { return sent_; }
    int maxInFlightSeen() const { return maxInFlightSeen_; }

private:
    Client() = default;
    void issue(const Request& request, int hops, int attempt,
               std::function<void(const Response&)> finished);
    void later(int ms, std::function<void()> what);

    std::unique_ptr<QNetworkAccessManager> nam_;
    QUrl base_;
    QString user_;
    QString password_;
    QByteArray basic_;
    bool preemptiveBasic_ = true;
    QSslConfiguration ssl_;
    int timeoutMs_ = 30000;
    int deadlineMs_ = 300000;
    int maxRetryWaitSecs_ = 120;
    int retryPauseMs_ = 2000;
    qint64 listingLimit_ = 0;
    Language language_ = Language::German;
    QList<QPair<QUrl, QString>> notes_;
    int sent_ = 0;
    int inFlight_ = 0;
    int maxInFlightSeen_ = 0;
    bool adaptInFlight_ = true;
    InFlightGauge gauge_;
};

} // namespace mv::caldav

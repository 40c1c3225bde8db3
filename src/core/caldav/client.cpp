/*
 * Sends CalDAV and WebDAV requests over one QNetworkAccessManager and turns each reply into a
 * Response with a status, a body and an error in words. Client::create checks the server URL,
 * loads an optional CA file and connects Qt's authentication callback. issue sends one request and
 * counts its bytes against a limit under a whole-answer deadline. It also follows same-origin
 * redirects and repeats after 429 and 5xx answers by scheduling itself again through later.
 * sendAll keeps a bounded number of issue calls under way inside a local QEventLoop and returns
 * once none runs. Notes about waits gather in notes_ until takeNotes hands them out.
 */
#include "core/caldav/client.h"

#include "core/caldav/davmessages.h"
#include "core/caldav/davxml.h"
#include "core/ui/messages.h"

#include <QAuthenticator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QTimer>
#include <algorithm>

namespace mv::caldav {

namespace {

// Only the name localhost (any case) or a loopback IP literal counts; a host name is never looked
// up, since QHostAddress of a non-literal is null and gives false.
bool isLoopback(const QString& host) {
    if (host.compare(u"localhost", Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

int portOf(const QUrl& url) {
    return url.port(url.scheme() == u"https" ? 443 : 80);
}

// Redirect hops issue follows for one request before it answers with an error instead.
constexpr int kMaxRedirects = 5;
// Waits asked by Retry-After, per request.
constexpr int kMaxWaits = 3;

// Seconds of a Retry-After header: a number or an HTTP date; -1 when there is none.
int retryAfterSecs(const QByteArray& header) {
    const QByteArray text = header.trimmed();
    if (text.isEmpty())
        return -1;
    bool ok = false;
    const qlonglong secs = text.toLongLong(&ok);
    if (ok)
        return secs < 0 ? -1 : int(std::min<qlonglong>(secs, 1 << 30));
    const QDateTime when = QDateTime::fromString(QString::fromLatin1(text), Qt::RFC2822Date);
    if (!when.isValid())
        return -1;
    // A date already past clamps to 0, meaning repeat at once; an unparsable date gives -1.
    return int(std::clamp<qint64>(QDateTime::currentDateTimeUtc().secsTo(when), 0, 1 << 30));
}

// The schemes a WWW-Authenticate header offers ("Basic realm=..., Bearer").
QStringList authSchemes(const QByteArray& header) {
    // Each comma part gives its first word unless that word is a parameter: for 'Digest realm="x",
    // nonce="y", Basic' the result is Digest and Basic.
    QStringList out;
    const QList<QByteArray> parts = header.split(',');
    for (const QByteArray& part : parts) {
        const QByteArray first = part.trimmed().split(' ').value(0);
        if (!first.isEmpty() && !first.contains('=') && !first.contains('"'))
            out.append(QString::fromLatin1(first));
    }
    return out;
}

// True when any offered scheme is Basic or Digest, compared case-insensitively.
bool speaks(const QStringList& schemes) {
    return std::any_of(schemes.begin(), schemes.end(), [](const QString& s) {
        return s.compare(u"Basic", Qt::CaseInsensitive) == 0 ||
               s.compare(u"Digest", Qt::CaseInsensitive) == 0;
    });
}

// PUT and DELETE are the verbs whose 207 answers are checked part by part and whose concurrency
// the gauge may narrow.
bool isChange(const QByteArray& verb) {
    return verb == "PUT" || verb == "DELETE";
}

// Transport failures that can follow a status line; the codes Qt derives from the status
// itself (400, 407, ...) are not among them.
bool brokeOff(QNetworkReply::NetworkError error) {
    switch (error) {
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProtocolFailure:
        return true;
    default:
        return false;
    }
}

// The body length the server announced, where the bytes read can be held against it: not
// for a compressed body (counted after decompression) and not for answers without a body.
qint64 announcedLength(const QNetworkReply& reply, const QByteArray& encoding) {
    // A -1 makes the received < announced test in issue false, so no short-body error can arise.
    if (!encoding.isEmpty() && encoding.compare("identity", Qt::CaseInsensitive) != 0)
        return -1;
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // These answers may name a Content-Length although no body bytes follow.
    if (status == 204 || status == 304 || reply.operation() == QNetworkAccessManager::HeadOperation)
        return -1;
    bool ok = false;
    // A missing or malformed header also yields -1.
    const qint64 n = reply.rawHeader("Content-Length").trimmed().toLongLong(&ok);
    return ok ? n : -1;
}

QString megabytes(qint64 bytes) {
    // Integer division: 1.5 MiB reads as 1, and a limit below 1 MiB shows as 0.
    return QString::number(bytes / (1024 * 1024));
}

} // namespace

// StrictMode refuses malformed text, and a URL without a host fails too; each failure is the
// localized message followed by the input as typed.
Result<QUrl> checkedServerUrl(const QString& text, Language language) {
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (text.trimmed().isEmpty() || !url.isValid() || url.host().isEmpty())
        return fail(MessageTable::in(language, Msg::CalDavInvalidUrl) + text);
    // Scheme case is ignored; plain http passes only for a loopback host, and any other scheme
    // fails.
    const QString scheme = url.scheme().toLower();
    if (scheme == u"https")
        return url;
    if (scheme == u"http") {
        if (isLoopback(url.host()))
            return url;
        return fail(MessageTable::in(language, Msg::CalDavPlainHttp) + text);
    }
    return fail(MessageTable::in(language, Msg::CalDavSchemeRefused) + text);
}

bool sameOrigin(const QUrl& a, const QUrl& b) {
    // Host case is ignored, and ports compare after portOf fills in defaults.
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && portOf(a) == portOf(b);
}

QString Response::describe(Language language) const {
    // Order of precedence: a bare timeout, then the error text, then the login problem, and only
    // then the status with a localized reason.
    if (timedOut && error.isEmpty())
        return MessageTable::in(language, Msg::CalDavTimeout);
    if (!error.isEmpty())
        return error;
    if (!authProblem.isEmpty())
        return authProblem;
    QString reason;
    switch (status) {
    case 401:
        reason = MessageTable::in(language, Msg::CalDavHttp401);
        break;
    case 403:
        reason = MessageTable::in(language, Msg::CalDavHttp403);
        break;
    case 404:
        reason = MessageTable::in(language, Msg::CalDavHttp404);
        break;
    case 409:
        reason = MessageTable::in(language, Msg::CalDavHttp409);
        break;
    case 412:
        reason = MessageTable::in(language, Msg::CalDavHttp412);
        break;
    default:
        if (status >= 500)
            reason = MessageTable::in(language, Msg::CalDavHttp5xx);
        break;
    }
    if (!precondition.isEmpty())
        reason = davText(language, DavMsg::Precondition).arg(precondition);
    QString text = QStringLiteral("HTTP ") + QString::number(status);
    if (!reason.isEmpty())
        text += QStringLiteral(" (") + reason + u')';
    // innerStatus marks status as taken from one part of a multistatus, so the outer 207 is not
    // what the text shows.
    if (innerStatus)
        text += QStringLiteral(", ") + davText(language, DavMsg::InnerStatus).arg(status);
    return text;
}

QString Response::refusal(Language language) const {
    if (!authProblem.isEmpty())
        return authProblem;
    return MessageTable::in(language, Msg::CalDavLoginRefused);
}

Result<std::unique_ptr<Client>> Client::create(const Connection& c) {
    // No network object exists until the URL, the CA file and its certificates have all passed;
    // the CA certificates are added to the default set rather than replacing it.
    auto url = checkedServerUrl(c.url, c.language);
    if (!url)
        return url.failure();
    std::unique_ptr<Client> client(new Client);
    client->base_ = *url;
    client->language_ = c.language;
    client->timeoutMs_ = c.timeoutMs;
    client->deadlineMs_ = c.deadlineMs;
    client->adaptInFlight_ = c.adaptInFlight;
    client->maxRetryWaitSecs_ = c.maxRetryWaitSecs;
    client->retryPauseMs_ = c.retryPauseMs;
    // A listing limit of zero or less falls back to kListingLimit.
    client->listingLimit_ = c.listingLimit > 0 ? c.listingLimit : kListingLimit;
    client->ssl_ = QSslConfiguration::defaultConfiguration();
    client->ssl_.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!c.caFile.trimmed().isEmpty()) {
        QFile file(c.caFile.trimmed());
        if (!file.open(QIODevice::ReadOnly))
            return fail(MessageTable::in(c.language, Msg::CalDavCaUnreadable) + c.caFile);
        // fromData reads PEM by default, so a file holding no PEM certificate yields none and
        // fails.
        const QList<QSslCertificate> certs = QSslCertificate::fromData(file.readAll());
        if (certs.isEmpty())
            return fail(MessageTable::in(c.language, Msg::CalDavCaNoCertificate) + c.caFile);
        client->ssl_.addCaCertificates(certs);
    }
    client->user_ = c.user;
    client->password_ = c.password;
    // The Basic header is built once from base64 of UTF-8 "user:password" and is sent by issue
    // while preemptiveBasic_ holds.
    client->basic_ = "Basic " + (c.user + u':' + c.password).toUtf8().toBase64();
    client->nam_ = std::make_unique<QNetworkAccessManager>();
    // Qt answers the server's challenge (Basic or Digest) with these; a second challenge to
    // the same request means they were refused.
    QObject::connect(client->nam_.get(), &QNetworkAccessManager::authenticationRequired,
                     client->nam_.get(),
                     [raw = client.get()](QNetworkReply* reply, QAuthenticator* auth) {
                         // A second challenge on the same reply is left without credentials, so
                         // the reply ends with the server's 401 instead of asking again.
                         if (reply->property("mvAsked").toBool())
                             return;
                         reply->setProperty("mvAsked", true);
                         // The server wants another scheme, or refused the Basic login:
                         // from now on Qt answers its challenges alone.
                         raw->preemptiveBasic_ = false;
                         auth->setUser(raw->user_);
                         auth->setPassword(raw->password_);
                     });
    return client;
}

Client::~Client() = default;

QUrl Client::resolve(const QString& href) const {
    // TolerantMode accepts hrefs with unescaped characters; a relative href resolves against the
    // server URL, and an absolute one replaces it.
    return base_.resolved(QUrl(href, QUrl::TolerantMode));
}

QStringList Client::takeNotes() {
    // Notes come out in the order they were added and the list is emptied, so each note is handed
    // out once.
    QStringList out;
    for (const auto& n : std::as_const(notes_))
        out.append(n.second);
    notes_.clear();
    return out;
}

QStringList Client::takeNotes(const QUrl& collection) {
    // Both the collection path and each note path get a trailing slash before the prefix test: for
    // /cal/a, notes on /cal/a and /cal/a/x.ics match, but /cal/ab does not.
    QString base = collection.path(QUrl::FullyEncoded);
    if (!base.endsWith(u'/'))
        base += u'/';
    QStringList out;
    // i advances only when nothing was taken, because takeAt moves the next note into slot i.
    for (qsizetype i = 0; i < notes_.size();) {
        const QUrl& about = notes_[i].first;
        // Notes without a URL are never taken here; they wait for the unfiltered takeNotes.
        if (!about.isEmpty() && sameOrigin(about, collection) &&
            QString(about.path(QUrl::FullyEncoded) + u'/').startsWith(base)) {
            out.append(notes_.takeAt(i).second);
        } else {
            ++i;
        }
    }
    return out;
}

void Client::later(int ms, std::function<void()> what) {
    // The timer's context is nam_, so a pending callback is dropped if the manager is destroyed
    // with the client.
    QTimer::singleShot(ms, nam_.get(), std::move(what));
}

namespace {

// What one transfer gathered while it ran.
struct Transfer {
    // Counts every byte read, including those handed to a sink, so the limit applies to streamed
    // answers too.
    qint64 received = 0;
    // Each flag records why the reply was aborted; once one is set, readyRead reads no more and
    // finished takes no rest.
    bool tooLarge = false;
    bool deadline = false;
    bool sinkStopped = false;
    QByteArray body;
};

} // namespace

// hops counts redirects followed and attempt the repeats so far; on a redirect or repeat, finished
// is passed to the new request instead of being called.
void Client::issue(const Request& request, int hops, int attempt,
                   std::function<void(const Response&)> finished) {
    // A server may name hrefs on other hosts; the credentials never go there.
    if (!sameOrigin(base_, request.url)) {
        Response r;
        r.url = request.url;
        r.error = MessageTable::in(language_, Msg::CalDavOtherServer) + request.url.toString();
        // The refusal is queued so that finished never runs inside issue, just as with a real
        // reply.
        QMetaObject::invokeMethod(
            nam_.get(), [r, finished = std::move(finished)]() { finished(r); },
            Qt::QueuedConnection);
        return;
    }
    QNetworkRequest nr(request.url);
    // Redirects are taken by hand below, so each target is checked for origin and hop count before
    // the credentials follow it.
    nr.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                    QNetworkRequest::ManualRedirectPolicy);
    // This ends a transfer that makes no progress; the whole-answer limit is the separate deadline
    // timer below.
    nr.setTransferTimeout(timeoutMs_);
    // The limits below count the decompressed bytes; Qt's own check would end a compression
    // bomb without saying so.
    nr.setDecompressedSafetyCheckThreshold(-1);
    nr.setRawHeader("User-Agent", "Marvolingen");
    // Basic goes along unasked, saving a refused round trip per connection.
    if (preemptiveBasic_)
        nr.setRawHeader("Authorization", basic_);
    // -1 leaves Depth out; 0 and 1 are sent as numbers.
    if (request.depth >= 0)
        nr.setRawHeader("Depth", QByteArray::number(request.depth));
    if (!request.ifMatch.isEmpty())
        nr.setRawHeader("If-Match", request.ifMatch);
    if (request.ifNoneMatch)
        nr.setRawHeader("If-None-Match", "*");
    if (!request.contentType.isEmpty())
        nr.setHeader(QNetworkRequest::ContentTypeHeader, request.contentType);
    // Only https requests get the configuration with the extra CA certificates.
    if (request.url.scheme() == u"https")
        nr.setSslConfiguration(ssl_);

    QNetworkReply* reply = nam_->sendCustomRequest(nr, request.verb, request.body);
    // sent_ counts each network send, redirects and repeats included; inFlight_ drops again in the
    // finished handler.
    ++sent_;
    ++inFlight_;
    maxInFlightSeen_ = std::max(maxInFlightSeen_, inFlight_);
    auto transfer = std::make_shared<Transfer>();
    // A maxBody of zero or less falls back to kAnswerLimit.
    const qint64 limit = request.maxBody > 0 ? request.maxBody : kAnswerLimit;

    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, transfer, request, limit]() {
        if (transfer->tooLarge || transfer->sinkStopped || transfer->deadline)
            return;
        const QByteArray piece = reply->readAll();
        transfer->received += piece.size();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Only a 207 goes to the sink; any other answer to the same request stays in body, where
        // it can still be searched for a precondition.
        const bool toSink = request.sink && status == 207;
        // The limit is tested before the piece is stored, so the piece that crosses it is dropped:
        // with limit 10 and two pieces of 6, received becomes 12 and body keeps 6 bytes.
        if (transfer->received > limit) {
            transfer->tooLarge = true;
            reply->abort();
            return;
        }
        if (!toSink) {
            transfer->body += piece;
        } else if (!request.sink(piece)) {
            transfer->sinkStopped = true;
            reply->abort();
        }
    });
    // Parented to the reply, so it is deleted with it; it fires regardless of progress, unlike the
    // transfer timeout.
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, reply, [reply, transfer]() {
        transfer->deadline = true;
        reply->abort();
    });
    deadline->start(deadlineMs_);

    QObject::connect(
        reply, &QNetworkReply::finished, nam_.get(),
        [this, reply, request, hops, attempt, transfer, limit,
         finished = std::move(finished)]() mutable {
            // Decremented before any early return, since a redirect or repeat issues a new request
            // that counts itself anew.
            --inFlight_;
            // deleteLater because the reply is still inside its own signal.
            reply->deleteLater();
            Response r;
            r.url = request.url;
            r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            // Leftover bytes are read only if no abort flag is set; here the limit is tested after
            // storing, so the overflowing bytes stay in body while the answer is marked too large.
            if (reply->isOpen() && !transfer->tooLarge && !transfer->sinkStopped &&
                !transfer->deadline) {
                const QByteArray rest = reply->readAll();
                transfer->received += rest.size();
                if (request.sink && r.status == 207) {
                    if (!request.sink(rest))
                        transfer->sinkStopped = true;
                } else {
                    transfer->body += rest;
                }
                if (transfer->received > limit)
                    transfer->tooLarge = true;
            }
            r.body = std::move(transfer->body);
            r.etag = reply->rawHeader("ETag");
            const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed();
            const auto error = reply->error();
            // Causes are checked in a fixed order (deadline, size, sink, decompression, transport,
            // short body), and only the first that applies sets the error.
            if (transfer->deadline) {
                r.timedOut = true;
                r.error = davText(language_, DavMsg::Deadline).arg(deadlineMs_ / 1000);
            } else if (transfer->tooLarge) {
                // A limit crossed under a compression encoding is named a compression bomb, since
                // the count is of decompressed bytes.
                if (!encoding.isEmpty() && encoding.compare("identity", Qt::CaseInsensitive) != 0)
                    r.error = davText(language_, DavMsg::DecompressionBomb)
                                  .arg(QString::fromLatin1(encoding));
                else
                    r.error = davText(language_,
                                      request.listing ? DavMsg::ListingTooLarge : DavMsg::TooLarge)
                                  .arg(megabytes(limit));
            } else if (transfer->sinkStopped) {
                r.error = davText(language_, DavMsg::BadXml)
                              .arg(request.sinkProblem ? request.sinkProblem() : QString());
                if (!encoding.isEmpty())
                    r.error += QStringLiteral(" (Content-Encoding ") +
                               QString::fromLatin1(encoding) + u')';
            } else if (!encoding.isEmpty() && error == QNetworkReply::UnknownContentError &&
                       (r.status < 400 || reply->errorString().contains(u"ecompress"))) {
                // For 4xx and 5xx, UnknownContentError can also arise from the status itself, so
                // there the error text must mention decompression before it is blamed.
                r.error = davText(language_, DavMsg::Decompression)
                              .arg(QString::fromLatin1(encoding), reply->errorString());
            } else if (error != QNetworkReply::NoError && (r.status == 0 || brokeOff(error))) {
                // The deadline, size and sink aborts were handled above, so a cancel or timeout
                // reaching here is reported as a timeout.
                r.timedOut = error == QNetworkReply::OperationCanceledError ||
                             error == QNetworkReply::TimeoutError;
                r.error = r.timedOut ? MessageTable::in(language_, Msg::CalDavTimeout)
                                     : reply->errorString();
                // A status whose answer did not arrive whole is no verdict to rely on.
                if (r.status != 0)
                    r.error = davText(language_, DavMsg::BrokeOff).arg(r.status).arg(r.error);
            } else if (const qint64 announced = announcedLength(*reply, encoding);
                       r.status != 0 && transfer->received < announced) {
                // Qt may end a body the server cut short as if it were whole.
                r.error = davText(language_, DavMsg::BrokeOff)
                              .arg(r.status)
                              .arg(davText(language_, DavMsg::ShortBody)
                                       .arg(transfer->received)
                                       .arg(announced));
            }
            // Every 3xx except 304 is treated as a redirect; a 3xx without a target resolves to
            // the same URL and is reissued until the hop limit ends it.
            if (r.error.isEmpty() && r.status >= 300 && r.status < 400 && r.status != 304) {
                const QUrl target = request.url.resolved(
                    reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl());
                if (!sameOrigin(base_, target)) {
                    r.error = MessageTable::in(language_, Msg::CalDavRedirectOtherServer) +
                              target.toString();
                } else if (hops >= kMaxRedirects) {
                    r.error = MessageTable::in(language_, Msg::CalDavTooManyRedirects);
                } else {
                    // Verb, body and headers carry over, and so does attempt, keeping repeats
                    // bounded across hops; Response::url ends as the last target.
                    Request next = request;
                    next.url = target;
                    issue(next, hops + 1, attempt, std::move(finished));
                    return;
                }
            }
            // A 401 gets authProblem only when every offered scheme is foreign; an empty header or
            // one offering Basic or Digest leaves refusal to report wrong credentials.
            if (r.error.isEmpty() && r.status == 401) {
                const QStringList schemes = authSchemes(reply->rawHeader("WWW-Authenticate"));
                if (!schemes.isEmpty() && !speaks(schemes))
                    r.authProblem = davText(language_, DavMsg::AuthScheme)
                                        .arg(schemes.join(QStringLiteral(", ")));
            }
            // Only error answers are searched for a DAV:error precondition.
            if (r.error.isEmpty() && r.status >= 400)
                r.precondition = conditionOf(r.body);
            // A change answered with a multistatus succeeded only where every part did.
            if (r.error.isEmpty() && r.status == 207 && isChange(request.verb)) {
                // The first part that is not 2xx replaces the status: parts 201 and 412 give
                // status 412 with innerStatus set, so success() is false.
                const auto statuses = multistatusStatuses(r.body);
                if (!statuses) {
                    r.error = davText(language_, DavMsg::BadXml).arg(statuses.error());
                } else {
                    for (int inner : *statuses) {
                        if (inner / 100 != 2) {
                            r.status = inner;
                            r.innerStatus = true;
                            break;
                        }
                    }
                }
            }
            // The server is busy or failed: wait as it asks (bounded), or once after a pause.
            if (r.error.isEmpty() &&
                (r.status == 429 || (r.status >= 500 && r.status <= 504 && r.status != 501))) {
                // Retry-After is read only on 429 and 503; 500, 502 and 504 never use it.
                const int asked = (r.status == 429 || r.status == 503)
                                      ? retryAfterSecs(reply->rawHeader("Retry-After"))
                                      : -1;
                const QString where = request.url.toString();
                // Each wait raises attempt, so after three the answer is passed up; a wait longer
                // than maxRetryWaitSecs_ is noted and not waited for.
                if (asked >= 0 && attempt < kMaxWaits) {
                    if (asked <= maxRetryWaitSecs_) {
                        note(davText(language_, DavMsg::WaitRetryAfter)
                                 .arg(asked)
                                 .arg(r.status)
                                 .arg(where),
                             request.url);
                        later(asked * 1000, [this, request, attempt, finished]() {
                            // The repeat starts again at zero redirect hops.
                            issue(request, 0, attempt + 1, finished);
                        });
                        return;
                    }
                    note(davText(language_, DavMsg::RetryAfterTooLong)
                             .arg(asked)
                             .arg(r.status)
                             .arg(where),
                         request.url);
                } else if (asked < 0 && r.status != 429 && attempt == 0) {
                    // A 5xx without a usable Retry-After is repeated once, and only on the first
                    // attempt; a 429 without one is passed up.
                    note(davText(language_, DavMsg::RetryAfterError)
                             .arg(QString::number(retryPauseMs_ / 1000.0))
                             .arg(r.status)
                             .arg(where),
                         request.url);
                    // attempt becomes kMaxWaits, so the repeat neither waits nor pauses again: a
                    // 503 without header, a pause, then a 503 with Retry-After 5 is passed up.
                    later(retryPauseMs_,
                          [this, request, finished]() { issue(request, 0, kMaxWaits, finished); });
                    return;
                }
            }
            finished(r);
        });
}

Response Client::send(const Request& request) {
    // Runs the single request through sendAll's event loop; the caller waits while events keep
    // turning, and the callback's return value does not matter for one request.
    Response out;
    sendAll({request}, 1, [&out](qsizetype, const Response& r) {
        out = r;
        return true;
    });
    return out;
}

void Client::sendAll(const QList<Request>& requests, int maxInFlight,
                     const std::function<bool(qsizetype, const Response&)>& done) {
    // The lambdas capture these locals by reference; exec returns only after every issued request
    // has reported.
    QEventLoop loop;
    qsizetype next = 0;
    int running = 0;
    bool stop = false;
    // The first request's verb stands for the whole list; the gauge is consulted only for PUT or
    // DELETE lists with adaptInFlight_ set.
    const QByteArray verb = requests.isEmpty() ? QByteArray() : requests.first().verb;
    const bool gauged = adaptInFlight_ && isChange(verb);
    auto limit = [&]() {
        // Without the gauge, a maxInFlight of zero or less still allows one request.
        return gauged ? gauge_.window(verb, maxInFlight) : std::max(1, maxInFlight);
    };
    std::function<void()> launch;
    launch = [&]() {
        // limit() is asked on each pass, so a window changed by a finished answer applies at the
        // next launch.
        while (!stop && running < limit() && next < requests.size()) {
            const qsizetype index = next++;
            ++running;
            QElapsedTimer clock;
            clock.start();
            // The clock is copied into the callback and measures from send to final answer,
            // redirects and repeat waits included.
            issue(requests[index], 0, 0, [&, index, clock](const Response& r) {
                --running;
                // Only answers with a status and no error feed the gauge, in milliseconds.
                if (gauged && r.error.isEmpty() && r.status > 0)
                    gauge_.answered(verb, double(clock.nsecsElapsed()) / 1e6, maxInFlight);
                // An answer after the stop still counts: the change may have been made.
                if (!done(index, r))
                    stop = true;
                // Each finish refills free slots before the quit test, so the loop ends only when
                // nothing runs and nothing more was started.
                launch();
                if (running == 0)
                    loop.quit();
            });
        }
    };
    launch();
    // An empty list issues nothing, and exec is skipped because nothing would ever call quit.
    if (running > 0)
        loop.exec();
}

} // namespace mv::caldav

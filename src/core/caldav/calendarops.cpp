/*
 * Reads, writes and deletes this program's events in CalDAV calendars through a Client. Each
 * operation first lists each calendar with listMarkedAll: a REPORT over a padded time window,
 * repeated without the window when the server rejects it. Each answer is parsed with readObject
 * and kept only when marked and inside the collection. writeOrPlan turns rows into one object per
 * UID, plans each calendar, then sends conditional PUTs and re-reads after a 412 or a missing
 * ETag; deleteFound does the same with DELETEs. A 401 sets an unauthorized flag that stops later
 * sends, and unsent requests report status 0.
 */
#include "core/caldav/calendarops.h"

#include "core/appointment/appointment.h"
#include "core/caldav/davmessages.h"
#include "core/caldav/davxml.h"
#include "core/caldav/eventcontent.h"
#include "core/calendar/dates.h"
#include "core/ical/icalendar.h"
#include "core/ical/icalptr.h"
#include "core/ui/messages.h"

#include <QHash>
#include <QSet>
#include <libical/ical.h>

#include <algorithm>
#include <memory>
#include <tuple>

namespace mv::caldav {

namespace {

// A day's objects start at most this far from the day in UTC, whatever their zone.
constexpr int kZoneSlackSecs = 15 * 3600;

// The iCalendar UTC basic form; 2024-01-01 00:00 UTC less kZoneSlackSecs gives "20231231T090000Z".
QString utcStamp(const QDateTime& t) {
    return t.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

// Latin-1 copies of the mark's property name and value, compared by carriesMark against each X-
// property of an event.
const QString kMarkName = QString::fromLatin1(kSenderProperty);
const QString kMarkValue = QString::fromLatin1(kSenderText);

// A failed response as an OpError: its status and its description in the client's language.
OpError errorOf(const Client& client, const Response& r) {
    return OpError{r.status, r.describe(client.language())};
}

// One object a listing accepted: its URL as memberUrl checked it, the ETag as listed (may be
// empty, which forces a read before any change) and what readObject found in it.
struct Found {
    QUrl url;
    QByteArray etag;
    ObjectInfo info;
};

// The trailing slash makes relative hrefs and objectUrl resolve inside the collection; "/cal/home"
// becomes "/cal/home/".
QUrl collectionUrl(const Client& client, const QString& calendarPath) {
    QUrl url = client.resolve(calendarPath);
    QString path = url.path();
    if (!path.endsWith(u'/'))
        url.setPath(path + u'/');
    return url;
}

// The path with percent-encoding undone and dot segments removed; empty when it climbs
// above the root.
std::optional<QString> normalisedPath(const QUrl& url) {
    // Decoding first means an encoded "%2e%2e" is treated as a dot segment too. The leading slash
    // yields an empty first segment, which stands for the root.
    const QString decoded =
        QString::fromUtf8(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toUtf8()));
    // Trace: "/a/./b/../c" splits into "", "a", ".", "b", "..", "c"; the "." is dropped and ".."
    // removes "b", giving "/a/c". A final "." or ".." appends an empty segment to keep the
    // trailing slash, so "/a/b/.." gives "/a/".
    QStringList out;
    const QStringList segments = decoded.split(u'/');
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const QString& seg = segments[i];
        if (seg == u".") {
            if (i == segments.size() - 1)
                out.append(QString());
        } else if (seg == u"..") {
            // Only the root's empty segment is left, so ".." would climb above it.
            if (out.size() <= 1)
                return std::nullopt;
            out.removeLast();
            if (i == segments.size() - 1)
                out.append(QString());
        } else {
            out.append(seg);
        }
    }
    return out.join(u'/');
}

} // namespace

std::optional<QUrl> memberUrl(const QUrl& collection, const QString& href) {
    const QUrl given(href.trimmed(), QUrl::TolerantMode);
    if (href.trimmed().isEmpty() || !given.isValid())
        return std::nullopt;
    const QUrl url = collection.resolved(given);
    // The resolved URL must be on the collection's origin by sameOrigin and carry no user info,
    // query or fragment.
    if (!sameOrigin(url, collection) || !url.userInfo().isEmpty() || url.hasQuery() ||
        url.hasFragment())
        return std::nullopt;
    auto base = normalisedPath(collection);
    const auto path = normalisedPath(url);
    if (!base || !path)
        return std::nullopt;
    // Without the slash, "/cal" would also prefix a sibling such as "/calendar/x.ics".
    if (!base->endsWith(u'/'))
        *base += u'/';
    if (!path->startsWith(*base))
        return std::nullopt;
    const QString name = path->mid(base->size());
    // The name is already decoded, so a remaining '%' means the href was encoded twice and is
    // refused.
    if (name.isEmpty() || name == u"." || name == u".." || name.contains(u'/') ||
        name.contains(u'\\') || name.contains(u'%'))
        return std::nullopt;
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control)
            return std::nullopt;
    }
    // The result is rebuilt from the collection's scheme and host with the normalised path, so
    // nothing else of the href survives.
    QUrl member = collection;
    member.setPath(*base + name, QUrl::DecodedMode);
    return member;
}

namespace {

// The objects of the calendar starting in [from, to) that are this program's. The server is
// asked for the time range alone, which it answers from its index; the mark and the UID rule
// are checked here, and only an href inside the collection counts.
struct Listing {
    // refused holds the response of a calendar whose listing failed; objects is then emptied.
    // notes collects marked objects that failed the rules and hrefs outside the collection.
    QList<Found> objects;
    std::optional<Response> refused;
    QStringList notes;
};

// The listings of several calendars, up to maxInFlight under way at once.
QList<Listing> listMarkedAll(Client& client, const QStringList& calendarPaths, const QDate& from,
                             const QDate& to, int maxInFlight) {
    // The window is widened by 15 hours on each side so that no zone's events are missed; take
    // cuts it back to [from, to) by wall-clock date. For the year 2024 the server is asked for
    // 20231231T090000Z to 20250101T150000Z.
    const QString start = utcStamp(QDateTime(from, QTime(0, 0), Qt::UTC).addSecs(-kZoneSlackSecs));
    const QString end = utcStamp(QDateTime(to, QTime(0, 0), Qt::UTC).addSecs(kZoneSlackSecs));
    const QString etagKey = clark(kDav, "getetag");
    const QString dataKey = clark(kCalDav, "calendar-data");
    const Language language = client.language();
    const qsizetype n = calendarPaths.size();
    // Shared because every take callback keeps its own copy of the pointer, so all of them fill
    // the same list.
    auto outs = std::make_shared<QList<Listing>>(n);
    QList<std::shared_ptr<MultistatusReader>> readers(n);
    QList<Response> responses(n);

    // Builds one calendar's REPORT with Depth 1; unranged, the query body gets empty bounds. Each
    // call gives a fresh reader and stores it in readers[i], so finish below runs on the reader of
    // the latest answer.
    auto request = [&](qsizetype i, bool ranged) {
        const QUrl collection = collectionUrl(client, calendarPaths[i]);
        Request r;
        r.verb = "REPORT";
        r.url = collection;
        r.depth = 1;
        r.contentType = "application/xml; charset=utf-8";
        r.maxBody = client.listingLimit();
        r.listing = true;
        r.body = ranged ? calendarQueryBody(start, end) : calendarQueryBody(QString(), QString());
        // Runs once per response element of the multistatus stream; an element without
        // calendar-data is skipped.
        auto take = [outs, i, collection, etagKey, dataKey, language, from, to](DavResponse&& d) {
            Listing& out = (*outs)[i];
            if (!d.has(dataKey))
                return;
            const QByteArray text = d.prop(dataKey).text.toUtf8();
            const auto info = readObject(text);
            if (!info || !info->ours) {
                // Most of a listing is foreign: only a text that names the mark is parsed again.
                if (text.toUpper().contains(kSenderProperty) && ical::isMarvolingenObject(text))
                    out.notes.append(davText(language, DavMsg::NotOurs).arg(d.href));
                return;
            }
            // Removes the padding: only dates inside [from, to) count.
            if (info->start < from || info->start >= to)
                return;
            const auto url = memberUrl(collection, d.href);
            if (!url) {
                out.notes.append(davText(language, DavMsg::HrefOutside).arg(d.href));
                return;
            }
            // The listed ETag is trimmed and kept as bytes for If-Match.
            out.objects.append({*url, d.prop(etagKey).text.trimmed().toUtf8(), *info});
        };
        auto reader = std::make_shared<MultistatusReader>(take);
        readers[i] = reader;
        r.sink = [reader](const QByteArray& piece) { return reader->feed(piece); };
        r.sinkProblem = [reader]() { return reader->problem(); };
        return r;
    };
    QList<Request> first;
    for (qsizetype i = 0; i < n; ++i)
        first.append(request(i, true));
    // Returning true keeps the batch going; each answer is stored under its calendar's index.
    client.sendAll(first, maxInFlight, [&](qsizetype i, const Response& r) {
        responses[i] = r;
        return true;
    });
    // A server that cannot answer a time range is asked for every event.
    QList<Request> again;
    QList<qsizetype> againOf;
    for (qsizetype i = 0; i < n; ++i) {
        const int status = responses[i].status;
        // These statuses are taken to mean the server cannot answer a time range. The listing is
        // cleared so nothing the first reader took mixes with the second answer.
        if (status == 400 || status == 422 || status == 501) {
            (*outs)[i] = Listing{};
            again.append(request(i, false));
            againOf.append(i);
        }
    }
    // againOf maps the retry batch's index k back to its calendar.
    client.sendAll(again, maxInFlight, [&](qsizetype k, const Response& r) {
        responses[againOf[k]] = r;
        return true;
    });
    QList<Listing> result = *outs;
    for (qsizetype i = 0; i < n; ++i) {
        Response& response = responses[i];
        if (response.success()) {
            // A body that fails as XML fills in the response's error, so the next check counts the
            // calendar as refused.
            if (auto done = readers[i]->finish(); !done)
                response.error = davText(language, DavMsg::BadXml).arg(done.error());
        }
        if (!response.success()) {
            // A refused calendar keeps no objects, so nothing is written or deleted on the
            // strength of a partial listing.
            result[i].objects.clear();
            result[i].refused = response;
        }
    }
    return result;
}

// A calendar whose listing was refused fails whole; its listing's notes go with it either way.
bool refusedListing(const Client& client, const Listing& listing, CalendarOutcome& out) {
    // Notes are copied even on success; true means the caller must skip this calendar, which
    // carries unauthorized and failure from the refused response.
    out.notes = listing.notes;
    if (!listing.refused)
        return false;
    out.unauthorized = listing.refused->unauthorized();
    out.failure = errorOf(client, *listing.refused);
    return true;
}

// The client's notes about each calendar go with it; the rest with the first.
template <typename Outcome>
void takeNotes(Client& client, const QStringList& calendarPaths, QList<Outcome>& outs) {
    // Notes the client keyed to a calendar's collection URL go to that calendar; the remaining
    // ones go to the first outcome, and none are taken when there are no calendars.
    for (qsizetype c = 0; c < outs.size(); ++c)
        outs[c].notes += client.takeNotes(collectionUrl(client, calendarPaths[c]));
    if (!outs.isEmpty())
        outs.first().notes += client.takeNotes();
}

QUrl objectUrl(const QUrl& collection, const QString& uid) {
    QUrl url = collection;
    url.setPath(collection.path(QUrl::FullyEncoded) +
                    QString::fromLatin1(QUrl::toPercentEncoding(uid, "@")) + QStringLiteral(".ics"),
                QUrl::TolerantMode);
    return url;
}

// A bare PUT; the caller adds If-Match or If-None-Match.
Request put(const QUrl& url, const QByteArray& body) {
    Request r;
    r.verb = "PUT";
    r.url = url;
    r.body = body;
    r.contentType = "text/calendar; charset=utf-8";
    return r;
}

// Reads objects again for their current ETag: those still this program's (and of the same
// UID) come back with it, the others fail with the reason.
struct Reread {
    QByteArray etag;              // set when the object may be changed under If-Match
    std::optional<OpError> error; // else why not
};
// Each slot starts as "not sent" with number 0, so a GET never sent because of an earlier 401
// reports that. A 401 stops the batch; other failures are recorded and the batch goes on. An
// object that is not ours, or carries another UID, fails with 412, as does one without an ETag,
// since it could not be changed under If-Match.
QList<Reread> reread(Client& client, const QList<QUrl>& urls, const QList<QString>& uids,
                     bool& unauthorized, int maxInFlight = kInFlight) {
    const Language language = client.language();
    QList<Request> gets;
    for (const QUrl& url : urls) {
        Request g;
        g.verb = "GET";
        g.url = url;
        gets.append(g);
    }
    QList<Reread> out(urls.size(),
                      Reread{{}, OpError{0, MessageTable::in(language, Msg::CalDavNotSent)}});
    client.sendAll(gets, maxInFlight, [&](qsizetype k, const Response& r) {
        if (r.unauthorized()) {
            unauthorized = true;
            out[k].error = OpError{401, r.describe(language)};
            return false;
        }
        if (!r.success()) {
            out[k].error = errorOf(client, r);
            return true;
        }
        const auto info = readObject(r.body);
        if (!info || !info->ours || info->uid != uids[k])
            out[k].error = OpError{412, MessageTable::in(language, Msg::CalDavForeignEntry)};
        else if (r.etag.isEmpty())
            out[k].error = OpError{412, davText(language, DavMsg::NoEtag)};
        else
            out[k] = Reread{r.etag, std::nullopt};
        return true;
    });
    return out;
}

// Deletions are appended in the order of found, so callers can map results back by index.
DeleteOutcome deleteFound(Client& client, const QList<Found>& found, int maxInFlight = kInFlight) {
    DeleteOutcome out;
    const Language language = client.language();
    QList<Request> requests;
    for (const Found& f : found) {
        Request r;
        r.verb = "DELETE";
        r.url = f.url;
        r.ifMatch = f.etag;
        requests.append(r);
        out.deletions.append({f.info.summary, std::nullopt});
    }
    // Deleted only under If-Match: a listing without ETags is read again.
    QList<qsizetype> unknown;
    QList<QUrl> urls;
    QList<QString> uids;
    // Objects listed without an ETag are fetched again first; a failed read settles that deletion
    // without sending it.
    for (qsizetype i = 0; i < found.size(); ++i) {
        if (found[i].etag.isEmpty()) {
            unknown.append(i);
            urls.append(found[i].url);
            uids.append(found[i].info.uid);
        }
    }
    QList<bool> answered(requests.size(), false);
    if (!unknown.isEmpty()) {
        const QList<Reread> again = reread(client, urls, uids, out.unauthorized, maxInFlight);
        for (qsizetype k = 0; k < unknown.size(); ++k) {
            if (again[k].error) {
                out.deletions[unknown[k]].failure = again[k].error;
                answered[unknown[k]] = true;
            } else {
                requests[unknown[k]].ifMatch = again[k].etag;
            }
        }
    }
    QList<Request> sendable;
    QList<qsizetype> sendOf;
    for (qsizetype i = 0; i < requests.size(); ++i) {
        // Once a read has hit 401, nothing is sent.
        if (!answered[i] && !out.unauthorized) {
            sendable.append(requests[i]);
            sendOf.append(i);
        }
    }
    client.sendAll(sendable, maxInFlight, [&](qsizetype k, const Response& r) {
        const qsizetype i = sendOf[k];
        answered[i] = true;
        if (r.unauthorized())
            out.unauthorized = true;
        // Gone already is what was wanted.
        if (!r.success() && r.status != 404)
            out.deletions[i].failure = errorOf(client, r);
        // Returning false after a 401 stops the batch.
        return !out.unauthorized;
    });
    for (qsizetype i = 0; i < answered.size(); ++i) {
        // Whatever was never answered, because of the stop, reports a 401 with the not-sent text.
        if (!answered[i])
            out.deletions[i].failure = OpError{401, MessageTable::in(language, Msg::CalDavNotSent)};
    }
    return out;
}

// The TZID of the object's VTIMEZONE; empty when it has none.
QString zoneOf(const QByteArray& icalText) {
    // Only the first VTIMEZONE is looked at; writeOrPlan groups its PUTs by this TZID.
    ical::Component root(icalparser_parse_string(icalText.constData()));
    if (!root)
        return QString();
    icalcomponent* zone = icalcomponent_get_first_component(root.get(), ICAL_VTIMEZONE_COMPONENT);
    if (!zone)
        return QString();
    icalproperty* id = icalcomponent_get_first_property(zone, ICAL_TZID_PROPERTY);
    return id ? QString::fromUtf8(icalproperty_get_tzid(id)) : QString();
}

bool carriesMark(icalcomponent* event) {
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_X_PROPERTY)) {
        const char* name = icalproperty_get_x_name(p);
        const char* value = icalproperty_get_x(p);
        // The name matches without regard to case; the value must equal the mark exactly after
        // trimming.
        if (name && value && kMarkName.compare(QString::fromUtf8(name), Qt::CaseInsensitive) == 0 &&
            QString::fromUtf8(value).trimmed() == kMarkValue)
            return true;
    }
    return false;
}

} // namespace

std::optional<ObjectInfo> readObject(const QByteArray& icalText) {
    ical::Component root(icalparser_parse_string(icalText.constData()));
    if (!root)
        return std::nullopt;
    // The text may be a bare VEVENT or a VCALENDAR holding one; a bare VEVENT still gives uid,
    // summary and start but is never ours.
    icalcomponent* event =
        icalcomponent_isa(root.get()) == ICAL_VEVENT_COMPONENT
            ? root.get()
            : icalcomponent_get_first_component(root.get(), ICAL_VEVENT_COMPONENT);
    if (!event)
        return std::nullopt;
    ObjectInfo info;
    if (const char* uid = icalcomponent_get_uid(event))
        info.uid = QString::fromUtf8(uid);
    info.content = eventContent(event);
    if (const char* summary = icalcomponent_get_summary(event))
        info.summary = QString::fromUtf8(summary);
    const icaltimetype start = icalcomponent_get_dtstart(event);
    // The date is DTSTART's own year, month and day with no zone conversion; a null DTSTART leaves
    // start invalid, which later rules out ours.
    if (!icaltime_is_null_time(start))
        info.start = QDate(start.year, start.month, start.day);

    // This program's: a calendar of exactly one event (with time zones beside it), no
    // overrides, nothing inside the event, the mark, and the UID the rule gives its date
    // and summary.
    if (icalcomponent_isa(root.get()) != ICAL_VCALENDAR_COMPONENT)
        return info;
    // Any component other than VEVENT and VTIMEZONE at the top, a VTODO for instance, makes the
    // object foreign.
    int events = 0;
    for (icalcomponent* c = icalcomponent_get_first_component(root.get(), ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(root.get(), ICAL_ANY_COMPONENT)) {
        const icalcomponent_kind kind = icalcomponent_isa(c);
        if (kind == ICAL_VEVENT_COMPONENT)
            ++events;
        else if (kind != ICAL_VTIMEZONE_COMPONENT)
            return info;
    }
    if (events != 1 || icalcomponent_get_first_component(event, ICAL_ANY_COMPONENT) ||
        icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY) ||
        icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY) ||
        icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY) || !carriesMark(event) ||
        !info.start.isValid())
        return info;
    // Last, the UID must be the one uidFor derives from the start date and summary, so a copied
    // object under another UID does not count.
    info.ours = !info.uid.isEmpty() && uidFor(info.start, info.summary) == info.uid;
    return info;
}

namespace {

// Lists each calendar's year [1 January, next 1 January), plans every readable calendar and, with
// write, sends the PUTs, re-reads and prunes.
QList<WriteOutcome> writeOrPlan(Client& client, const QStringList& calendarPaths,
                                const DayList& rows, int year, const QString& timeZoneId,
                                int maxInFlight, bool prune, bool write) {
    const Language language = client.language();
    const qsizetype n = calendarPaths.size();
    QList<WriteOutcome> outs(n);
    const QList<Listing> listings =
        listMarkedAll(client, calendarPaths, QDate(year, 1, 1), QDate(year + 1, 1, 1), maxInFlight);

    // One object per UID: rows of the same date and designation are one entry, the last
    // of them stands. The same for every calendar.
    struct Object {
        QString uid;
        QByteArray body;
        QString zone;
        QList<qsizetype> rows;
        QString content;
    };
    QList<Object> objects;
    QList<std::optional<OpError>> rowFailure(rows.size());
    QHash<QString, qsizetype> objectOf;
    // One DTSTAMP for every object of the run.
    const QDateTime stamp = QDateTime::currentDateTimeUtc();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QString uid = uidFor(rows[i]);
        const auto body =
            ical::eventText(rows[i], ical::ExportOptions{year, timeZoneId, stamp, language});
        if (uid.isEmpty() || !body) {
            // Failure 13 without a request: an empty UID gives the unreadable-date text, a failing
            // export gives its own error.
            rowFailure[i] = OpError{13, body ? MessageTable::in(language, Msg::CalDavDateUnreadable)
                                             : body.error()};
            continue;
        }
        // Rows with the same UID share one object; its body is the last row's, and all its rows
        // take that object's result.
        qsizetype index = objectOf.value(uid, -1);
        if (index < 0) {
            index = objects.size();
            objectOf.insert(uid, index);
            objects.append({uid, {}, {}, {}, {}});
        }
        objects[index].body = *body;
        objects[index].rows.append(i);
    }
    QStringList rowContent(rows.size());
    for (Object& o : objects) {
        o.zone = zoneOf(o.body);
        // The content is read back from the generated body, so it compares like for like with the
        // listed objects' content.
        o.content = readObject(o.body).value_or(ObjectInfo{}).content;
        for (qsizetype i : std::as_const(o.rows))
            rowContent[i] = o.content;
    }
    // The plan of each readable calendar from its listing.
    for (qsizetype c = 0; c < n; ++c) {
        // A refused calendar gets no plan.
        if (listings[c].refused)
            continue;
        QList<OwnEntry> own;
        for (const Found& f : listings[c].objects)
            own.append({f.info.uid, f.info.start, f.info.summary, f.info.content});
        outs[c].plan = planTarget(calendarPaths[c], rows, rowContent, own, PlanRules{false, prune});
    }
    // Plan only: refusals and notes are filled in and nothing beyond the listings is sent.
    if (!write) {
        for (qsizetype c = 0; c < n; ++c)
            refusedListing(client, listings[c], outs[c]);
        takeNotes(client, calendarPaths, outs);
        return outs;
    }

    // Every (calendar, object) to write, with what the calendar's listing knew.
    struct Job {
        qsizetype calendar;
        qsizetype object;
        Request request;
        bool needsRead = false;
        std::optional<OpError> result;
    };
    QList<Job> jobs;
    for (qsizetype c = 0; c < n; ++c) {
        if (refusedListing(client, listings[c], outs[c]))
            continue;
        QHash<QString, Found> existing;
        for (const Found& f : listings[c].objects)
            existing.insert(f.info.uid, f);
        const QUrl collection = collectionUrl(client, calendarPaths[c]);
        for (qsizetype o = 0; o < objects.size(); ++o) {
            // Only this program's objects are in the listing, so an object under a foreign UID
            // looks new here and is found through its 412.
            const auto known = existing.constFind(objects[o].uid);
            // Identical already: nothing to send.
            if (known != existing.cend() && !known->info.content.isEmpty() &&
                known->info.content == objects[o].content)
                continue;
            // Each job starts as "not sent" (number 0) and keeps that result if the run stops
            // before it is answered.
            Job job{
                c, o,
                put(known == existing.cend() ? objectUrl(collection, objects[o].uid) : known->url,
                    objects[o].body),
                false, OpError{0, MessageTable::in(language, Msg::CalDavNotSent)}};
            // Replaced only under If-Match: a listing without the ETag means a read first.
            if (known == existing.cend())
                job.request.ifNoneMatch = true;
            else if (known->etag.isEmpty())
                job.needsRead = true;
            else
                job.request.ifMatch = known->etag;
            jobs.append(job);
        }
    }

    bool unauthorized = false;
    QList<qsizetype> conflicts;
    // Success clears the result; a 412 is held for a re-read. Returning false after a 401 stops
    // the batch.
    auto finish = [&](qsizetype j, const Response& r) {
        if (r.unauthorized())
            unauthorized = true;
        if (r.success())
            jobs[j].result.reset();
        else if (r.status == 412)
            conflicts.append(j); // the object changed, or there is one under the name after all
        else
            jobs[j].result = errorOf(client, r);
        return !unauthorized;
    };
    // Sends the chosen jobs at the given concurrency; k indexes which, which names the job.
    auto sendJobs = [&](const QList<qsizetype>& which, int inFlight) {
        QList<Request> batch;
        for (qsizetype j : which)
            batch.append(jobs[j].request);
        client.sendAll(batch, inFlight,
                       [&](qsizetype k, const Response& r) { return finish(which[k], r); });
    };
    // The first object of each time zone goes alone, so the server learns the zone once;
    // the rest follow in parallel.
    QList<qsizetype> first;
    QList<qsizetype> rest;
    QSet<QString> zones;
    // Zones are counted over all calendars: with two calendars in one zone, only the first job
    // overall goes alone. Jobs waiting for a read are held back until the re-read step.
    for (qsizetype j = 0; j < jobs.size(); ++j) {
        if (jobs[j].needsRead)
            continue;
        const QString& zone = objects[jobs[j].object].zone;
        if (!zone.isEmpty() && !zones.contains(zone)) {
            zones.insert(zone);
            first.append(j);
        } else {
            rest.append(j);
        }
    }
    for (qsizetype j : std::as_const(first)) {
        if (!unauthorized)
            sendJobs({j}, 1);
    }
    if (!unauthorized)
        sendJobs(rest, maxInFlight);

    // An object that changed or appeared since the listing, or that the listing gave no ETag
    // for, is read once: this program's own is replaced under If-Match, anything else stays.
    QList<qsizetype> again;
    // Jobs waiting for a read come first, then the 412s in the order they came back; found[k]
    // matches again[k].
    for (qsizetype j = 0; j < jobs.size(); ++j) {
        if (jobs[j].needsRead)
            again.append(j);
    }
    again += conflicts;
    if (!again.isEmpty() && !unauthorized) {
        QList<QUrl> urls;
        QList<QString> uids;
        for (qsizetype j : std::as_const(again)) {
            urls.append(jobs[j].request.url);
            uids.append(objects[jobs[j].object].uid);
        }
        const QList<Reread> found = reread(client, urls, uids, unauthorized, maxInFlight);
        QList<Request> replaces;
        QList<qsizetype> replaceOf;
        for (qsizetype k = 0; k < again.size(); ++k) {
            Job& job = jobs[again[k]];
            if (found[k].error) {
                job.result = found[k].error;
                // A 412 for a name that holds nothing: another object has the UID.
                if (found[k].error->number == 404 && job.request.ifNoneMatch)
                    job.result = OpError{412, davText(language, DavMsg::ForeignHoldsUid)};
                continue;
            }
            // The replacement drops If-None-Match and uses the fresh ETag; a failure now is final.
            Request p = job.request;
            p.ifNoneMatch = false;
            p.ifMatch = found[k].etag;
            replaces.append(p);
            replaceOf.append(again[k]);
        }
        if (!unauthorized) {
            client.sendAll(replaces, maxInFlight, [&](qsizetype k, const Response& r) {
                Job& job = jobs[replaceOf[k]];
                if (r.unauthorized())
                    unauthorized = true;
                if (r.success())
                    job.result.reset();
                else
                    job.result = errorOf(client, r); // changed again: no second try
                return !unauthorized;
            });
        }
    }

    for (qsizetype c = 0; c < n; ++c) {
        // A refused calendar gets no day list; the others start from the export failures, and job
        // results are written over them below.
        if (!outs[c].failure)
            outs[c].days = rowFailure;
    }
    // Pruning: the stale objects of each calendar, deleted under If-Match.
    for (qsizetype c = 0; prune && c < n; ++c) {
        if (outs[c].failure)
            continue;
        QList<Found> stale;
        // Stale means listed but produced by no row. It is deleted with deleteFound's default
        // concurrency, and skipped with "not sent" once a 401 occurred.
        for (const Found& f : listings[c].objects) {
            if (!objectOf.contains(f.info.uid))
                stale.append(f);
        }
        // One plan row per UID: its outcome is the worst of its objects.
        QHash<QString, std::optional<OpError>> byUid;
        if (!stale.isEmpty() && !unauthorized) {
            const DeleteOutcome d = deleteFound(client, stale);
            if (d.unauthorized)
                unauthorized = true;
            for (qsizetype k = 0; k < stale.size(); ++k) {
                // operator[] creates an empty slot, so a UID stays without failure unless one of
                // its objects failed.
                auto& slot = byUid[stale[k].info.uid];
                if (d.deletions.value(k).failure)
                    slot = d.deletions[k].failure;
            }
        } else {
            for (const Found& f : std::as_const(stale))
                byUid[f.info.uid] = OpError{0, MessageTable::in(language, Msg::CalDavNotSent)};
        }
        // Plan rows with a negative row are removals, matched to stale objects by date text and
        // summary; a stale object of 24 Dec 2024 with summary "X" matches date "24.12.2024",
        // designation "X". The last match wins, and a row with none gets no failure.
        for (const PlanRow& r : std::as_const(outs[c].plan.rows)) {
            if (r.row >= 0)
                continue;
            std::optional<OpError> failure;
            for (const Found& f : std::as_const(stale)) {
                if (f.info.start.toString(QStringLiteral("dd.MM.yyyy")) == r.date &&
                    f.info.summary == r.designation)
                    failure = byUid.value(f.info.uid);
            }
            outs[c].removals.append(failure);
        }
    }
    for (const Job& job : std::as_const(jobs)) {
        WriteOutcome& out = outs[job.calendar];
        for (qsizetype i : std::as_const(objects[job.object].rows))
            out.days[i] = job.result;
        // A calendar the refusal cut short stops the run there.
        if (unauthorized && job.result && (job.result->number == 401 || job.result->number == 0))
            out.unauthorized = true;
    }
    takeNotes(client, calendarPaths, outs);
    return outs;
}

} // namespace

QList<WriteOutcome> writeCalendars(Client& client, const QStringList& calendarPaths,
                                   const DayList& rows, int year, const QString& timeZoneId,
                                   int maxInFlight, bool prune) {
    return writeOrPlan(client, calendarPaths, rows, year, timeZoneId, maxInFlight, prune, true);
}

QList<WriteOutcome> planCalendars(Client& client, const QStringList& calendarPaths,
                                  const DayList& rows, int year, const QString& timeZoneId,
                                  int maxInFlight, bool prune) {
    return writeOrPlan(client, calendarPaths, rows, year, timeZoneId, maxInFlight, prune, false);
}

WriteOutcome writeDays(Client& client, const QString& calendarPath, const DayList& rows, int year,
                       const QString& timeZoneId, bool prune) {
    // first() is safe because one path gives exactly one outcome.
    return writeCalendars(client, {calendarPath}, rows, year, timeZoneId, kInFlight, prune).first();
}

QList<DeleteOutcome> deleteYears(Client& client, const QStringList& calendarPaths, int year,
                                 int maxInFlight) {
    const qsizetype n = calendarPaths.size();
    const QList<Listing> listings =
        listMarkedAll(client, calendarPaths, QDate(year, 1, 1), QDate(year + 1, 1, 1), maxInFlight);
    QList<DeleteOutcome> outs(n);
    // The objects of all readable calendars go out together.
    QList<Found> all;
    QList<qsizetype> calendarOf;
    for (qsizetype c = 0; c < n; ++c) {
        // Refused calendars keep their failure and notes and add no deletions.
        if (refusedListing(client, listings[c], outs[c]))
            continue;
        // In the order of the year, whatever order the server listed them in, so that the
        // log reads the same each time.
        QList<Found> found = listings[c].objects;
        // The stable sort keeps the server's order among objects of the same start and summary.
        std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
            return std::tie(a.info.start, a.info.summary) < std::tie(b.info.start, b.info.summary);
        });
        for (const Found& f : std::as_const(found)) {
            all.append(f);
            calendarOf.append(c);
        }
    }
    // All calendars' deletions share one batch; calendarOf maps each result back, in the sorted
    // order.
    const DeleteOutcome done = deleteFound(client, all, maxInFlight);
    for (qsizetype k = 0; k < all.size(); ++k) {
        DeleteOutcome& out = outs[calendarOf[k]];
        const Deletion& d = done.deletions[k];
        out.deletions.append(d);
        // A calendar the refusal cut short stops the run there.
        if (done.unauthorized && d.failure && (d.failure->number == 401 || d.failure->number == 0))
            out.unauthorized = true;
    }
    takeNotes(client, calendarPaths, outs);
    return outs;
}

DeleteOutcome deleteYear(Client& client, const QString& calendarPath, int year) {
    return deleteYears(client, {calendarPath}, year, kInFlight).first();
}

DeleteOutcome deleteDay(Client& client, const QString& calendarPath, const DayEntry& row,
                        int year) {
    DayEntry day = row;
    // A date ending in ".*" takes the year: "24.12.*" with 2024 becomes "24.12.2024".
    if (day.date.endsWith(QStringLiteral(".*")))
        day.date.replace(u'*', QString::number(year));
    const QDate date = parseDate(day.date);
    const QString uid = uidFor(day);
    DeleteOutcome out;
    // An unreadable date or an empty UID fails with 13 before any request.
    if (!date.isValid() || uid.isEmpty()) {
        out.failure = OpError{13, MessageTable::in(client.language(), Msg::CalDavDateUnreadable)};
        return out;
    }
    // The listing covers the single day [date, date + 1) with one request in flight.
    Listing listing = listMarkedAll(client, {calendarPath}, date, date.addDays(1), 1).first();
    if (refusedListing(client, listing, out)) {
        out.notes += client.takeNotes();
        return out;
    }
    QList<Found> mine;
    for (const Found& f : std::as_const(listing.objects)) {
        if (f.info.uid == uid)
            mine.append(f);
    }
    // Only objects of the row's UID are deleted; deleteFound's outcome replaces out, so the notes
    // are set again after it.
    out = deleteFound(client, mine);
    out.notes = listing.notes + client.takeNotes();
    return out;
}

} // namespace mv::caldav

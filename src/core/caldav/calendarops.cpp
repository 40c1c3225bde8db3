#include "core/caldav/calendarops.h"

#include "core/appointment/appointment.h"
#include "core/caldav/davmessages.h"
#include "core/caldav/davxml.h"
#include "core/calendar/dates.h"
#include "core/ical/icalendar.h"
#include "core/ical/icalptr.h"
#include "core/ui/messages.h"

#include <QHash>
#include <QSet>
#include <libical/ical.h>

#include <memory>

namespace mv::caldav {

namespace {

// A day's objects start at most this far from the day in UTC, whatever their zone.
constexpr int kZoneSlackSecs = 15 * 3600;

QString utcStamp(const QDateTime& t) {
    return t.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

const QString kMarkName = QString::fromLatin1(kSenderProperty);
const QString kMarkValue = QString::fromLatin1(kSenderText);

OpError errorOf(const Client& client, const Response& r) {
    return OpError{r.status, r.describe(client.language())};
}

struct Found {
    QUrl url;
    QByteArray etag;
    ObjectInfo info;
};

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
    const QString decoded =
        QString::fromUtf8(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toUtf8()));
    QStringList out;
    const QStringList segments = decoded.split(u'/');
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const QString& seg = segments[i];
        if (seg == u".") {
            if (i == segments.size() - 1)
                out.append(QString());
        } else if (seg == u"..") {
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
    if (!sameOrigin(url, collection) || !url.userInfo().isEmpty() || url.hasQuery() ||
        url.hasFragment())
        return std::nullopt;
    auto base = normalisedPath(collection);
    const auto path = normalisedPath(url);
    if (!base || !path)
        return std::nullopt;
    if (!base->endsWith(u'/'))
        *base += u'/';
    if (!path->startsWith(*base))
        return std::nullopt;
    const QString name = path->mid(base->size());
    if (name.isEmpty() || name == u"." || name == u".." || name.contains(u'/') ||
        name.contains(u'\\') || name.contains(u'%'))
        return std::nullopt;
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control)
            return std::nullopt;
    }
    QUrl member = collection;
    member.setPath(*base + name, QUrl::DecodedMode);
    return member;
}

namespace {

// The objects of the calendar starting in [from, to) that are this program's. The server is
// asked to filter by the mark; each object is checked again here, and only an href inside
// the collection counts.
struct Listing {
    QList<Found> objects;
    std::optional<Response> refused;
};

Listing listMarked(Client& client, const QString& calendarPath, const QDate& from,
                   const QDate& to) {
    const QUrl collection = collectionUrl(client, calendarPath);
    Request r;
    r.verb = "REPORT";
    r.url = collection;
    r.depth = 1;
    r.contentType = "application/xml; charset=utf-8";
    r.maxBody = client.listingLimit();
    r.listing = true;
    const QString start = utcStamp(QDateTime(from, QTime(0, 0), Qt::UTC).addSecs(-kZoneSlackSecs));
    const QString end = utcStamp(QDateTime(to, QTime(0, 0), Qt::UTC).addSecs(kZoneSlackSecs));
    r.body = calendarQueryBody(start, end, kMarkName, kMarkValue);

    Listing out;
    const QString etagKey = clark(kDav, "getetag");
    const QString dataKey = clark(kCalDav, "calendar-data");
    const Language language = client.language();
    auto take = [&](DavResponse&& d) {
        if (!d.has(dataKey))
            return;
        const QByteArray text = d.prop(dataKey).text.toUtf8();
        const auto info = readObject(text);
        if (!info || !info->ours) {
            if (ical::isMarvolingenObject(text))
                client.note(davText(language, DavMsg::NotOurs).arg(d.href));
            return;
        }
        if (info->start < from || info->start >= to)
            return;
        const auto url = memberUrl(collection, d.href);
        if (!url) {
            client.note(davText(language, DavMsg::HrefOutside).arg(d.href));
            return;
        }
        out.objects.append({*url, d.prop(etagKey).text.trimmed().toUtf8(), *info});
    };
    auto reader = std::make_shared<MultistatusReader>(take);
    r.sink = [reader](const QByteArray& piece) { return reader->feed(piece); };
    r.sinkProblem = [reader]() { return reader->problem(); };
    Response response = client.send(r);
    if (response.status == 400 || response.status == 422 || response.status == 501) {
        // A server that cannot filter by the property is asked for the whole range.
        r.body = calendarQueryBody(start, end, QString(), QString());
        reader = std::make_shared<MultistatusReader>(take);
        r.sink = [reader](const QByteArray& piece) { return reader->feed(piece); };
        r.sinkProblem = [reader]() { return reader->problem(); };
        response = client.send(r);
    }
    if (response.success()) {
        if (auto done = reader->finish(); !done) {
            response.error = davText(language, DavMsg::BadXml).arg(done.error());
        }
    }
    if (!response.success()) {
        out.objects.clear();
        out.refused = response;
    }
    return out;
}

QUrl objectUrl(const QUrl& collection, const QString& uid) {
    QUrl url = collection;
    url.setPath(collection.path(QUrl::FullyEncoded) +
                    QString::fromLatin1(QUrl::toPercentEncoding(uid, "@")) + QStringLiteral(".ics"),
                QUrl::TolerantMode);
    return url;
}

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
QList<Reread> reread(Client& client, const QList<QUrl>& urls, const QList<QString>& uids,
                     bool& unauthorized) {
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
    client.sendAll(gets, kInFlight, [&](qsizetype k, const Response& r) {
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

DeleteOutcome deleteFound(Client& client, const QList<Found>& found) {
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
    for (qsizetype i = 0; i < found.size(); ++i) {
        if (found[i].etag.isEmpty()) {
            unknown.append(i);
            urls.append(found[i].url);
            uids.append(found[i].info.uid);
        }
    }
    QList<bool> answered(requests.size(), false);
    if (!unknown.isEmpty()) {
        const QList<Reread> again = reread(client, urls, uids, out.unauthorized);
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
        if (!answered[i] && !out.unauthorized) {
            sendable.append(requests[i]);
            sendOf.append(i);
        }
    }
    client.sendAll(sendable, kInFlight, [&](qsizetype k, const Response& r) {
        const qsizetype i = sendOf[k];
        answered[i] = true;
        if (r.unauthorized())
            out.unauthorized = true;
        // Gone already is what was wanted.
        if (!r.success() && r.status != 404)
            out.deletions[i].failure = errorOf(client, r);
        return !out.unauthorized;
    });
    for (qsizetype i = 0; i < answered.size(); ++i) {
        if (!answered[i])
            out.deletions[i].failure = OpError{401, MessageTable::in(language, Msg::CalDavNotSent)};
    }
    return out;
}

// The TZID of the object's VTIMEZONE; empty when it has none.
QString zoneOf(const QByteArray& icalText) {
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
    icalcomponent* event =
        icalcomponent_isa(root.get()) == ICAL_VEVENT_COMPONENT
            ? root.get()
            : icalcomponent_get_first_component(root.get(), ICAL_VEVENT_COMPONENT);
    if (!event)
        return std::nullopt;
    ObjectInfo info;
    if (const char* uid = icalcomponent_get_uid(event))
        info.uid = QString::fromUtf8(uid);
    if (const char* summary = icalcomponent_get_summary(event))
        info.summary = QString::fromUtf8(summary);
    const icaltimetype start = icalcomponent_get_dtstart(event);
    if (!icaltime_is_null_time(start))
        info.start = QDate(start.year, start.month, start.day);

    // This program's: a calendar of exactly one event (with time zones beside it), no
    // overrides, nothing inside the event, the mark, and the UID the rule gives its date
    // and summary.
    if (icalcomponent_isa(root.get()) != ICAL_VCALENDAR_COMPONENT)
        return info;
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
    info.ours = !info.uid.isEmpty() && uidFor(info.start, info.summary) == info.uid;
    return info;
}

WriteOutcome writeDays(Client& client, const QString& calendarPath, const DayList& rows, int year,
                       const QString& timeZoneId) {
    WriteOutcome out;
    out.days.resize(rows.size());
    const Language language = client.language();
    const QUrl collection = collectionUrl(client, calendarPath);
    const Listing listing =
        listMarked(client, calendarPath, QDate(year, 1, 1), QDate(year + 1, 1, 1));
    if (listing.refused) {
        out.unauthorized = listing.refused->unauthorized();
        out.failure = errorOf(client, *listing.refused);
        out.notes = client.takeNotes();
        return out;
    }
    QHash<QString, Found> existing;
    for (const Found& f : listing.objects)
        existing.insert(f.info.uid, f);

    // One object per UID: rows of the same date and designation are one entry, the last
    // of them stands.
    struct Object {
        QString uid;
        QUrl url;
        QByteArray body;
        QList<qsizetype> rows;
    };
    QList<Object> objects;
    QHash<QString, qsizetype> objectOf;
    const QDateTime stamp = QDateTime::currentDateTimeUtc();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QString uid = uidFor(rows[i]);
        const auto body =
            ical::eventText(rows[i], ical::ExportOptions{year, timeZoneId, stamp, language});
        if (uid.isEmpty() || !body) {
            out.days[i] = OpError{13, body ? MessageTable::in(language, Msg::CalDavDateUnreadable)
                                           : body.error()};
            continue;
        }
        qsizetype index = objectOf.value(uid, -1);
        if (index < 0) {
            index = objects.size();
            objectOf.insert(uid, index);
            objects.append({uid,
                            existing.contains(uid) ? existing[uid].url : objectUrl(collection, uid),
                            {},
                            {}});
        }
        objects[index].body = *body;
        objects[index].rows.append(i);
    }

    QList<Request> requests;
    QList<qsizetype> reads; // replaced only after a read gives their ETag
    for (qsizetype o = 0; o < objects.size(); ++o) {
        Request r = put(objects[o].url, objects[o].body);
        const auto known = existing.constFind(objects[o].uid);
        if (known == existing.cend())
            r.ifNoneMatch = true;
        else if (known->etag.isEmpty())
            reads.append(o);
        else
            r.ifMatch = known->etag;
        requests.append(r);
    }
    QList<std::optional<OpError>> result(
        objects.size(), OpError{0, MessageTable::in(language, Msg::CalDavNotSent)});
    QList<qsizetype> conflicts;
    auto finish = [&](qsizetype i, const Response& r) {
        if (r.unauthorized())
            out.unauthorized = true;
        if (r.success())
            result[i].reset();
        else if (r.status == 412)
            conflicts.append(i); // the object changed, or there is one under the name after all
        else
            result[i] = errorOf(client, r);
        return !out.unauthorized;
    };
    // The first object of each time zone goes alone, so the server learns the zone once;
    // the rest follow in parallel.
    QList<qsizetype> first;
    QList<qsizetype> rest;
    QSet<QString> zones;
    for (qsizetype o = 0; o < objects.size(); ++o) {
        if (reads.contains(o))
            continue;
        const QString zone = zoneOf(objects[o].body);
        if (!zone.isEmpty() && !zones.contains(zone)) {
            zones.insert(zone);
            first.append(o);
        } else {
            rest.append(o);
        }
    }
    auto sendSome = [&](const QList<qsizetype>& which, int inFlight) {
        QList<Request> batch;
        for (qsizetype o : which)
            batch.append(requests[o]);
        client.sendAll(batch, inFlight,
                       [&](qsizetype k, const Response& r) { return finish(which[k], r); });
    };
    for (qsizetype o : std::as_const(first)) {
        if (!out.unauthorized)
            sendSome({o}, 1);
    }
    if (!out.unauthorized)
        sendSome(rest, kInFlight);

    // An object that changed or appeared since the listing, or that the listing gave no ETag
    // for, is read once: this program's own is replaced under If-Match, anything else stays.
    QList<qsizetype> again = reads + conflicts;
    if (!again.isEmpty() && !out.unauthorized) {
        QList<QUrl> urls;
        QList<QString> uids;
        for (qsizetype i : std::as_const(again)) {
            urls.append(requests[i].url);
            uids.append(objects[i].uid);
        }
        const QList<Reread> found = reread(client, urls, uids, out.unauthorized);
        QList<Request> replaces;
        QList<qsizetype> replaceOf;
        for (qsizetype k = 0; k < again.size(); ++k) {
            const qsizetype i = again[k];
            if (found[k].error) {
                result[i] = found[k].error;
                // A 412 for a name that holds nothing: another object has the UID.
                if (found[k].error->number == 404 && requests[i].ifNoneMatch)
                    result[i] = OpError{412, davText(language, DavMsg::ForeignHoldsUid)};
                continue;
            }
            Request p = requests[i];
            p.ifNoneMatch = false;
            p.ifMatch = found[k].etag;
            replaces.append(p);
            replaceOf.append(i);
        }
        if (!out.unauthorized) {
            client.sendAll(replaces, kInFlight, [&](qsizetype k, const Response& r) {
                const qsizetype i = replaceOf[k];
                if (r.unauthorized())
                    out.unauthorized = true;
                if (r.success())
                    result[i].reset();
                else
                    result[i] = errorOf(client, r); // changed again: no second try
                return !out.unauthorized;
            });
        }
    }
    for (qsizetype o = 0; o < objects.size(); ++o) {
        for (qsizetype i : std::as_const(objects[o].rows))
            out.days[i] = result[o];
    }
    out.notes = client.takeNotes();
    return out;
}

DeleteOutcome deleteYear(Client& client, const QString& calendarPath, int year) {
    const Listing listing =
        listMarked(client, calendarPath, QDate(year, 1, 1), QDate(year + 1, 1, 1));
    if (listing.refused) {
        DeleteOutcome out;
        out.unauthorized = listing.refused->unauthorized();
        out.failure = errorOf(client, *listing.refused);
        out.notes = client.takeNotes();
        return out;
    }
    DeleteOutcome out = deleteFound(client, listing.objects);
    out.notes = client.takeNotes();
    return out;
}

DeleteOutcome deleteDay(Client& client, const QString& calendarPath, const DayEntry& row,
                        int year) {
    DayEntry day = row;
    if (day.date.endsWith(QStringLiteral(".*")))
        day.date.replace(u'*', QString::number(year));
    const QDate date = parseDate(day.date);
    const QString uid = uidFor(day);
    DeleteOutcome out;
    if (!date.isValid() || uid.isEmpty()) {
        out.failure = OpError{13, MessageTable::in(client.language(), Msg::CalDavDateUnreadable)};
        return out;
    }
    Listing listing = listMarked(client, calendarPath, date, date.addDays(1));
    if (listing.refused) {
        out.unauthorized = listing.refused->unauthorized();
        out.failure = errorOf(client, *listing.refused);
        out.notes = client.takeNotes();
        return out;
    }
    QList<Found> mine;
    for (const Found& f : std::as_const(listing.objects)) {
        if (f.info.uid == uid)
            mine.append(f);
    }
    out = deleteFound(client, mine);
    out.notes = client.takeNotes();
    return out;
}

} // namespace mv::caldav

/*
 * Finds the calendars a CalDAV account may see, through a chain of PROPFINDs sent over one Client.
 * discoverAll first takes the account's principal from the server URL or from /.well-known/caldav.
 * It then reads that principal and every principal listed under the principal-collection-set
 * hrefs, and asks each principal still without a home for its calendar-home-set. Last it lists
 * each distinct home at depth 1, keeping calendar collections that accept VEVENT, split by write
 * privilege. Paths go through pathKey so one collection spelled two ways counts once, and a 401 at
 * any step ends the whole discovery with the refusal text. checkCalendar is a single depth 0 check
 * of one path.
 */
#include "core/caldav/discovery.h"

#include "core/caldav/davxml.h"
#include "core/ui/messages.h"

#include <QSet>
#include <algorithm>

namespace mv::caldav {

namespace {

// Keys in the form the multistatus reader stores properties under.
const QString kPrincipal = clark(kDav, "principal");
const QString kCalendar = clark(kCalDav, "calendar");
const QString kCurrentUserPrincipal = clark(kDav, "current-user-principal");
const QString kPrincipalCollectionSet = clark(kDav, "principal-collection-set");
const QString kCalendarHomeSet = clark(kCalDav, "calendar-home-set");
const QString kDisplayName = clark(kDav, "displayname");
const QString kResourceType = clark(kDav, "resourcetype");
const QString kComponents = clark(kCalDav, "supported-calendar-component-set");
const QString kPrivileges = clark(kDav, "current-user-privilege-set");

// Whether the account may change the calendar's objects; a server that does not say is
// trusted.
bool writable(const DavResponse& r) {
    // elements holds every element below the property, so a DAV:write nested in a privilege
    // element counts. A set granting only DAV:read gives false.
    if (!r.has(kPrivileges))
        return true;
    const QStringList granted = r.prop(kPrivileges).elements;
    return granted.contains(clark(kDav, "write-content")) ||
           granted.contains(clark(kDav, "write")) || granted.contains(clark(kDav, "all"));
}

// Every PROPFIND built here, depth 0 or 1, may read a body up to the listing limit.
Request propfind(const QUrl& url, int depth, const QList<QPair<const char*, const char*>>& props) {
    Request r;
    // A principal collection of a large organisation is long.
    r.maxBody = kListingLimit;
    r.listing = true;
    r.verb = "PROPFIND";
    r.url = url;
    r.depth = depth;
    r.contentType = "application/xml; charset=utf-8";
    r.body = propfindBody(props);
    return r;
}

struct Failed {
    QString message;
    bool unauthorized = false;
};

// A 401 gives the refusal text alone; any other failure is prefixed with what was asked.
QString problemText(const Client& client, const Response& r, const QString& what) {
    if (r.unauthorized())
        return r.refusal(client.language());
    return what + QStringLiteral(": ") + r.describe(client.language());
}

// Trailing slashes are dropped first, so "/principals/team/" gives "team".
QString lastSegment(const QString& href) {
    QString path = QUrl(href, QUrl::TolerantMode).path();
    while (path.endsWith(u'/'))
        path.chop(1);
    return path.section(u'/', -1);
}

// Normalised path of an href, for comparing two hrefs of one server.
QString pathKey(const Client& client, const QString& href) {
    // "/cal/a%20b" and "/cal/a b/" give the same key, "/cal/a b/": the path is fully decoded and
    // always ends in a slash.
    QString path = client.resolve(href).path(QUrl::FullyDecoded);
    if (!path.endsWith(u'/'))
        path += u'/';
    return path;
}

struct Principal {
    QString href;
    QString name;
    QStringList homes;
};

// Compared without case, so "vevent" is accepted too.
bool acceptsEvents(const DavResponse& r) {
    if (!r.has(kComponents))
        return true; // no restriction declared
    const QStringList comps = r.prop(kComponents).components;
    return std::any_of(comps.begin(), comps.end(), [](const QString& c) {
        return c.compare(u"VEVENT", Qt::CaseInsensitive) == 0;
    });
}

} // namespace

// The user, when given, is added in parentheses after the table's text.
QString loginRefusedText(Language language, const QString& user) {
    QString text = MessageTable::in(language, Msg::CalDavLoginRefused);
    if (!user.isEmpty())
        text += QStringLiteral(" (") + user + u')';
    return text;
}

// Only the writable list is kept; read-only calendars are dropped.
Result<CalendarList> discoverCalendars(Client& client) {
    auto all = discoverAll(client);
    if (!all)
        return all.failure();
    return all->writable;
}

Result<Discovered> discoverAll(Client& client) {
    const Language language = client.language();
    // The principal of the account: from the given URL, else from the well-known address.
    QString principalHref;
    QStringList collectionSets;
    // The configured URL is tried first, then /.well-known/caldav on the same host with the query
    // removed. A 401 from either ends the search at once.
    QList<QUrl> starts{client.serverUrl()};
    QUrl wellKnown = client.serverUrl();
    wellKnown.setPath(QStringLiteral("/.well-known/caldav"));
    wellKnown.setQuery(QString());
    starts.append(wellKnown);
    QString lastProblem;
    for (const QUrl& start : starts) {
        const Response r = client.send(propfind(
            start, 0, {{kDav, "current-user-principal"}, {kDav, "principal-collection-set"}}));
        if (r.unauthorized())
            return fail(r.refusal(language));
        if (!r.success()) {
            lastProblem = problemText(client, r, start.toString());
            continue;
        }
        auto parsed = parseMultistatus(r.body);
        if (!parsed) {
            lastProblem = start.toString() + QStringLiteral(": ") + parsed.error();
            continue;
        }
        // The first current-user-principal href wins, while collection sets gather from every
        // answer read so far, including a start that named no principal.
        for (const DavResponse& d : *parsed) {
            if (principalHref.isEmpty() && !d.prop(kCurrentUserPrincipal).hrefs.isEmpty())
                principalHref = d.prop(kCurrentUserPrincipal).hrefs.first();
            collectionSets += d.prop(kPrincipalCollectionSet).hrefs;
        }
        // The first start that names a principal ends the search.
        if (!principalHref.isEmpty())
            break;
    }
    // The last start's problem, if any, is appended to explain the failure.
    if (principalHref.isEmpty())
        return fail(
            MessageTable::in(language, Msg::CalDavNoAccount) +
            (lastProblem.isEmpty() ? QString() : QStringLiteral(" (") + lastProblem + u')'));

    const QList<QPair<const char*, const char*>> principalProps{
        {kDav, "resourcetype"}, {kDav, "displayname"}, {kCalDav, "calendar-home-set"}};
    QList<Principal> principals;
    QSet<QString> seenPrincipals;
    // Principals are kept once per pathKey, and the first to arrive wins. A missing displayname
    // falls back to the href's last segment. Homes are taken only when withHome is set; the homes
    // a listing reports are ignored.
    auto addPrincipal = [&](const DavResponse& d, bool withHome) {
        const QString key = pathKey(client, d.href);
        if (seenPrincipals.contains(key))
            return;
        seenPrincipals.insert(key);
        Principal p;
        p.href = d.href;
        p.name = d.prop(kDisplayName).text.trimmed();
        if (p.name.isEmpty())
            p.name = lastSegment(d.href);
        if (withHome)
            p.homes = d.prop(kCalendarHomeSet).hrefs;
        principals.append(p);
    };

    // The account's own principal first.
    {
        // Reading the own principal before the listings makes it principals[0] and puts its key in
        // seenPrincipals, so a listing cannot add it again without its homes.
        const Response r = client.send(propfind(client.resolve(principalHref), 0, principalProps));
        if (r.unauthorized())
            return fail(r.refusal(language));
        if (!r.success())
            return fail(problemText(client, r, principalHref));
        auto parsed = parseMultistatus(r.body);
        if (!parsed)
            return fail(principalHref + QStringLiteral(": ") + parsed.error());
        // Only the first response is used. Its href is replaced by principalHref, so the key and
        // the fallback name come from the account's own href rather than the server's spelling.
        for (DavResponse d : *parsed) {
            d.href = principalHref;
            addPrincipal(d, true);
            break;
        }
    }
    // Everyone the account may list; a collection it may not read is passed over.
    collectionSets.removeDuplicates();
    for (const QString& set : std::as_const(collectionSets)) {
        const Response r = client.send(propfind(client.resolve(set), 1, principalProps));
        if (r.unauthorized())
            return fail(r.refusal(language));
        if (!r.success())
            continue;
        auto parsed = parseMultistatus(r.body);
        if (!parsed)
            continue;
        for (const DavResponse& d : *parsed) {
            // Only entries whose resourcetype has DAV:principal as a direct child are taken, so
            // the listed collection itself is skipped unless it is a principal.
            if (d.prop(kResourceType).children.contains(kPrincipal))
                addPrincipal(d, false);
        }
    }
    // A listing may name the listed collection as everyone's home (Radicale does), so each
    // principal is asked for its own.
    QList<Request> lookups;
    // The callback's index is a position in lookups; lookupOf turns it into the principal's
    // position.
    QList<qsizetype> lookupOf;
    for (qsizetype i = 0; i < principals.size(); ++i) {
        if (principals[i].homes.isEmpty()) {
            lookups.append(
                propfind(client.resolve(principals[i].href), 0, {{kCalDav, "calendar-home-set"}}));
            lookupOf.append(i);
        }
    }
    bool refused = false;
    // A 401 makes the callback return false and set refused, which is checked once sendAll
    // returns.
    client.sendAll(lookups, 6, [&](qsizetype index, const Response& r) {
        if (r.unauthorized()) {
            refused = true;
            return false;
        }
        // A failed answer or an unparsable body becomes a failed Result, so that principal just
        // stays without a home.
        if (auto parsed = r.success() ? parseMultistatus(r.body)
                                      : Result<QList<DavResponse>>(fail(QString()))) {
            for (const DavResponse& d : *parsed)
                principals[lookupOf[index]].homes += d.prop(kCalendarHomeSet).hrefs;
        }
        return true;
    });
    // No user name is known here, so the text has none.
    if (refused)
        return fail(loginRefusedText(language));

    // The calendars in every home.
    QList<Request> homes;
    QList<qsizetype> homeOf;
    QSet<QString> seenHomes;
    // Each distinct home is listed once. homeOf keeps the principal that named it first, so a
    // shared home is credited to the earlier principal, the account's own coming first.
    for (qsizetype i = 0; i < principals.size(); ++i) {
        for (const QString& home : std::as_const(principals[i].homes)) {
            if (seenHomes.contains(pathKey(client, home)))
                continue;
            seenHomes.insert(pathKey(client, home));
            homes.append(propfind(client.resolve(home), 1,
                                  {{kDav, "resourcetype"},
                                   {kDav, "displayname"},
                                   {kCalDav, "supported-calendar-component-set"},
                                   {kDav, "current-user-privilege-set"}}));
            homeOf.append(i);
        }
    }
    Discovered calendars;
    QSet<QString> seenCalendars;
    client.sendAll(homes, 6, [&](qsizetype index, const Response& r) {
        if (r.unauthorized()) {
            refused = true;
            return false;
        }
        if (!r.success())
            return true;
        auto parsed = parseMultistatus(r.body);
        if (!parsed)
            return true;
        for (const DavResponse& d : *parsed) {
            // The home itself, answered at depth 1, is skipped unless it is a calendar too.
            if (!d.prop(kResourceType).children.contains(kCalendar) || !acceptsEvents(d))
                continue;
            const QString key = pathKey(client, d.href);
            // A calendar reached through two homes is kept once, under the first answer that names
            // it.
            if (seenCalendars.contains(key))
                continue;
            // A new calendar goes to writable or readOnly by its privilege set, with the owning
            // principal's name and its trimmed displayname.
            seenCalendars.insert(key);
            (writable(d) ? calendars.writable : calendars.readOnly)
                .append(
                    {d.href, principals[homeOf[index]].name, d.prop(kDisplayName).text.trimmed()});
        }
        return true;
    });
    if (refused)
        return fail(loginRefusedText(language));
    // Sorted by path as plain strings, so the order does not depend on which answers arrived
    // first.
    for (CalendarList* list : {&calendars.writable, &calendars.readOnly})
        std::sort(list->begin(), list->end(),
                  [](const CalendarRef& a, const CalendarRef& b) { return a.path < b.path; });
    return calendars;
}

// ok is set when any response in the answer is a calendar that accepts VEVENT; at depth 0 that is
// the path itself. Every other outcome leaves a problem text.
CalendarCheck checkCalendar(Client& client, const QString& path) {
    CalendarCheck out;
    const Response r = client.send(
        propfind(client.resolve(path), 0,
                 {{kDav, "resourcetype"}, {kCalDav, "supported-calendar-component-set"}}));
    if (r.unauthorized()) {
        out.unauthorized = true;
        out.problem = r.refusal(client.language());
        return out;
    }
    if (!r.success()) {
        out.problem = r.describe(client.language());
        return out;
    }
    auto parsed = parseMultistatus(r.body);
    if (!parsed) {
        out.problem = parsed.error();
        return out;
    }
    for (const DavResponse& d : *parsed) {
        if (d.prop(kResourceType).children.contains(kCalendar) && acceptsEvents(d)) {
            out.ok = true;
            return out;
        }
    }
    out.problem = MessageTable::in(client.language(), Msg::CalDavNoEventCalendar);
    return out;
}

} // namespace mv::caldav

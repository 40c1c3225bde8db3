/*
 * Calls the CalDAV client functions directly against an in-process HTTP server whose answers each
 * test scripts through a handler. It checks how hostile or unusual answers are treated: hrefs
 * leading outside the calendar, objects that only resemble the program's own, oversized, slow or
 * broken bodies, error statuses, throttling, login schemes, listings without ETags, and servers
 * without time-range queries. Most tests build a Client from a Connection through the client
 * helper and then call memberUrl, readObject, writeDays, deleteYear or checkCalendar. The
 * throttling and batching tests instead go through CalDavWriteRun and read the log file it leaves.
 * Verdicts come from the returned outcomes and from the server's recorded requests and events,
 * filtered with requestsOf and putEvents, with expected wording taken from the German message
 * table.
 */
#include "core/appointment/appointment.h"
#include "core/caldav/caldavruns.h"
#include "core/caldav/calendarops.h"
#include "core/caldav/client.h"
#include "core/caldav/davmessages.h"
#include "core/caldav/discovery.h"
#include "core/ical/icalendar.h"
#include "core/settings/codepage.h"
#include "support/hostileserver.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

using namespace mv;
using namespace mv::caldav;
using mv::testsupport::HostileServer;
using mv::testsupport::HttpAnswer;
using mv::testsupport::HttpRequest;

namespace {

// The calendar path every test writes to. calendarProps repeats it literally in its XML.
const QString kCal = QStringLiteral("/bob/cal/");

// A single all-day row for 01.01.2026 whose last field is empty. Several tests derive the expected
// UID and href from it.
DayEntry neujahr() {
    return {QStringLiteral("01.01.2026"),
            QStringLiteral("Neujahr"),
            QStringLiteral("00:00 - 24:00"),
            {}};
}

// The href where the object for a day is expected: the calendar path, then uidFor(day), then
// ".ics".
QString uidHref(const DayEntry& day) {
    return kCal + uidFor(day) + QStringLiteral(".ics");
}

QByteArray emptyListing() {
    return HostileServer::listing({});
}

// The calendar's answer to the login check.
QByteArray calendarProps() {
    // A 207 body reporting /bob/cal/ as a collection and a calendar, so a PROPFIND check on kCal
    // finds a calendar there.
    return "<d:multistatus xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\">"
           "<d:response><d:href>/bob/cal/</d:href><d:propstat><d:prop><d:resourcetype>"
           "<d:collection/><c:calendar/></d:resourcetype></d:prop>"
           "<d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response></d:multistatus>";
}

// A 207 answer with an XML content type, wrapping any listing or check body.
HttpAnswer multistatus(const QByteArray& body) {
    return HttpAnswer{207, {{"Content-Type", "application/xml; charset=utf-8"}}, body};
}

// Expected wording in German. Many texts contain %1 and similar placeholders, so tests either fill
// them with arg or compare only the part before the first %.
QString text(DavMsg m) {
    return davText(Language::German, m);
}

// Every listing empty, every PUT created after delayMs: several stay under way together.
HostileServer::Handler slowCreates(int delayMs) {
    // Every REPORT gets an empty listing, so each day is planned as a create. Each PUT is answered
    // 201 only after delayMs, so that parallel requests overlap and show up in maxOpen.
    return [delayMs](const HttpRequest& r) {
        if (r.method == "REPORT")
            return multistatus(emptyListing());
        HttpAnswer a{201, {}, {}};
        a.delayMs = delayMs;
        return a;
    };
}

// The server's PUT arrivals ("> ...") and answers ("< ...") in order.
QStringList putEvents(const HostileServer& server) {
    QStringList out;
    // Only the events mentioning PUT are kept. Callers compare an arrival with its answer by the
    // text after the first character.
    for (const QString& e : server.events()) {
        if (e.contains(QStringLiteral("PUT")))
            out.append(e);
    }
    return out;
}

// Filters the recorded requests by exact method. The tests use the counts, targets and headers of
// the result.
QList<HttpRequest> requestsOf(const HostileServer& server, const QByteArray& method) {
    QList<HttpRequest> out;
    for (const HttpRequest& r : server.requests()) {
        if (r.method == method)
            out.append(r);
    }
    return out;
}

} // namespace

class TstCalDavHostile : public QObject {
    Q_OBJECT

private:
    // Short limits so that hostile answers end quickly: 3 s per request, a 6 s deadline and a 100
    // ms pause before retries. User "service" with password "pw" matches what logins makes the
    // server demand.
    Connection connection(const HostileServer& server) const {
        Connection c;
        c.url = server.url();
        c.user = QStringLiteral("service");
        c.password = QStringLiteral("pw");
        c.timeoutMs = 3000;
        c.deadlineMs = 6000;
        c.retryPauseMs = 100;
        return c;
    }

    // A run writing Neujahr 2026 into the calendars, its log in folder.
    CalDavRunInput runInput(const HostileServer& server, const QString& folder,
                            const QStringList& calendars) const {
        // Messages come in German, and the log goes to folder. Each path becomes a selected
        // calendar with an empty owner and name. The only day is neujahr for the year 2026.
        CalDavRunInput in;
        in.environment.programFolder = folder;
        in.messages.fill(Language::German);
        in.settings.url = server.url();
        in.settings.user = QStringLiteral("service");
        in.settings.password = QStringLiteral("pw");
        in.settings.kind = ServerKind::CalDAV;
        for (const QString& p : calendars)
            in.settings.calendars.append({p, {}, {}});
        in.days = {neujahr()};
        in.year = 2026;
        return in;
    }

    // A Connection with an empty URL means "use connection(server)". When Client::create fails,
    // nullptr is returned, which each caller's QVERIFY(c) turns into a test failure.
    std::unique_ptr<Client> client(const HostileServer& server, Connection c = {}) const {
        if (c.url.isEmpty())
            c = connection(server);
        auto made = Client::create(c);
        return made ? std::move(made.value()) : nullptr;
    }

private slots:
    // Hrefs of a listing are acted on only inside the calendar on the configured origin.
    void memberUrls_data() {
        QTest::addColumn<QString>("href");
        QTest::addColumn<QString>("acted"); // empty: passed over
        // Accepted hrefs must all resolve to the same full member URL. For example, "a.ics"
        // resolves against the calendar URL, and "/bob/cal/./a.ics" loses its dot segment.
        const QString in = QStringLiteral("http://127.0.0.1:8000/bob/cal/a.ics");
        QTest::newRow("absolute path") << "/bob/cal/a.ics" << in;
        QTest::newRow("relative") << "a.ics" << in;
        QTest::newRow("full URL") << "http://127.0.0.1:8000/bob/cal/a.ics" << in;
        QTest::newRow("dot segment") << "/bob/cal/./a.ics" << in;
        QTest::newRow("encoded name") << "/bob/cal/a%20b.ics"
                                      << "http://127.0.0.1:8000/bob/cal/a%20b.ics";
        // The rows from here on must be passed over. Each one leaves the calendar, leaves its
        // origin, names the calendar itself or a deeper path, matches only as a string prefix,
        // carries a query, or is empty, whether the escape is written plainly, percent-encoded or
        // double-encoded.
        QTest::newRow("climbing") << "/bob/cal/../../victim/cal/x.ics"
                                  << "";
        QTest::newRow("climbing relative") << "../../victim/cal/x.ics"
                                           << "";
        QTest::newRow("encoded dots") << "%2e%2e/%2e%2e/victim/cal/x.ics"
                                      << "";
        QTest::newRow("encoded dots absolute") << "/bob/cal/%2E%2E/%2e%2e/victim/cal/x.ics"
                                               << "";
        QTest::newRow("encoded slash") << "/bob/cal/x%2f..%2f..%2fvictim.ics"
                                       << "";
        QTest::newRow("double encoded") << "/bob/cal/%252e%252e"
                                        << "";
        QTest::newRow("network path") << "//127.0.0.1:8000/other/x.ics"
                                      << "";
        QTest::newRow("other port") << "//127.0.0.1:8001/bob/cal/x.ics"
                                    << "";
        QTest::newRow("other scheme") << "https://127.0.0.1:8000/bob/cal/x.ics"
                                      << "";
        QTest::newRow("other host") << "http://localhost:8000/bob/cal/x.ics"
                                    << "";
        QTest::newRow("user info") << "http://eve@127.0.0.1:8000/bob/cal/x.ics"
                                   << "";
        QTest::newRow("the calendar itself") << "/bob/cal/"
                                             << "";
        QTest::newRow("below a member") << "/bob/cal/sub/x.ics"
                                        << "";
        QTest::newRow("sibling with the prefix") << "/bob/calendar/x.ics"
                                                 << "";
        QTest::newRow("query") << "/bob/cal/x.ics?x=1"
                               << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void memberUrls() {
        QFETCH(QString, href);
        QFETCH(QString, acted);
        const auto url = memberUrl(QUrl(QStringLiteral("http://127.0.0.1:8000/bob/cal/")), href);
        // Fully encoded output keeps %20 as written, so the "encoded name" row checks that the
        // escape is preserved rather than decoded.
        QCOMPARE(url ? url->toString(QUrl::FullyEncoded) : QString(), acted);
    }

    // Only one event as this program writes it is this program's.
    void ownership_data() {
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<bool>("ours");
        // The program's own event for Neujahr. Each later row changes one thing about it, and
        // every such change must make the object foreign.
        const QByteArray own =
            HostileServer::ownEvent(QStringLiteral("01.01.2026"), QStringLiteral("Neujahr"));
        const QString uid = uidFor(neujahr());
        QTest::newRow("own") << own << true;
        const DayEntry timed{QStringLiteral("24.12.2026"), QStringLiteral("Heiligabend"),
                             QStringLiteral("13:00 - 18:00"), QStringLiteral("Büro")};
        // A timed event with a time zone, produced by the program's own iCalendar writer, must
        // still count as the program's own.
        QTest::newRow("own with time zone")
            << *ical::eventText(timed, {2026, QStringLiteral("Europe/Berlin"), {}, {}}) << true;
        // A second VEVENT with the same UID and a RECURRENCE-ID makes the object an overridden
        // series, even though it carries the sender mark.
        QTest::newRow("override") << HostileServer::ownEvent(
                                         QStringLiteral("01.01.2026"), QStringLiteral("Neujahr"),
                                         "BEGIN:VEVENT\r\nUID:" + uid.toUtf8() +
                                             "\r\nRECURRENCE-ID;VALUE=DATE:20260108\r\n"
                                             "DTSTART;VALUE=DATE:20260108\r\nSUMMARY:x\r\n"
                                             "X-MARVOLINGEN-SENDER:Marvolingen\r\nEND:VEVENT\r\n")
                                  << false;
        QTest::newRow("task beside")
            << HostileServer::ownEvent(QStringLiteral("01.01.2026"), QStringLiteral("Neujahr"),
                                       "BEGIN:VTODO\r\nUID:t\r\nSUMMARY:t\r\nEND:VTODO\r\n")
            << false;
        QByteArray alarm = own;
        alarm.replace("END:VEVENT", "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT5M\r\n"
                                    "DESCRIPTION:x\r\nEND:VALARM\r\nEND:VEVENT");
        QTest::newRow("alarm inside") << alarm << false;
        QByteArray series = own;
        series.replace("END:VEVENT", "RRULE:FREQ=WEEKLY\r\nEND:VEVENT");
        QTest::newRow("series") << series << false;
        QByteArray otherUid = own;
        otherUid.replace(uid.toUtf8(), "foreign-uid");
        QTest::newRow("other UID") << otherUid << false;
        QByteArray otherSummary = own;
        // The UID stays the one computed for "Neujahr" while the summary changes, so a UID that
        // does not match its own summary is refused.
        otherSummary.replace("SUMMARY:Neujahr", "SUMMARY:Neujahrsempfang");
        QTest::newRow("UID of another summary") << otherSummary << false;
        QByteArray unmarked = own;
        unmarked.replace("X-MARVOLINGEN-SENDER:Marvolingen", "X-OTHER:Marvolingen");
        QTest::newRow("no mark") << unmarked << false;
        QByteArray otherMark = own;
        otherMark.replace("X-MARVOLINGEN-SENDER:Marvolingen", "X-MARVOLINGEN-SENDER:Other");
        QTest::newRow("other sender") << otherMark << false;
    }
    void ownership() {
        QFETCH(QByteArray, object);
        QFETCH(bool, ours);
        // Guards that every row is a whole calendar object, so the verdict depends on the
        // variation and not on a broken frame.
        QVERIFY(object.contains("BEGIN:VCALENDAR"));
        const auto info = readObject(object);
        QVERIFY(info);
        QCOMPARE(info->ours, ours);
    }

    // Delete-all acts on this program's objects inside the calendar, nothing else, and says
    // what it passed over.
    void deleteAllStaysInside() {
        const QByteArray own =
            HostileServer::ownEvent(QStringLiteral("01.01.2026"), QStringLiteral("Neujahr"));
        // One object holding the own event plus an override event with the same UID, inserted
        // before END:VCALENDAR.
        QByteArray mixed = own;
        mixed.replace("END:VCALENDAR",
                      QByteArray("BEGIN:VEVENT\r\nUID:" + uidFor(neujahr()).toUtf8() +
                                 "\r\nRECURRENCE-ID;VALUE=DATE:20260108\r\n"
                                 "DTSTART;VALUE=DATE:20260108\r\nSUMMARY:x\r\n"
                                 "END:VEVENT\r\nEND:VCALENDAR"));
        // Started with a placeholder handler first, because the hrefs that must fall outside the
        // calendar need the port the server actually listens on.
        HostileServer server([](const HttpRequest&) { return HttpAnswer{204, {}, {}}; });
        QVERIFY(server.listen());
        const QString port = QString::number(server.port());
        // Each href leaves the calendar in a different way: climbing, encoded dots, another path
        // on the same origin, or another host name for the same port.
        const QStringList outside{
            QStringLiteral("../../victim/cal/a.ics"),
            QStringLiteral("%2e%2e/%2e%2e/victim/cal/b.ics"),
            QStringLiteral("/bob/cal/%2E%2E/other/c.ics"),
            QStringLiteral("//127.0.0.1:") + port + QStringLiteral("/other/d.ics"),
            QStringLiteral("http://localhost:") + port + QStringLiteral("/bob/cal/e.ics"),
        };
        // Every outside row carries the own event too, so only its location can exclude it. Each
        // row has its own ETag so the DELETE can be matched to its row.
        QList<std::tuple<QString, QString, QByteArray>> rows;
        rows.append({QStringLiteral("/bob/cal/inside.ics"), QStringLiteral("\"e1\""), own});
        for (const QString& href : outside)
            rows.append({href, QStringLiteral("\"e2\""), own});
        rows.append({QStringLiteral("/bob/cal/mixed.ics"), QStringLiteral("\"e3\""), mixed});
        const QByteArray body = HostileServer::listing(rows);
        server.setHandler([body](const HttpRequest& r) {
            if (r.method == "REPORT")
                return multistatus(body);
            return HttpAnswer{204, {}, {}};
        });
        auto c = client(server);
        QVERIFY(c);
        // Exactly one DELETE may reach the server, aimed at inside.ics and conditioned on the ETag
        // the listing gave for it.
        const DeleteOutcome out = deleteYear(*c, kCal, 2026);
        QVERIFY(!out.failure);
        QCOMPARE(out.deletions.size(), 1);
        QVERIFY(!out.deletions[0].failure);
        const QList<HttpRequest> deletes = requestsOf(server, "DELETE");
        QCOMPARE(deletes.size(), 1);
        QCOMPARE(deletes[0].target, QByteArray("/bob/cal/inside.ics"));
        QCOMPARE(deletes[0].header("If-Match"), QByteArray("\"e1\""));
        // Each passed-over href must be named in a note, using the message with the href filled
        // in.
        for (const QString& href : outside)
            QVERIFY2(out.notes.contains(text(DavMsg::HrefOutside).arg(href)), qPrintable(href));
        QVERIFY(
            out.notes.contains(text(DavMsg::NotOurs).arg(QStringLiteral("/bob/cal/mixed.ics"))));
    }

    // Answers too long, endless, slow or badly encoded end with a message naming the cause.
    void answerLimits_data() {
        // The kind selects one hostile behaviour of the handler below. expected is the start of
        // the failure description the write must end with.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("expected");
        QTest::newRow("listing above its limit") << 0 << text(DavMsg::ListingTooLarge).arg(1);
        QTest::newRow("endless answer to a write") << 1 << text(DavMsg::TooLarge).arg(4);
        QTest::newRow("trickling answer") << 2 << text(DavMsg::Deadline).arg(2);
        QTest::newRow("compression bomb")
            << 3 << text(DavMsg::DecompressionBomb).arg(QStringLiteral("deflate"));
        QTest::newRow("broken encoding")
            << 4 << text(DavMsg::Decompression).arg(QStringLiteral("gzip"), QString());
        // Where the rest of the text depends on details, only the part before the first
        // placeholder is expected.
        QTest::newRow("broken listing XML") << 5 << text(DavMsg::BadXml).section(u'%', 0, 0);
        // A status alone is no verdict when its answer breaks off.
        QTest::newRow("written, then the connection closed")
            << 6 << text(DavMsg::BrokeOff).arg(201).section(u'%', 0, 0);
        QTest::newRow("written, then silence")
            << 7
            << text(DavMsg::BrokeOff)
                   .arg(201)
                   .arg(MessageTable::in(Language::German, Msg::CalDavTimeout));
    }
    void answerLimits() {
        QFETCH(int, kind);
        QFETCH(QString, expected);
        QByteArray big;
        if (kind == 0) {
            // 3000 listed objects make the body larger than 1 MiB, which is the listingLimit set
            // for this test below.
            QList<std::tuple<QString, QString, QByteArray>> rows;
            const QByteArray own =
                HostileServer::ownEvent(QStringLiteral("01.01.2026"), QStringLiteral("Neujahr"));
            for (int i = 0; i < 3000; ++i)
                rows.append({kCal + QString::number(i) + QStringLiteral(".ics"),
                             QStringLiteral("\"e\""), own});
            big = HostileServer::listing(rows);
            QVERIFY(big.size() > 1024 * 1024);
        } else if (kind == 3) {
            // Megabytes of zeros shrink to a small stream. qCompress prefixes four bytes holding
            // the uncompressed size, so mid(4) leaves a plain zlib stream, served as deflate.
            big = qCompress(QByteArray(64 * 1024 * 1024, '\0'), 9).mid(4);
        }
        // The handler captures kind and big by reference. Both outlive the server inside this
        // slot.
        HostileServer server([&](const HttpRequest& r) {
            if (r.method == "REPORT") {
                if (kind == 0)
                    return multistatus(big);
                if (kind == 5)
                    return multistatus("<d:multistatus xmlns:d=\"DAV:\"><d:response>"
                                       "</d:multistatus>");
                return multistatus(emptyListing());
            }
            HttpAnswer a{201, {}, {}};
            if (kind == 1) {
                a.mode = HttpAnswer::Mode::Endless;
            } else if (kind == 2) {
                a.mode = HttpAnswer::Mode::Trickle;
                a.body = QByteArray(100, 'x');
            } else if (kind == 3) {
                a.with("Content-Encoding", "deflate");
                a.body = big;
            } else if (kind == 4) {
                a.with("Content-Encoding", "gzip");
                a.body = "this is not gzip at all";
            } else if (kind == 6 || kind == 7) {
                a.with("ETag", "\"1\"");
                a.body = "<html>";
                a.contentLength = 1000;
                a.closeAfter = kind == 6;
            }
            return a;
        });
        QVERIFY(server.listen());
        Connection c = connection(server);
        c.listingLimit = 1024 * 1024;
        // Only the trickle is to meet the deadline; the others must end on their own cause
        // however slowly a loaded machine serves them.
        c.deadlineMs = kind == 2 ? 2000 : 30000;
        c.timeoutMs = kind == 2 ? 3000 : kind == 7 ? 1000 : 30000;
        auto cl = client(server, c);
        QVERIFY(cl);
        QElapsedTimer clock;
        clock.start();
        const WriteOutcome w = writeDays(*cl, kCal, {neujahr()}, 2026);
        // An upper bound, so that a hang past every configured limit fails the test instead of
        // stalling it.
        QVERIFY(clock.elapsed() < 40000);
        // Takes the failure of the whole write if there is one, otherwise the first day's failure,
        // otherwise an empty text.
        const QString got = w.failure         ? w.failure->description
                            : w.days.value(0) ? w.days[0]->description
                                              : QString();
        QVERIFY2(got.startsWith(expected), qPrintable(got));
        // Each kind must end in a reported failure, not in a silent success.
        QVERIFY(w.failure || w.days.value(0));
    }

    // Only a 2xx is success, also inside a 207; a refusal names its precondition.
    void answersUnderstood_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("number"); // of the day's failure; 0: written
        QTest::addColumn<QString>("says");
        // The start of a 207 body for Neujahr's own href. Each row appends its inner status and
        // closing tags.
        const QByteArray ms = "<d:multistatus xmlns:d=\"DAV:\"><d:response><d:href>" +
                              uidHref(neujahr()).toUtf8() + "</d:href><d:status>HTTP/1.1 ";
        QTest::newRow("207 with 412") << 207
                                      << ms + "412 Precondition Failed</d:status>"
                                              "</d:response></d:multistatus>"
                                      << 412 << text(DavMsg::ForeignHoldsUid);
        QTest::newRow("207 with 201") << 207
                                      << ms + "201 Created</d:status>"
                                              "</d:response></d:multistatus>"
                                      << 0 << QString();
        // A non-2xx with a DAV error body must name the precondition element it carries. Its
        // failure number equals the HTTP status.
        QTest::newRow("403 no-uid-conflict")
            << 403
            << QByteArray("<d:error xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\">"
                          "<c:no-uid-conflict><d:href>/bob/cal/x.ics</d:href></c:no-uid-conflict>"
                          "</d:error>")
            << 403 << text(DavMsg::Precondition).arg(QStringLiteral("no-uid-conflict"));
        QTest::newRow("403 valid-calendar-data")
            << 403
            << QByteArray("<error xmlns=\"DAV:\"><valid-calendar-data "
                          "xmlns=\"urn:ietf:params:xml:ns:caldav\"/></error>")
            << 403 << text(DavMsg::Precondition).arg(QStringLiteral("valid-calendar-data"));
        QTest::newRow("507 quota")
            << 507 << QByteArray("<d:error xmlns:d=\"DAV:\"><d:quota-not-exceeded/></d:error>")
            << 507 << text(DavMsg::Precondition).arg(QStringLiteral("quota-not-exceeded"));
    }
    void answersUnderstood() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, number);
        QFETCH(QString, says);
        // REPORT lists nothing and GET finds nothing, so each PUT receives the row's status and
        // body.
        HostileServer server([&](const HttpRequest& r) {
            if (r.method == "REPORT")
                return multistatus(emptyListing());
            if (r.method == "GET")
                return HttpAnswer{404, {}, {}};
            return HttpAnswer{status, {{"Content-Type", "application/xml"}}, body};
        });
        QVERIFY(server.listen());
        auto c = client(server);
        QVERIFY(c);
        const WriteOutcome w = writeDays(*c, kCal, {neujahr()}, 2026);
        // The answer affects only the day, never the whole write, so there is no overall failure.
        QVERIFY(!w.failure);
        QCOMPARE(w.days.size(), 1);
        if (number == 0) {
            QVERIFY(!w.days[0]);
            return;
        }
        QVERIFY(w.days[0]);
        QCOMPARE(w.days[0]->number, number);
        QVERIFY2(w.days[0]->description.contains(says), qPrintable(w.days[0]->description));
    }

    // A busy server is waited for as it asks (bounded); a server error is tried once more.
    void throttling_data() {
        // Each row gives the PUT statuses in turn, the Retry-After value or "date" or none, the
        // expected PUT count, the expected final status or 0 for written, and the log message
        // required.
        QTest::addColumn<QList<int>>("statuses"); // the answers to the PUTs, in turn
        QTest::addColumn<QByteArray>("retryAfter");
        QTest::addColumn<int>("puts");
        QTest::addColumn<int>("failure"); // 0: written
        QTest::addColumn<int>("note");    // the DavMsg of the log line
        QTest::newRow("429 Retry-After")
            << QList<int>{429, 201} << QByteArray("1") << 2 << 0 << int(DavMsg::WaitRetryAfter);
        QTest::newRow("503 Retry-After date")
            << QList<int>{503, 201} << QByteArray("date") << 2 << 0 << int(DavMsg::WaitRetryAfter);
        QTest::newRow("503 once") << QList<int>{503, 201} << QByteArray() << 2 << 0
                                  << int(DavMsg::RetryAfterError);
        // The server error is retried only once. Of the three statuses listed, only the first two
        // are used, and the day fails with 500.
        QTest::newRow("500 twice") << QList<int>{500, 500, 201} << QByteArray() << 2 << 500
                                   << int(DavMsg::RetryAfterError);
        // A Retry-After of 100000 is not waited for: there is a single PUT, the day fails with
        // 429, and the refusal to wait is logged.
        QTest::newRow("429 too long") << QList<int>{429, 201} << QByteArray("100000") << 1 << 429
                                      << int(DavMsg::RetryAfterTooLong);
    }
    void throttling() {
        QFETCH(QList<int>, statuses);
        QFETCH(QByteArray, retryAfter);
        QFETCH(int, puts);
        QFETCH(int, failure);
        QFETCH(int, note);
        int answered = 0;
        HostileServer server([&](const HttpRequest& r) {
            if (r.method == "REPORT")
                return multistatus(emptyListing());
            if (r.method == "PROPFIND")
                return multistatus(calendarProps());
            // Requests other than REPORT and PROPFIND take the listed statuses in order. Once the
            // list is used up, each further request gets 201.
            HttpAnswer a{statuses.value(answered++, 201), {}, {}};
            if (retryAfter == "date") // an HTTP date two seconds ahead
                a.with("Retry-After", QDateTime::currentDateTimeUtc()
                                          .addSecs(2)
                                          .toString(Qt::RFC2822Date)
                                          .toLatin1());
            else if (!retryAfter.isEmpty())
                a.with("Retry-After", retryAfter);
            return a;
        });
        QVERIFY(server.listen());
        QTemporaryDir dir;
        CalDavRunInput in = runInput(server, dir.path(), {kCal});
        in.timeoutMs = 5000;
        // An observer with no overrides, so the run reports only through its result and its log
        // file.
        class Quiet : public RunObserver {};
        Quiet quiet;
        QElapsedTimer clock;
        clock.start();
        const RunResult r = CalDavWriteRun(in, quiet);
        QCOMPARE(requestsOf(server, "PUT").size(), puts);
        QCOMPARE(r.failed(), failure != 0);
        QFile log(r.logFilePath);
        QVERIFY(log.open(QIODevice::ReadOnly));
        // The log is read as CP-1252 before being searched.
        const QString logText = fromCp1252(log.readAll());
        const QString line = davText(Language::German, DavMsg(note)).section(u'%', 0, 0);
        QVERIFY2(logText.contains(line), qPrintable(logText));
        // A failed day shows its status in the log as "Error: N,".
        if (failure)
            QVERIFY(logText.contains(QStringLiteral("Error: %1,").arg(failure)));
        // Retry-After asks for at least a second, so the run must have lasted nearly that long.
        // The 100 ms below a full second is slack for timer rounding.
        if (note == int(DavMsg::WaitRetryAfter))
            QVERIFY(clock.elapsed() >= 900);
    }

    // Calendars worked on together: a wait is logged with the calendar it held up, and a
    // login refused at one of them still reports the others of the batch, which were
    // written, before the run stops.
    void batchedCalendars_data() {
        // The status the second calendar's PUT gets: 429 once, or 401 every time.
        QTest::addColumn<int>("middlePut"); // the answer to the PUT into the second calendar
        QTest::newRow("throttled") << 429;
        QTest::newRow("login refused") << 401;
    }
    void batchedCalendars() {
        QFETCH(int, middlePut);
        const QStringList paths{QStringLiteral("/bob/a/"), QStringLiteral("/bob/b/"),
                                QStringLiteral("/bob/c/"), QStringLiteral("/bob/d/")};
        bool throttled = false;
        // /bob/b/ is checked only after PROPFIND and REPORT have been answered, so only its PUTs
        // are refused. std::exchange returns the old value, so the 429 is sent only on the first
        // PUT.
        HostileServer server([&](const HttpRequest& r) {
            if (r.method == "PROPFIND")
                return multistatus(calendarProps());
            if (r.method == "REPORT")
                return multistatus(emptyListing());
            if (r.target.startsWith("/bob/b/")) {
                if (middlePut == 401)
                    return HttpAnswer{401, {{"WWW-Authenticate", "Basic realm=\"x\""}}, {}};
                if (!std::exchange(throttled, true))
                    return HttpAnswer{429, {{"Retry-After", "1"}}, {}};
            }
            HttpAnswer a{201, {}, {}};
            a.delayMs = 200; // the others are still under way when the second is answered
            return a;
        });
        QVERIFY(server.listen());
        QTemporaryDir dir;
        CalDavRunInput in = runInput(server, dir.path(), paths);
        // With a fixed in-flight count of three calendars' worth, /bob/a/ to /bob/c/ form the
        // first batch, and /bob/d/ falls into the next one.
        in.settings.maxInFlight = 3 * kInFlight; // three calendars together
        in.fixedInFlight = true;
        in.timeoutMs = 5000;
        class Quiet : public RunObserver {};
        Quiet quiet;
        const RunResult r = CalDavWriteRun(in, quiet);
        QFile log(r.logFilePath);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString logText = fromCp1252(log.readAll());
        // The log text from a line holding only path i (the line ends in CR) up to the next path's
        // line, or to the end for the last path. The result is empty when the path never appears.
        const auto section = [&](qsizetype i) {
            const qsizetype from = logText.indexOf(u'\n' + paths[i] + u'\r');
            const qsizetype to =
                i + 1 < paths.size() ? logText.indexOf(u'\n' + paths[i + 1] + u'\r') : -1;
            return from < 0 ? QString() : logText.mid(from, to < 0 ? -1 : to - from);
        };
        // "Eintrag OK" is the German log text for a written entry.
        QVERIFY2(section(0).contains(QStringLiteral("Eintrag OK")), qPrintable(logText));
        QVERIFY2(section(2).contains(QStringLiteral("Eintrag OK")), qPrintable(logText));
        // The throttled case must fail nothing. The wait must be logged only in the section of the
        // calendar it held up, and the next batch must still be written.
        if (middlePut == 429) {
            QVERIFY(!r.failed());
            const QString wait = text(DavMsg::WaitRetryAfter).section(u'%', 0, 0);
            QVERIFY2(section(1).contains(wait), qPrintable(logText));
            QVERIFY(!section(0).contains(wait));
            QVERIFY(section(3).contains(QStringLiteral("Eintrag OK")));
        } else {
            QCOMPARE(r.status, RunStatus::Stopped);
            QCOMPARE(r.errorNumber, 401);
            QVERIFY2(section(1).contains(QStringLiteral("Error: 401")), qPrintable(logText));
            QCOMPARE(r.rows.size(), 3); // the fourth calendar, in the next batch, is not tried
            QCOMPARE(r.rows[2].entry, QStringLiteral("OK"));
            QVERIFY(section(3).isEmpty());
            for (const HttpRequest& put : requestsOf(server, "PUT"))
                QVERIFY(!put.target.startsWith("/bob/d/"));
        }
    }

    // Digest as well as Basic; a scheme that cannot be spoken is named.
    void logins_data() {
        // problem is the expected text from checkCalendar; an empty text means the calendar is
        // reached.
        QTest::addColumn<QString>("password");
        QTest::addColumn<QByteArray>("onlyScheme");
        QTest::addColumn<QString>("problem"); // empty: the calendar is reached
        QTest::newRow("Digest") << "pw" << QByteArray() << "";
        QTest::newRow("Digest, wrong password")
            << "falsch" << QByteArray() << loginRefusedText(Language::German);
        QTest::newRow("Bearer only") << "pw" << QByteArray("Bearer realm=\"x\"")
                                     << text(DavMsg::AuthScheme).arg(QStringLiteral("Bearer"));
    }
    void logins() {
        QFETCH(QString, password);
        QFETCH(QByteArray, onlyScheme);
        QFETCH(QString, problem);
        HostileServer server([](const HttpRequest& r) {
            if (r.method == "PROPFIND")
                return multistatus(calendarProps());
            if (r.method == "REPORT")
                return multistatus(emptyListing());
            return HttpAnswer{201, {}, {}};
        });
        QVERIFY(server.listen());
        // Digest with service and pw is demanded. A row's onlyScheme additionally restricts the
        // challenge to that one scheme.
        server.requireDigest("service", "pw");
        if (!onlyScheme.isEmpty())
            server.requireScheme(onlyScheme);
        Connection c = connection(server);
        c.password = password;
        auto cl = client(server, c);
        QVERIFY(cl);
        // The check comes first and must give exactly the expected problem text. ok is true only
        // when that text is empty.
        const CalendarCheck check = checkCalendar(*cl, kCal);
        QCOMPARE(check.problem, problem);
        QCOMPARE(check.ok, problem.isEmpty());
        if (!problem.isEmpty())
            return;
        const WriteOutcome w = writeDays(*cl, kCal, {neujahr()}, 2026);
        QVERIFY(!w.failure);
        QVERIFY(!w.days[0]);
        const auto puts = requestsOf(server, "PUT");
        QCOMPARE(puts.size(), 1);
        // After the check, the PUT still carries a Digest Authorization, so the scheme learned
        // during login is kept.
        QVERIFY(puts[0].header("Authorization").startsWith("Digest "));
    }

    // An object the listing gives no ETag for is read first and changed only under If-Match.
    void noEtagInListing_data() {
        QTest::addColumn<bool>("deleteAll");
        QTest::newRow("write") << false;
        QTest::newRow("delete-all") << true;
    }
    void noEtagInListing() {
        QFETCH(bool, deleteAll);
        const QByteArray own =
            HostileServer::ownEvent(QStringLiteral("01.01.2026"), QStringLiteral("Neujahr"));
        const QString href = uidHref(neujahr());
        // The listing gives the href without an ETag, and only GET returns ETag g1. Any change
        // without If-Match g1 gets 412, so only a change based on the read succeeds.
        HostileServer server([&](const HttpRequest& r) {
            if (r.method == "REPORT")
                return multistatus(HostileServer::listing({{href, QString(), own}}));
            if (r.method == "GET")
                return HttpAnswer{
                    200, {{"ETag", "\"g1\""}, {"Content-Type", "text/calendar"}}, own};
            return HttpAnswer{r.header("If-Match") == "\"g1\"" ? 204 : 412, {}, {}};
        });
        QVERIFY(server.listen());
        auto c = client(server);
        QVERIFY(c);
        if (deleteAll) {
            const DeleteOutcome d = deleteYear(*c, kCal, 2026);
            QCOMPARE(d.deletions.size(), 1);
            QVERIFY(!d.deletions[0].failure);
        } else {
            // A changed row: the object is replaced, so its ETag is needed.
            DayEntry row = neujahr();
            row.place = QStringLiteral("Rathaus");
            const WriteOutcome w = writeDays(*c, kCal, {row}, 2026);
            QVERIFY(!w.days[0]);
        }
        // Exactly one GET must precede exactly one change, and that change must carry the ETag
        // from the GET.
        QCOMPARE(requestsOf(server, "GET").size(), 1);
        const auto changes = requestsOf(server, deleteAll ? "DELETE" : "PUT");
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes[0].header("If-Match"), QByteArray("\"g1\""));
        QCOMPARE(changes[0].target, href.toUtf8());
    }

    // A server that cannot answer a time range is asked for every event; the year is then
    // picked here, so an own object of another year stays.
    void noTimeRangeOnServer() {
        const QByteArray own =
            HostileServer::ownEvent(QStringLiteral("01.01.2026"), QStringLiteral("Neujahr"));
        const DayEntry lastYear{QStringLiteral("01.01.2025"),
                                QStringLiteral("Neujahr"),
                                QStringLiteral("00:00 - 24:00"),
                                {}};
        // The own object for 2025 has the same summary, so only the year decides that it must
        // stay.
        const QByteArray old =
            HostileServer::ownEvent(QStringLiteral("01.01.2025"), QStringLiteral("Neujahr"));
        HostileServer server([&](const HttpRequest& r) {
            // A REPORT with a time range is refused with 501. A REPORT without one receives both
            // years' objects, so deleteYear has to filter them itself.
            if (r.method == "REPORT") {
                if (r.body.contains("time-range"))
                    return HttpAnswer{501, {}, {}};
                return multistatus(
                    HostileServer::listing({{uidHref(neujahr()), QStringLiteral("\"e1\""), own},
                                            {kCal + uidFor(lastYear) + QStringLiteral(".ics"),
                                             QStringLiteral("\"e2\""), old}}));
            }
            return HttpAnswer{204, {}, {}};
        });
        QVERIFY(server.listen());
        auto c = client(server);
        QVERIFY(c);
        const DeleteOutcome d = deleteYear(*c, kCal, 2026);
        QVERIFY(!d.failure);
        QCOMPARE(d.deletions.size(), 1);
        const auto deletes = requestsOf(server, "DELETE");
        QCOMPARE(deletes.size(), 1);
        QCOMPARE(deletes[0].target, uidHref(neujahr()).toUtf8());
        // Two REPORTs: the refused ranged one, then the unranged fallback.
        QCOMPARE(requestsOf(server, "REPORT").size(), 2);
    }

    // Changes start one at a time and take more once the server answers as fast with more.
    void changesGauged() {
        HostileServer server(slowCreates(50));
        QVERIFY(server.listen());
        auto c = client(server);
        QVERIFY(c);
        DayList rows;
        // 24 all-day rows, 01.03. to 24.03.2026. arg(day, 2, 10, '0') pads the day, so 5 becomes
        // "05".
        for (int day = 1; day <= 24; ++day)
            rows.append({QStringLiteral("%1.03.2026").arg(day, 2, 10, QLatin1Char('0')),
                         QStringLiteral("Sitzung"),
                         QStringLiteral("00:00 - 24:00"),
                         {}});
        server.clearEvents();
        const WriteOutcome w = writeDays(*c, kCal, rows, 2026);
        for (const auto& d : w.days)
            QVERIFY(!d);
        const QStringList puts = putEvents(server);
        // Each of the 24 PUTs logs an arrival and an answer, giving 48 events.
        QCOMPARE(puts.size(), 48);
        // The first twelve alone: each answered before the next is sent.
        for (int i = 0; i < 24; i += 2) {
            QVERIFY2(puts[i].startsWith(u'>') && puts[i + 1].startsWith(u'<'), qPrintable(puts[i]));
            QCOMPARE(puts[i].mid(1), puts[i + 1].mid(1));
        }
        // After that, more than one PUT was open at once, but never more than kInFlight.
        QVERIFY(server.maxOpen() > 1);
        QVERIFY(server.maxOpen() <= kInFlight);
    }

    // The first object carrying a time zone is written alone, the rest in parallel.
    void firstOfZoneAlone() {
        HostileServer server(slowCreates(100));
        QVERIFY(server.listen());
        Connection fixed = connection(server);
        // The gauging is turned off, so the parallelism seen here comes from the time-zone rule
        // alone.
        fixed.adaptInFlight = false;
        auto c = client(server, fixed);
        QVERIFY(c);
        DayList rows;
        // Five timed rows, 01.03. to 05.03.2026. "0%1" gives the leading zero for these
        // single-digit days.
        for (int day = 1; day <= 5; ++day)
            rows.append({QStringLiteral("0%1.03.2026").arg(day),
                         QStringLiteral("Sitzung"),
                         QStringLiteral("09:00 - 10:00"),
                         {}});
        server.clearEvents();
        const WriteOutcome w = writeDays(*c, kCal, rows, 2026, QStringLiteral("Europe/Berlin"));
        for (const auto& d : w.days)
            QVERIFY(!d);
        const QStringList puts = putEvents(server);
        // Five PUTs give ten events. The first arrival is answered before any other PUT arrives,
        // and maxOpen above one shows that the rest overlapped.
        QCOMPARE(puts.size(), 10);
        QVERIFY(puts[0].startsWith(u'>'));
        QVERIFY(puts[1].startsWith(u'<'));
        QCOMPARE(puts[0].mid(1), puts[1].mid(1));
        QVERIFY(server.maxOpen() > 1);
    }
};

QTEST_GUILESS_MAIN(TstCalDavHostile)
#include "tst_caldav_hostile.moc"

// What every calendar backend must do, run against each of them: a new backend is done when
// it passes. Each store is read back on its own terms (the local system's tables, the
// server's stored objects), never through the backend under test.
#include "core/backends/registry.h"
#include "core/caldav/caldavruns.h"
#include "core/calendar/dates.h"
#include "core/groupwise/keyactions.h"
#include "core/groupwise/local.h"
#include "core/groupwise/runs.h"
#include "core/settings/profilefile.h"
#include "support/calendarservers.h"

#include <QTemporaryDir>
#include <QtTest>
#include <libical/ical.h>

#include <memory>

using namespace mv;
using namespace Qt::StringLiterals;

namespace {

const QDateTime kNow(QDate(2026, 12, 5), QTime(9, 7, 3));

MessageTable germanTable() {
    MessageTable t;
    t.fill(Language::German);
    return t;
}

// An entry as its store holds it.
struct Entry {
    QDate date;
    QString subject;
    QTime start;     // invalid for a note or a whole day
    int minutes = 0; // length of a timed entry
    bool ours = false;
    friend bool operator==(const Entry&, const Entry&) = default;
};

QString describe(const QList<Entry>& entries) {
    QStringList out;
    for (const Entry& e : entries)
        out << e.date.toString(u"dd.MM.yyyy"_s) + u' ' + e.subject + u' ' +
                   e.start.toString(u"HH:mm"_s) + u'+' + QString::number(e.minutes) +
                   (e.ours ? u" ours"_s : u" foreign"_s);
    return out.join(u"; "_s);
}

// A store one backend writes to, with two targets.
class Store {
public:
    virtual ~Store() = default;
    virtual QString setUp() = 0; // empty on success
    virtual Environment environment() const = 0;
    virtual QList<RunTarget> targets() const = 0;
    virtual std::unique_ptr<CalendarBackend> backend() = 0;
    // An entry of another sender with that subject, from 10:00 to 11:00 on the date.
    virtual void addForeign(const RunTarget& target, const QDate& date, const QString& subject) = 0;
    // Every entry of the target's calendar, ours and foreign, in date and subject order.
    virtual QList<Entry> entries(const RunTarget& target) = 0;
    // The target of no calendar: its runs fail.
    virtual RunTarget missingTarget() const = 0;
};

void sortEntries(QList<Entry>& list) {
    std::sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) {
        return std::tie(a.date, a.subject, a.ours) < std::tie(b.date, b.subject, b.ours);
    });
}

class GroupWiseStore : public Store {
public:
    QString setUp() override {
        if (!dir_.isValid())
            return u"no temporary folder"_s;
        gw::LocalSystem sys =
            gw::LocalSystem::create(dir_.path(), gw::SystemVersion::V7_0, false, kNow.date());
        sys.addPostOffice({u"PO1"_s, u"10.1.1.5"_s, u"1677"_s, u"/srv/po1"_s});
        sys.addMember(gw::kKindUser, u"anna"_s, u"PO1"_s);
        sys.addMember(gw::kKindUser, u"bert"_s, u"PO1"_s);
        sys.setClientUser(u"anna"_s);
        const KeyActionResult key =
            CreateTrustedAppKey(environment(), gw::LocalSystem::domainPath(dir_.path()),
                                germanTable(), Language::German);
        Q_UNUSED(key)
        return {};
    }
    Environment environment() const override {
        Environment e;
        e.programFolder = dir_.path();
        e.now = [] { return kNow; };
        e.timeZoneId = u"Europe/Berlin"_s;
        return e;
    }
    QList<RunTarget> targets() const override {
        return {{u"anna"_s, u"PO1"_s}, {u"bert"_s, u"PO1"_s}};
    }
    std::unique_ptr<CalendarBackend> backend() override {
        return createBackend(u"GroupWise"_s, BackendSetup{environment(), Language::German},
                             ProfileFile(environment().settingsPath()));
    }
    void addForeign(const RunTarget& target, const QDate& date, const QString& subject) override {
        gw::CalendarEntry e;
        e.messageClass = QString::fromLatin1(gw::kAppointment);
        e.start = QDateTime(date, QTime(10, 0));
        e.durationDays = 1.0 / 24;
        e.subject = subject;
        e.from = u"Chef"_s;
        gw::LocalSystem::open(dir_.path()).addEntry(target.name, target.location, e);
    }
    QList<Entry> entries(const RunTarget& target) override {
        QList<Entry> out;
        const gw::LocalSystem sys = gw::LocalSystem::open(dir_.path());
        for (int year : {2025, 2026, 2027}) {
            for (const gw::CalendarEntry& e : sys.entries(target.name, target.location, year)) {
                Entry x;
                x.date = e.start.date();
                x.subject = e.subject;
                const bool timed = e.messageClass == QLatin1String(gw::kAppointment) && !e.allDay;
                if (timed) {
                    x.start = e.start.time();
                    x.minutes = int(qRound64(e.durationDays * 24 * 60));
                }
                x.ours = e.from == QLatin1String("Marvolingen");
                out.append(x);
            }
        }
        sortEntries(out);
        return out;
    }
    RunTarget missingTarget() const override { return {u"niemand"_s, u"PO1"_s}; }

private:
    QTemporaryDir dir_;
};

// A real CalDAV server of the family named: Radicale, Xandikos or sabre/dav.
class CalDavStore : public Store {
public:
    explicit CalDavStore(testsupport::CalendarServer::Kind kind)
        : server_(testsupport::CalendarServer::make(kind)) {}
    QString setUp() override {
        if (const QString problem = server_->start(); !problem.isEmpty())
            return problem;
        for (const QString& owner : {u"alice"_s, u"bob"_s}) {
            const QString path = server_->makeCalendar(owner, u"cal"_s, owner);
            if (path.isEmpty())
                return u"no calendar for "_s + owner;
            targets_.append({path, {}});
        }
        return {};
    }
    Environment environment() const override {
        Environment e;
        e.programFolder = dir_.path();
        e.now = [] { return kNow; };
        e.timeZoneId = u"Europe/Berlin"_s;
        return e;
    }
    QList<RunTarget> targets() const override { return targets_; }
    std::unique_ptr<CalendarBackend> backend() override {
        ProfileFile file(environment().settingsPath());
        file.writeKey(u"CalDAV"_s, u"URL"_s, server_->url());
        file.writeKey(u"CalDAV"_s, u"Benutzer"_s, server_->user());
        caldav::CalDavRunInput base;
        base.environment = environment();
        base.settings.url = server_->url();
        base.settings.user = server_->user();
        base.settings.password = server_->password();
        base.timeZoneId = environment().timeZoneId;
        base.timeoutMs = 10000;
        return std::make_unique<caldav::CalDavBackend>(base);
    }
    void addForeign(const RunTarget& target, const QDate& date, const QString& subject) override {
        const QString day = date.toString(u"yyyyMMdd"_s);
        const QString uid = u"foreign-"_s + day + u'-' + QString::number(++foreign_);
        const QString ics = u"BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Chef//EN\r\n"
                            u"BEGIN:VEVENT\r\nUID:"_s +
                            uid + u"\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:"_s + day +
                            u"T100000\r\nDTEND:"_s + day + u"T110000\r\nSUMMARY:"_s + subject +
                            u"\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n"_s;
        const QString owner = target.name == targets_.value(1).name ? u"bob"_s : u"alice"_s;
        server_->putAs(owner, target.name + uid + u".ics"_s, ics.toUtf8());
    }
    // As the server stores them (its folder or its database).
    QList<Entry> entries(const RunTarget& target) override {
        QList<Entry> out;
        for (const QByteArray& object : server_->objects(target.name))
            out.append(parse(object));
        sortEntries(out);
        return out;
    }
    RunTarget missingTarget() const override {
        QString path = targets_.value(0).name;
        path.chop(1);
        return {path.section(u'/', 0, -2) + u"/fehlt/"_s, {}};
    }

private:
    static Entry parse(const QByteArray& text) {
        Entry e;
        icalcomponent* root = icalparser_parse_string(text.constData());
        icalcomponent* ev =
            root ? icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT) : nullptr;
        if (ev) {
            const icaltimetype s = icalcomponent_get_dtstart(ev);
            e.date = QDate(s.year, s.month, s.day);
            e.subject = QString::fromUtf8(icalcomponent_get_summary(ev));
            if (!s.is_date) {
                e.start = QTime(s.hour, s.minute);
                const icaltimetype end = icalcomponent_get_dtend(ev);
                e.minutes = int(icaltime_as_timet_with_zone(end, end.zone) -
                                icaltime_as_timet_with_zone(s, s.zone)) /
                            60;
            }
            for (icalproperty* p = icalcomponent_get_first_property(ev, ICAL_X_PROPERTY); p;
                 p = icalcomponent_get_next_property(ev, ICAL_X_PROPERTY)) {
                if (qstrcmp(icalproperty_get_x_name(p), kSenderProperty) == 0 &&
                    qstrcmp(icalproperty_get_x(p), kSenderText) == 0)
                    e.ours = true;
            }
        }
        if (root)
            icalcomponent_free(root);
        return e;
    }

    std::unique_ptr<testsupport::CalendarServer> server_;
    QList<RunTarget> targets_;
    QTemporaryDir dir_;
    int foreign_ = 0;
};

DayList days(const QString& silvesterTime = u"Note"_s) {
    return {
        {u"01.01.2026"_s, u"Neujahr"_s, u"00:00 - 24:00"_s, {}},
        {u"28.03.2026"_s, u"Klausur"_s, u"09:00 - 12:30"_s, u"Raum 1"_s},
        {u"24.12.2026"_s, u"Heiligabend"_s, u"13:00 - 18:00"_s, u"Büro"_s},
        {u"31.12.2026"_s, u"Silvester"_s, silvesterTime, {}},
    };
}

class Quiet : public RunObserver {};

constexpr testsupport::CalendarServer::Kind kServers[] = {
    testsupport::CalendarServer::Kind::Radicale, testsupport::CalendarServer::Kind::Xandikos,
    testsupport::CalendarServer::Kind::SabreDav};

} // namespace

class TstConformance : public QObject {
    Q_OBJECT

    std::unique_ptr<Store> store_;

    RunRequest request(const DayList& rows, int year = 2026) const {
        RunRequest r;
        r.environment = store_->environment();
        r.messages = germanTable();
        r.targets = store_->targets();
        r.buildDayList = [rows] { return rows; };
        r.year = year;
        return r;
    }
    RunResult write(const DayList& rows) {
        Quiet quiet;
        auto backend = store_->backend();
        return runWrite(*backend, request(rows), quiet);
    }
    RunResult deleteAll(int year) {
        Quiet quiet;
        auto backend = store_->backend();
        return runDeleteAll(*backend, request({}, year), quiet);
    }
    QList<Entry> ours(const RunTarget& target) {
        QList<Entry> out;
        for (const Entry& e : store_->entries(target))
            if (e.ours)
                out.append(e);
        return out;
    }

private slots:
    void init() {
        const QString kind = QString::fromLatin1(QTest::currentDataTag());
        if (kind == QLatin1String("GroupWise"))
            store_ = std::make_unique<GroupWiseStore>();
        for (const auto server : kServers) {
            if (kind == u"CalDAV "_s + testsupport::CalendarServer::nameOf(server))
                store_ = std::make_unique<CalDavStore>(server);
        }
        QVERIFY2(store_, qPrintable(u"no store for the backend "_s + kind));
        const QString problem = store_->setUp();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
    void cleanup() { store_.reset(); }

    void backends_data() {
        QTest::addColumn<int>("unused");
        for (const BackendEntry& e : backendRegistry()) {
            if (e.id != QLatin1String("CalDAV")) {
                QTest::newRow(e.id.toUtf8().constData()) << 0;
                continue;
            }
            // CalDAV on each server family the tests start.
            for (const auto server : kServers)
                QTest::newRow(qPrintable(e.id + u' ' + testsupport::CalendarServer::nameOf(server)))
                    << 0;
        }
    }

    // A second run doubles nothing; a changed time replaces the entry.
    void writeTwiceThenChange_data() { backends_data(); }
    void writeTwiceThenChange() {
        const RunTarget anna = store_->targets().first();
        QVERIFY(!write(days()).failed());
        const QList<Entry> first = ours(anna);
        QCOMPARE(first.size(), 4);
        QVERIFY(!write(days()).failed());
        QCOMPARE(ours(anna), first);

        DayList changed = days();
        changed[1].time = u"10:00 - 11:00"_s;
        QVERIFY(!write(changed).failed());
        const QList<Entry> after = ours(anna);
        QCOMPARE(after.size(), 4);
        const auto klausur = std::find_if(after.begin(), after.end(),
                                          [](const Entry& e) { return e.subject == u"Klausur"; });
        QVERIFY(klausur != after.end());
        QCOMPARE(klausur->start, QTime(10, 0));
        QCOMPARE(klausur->minutes, 60);
        QCOMPARE(ours(store_->targets().at(1)).size(), 4);
    }

    // Another sender's entry with a holiday's subject on the holiday survives both runs;
    // delete-all removes exactly the year's own entries.
    void foreignEntriesAndOtherYears_data() { backends_data(); }
    void foreignEntriesAndOtherYears() {
        const RunTarget anna = store_->targets().first();
        store_->addForeign(anna, QDate(2026, 12, 24), u"Heiligabend"_s);
        QVERIFY(!write(days()).failed());
        QVERIFY(!write({{u"01.01.2027"_s, u"Neujahr"_s, u"00:00 - 24:00"_s, {}}}).failed());
        QList<Entry> all = store_->entries(anna);
        QCOMPARE(std::count_if(all.begin(), all.end(), [](const Entry& e) { return !e.ours; }), 1);
        QCOMPARE(ours(anna).size(), 5);

        const RunResult r = deleteAll(2026);
        QVERIFY2(!r.failed(), qPrintable(r.runLog));
        all = store_->entries(anna);
        QCOMPARE(all.size(), 2);
        QVERIFY2(!all[0].ours && all[0].subject == u"Heiligabend", qPrintable(describe(all)));
        QVERIFY2(all[1].ours && all[1].date == QDate(2027, 1, 1), qPrintable(describe(all)));
        const QList<Entry> bert = ours(store_->targets().at(1));
        QCOMPARE(bert.size(), 1);
        QCOMPARE(bert.first().date, QDate(2027, 1, 1));
    }

    // A day that cannot be written fails alone and leaves its earlier entry as it was; the
    // run says it failed.
    void failingDayKeepsCalendar_data() { backends_data(); }
    void failingDayKeepsCalendar() {
        const RunTarget anna = store_->targets().first();
        QVERIFY(!write(days(u"08:00 - 09:00"_s)).failed());
        const QList<Entry> before = ours(anna);
        const RunResult r = write(days(u"xx:00 - 09:00"_s));
        QVERIFY(r.failed());
        QCOMPARE(r.rows.first().entry, u"--"_s);
        QCOMPARE(ours(anna), before);
    }

    // A target that has no calendar fails its row; the other targets are written.
    void missingTargetFailsAlone_data() { backends_data(); }
    void missingTargetFailsAlone() {
        RunRequest r = request(days());
        r.targets = {store_->missingTarget(), store_->targets().at(1)};
        Quiet quiet;
        auto backend = store_->backend();
        const RunResult result = runWrite(*backend, r, quiet);
        QVERIFY(result.failed());
        QCOMPARE(result.rows.size(), 2);
        QCOMPARE(result.rows[0].login, u"--"_s);
        QCOMPARE(result.rows[1].entry, u"OK"_s);
        QCOMPARE(ours(store_->targets().at(1)).size(), 4);
    }

    // Removing one further day takes its entries from every target and nothing else.
    void removeOneDay_data() { backends_data(); }
    void removeOneDay() {
        const RunTarget anna = store_->targets().first();
        store_->addForeign(anna, QDate(2026, 12, 31), u"Silvester"_s);
        QVERIFY(!write(days()).failed());
        auto backend = store_->backend();
        const RemoveDayResult r =
            backend->removeDay(request({}), DayEntry{u"31.12.*"_s, u"Silvester"_s, u"Note"_s, {}});
        QVERIFY2(r.status == RemoveDayResult::Status::Done, qPrintable(r.problem));
        for (const RunTarget& t : store_->targets()) {
            const QList<Entry> left = ours(t);
            QCOMPARE(left.size(), 3);
            for (const Entry& e : left)
                QVERIFY(e.subject != u"Silvester");
        }
        const QList<Entry> all = store_->entries(anna);
        QVERIFY(std::any_of(all.begin(), all.end(),
                            [](const Entry& e) { return !e.ours && e.subject == u"Silvester"; }));
    }

    // Typed times arrive as typed on the days the clocks change, and the entry lasts the
    // time that really passes between them.
    void clockChanges_data() { backends_data(); }
    void clockChanges() {
        const RunTarget anna = store_->targets().first();
        const DayList rows{
            {u"28.03.2026"_s, u"Frühjahr"_s, u"00:30 - 04:00"_s, {}},
            {u"29.03.2026"_s, u"Umstellung"_s, u"01:00 - 04:00"_s, {}},
            {u"25.10.2026"_s, u"Herbst"_s, u"01:00 - 04:00"_s, {}},
        };
        QVERIFY(!write(rows).failed());
        const QList<Entry> got = ours(anna);
        QCOMPARE(got.size(), 3);
        QCOMPARE(got[0].start, QTime(0, 30));
        QCOMPARE(got[0].minutes, 210);
        QCOMPARE(got[1].start, QTime(1, 0));
        QCOMPARE(got[1].minutes, 120);
        QCOMPARE(got[2].start, QTime(1, 0));
        QCOMPARE(got[2].minutes, 240);
    }
};

QTEST_GUILESS_MAIN(TstConformance)
#include "tst_conformance.moc"

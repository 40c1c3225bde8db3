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

// Every environment's clock returns this fixed moment, so runs do not depend on the real date; its
// year matches the rows of days().
const QDateTime kNow(QDate(2026, 12, 5), QTime(9, 7, 3));

// German texts, because the tests look for German phrases in run logs, such as "veraltet".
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
    // Set when the store marks the entry as written by this program: the sender "Marvolingen" in
    // GroupWise, the sender X-property in CalDAV.
    bool ours = false;
    // All fields take part, so comparing lists catches any changed time or length as well as added
    // or lost entries.
    friend bool operator==(const Entry&, const Entry&) = default;
};

// Renders entries on one line for failure messages, e.g. "24.12.2026 Heiligabend 10:00+60
// foreign"; a note shows an empty time, as in "31.12.2026 Silvester +0 ours".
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
    // Tests call this once per run, so a backend object never carries state from one run to the
    // next; what persists lives in the store.
    virtual std::unique_ptr<CalendarBackend> backend() = 0;
    // An entry of another sender with that subject, from 10:00 to 11:00 on the date.
    virtual void addForeign(const RunTarget& target, const QDate& date, const QString& subject) = 0;
    // Every entry of the target's calendar, ours and foreign, in date and subject order.
    virtual QList<Entry> entries(const RunTarget& target) = 0;
    // The target of no calendar: its runs fail.
    virtual RunTarget missingTarget() const = 0;
    // Requests the last backend sent, where the backend counts them.
    virtual std::optional<int> requestsSent() const { return std::nullopt; }
    // Timed rows in the machine's zone from now on, where the backend has a zone setting.
    virtual void useMachineZone() {}
    // Whether the backend writes every day anew (its plan shows replace for each row).
    virtual bool replacesEveryDay() const { return false; }
};

// Ties on date and subject put foreign entries before ours; start and length are not keys, and
// std::sort keeps no order among entries equal on all three.
void sortEntries(QList<Entry>& list) {
    std::sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) {
        return std::tie(a.date, a.subject, a.ours) < std::tie(b.date, b.subject, b.ours);
    });
}

class GroupWiseStore : public Store {
public:
    // Builds a local GroupWise system in the temporary folder with one post office, two users anna
    // and bert, and anna as the client user, then creates the key the backend uses.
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
        // anna comes first; tests take first() as the target they add foreign entries to and at(1)
        // as the other.
        return {{u"anna"_s, u"PO1"_s}, {u"bert"_s, u"PO1"_s}};
    }
    std::unique_ptr<CalendarBackend> backend() override {
        // Goes through the registry by its id, the same way the program picks a backend, with a
        // profile at the environment's settings path.
        return createBackend(u"GroupWise"_s, BackendSetup{environment(), Language::German},
                             ProfileFile(environment().settingsPath()));
    }
    void addForeign(const RunTarget& target, const QDate& date, const QString& subject) override {
        gw::CalendarEntry e;
        e.messageClass = QString::fromLatin1(gw::kAppointment);
        e.start = QDateTime(date, QTime(10, 0));
        // One twenty-fourth of a day is one hour, giving the 10:00 to 11:00 entry the Store
        // contract promises.
        e.durationDays = 1.0 / 24;
        e.subject = subject;
        // Any sender other than "Marvolingen" makes entries() report the entry as foreign.
        e.from = u"Chef"_s;
        gw::LocalSystem::open(dir_.path()).addEntry(target.name, target.location, e);
    }
    QList<Entry> entries(const RunTarget& target) override {
        QList<Entry> out;
        const gw::LocalSystem sys = gw::LocalSystem::open(dir_.path());
        // Only these three years are read; tests write in 2026 and 2027 and check that 2027
        // survives a 2026 delete.
        for (int year : {2025, 2026, 2027}) {
            for (const gw::CalendarEntry& e : sys.entries(target.name, target.location, year)) {
                Entry x;
                x.date = e.start.date();
                x.subject = e.subject;
                // Notes and whole-day appointments keep an invalid start and zero minutes,
                // matching what the CalDAV parser gives for date-only events.
                const bool timed = e.messageClass == QLatin1String(gw::kAppointment) && !e.allDay;
                if (timed) {
                    x.start = e.start.time();
                    // Durations are stored as fractions of a day; 210 minutes is 0.14583… days,
                    // and rounding after multiplying by 1440 gets back exactly 210.
                    x.minutes = int(qRound64(e.durationDays * 24 * 60));
                }
                x.ours = e.from == QLatin1String("Marvolingen");
                out.append(x);
            }
        }
        sortEntries(out);
        return out;
    }
    // "niemand" was never added as a member, so it has no calendar and its runs fail.
    RunTarget missingTarget() const override { return {u"niemand"_s, u"PO1"_s}; }
    // The GroupWise plan shows replace for each row, so ownWord and newWord expect "replace" for
    // it.
    bool replacesEveryDay() const override { return true; }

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
        // Each owner gets a calendar named "cal"; the target's name is the calendar path the
        // server returns, with an empty location.
        for (const QString& owner : {u"alice"_s, u"bob"_s}) {
            const QString path = server_->makeCalendar(owner, u"cal"_s, owner);
            if (path.isEmpty())
                return u"no calendar for "_s + owner;
            // alice is appended first, so she is the first target and bob the second.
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
        // URL and user go to the profile file, while the password is only passed in the run input.
        ProfileFile file(environment().settingsPath());
        file.writeKey(u"CalDAV"_s, u"URL"_s, server_->url());
        file.writeKey(u"CalDAV"_s, u"Benutzer"_s, server_->user());
        caldav::CalDavRunInput base;
        base.environment = environment();
        base.settings.url = server_->url();
        base.settings.user = server_->user();
        base.settings.password = server_->password();
        // An empty zone id is how the machine's zone is requested; until useMachineZone is called,
        // Europe/Berlin is used.
        base.timeZoneId = machineZone_ ? QString() : environment().timeZoneId;
        base.timeoutMs = 10000;
        // The backend counts into the store's stats_, so requestsSent can read the count after the
        // backend is gone.
        base.stats = &stats_;
        return std::make_unique<caldav::CalDavBackend>(base);
    }
    void addForeign(const RunTarget& target, const QDate& date, const QString& subject) override {
        const QString day = date.toString(u"yyyyMMdd"_s);
        // The counter keeps uids distinct even for two foreign entries on one day, e.g.
        // "foreign-20261231-2".
        const QString uid = u"foreign-"_s + day + u'-' + QString::number(++foreign_);
        // Floating local times with no zone, and no sender X-property, so parse reports the entry
        // as foreign.
        const QString ics = u"BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Chef//EN\r\n"
                            u"BEGIN:VEVENT\r\nUID:"_s +
                            uid + u"\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:"_s + day +
                            u"T100000\r\nDTEND:"_s + day + u"T110000\r\nSUMMARY:"_s + subject +
                            u"\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n"_s;
        // The second target's calendar belongs to bob; any other path is written as alice.
        const QString owner = target.name == targets_.value(1).name ? u"bob"_s : u"alice"_s;
        server_->putAs(owner, target.name + uid + u".ics"_s, ics.toUtf8());
    }
    // As the server stores them (its folder or its database).
    QList<Entry> entries(const RunTarget& target) override {
        QList<Entry> out;
        // Reads the server's stored objects directly, not through the CalDAV backend under test.
        for (const QByteArray& object : server_->objects(target.name))
            out.append(parse(object));
        sortEntries(out);
        return out;
    }
    // For a calendar path such as "/alice/cal/", chop drops the trailing slash, section keeps
    // "/alice", and the result "/alice/fehlt/" names a calendar never made.
    RunTarget missingTarget() const override {
        QString path = targets_.value(0).name;
        path.chop(1);
        return {path.section(u'/', 0, -2) + u"/fehlt/"_s, {}};
    }

    std::optional<int> requestsSent() const override { return stats_.requests; }
    void useMachineZone() override { machineZone_ = true; }

private:
    // Only the first VEVENT is read; a text that does not parse yields an Entry with an invalid
    // date.
    static Entry parse(const QByteArray& text) {
        Entry e;
        icalcomponent* root = icalparser_parse_string(text.constData());
        icalcomponent* ev =
            root ? icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT) : nullptr;
        if (ev) {
            const icaltimetype s = icalcomponent_get_dtstart(ev);
            e.date = QDate(s.year, s.month, s.day);
            e.subject = QString::fromUtf8(icalcomponent_get_summary(ev));
            // Date-only starts are whole days and keep an invalid start and zero minutes, like
            // GroupWise notes.
            if (!s.is_date) {
                e.start = QTime(s.hour, s.minute);
                const icaltimetype end = icalcomponent_get_dtend(ev);
                // Both ends are converted with their own zones before subtracting, so the minutes
                // are real elapsed time: 01:00 to 04:00 on the spring clock change in Berlin gives
                // 120.
                e.minutes = int(icaltime_as_timet_with_zone(end, end.zone) -
                                icaltime_as_timet_with_zone(s, s.zone)) /
                            60;
            }
            for (icalproperty* p = icalcomponent_get_first_property(ev, ICAL_X_PROPERTY); p;
                 p = icalcomponent_get_next_property(ev, ICAL_X_PROPERTY)) {
                // The entry counts as ours only when an X-property with the sender name also
                // carries the sender text.
                if (qstrcmp(icalproperty_get_x_name(p), kSenderProperty) == 0 &&
                    qstrcmp(icalproperty_get_x(p), kSenderText) == 0)
                    e.ours = true;
            }
        }
        // Freeing the root also frees ev, which it contains; e holds only copies.
        if (root)
            icalcomponent_free(root);
        return e;
    }

    std::unique_ptr<testsupport::CalendarServer> server_;
    QList<RunTarget> targets_;
    QTemporaryDir dir_;
    int foreign_ = 0;
    caldav::RunStats stats_;
    bool machineZone_ = false;
};

// Four rows in 2026: a whole day, two timed days and a note; a test passes a time for Silvester to
// make it timed or unparsable.
DayList days(const QString& silvesterTime = u"Note"_s) {
    return {
        {u"01.01.2026"_s, u"Neujahr"_s, u"00:00 - 24:00"_s, {}},
        {u"28.03.2026"_s, u"Klausur"_s, u"09:00 - 12:30"_s, u"Raum 1"_s},
        {u"24.12.2026"_s, u"Heiligabend"_s, u"13:00 - 18:00"_s, u"Büro"_s},
        {u"31.12.2026"_s, u"Silvester"_s, silvesterTime, {}},
    };
}

// An observer with nothing overridden, passed wherever a run needs one.
class Quiet : public RunObserver {};

// Each server family adds a data row "CalDAV <name>" and a matching store in init.
constexpr testsupport::CalendarServer::Kind kServers[] = {
    testsupport::CalendarServer::Kind::Radicale, testsupport::CalendarServer::Kind::Xandikos,
    testsupport::CalendarServer::Kind::SabreDav};

} // namespace

class TstConformance : public QObject {
    Q_OBJECT

    std::unique_ptr<Store> store_;

    // Every run writes to the store's targets in 2026 unless another year is given; buildDayList
    // returns a copy of the rows it was given.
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
    // Same as write above, but a true prune lets the run delete entries of ours that no row asks
    // for.
    RunResult write(const DayList& rows, bool prune) {
        Quiet quiet;
        auto backend = store_->backend();
        RunRequest r = request(rows);
        r.prune = prune;
        return runWrite(*backend, r, quiet);
    }
    DryRunResult plan(const DayList& rows, bool prune = false) {
        Quiet quiet;
        auto backend = store_->backend();
        RunRequest r = request(rows);
        r.prune = prune;
        return runPlan(*backend, r, quiet);
    }
    // "designation=action" of the first target's plan, in plan order.
    static QStringList actions(const DryRunResult& r) {
        QStringList out;
        for (const PlanRow& row : r.targets.value(0).plan.rows)
            out << row.designation + u'=' + actionWord(row.action);
        return out;
    }
    // What the backend's plan says for a row that has an entry of ours: keep or replace.
    QString ownWord(const QString& word) const {
        return store_->replacesEveryDay() ? u"replace"_s : word;
    }
    QString newWord() const { return store_->replacesEveryDay() ? u"replace"_s : u"create"_s; }
    // Run logs are the files named PR-* in the program folder, sorted by name, so two listings
    // compare equal when no log was written.
    QStringList logFiles() const {
        return QDir(store_->environment().programFolder)
            .entryList({u"PR-*"_s}, QDir::Files, QDir::Name);
    }
    QList<QList<Entry>> everything() {
        QList<QList<Entry>> out;
        for (const RunTarget& t : store_->targets())
            out.append(store_->entries(t));
        return out;
    }
    QList<Entry> ours(const RunTarget& target) {
        QList<Entry> out;
        for (const Entry& e : store_->entries(target))
            if (e.ours)
                out.append(e);
        return out;
    }

private slots:
    // The data tag picks the store: "GroupWise" or "CalDAV" plus a server name. A tag without a
    // matching store fails the test rather than silently passing.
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
    // Drops the store so its temporary folder and server are gone before the next data row.
    void cleanup() { store_.reset(); }

    // One row per registry entry, with CalDAV expanded to one row per server family; the int
    // column exists only because QtTest needs a column.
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
    // The second write must leave the same four entries; after the change, Klausur must read 10:00
    // and 60 minutes while the count stays four, so the old entry was replaced, not joined by a
    // new one.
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
    // After both writes anna has 4 + 1 = 5 entries of ours and one foreign. Deleting 2026 must
    // leave two, and date order puts the foreign 24.12.2026 entry before the 01.01.2027 one.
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
    // The first run makes Silvester timed at 08:00 to 09:00; the second gives it an unparsable
    // start, so the run must fail with "--" for the first target's entry while the earlier
    // Silvester and the other days stay exactly as they were.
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
    // The missing calendar comes first, so its row shows "--" as the login while the second row
    // reports OK and the second target still receives all four days.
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
    // The day is given by the pattern "31.12.*". Each target must keep three entries of ours, none
    // of them Silvester, while the foreign Silvester added to anna remains.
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

    // The plan against an empty, an identical, a changed and a stale calendar; another
    // sender's entries never appear in it, and making it changes nothing, not even a log.
    void planStages_data() { backends_data(); }
    // The stages run in order and share the store. First an empty calendar gives create
    // everywhere, with nothing written and no log. After one write, a plan with prune on still
    // shows keep because nothing is stale. Changing Klausur's time shows replace for it alone. In
    // the last stage, renaming Silvester and dropping Heiligabend lists the day rows first, then
    // the two old entries as stale, or as remove when pruning. Heiligabend sits at plan row 3 with
    // row -1, as no day-list row matches it.
    void planStages() {
        const RunTarget anna = store_->targets().first();
        store_->addForeign(anna, QDate(2026, 5, 1), u"Betriebsausflug"_s);
        store_->addForeign(anna, QDate(2026, 12, 31), u"Silvester"_s);
        const QStringList names{u"Neujahr"_s, u"Klausur"_s, u"Heiligabend"_s, u"Silvester"_s};
        const auto all = [&names](const QString& word) {
            QStringList out;
            for (const QString& n : names)
                out << n + u'=' + word;
            return out;
        };

        QList<QList<Entry>> before = everything();
        DryRunResult r = plan(days());
        QVERIFY(!r.failed());
        QCOMPARE(r.targets.size(), 2);
        QCOMPARE(actions(r), all(newWord()));
        QCOMPARE(everything(), before);
        QCOMPARE(logFiles(), QStringList());

        QVERIFY(!write(days()).failed());
        const QStringList logsAfterWrite = logFiles();
        before = everything();
        r = plan(days(), true);
        QVERIFY(!r.failed());
        QCOMPARE(actions(r), all(ownWord(u"keep"_s)));
        QCOMPARE(r.targets[1].plan.rows.size(), 4);

        DayList changed = days();
        changed[1].time = u"10:00 - 11:00"_s;
        r = plan(changed);
        QCOMPARE(actions(r), QStringList({u"Neujahr="_s + ownWord(u"keep"_s), u"Klausur=replace"_s,
                                          u"Heiligabend="_s + ownWord(u"keep"_s),
                                          u"Silvester="_s + ownWord(u"keep"_s)}));

        // Silvester renamed, Heiligabend unticked.
        DayList renamed = days();
        renamed[3].designation = u"Silvesterfeier"_s;
        renamed.removeAt(2);
        for (const bool prune : {false, true}) {
            r = plan(renamed, prune);
            const QString gone = prune ? u"remove"_s : u"stale"_s;
            QCOMPARE(actions(r), QStringList({u"Neujahr="_s + ownWord(u"keep"_s),
                                              u"Klausur="_s + ownWord(u"keep"_s),
                                              u"Silvesterfeier="_s + newWord(),
                                              u"Heiligabend="_s + gone, u"Silvester="_s + gone}));
            QCOMPARE(r.targets[0].plan.rows[3].date, u"24.12.2026"_s);
            QCOMPARE(r.targets[0].plan.rows[3].row, -1);
        }
        // None of the plans may have touched any calendar or added a log since the write.
        QCOMPARE(everything(), before);
        QCOMPARE(logFiles(), logsAfterWrite);
    }

    // Without pruning the stale entries stay and the log names them; with it exactly they
    // go, another sender's entries of the same day and subject stay.
    void pruneRemovesOnlyStale_data() { backends_data(); }
    // Two writes leave 4 + 1 = 5 entries of ours. The renamed write adds Silvesterfeier to make 6
    // and logs the dropped day as stale. Pruning then removes only Heiligabend and Silvester of
    // ours; the 2027 entry lies outside the run's year and both foreign entries remain.
    void pruneRemovesOnlyStale() {
        const RunTarget anna = store_->targets().first();
        store_->addForeign(anna, QDate(2026, 12, 31), u"Silvester"_s);
        store_->addForeign(anna, QDate(2026, 12, 24), u"Heiligabend"_s);
        QVERIFY(!write(days()).failed());
        // A further day of the next year is no entry of this year's plan.
        QVERIFY(!write({{u"01.01.2027"_s, u"Neujahr"_s, u"00:00 - 24:00"_s, {}}}).failed());

        DayList renamed = days();
        renamed[3].designation = u"Silvesterfeier"_s;
        renamed.removeAt(2);
        RunResult run = write(renamed, false);
        QVERIFY2(!run.failed(), qPrintable(run.runLog));
        QVERIFY2(run.runLog.contains(u"24.12.2026, Heiligabend: veraltet\r\n"_s),
                 qPrintable(run.runLog));
        QCOMPARE(ours(anna).size(), 6);

        run = write(renamed, true);
        QVERIFY2(!run.failed(), qPrintable(run.runLog));
        QVERIFY2(run.runLog.contains(u"31.12.2026, Silvester: Eintrag gelöscht (entfernt)"_s),
                 qPrintable(run.runLog));
        for (const RunTarget& t : store_->targets()) {
            QStringList left;
            for (const Entry& e : ours(t))
                left << e.date.toString(u"dd.MM.yyyy"_s) + u' ' + e.subject;
            QCOMPARE(left, QStringList({u"01.01.2026 Neujahr"_s, u"28.03.2026 Klausur"_s,
                                        u"31.12.2026 Silvesterfeier"_s, u"01.01.2027 Neujahr"_s}));
        }
        QStringList foreign;
        for (const Entry& e : store_->entries(anna))
            if (!e.ours)
                foreign << e.subject;
        foreign.sort();
        QCOMPARE(foreign, QStringList({u"Heiligabend"_s, u"Silvester"_s}));
    }

    // A rerun with nothing changed sends what its plan costs (the listings) and nothing more;
    // one changed day costs one request per calendar beyond that.
    void rerunSendsOnlyChanges_data() { backends_data(); }
    // Runs against a store that cannot count are skipped. The plan measures the cost of listing.
    // An unchanged write must send exactly that many requests and log "unverändert". Changing
    // Klausur's place must add one request per target, e.g. listing + 2, after which a plan shows
    // all four days as keep.
    void rerunSendsOnlyChanges() {
        QVERIFY(!write(days()).failed());
        if (!store_->requestsSent())
            QSKIP("this backend does not count its requests");
        // A named zone, then the machine's (where servers write UTC times in their own way).
        for (const bool machineZone : {false, true}) {
            // Switching the zone is followed by a rewrite, so the comparison below starts from
            // entries written in the machine's zone.
            if (machineZone) {
                store_->useMachineZone();
                QVERIFY(!write(days()).failed());
            }
            QVERIFY(!plan(days()).failed());
            const int listing = *store_->requestsSent();
            const QList<QList<Entry>> before = everything();
            RunResult run = write(days());
            QVERIFY(!run.failed());
            QCOMPARE(*store_->requestsSent(), listing);
            QVERIFY2(run.runLog.contains(u"01.01.2026, Neujahr: Eintrag OK (unverändert)"_s),
                     qPrintable(run.runLog));
            QCOMPARE(everything(), before);

            DayList changed = days();
            // A different room in each pass, so the second pass changes something even after the
            // first pass's change.
            changed[1].place = u"Raum "_s + (machineZone ? u"3"_s : u"2"_s);
            QVERIFY(!write(changed).failed());
            QCOMPARE(*store_->requestsSent(), listing + int(store_->targets().size()));
            QCOMPARE(plan(changed).targets.value(0).plan.count(PlanAction::Keep), 4);
        }
    }

    // Typed times arrive as typed on the days the clocks change, and the entry lasts the
    // time that really passes between them.
    void clockChanges_data() { backends_data(); }
    // In Europe/Berlin, 28.03 is an ordinary day, so 00:30 to 04:00 lasts 210 minutes. On 29.03
    // the clocks skip an hour, so 01:00 to 04:00 lasts 120 minutes. On 25.10 an hour repeats, so
    // the same times last 240 minutes.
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

// Runs without a GUI application; none of the tests here opens a window.
QTEST_GUILESS_MAIN(TstConformance)
#include "tst_conformance.moc"

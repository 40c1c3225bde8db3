/*
 * Adapts CalDAV calendars to the run engine. CalDavBackend checks the login when a run starts and
 * hands the engine a ServerBackend. On open, ServerBackend does a calendar's whole write, plan or
 * deletion at once and wraps the outcome in a ServerCalendar, which replays it as the engine asks
 * day by day or entry by entry. Opening one calendar also works on the next targets in the run's
 * order and keeps their outcomes until the engine opens them. A refused login found in any outcome
 * is kept and reported by stopped once no kept outcomes remain.
 */
#include "core/caldav/caldavruns.h"

#include "core/caldav/calendarops.h"
#include "core/caldav/client.h"
#include "core/caldav/discovery.h"
#include "core/runs/backend.h"
#include "core/runs/engine.h"

#include <QHash>

#include <algorithm>

namespace mv::caldav {

namespace {

Connection connectionOf(const CalDavRunInput& in) {
    Connection c;
    c.url = in.settings.url;
    c.user = in.settings.user;
    c.password = in.settings.password;
    c.caFile = in.settings.caFile;
    c.language = in.language;
    c.timeoutMs = in.timeoutMs;
    // Unless fixedInFlight is set, the client may adapt how many requests it keeps under way.
    c.adaptInFlight = !in.fixedInFlight;
    return c;
}

RunError runError(const OpError& e) {
    return RunError{e.number, e.description};
}

// A calendar that cannot be read is a refused login only when the server said so.
RunError openError(const OpError& e, bool unauthorized) {
    // Either the operation reported a refusal or the error number is 401.
    return RunError{e.number, e.description, unauthorized || e.number == 401};
}

QList<RunTarget> targetsOf(const CalendarList& calendars) {
    QList<RunTarget> targets;
    for (const CalendarRef& c : calendars)
        targets.append(RunTarget{c.path, {}});
    return targets;
}

// The work of a calendar is done when it is opened, with many requests under way; the
// engine then collects the outcome day by day or entry by entry. A calendar that cannot be
// read counts as a failed login.
class ServerCalendar : public RunCalendar {
public:
    explicit ServerCalendar(WriteOutcome w) : write_(std::move(w)) {}
    explicit ServerCalendar(DeleteOutcome d) : delete_(std::move(d)) {}

    void writeDay(const DayEntry&) override {
        // Outcomes are consumed in the order the engine calls writeDay. An index past the list
        // gives an empty optional from value(), so such a day counts as written.
        const auto& outcome = write_.days.value(next_++);
        if (outcome)
            throw runError(*outcome);
    }

    std::optional<TargetPlan> plan() override { return write_.plan; }

    bool removeStale(const PlanRow& entry) override {
        qsizetype k = 0;
        // Removal results are numbered over the stale rows only, the rows with a negative row, in
        // plan order. For example, the third stale row reads removals[2]. An entry not in the plan
        // gives false.
        for (const PlanRow& r : std::as_const(write_.plan.rows)) {
            if (r.row >= 0)
                continue;
            if (r == entry)
                return k < write_.removals.size() && !write_.removals[k];
            ++k;
        }
        return false;
    }

    // The year argument is ignored: the deletions were already made on open, and their count is
    // what the engine then walks.
    int findYear(int) override { return int(delete_.deletions.size()); }

    bool deleteFound(int number, QString& subject) override {
        // The engine numbers deletions from 1, so number 1 reads the first entry.
        const Deletion& d = delete_.deletions.at(number - 1);
        subject = d.summary;
        return !d.failure;
    }

private:
    WriteOutcome write_;
    DeleteOutcome delete_;
    qsizetype next_ = 0;
};

class ServerBackend : public RunBackend {
public:
    ServerBackend(std::unique_ptr<Client> client, const CalDavRunInput& in)
        : client_(std::move(client)), in_(in) {}

    void begin(const RunPlan& plan) override {
        // These must be set before planOnly or open, because together reads targets_ and each work
        // lambda reads days_, year_ and prune_.
        days_ = plan.days;
        year_ = plan.year;
        prune_ = plan.prune;
        targets_ = plan.targets;
    }

    TargetPlan planOnly(const RunTarget& target) override {
        WriteOutcome w = together(plansAhead_, target, [this](const QStringList& paths) {
            return planCalendars(*client_, paths, days_, year_, in_.timeZoneId, bound(), prune_);
        });
        return opened(std::move(w)).plan;
    }

    std::unique_ptr<RunCalendar> open(const RunTarget& target, RunKind kind) override {
        if (kind == RunKind::DeleteAll) {
            DeleteOutcome d = together(deletesAhead_, target, [this](const QStringList& paths) {
                return deleteYears(*client_, paths, year_, bound());
            });
            return std::make_unique<ServerCalendar>(opened(std::move(d)));
        }
        WriteOutcome w = together(writesAhead_, target, [this](const QStringList& paths) {
            return writeCalendars(*client_, paths, days_, year_, in_.timeZoneId, bound(), prune_);
        });
        return std::make_unique<ServerCalendar>(opened(std::move(w)));
    }

    // Every calendar is reached with the one account: once it is refused, nothing more is
    // sent. The calendars worked on together with the refused one are still reported, each
    // with what reached it.
    std::optional<RunError> stopped() const override {
        // A refusal is reported only after every calendar worked on together with the refused one
        // has been collected, so each of them is still reported.
        if (!unauthorized_ || !writesAhead_.isEmpty() || !deletesAhead_.isEmpty() ||
            !plansAhead_.isEmpty())
            return std::nullopt;
        return RunError{401, loginRefusedText(in_.language)};
    }

    QStringList takeNotes() override { return std::exchange(notes_, {}); }

    ~ServerBackend() override {
        // The counters are written only here, when the backend is destroyed at the end of the run.
        if (in_.stats)
            *in_.stats = RunStats{client_->requestsSent(), client_->maxInFlightSeen()};
    }

private:
    // The bound on requests under way, kept between 1 and kMaxInFlight whatever the settings hold.
    int bound() const { return std::clamp(in_.settings.maxInFlight, 1, kMaxInFlight); }

    template <typename Outcome> Outcome opened(Outcome o) {
        // Notes are replaced, not appended, with each opened outcome; takeNotes hands them over
        // and empties them. The refusal flag is never cleared once set.
        notes_ = o.notes;
        if (o.unauthorized)
            unauthorized_ = true;
        if (o.failure)
            throw openError(*o.failure, o.unauthorized);
        return o;
    }

    // Several calendars are worked on together, so the requests under way do not drain at
    // each calendar's end; the engine then collects them one after another, in order.
    template <typename Outcome, typename Work>
    Outcome together(QHash<QString, Outcome>& ahead, const RunTarget& target, Work work) {
        // A kept outcome is handed out once and removed, so opening the same calendar again does
        // the work anew.
        if (ahead.contains(target.name))
            return ahead.take(target.name);
        // For example, a bound of 12 with kInFlight at 4 works on 3 calendars together. Any bound
        // below kInFlight still gives 1.
        const qsizetype count = std::max<qsizetype>(1, bound() / kInFlight);
        QStringList paths{target.name};
        qsizetype at = 0;
        // A target not found in targets_ leaves at at the end, so only that target is worked on.
        while (at < targets_.size() && targets_[at].name != target.name)
            ++at;
        for (qsizetype i = at + 1; i < targets_.size() && paths.size() < count; ++i) {
            if (!paths.contains(targets_[i].name))
                paths.append(targets_[i].name);
        }
        // The work returns one outcome per path in the same order. The first one belongs to the
        // calendar being opened and the rest are kept for later.
        QList<Outcome> outcomes = work(paths);
        for (qsizetype i = 1; i < paths.size(); ++i)
            ahead[paths[i]] = std::move(outcomes[i]);
        return std::move(outcomes.first());
    }

    std::unique_ptr<Client> client_;
    CalDavRunInput in_;
    DayList days_;
    int year_ = 0;
    bool prune_ = false;
    QList<RunTarget> targets_;
    QHash<QString, WriteOutcome> writesAhead_;
    QHash<QString, DeleteOutcome> deletesAhead_;
    QHash<QString, WriteOutcome> plansAhead_;
    bool unauthorized_ = false;
    QStringList notes_;
};

// Before the first calendar: the connection settings and the login. A refused login is
// the one message of the run.
Result<std::unique_ptr<Client>, StartFailure> connect(const CalDavRunInput& in) {
    auto client = Client::create(connectionOf(in));
    if (!client) {
        StartFailure f;
        f.description = client.error();
        f.text = f.description;
        return f;
    }
    if (!in.settings.calendars.isEmpty()) {
        // Only the first selected calendar is checked, and only a refusal stops the start here.
        // Other problems surface when calendars are opened.
        const CalendarCheck check = checkCalendar(**client, in.settings.calendars.first().path);
        if (check.unauthorized) {
            StartFailure f;
            f.number = 401;
            f.description = check.problem;
            f.text = f.description;
            return f;
        }
    }
    return std::move(client.value());
}

CalDavRunInput inputOf(const CalDavRunInput& base, const RunRequest& request) {
    // Everything but the per-request fields comes from base. The calendars become the request's
    // targets, with owner and display name left empty.
    CalDavRunInput in = base;
    in.environment = request.environment;
    in.messages = request.messages;
    in.language = request.language;
    in.year = request.year;
    in.settings.calendars.clear();
    for (const RunTarget& t : request.targets)
        in.settings.calendars.append(CalendarRef{t.name, {}, {}});
    return in;
}

RunRequest requestOf(const CalDavRunInput& in) {
    RunRequest r;
    r.environment = in.environment;
    r.messages = in.messages;
    r.language = in.language;
    r.targets = targetsOf(in.settings.calendars);
    r.year = in.year;
    // The day list is copied into the lambda, so the request does not depend on `in` staying
    // alive.
    const DayList days = in.days;
    r.buildDayList = [days] { return days; };
    return r;
}

} // namespace

CalDavBackend::CalDavBackend(CalDavRunInput base) : base_(std::move(base)) {}

QString CalDavBackend::id() const {
    return QStringLiteral("CalDAV");
}

QList<RunTarget> CalDavBackend::selectedTargets() const {
    return targetsOf(base_.settings.calendars);
}

Result<std::unique_ptr<RunBackend>, StartFailure>
CalDavBackend::start(RunKind, const RunRequest& request, RunObserver&) {
    const CalDavRunInput in = inputOf(base_, request);
    auto client = connect(in);
    if (!client)
        return client.failure();
    return std::unique_ptr<RunBackend>(
        std::make_unique<ServerBackend>(std::move(client).value(), in));
}

RemoveDayResult CalDavBackend::removeDay(const RunRequest& request, const DayEntry& furtherDay) {
    const CalDavRunInput in = inputOf(base_, request);
    RemoveDayResult out;
    auto client = connect(in);
    if (!client) {
        out.status = RemoveDayResult::Status::Failed;
        out.problem = client.failure().description;
        return out;
    }
    QStringList failed;
    for (const CalendarRef& c : in.settings.calendars) {
        const DeleteOutcome d = deleteDay(**client, c.path, furtherDay, in.year);
        // A refusal returns at once with only the login message, dropping the failures gathered
        // from earlier calendars.
        if (d.unauthorized) {
            out.status = RemoveDayResult::Status::Failed;
            out.problem = loginRefusedText(in.language);
            return out;
        }
        QString reason;
        if (d.failure)
            reason = d.failure->description;
        // When several deletions fail, the last failure's description is the one reported for the
        // calendar.
        for (const Deletion& del : d.deletions) {
            if (del.failure)
                reason = del.failure->description;
        }
        if (!reason.isEmpty())
            failed.append(c.path + QStringLiteral(": ") + reason);
    }
    if (!failed.isEmpty()) {
        out.status = RemoveDayResult::Status::Failed;
        out.problem = failed.join(QLatin1Char('\n'));
    }
    return out;
}

RunResult CalDavWriteRun(const CalDavRunInput& in, RunObserver& observer) {
    // requestOf turns the input back into a request, and start later rebuilds an input from it
    // with inputOf.
    CalDavBackend backend(in);
    return runWrite(backend, requestOf(in), observer);
}

RunResult CalDavDeleteAllRun(const CalDavRunInput& in, RunObserver& observer) {
    CalDavBackend backend(in);
    return runDeleteAll(backend, requestOf(in), observer);
}

} // namespace mv::caldav

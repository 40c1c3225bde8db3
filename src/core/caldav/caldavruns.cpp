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
    return c;
}

RunError runError(const OpError& e) {
    return RunError{e.number, e.description};
}

// A calendar that cannot be read is a refused login only when the server said so.
RunError openError(const OpError& e, bool unauthorized) {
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
        const auto& outcome = write_.days.value(next_++);
        if (outcome)
            throw runError(*outcome);
    }

    int findYear(int) override { return int(delete_.deletions.size()); }

    bool deleteFound(int number, QString& subject) override {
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
        days_ = plan.days;
        year_ = plan.year;
        targets_ = plan.targets;
    }

    std::unique_ptr<RunCalendar> open(const RunTarget& target, RunKind kind) override {
        if (kind == RunKind::DeleteAll) {
            DeleteOutcome d = deleteYear(*client_, target.name, year_);
            notes_ = d.notes;
            if (d.unauthorized)
                unauthorized_ = true;
            if (d.failure)
                throw openError(*d.failure, d.unauthorized);
            return std::make_unique<ServerCalendar>(std::move(d));
        }
        WriteOutcome w = written(target);
        notes_ = w.notes;
        if (w.unauthorized)
            unauthorized_ = true;
        if (w.failure)
            throw openError(*w.failure, w.unauthorized);
        return std::make_unique<ServerCalendar>(std::move(w));
    }

    // Every calendar is reached with the one account: once it is refused, nothing more is
    // sent.
    std::optional<RunError> stopped() const override {
        if (!unauthorized_)
            return std::nullopt;
        return RunError{401, loginRefusedText(in_.language)};
    }

    QStringList takeNotes() override { return std::exchange(notes_, {}); }

    ~ServerBackend() override {
        if (in_.stats)
            *in_.stats = RunStats{client_->requestsSent(), client_->maxInFlightSeen()};
    }

private:
    // Several calendars are written together when the bound on requests allows more than
    // one calendar's share; the engine then collects them one after another, in order.
    WriteOutcome written(const RunTarget& target) {
        if (ahead_.contains(target.name))
            return ahead_.take(target.name);
        const int bound = std::clamp(in_.settings.maxInFlight, 1, kMaxInFlight);
        const qsizetype together = std::max(1, bound / kInFlight);
        QStringList paths{target.name};
        qsizetype at = 0;
        while (at < targets_.size() && targets_[at].name != target.name)
            ++at;
        for (qsizetype i = at + 1; i < targets_.size() && paths.size() < together; ++i) {
            if (!paths.contains(targets_[i].name))
                paths.append(targets_[i].name);
        }
        QList<WriteOutcome> outcomes =
            writeCalendars(*client_, paths, days_, year_, in_.timeZoneId, bound);
        for (qsizetype i = 1; i < paths.size(); ++i)
            ahead_[paths[i]] = std::move(outcomes[i]);
        return std::move(outcomes.first());
    }

    std::unique_ptr<Client> client_;
    CalDavRunInput in_;
    DayList days_;
    int year_ = 0;
    QList<RunTarget> targets_;
    QHash<QString, WriteOutcome> ahead_;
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
        if (d.unauthorized) {
            out.status = RemoveDayResult::Status::Failed;
            out.problem = loginRefusedText(in.language);
            return out;
        }
        QString reason;
        if (d.failure)
            reason = d.failure->description;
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
    CalDavBackend backend(in);
    return runWrite(backend, requestOf(in), observer);
}

RunResult CalDavDeleteAllRun(const CalDavRunInput& in, RunObserver& observer) {
    CalDavBackend backend(in);
    return runDeleteAll(backend, requestOf(in), observer);
}

} // namespace mv::caldav

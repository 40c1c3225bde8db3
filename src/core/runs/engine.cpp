/*
 * Drives the write run, the delete-all run and a dry planning run over an abstract backend. Each
 * entry point asks the backend to start, copies a start failure into the result's error fields,
 * and otherwise builds a RunPlan from the request and hands it to the matching execute function.
 * The execute functions walk the targets in order: they open each target's calendar, do the work,
 * and only after commit decide what each day or entry became. Along the way they append CR LF
 * lines to result.runLog, rows to result.rows and failures to result.failures, and tell the
 * observer. After each target the backend may stop the run; the log is then saved, and
 * runEndNotice turns the result into at most one notice.
 */
#include "core/runs/engine.h"

#include "core/runs/backend.h"
#include "core/runs/runlog.h"

#include <QDir>

#include <algorithm>
#include <optional>

namespace mv {

namespace {

// Every runLog line ends with this, so the saved log uses CR LF throughout.
const QString kCrLf = QStringLiteral("\r\n");
// kOk and kFailed are the values of the ProcessingRow login and entry columns.
const QString kOk = QStringLiteral("OK");
const QString kFailed = QStringLiteral("--");

Notice warningNotice(const MessageTable& messages, Msg m) {
    return Notice{messages[m], QString::fromLatin1(kAppTitle), Notice::Icon::Exclamation};
}

// Holds a reference to the result, which must outlive it; each call adds exactly one CR LF
// terminated line to runLog.
class Log {
public:
    explicit Log(RunResult& result) : result_(result) {}
    void operator()(const QString& line) { result_.runLog += line + kCrLf; }

private:
    RunResult& result_;
};

// Keeps result.failures in the same order as the observer's failed calls; it does not set
// anyFailure, so callers set it themselves.
void report(RunResult& result, RunObserver& observer, const RunFailure& failure) {
    result.failures.append(failure);
    observer.failed(failure);
}

// True when the backend ended the run after the target just finished.
bool stopsAfterTarget(const RunBackend& backend, RunResult& result) {
    // Copies only number and description, leaving errorText empty, so runEndNotice falls back to
    // the description for a stopped run.
    const std::optional<RunError> stop = backend.stopped();
    if (!stop)
        return false;
    result.status = RunStatus::Stopped;
    result.errorNumber = stop->number;
    result.errorDescription = stop->description;
    return true;
}

QString header(const MessageTable& messages, Msg which, const Environment& env) {
    // The timestamp follows the message text directly and ends the header line.
    return messages[which] + env.now().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")) + kCrLf;
}

void failStart(RunResult& result, const StartFailure& f) {
    result.status = f.status;
    result.errorNumber = f.number;
    result.errorDescription = f.description;
    result.errorSource = f.source;
    result.errorCause = f.cause;
    result.errorText = f.text;
}

// Days are left empty here; the write and dry runs fill them only when buildDayList is set, and
// delete-all never gets any.
RunPlan planOf(const RunRequest& request) {
    RunPlan plan;
    plan.environment = request.environment;
    plan.messages = request.messages;
    plan.targets = request.targets;
    plan.year = request.year;
    plan.language = request.language;
    plan.prune = request.prune;
    return plan;
}

// tried is never below the failed count; with targetsTried 2 and failures on 3 distinct targets,
// it shows 3.
QString failureSummary(const RunResult& r, const MessageTable& messages) {
    const QString targets = QString::number(r.failedTargets());
    const QString tried = QString::number(qMax(r.targetsTried, r.failedTargets()));
    const QString entries = QString::number(r.failedEntries());
    if (r.logWritten)
        return messages[Msg::RunFailures].arg(targets, tried, entries,
                                              QDir::toNativeSeparators(r.logFilePath));
    return messages[Msg::RunFailuresNoLog].arg(targets, tried, entries);
}

} // namespace

RunResult runWrite(CalendarBackend& backend, const RunRequest& request, RunObserver& observer) {
    RunResult result;
    // The header is written before start, so a result whose start failed still holds it.
    result.runLog = header(request.messages, Msg::WriteRunHeader, request.environment);
    // Unlike delete-all, runStarted is told inside executeWriteRun, so a failed start here tells
    // the observer nothing.
    auto started = backend.start(RunKind::Write, request, observer);
    if (!started) {
        failStart(result, started.failure());
        return result;
    }
    RunPlan plan = planOf(request);
    if (request.buildDayList)
        plan.days = request.buildDayList();
    executeWriteRun(plan, **started, observer, result);
    return result;
}

RunResult startFailed(const StartFailure& failure) {
    RunResult r;
    failStart(r, failure);
    return r;
}

// A dry run fails on a start failure or when any target carries a failure, including the targets
// filled in after a stop.
bool DryRunResult::failed() const {
    return startFailure || std::any_of(targets.begin(), targets.end(),
                                       [](const DryRunTarget& t) { return bool(t.failure); });
}

// Writes no header, log or observer events of its own; it starts the backend as a write run
// because the plan describes one.
DryRunResult runPlan(CalendarBackend& backend, const RunRequest& request, RunObserver& observer) {
    DryRunResult result;
    auto started = backend.start(RunKind::Write, request, observer);
    if (!started) {
        result.startFailure = started.failure();
        return result;
    }
    RunPlan plan = planOf(request);
    if (request.buildDayList)
        plan.days = request.buildDayList();
    result.targets = executePlanRun(plan, **started);
    return result;
}

// The default for a backend that cannot plan: every target gets a failure with number 0, which
// executePlanRun catches per target.
TargetPlan RunBackend::planOnly(const RunTarget& target) {
    Q_UNUSED(target)
    throw RunError{0, QStringLiteral("No plan")};
}

QList<DryRunTarget> executePlanRun(const RunPlan& plan, RunBackend& backend) {
    QList<DryRunTarget> out;
    backend.begin(plan);
    for (const RunTarget& target : plan.targets) {
        DryRunTarget t;
        // The name is set before the try so a failed target still carries it, and again afterwards
        // because planOnly's plan replaces t.plan entirely.
        t.plan.target = target.name;
        try {
            t.plan = backend.planOnly(target);
            t.plan.target = target.name;
        } catch (const RunError& e) {
            t.failure = e;
        }
        // The target's notes are drained and discarded; the dry run keeps no log.
        backend.takeNotes();
        out.append(t);
        // Fills the remaining targets with an empty plan and the stop error, so out has one entry
        // per target; with 5 targets and a stop on the 2nd, 3 more are appended.
        if (backend.stopped()) {
            // The remaining targets cannot be read with the refused login either.
            for (qsizetype i = out.size(); i < plan.targets.size(); ++i)
                out.append({TargetPlan{plan.targets[i].name, {}}, backend.stopped()});
            break;
        }
    }
    return out;
}

RunResult runDeleteAll(CalendarBackend& backend, const RunRequest& request, RunObserver& observer) {
    RunResult result;
    result.runLog = header(request.messages, Msg::DeleteRunHeader, request.environment);
    // Told before start, so a failed start must tell runFinished below to keep the pair;
    // executeDeleteAllRun does not tell runStarted again.
    observer.runStarted(RunKind::DeleteAll, int(request.targets.size()));
    auto started = backend.start(RunKind::DeleteAll, request, observer);
    if (!started) {
        observer.runFinished();
        failStart(result, started.failure());
        return result;
    }
    executeDeleteAllRun(planOf(request), **started, observer, result);
    return result;
}

// For example, 5 and "Access denied" give "Error: 5, Access denied".
QString errorLine(int number, const QString& description) {
    return QStringLiteral("Error: ") + QString::number(number) + QStringLiteral(", ") + description;
}

// Counts distinct target names, so a target with a failed login and two failed days counts once.
int RunResult::failedTargets() const {
    QStringList targets;
    for (const RunFailure& f : failures)
        if (!targets.contains(f.target))
            targets.append(f.target);
    return int(targets.size());
}

// Counts failures with a non-empty what, which excludes failed logins and delete-all's failed
// search or commit.
int RunResult::failedEntries() const {
    return int(std::count_if(failures.begin(), failures.end(),
                             [](const RunFailure& f) { return !f.what.isEmpty(); }));
}

std::optional<Notice> runEndNotice(const RunResult& r, const MessageTable& messages) {
    const QString title = QString::fromLatin1(kAppTitle);
    // A missing client shows only errorText, with no log problem, because a log was never
    // expected.
    if (r.status == RunStatus::ClientMissing)
        return Notice{r.errorText, title, Notice::Icon::Critical};
    // logFailed is false for ClientMissing and Aborted, so only Finished and Stopped runs mention
    // a missing log file.
    const QString logProblem =
        r.logFailed() ? messages[Msg::FileNotCreated] + QStringLiteral("\n") + r.logError
                      : QString();
    const auto withLogProblem = [&logProblem](QString text) {
        if (!logProblem.isEmpty())
            text += QStringLiteral("\n") + logProblem;
        return text;
    };
    if (r.status != RunStatus::Finished) {
        // Uses errorText, then errorDescription, then the error line; a backend stop gives no
        // errorText, so its description is shown.
        QString text = r.errorText.isEmpty() ? r.errorDescription : r.errorText;
        if (text.isEmpty())
            text = errorLine(r.errorNumber, r.errorDescription);
        if (r.status == RunStatus::Stopped && !r.failures.isEmpty())
            text += QStringLiteral("\n") + failureSummary(r, messages);
        return Notice{withLogProblem(text), title, Notice::Icon::Critical};
    }
    // A finished run with failures warns with the summary; with only a log problem it warns with
    // that; otherwise there is no notice.
    if (r.anyFailure)
        return Notice{withLogProblem(failureSummary(r, messages)), title,
                      Notice::Icon::Exclamation};
    if (!logProblem.isEmpty())
        return Notice{logProblem, title, Notice::Icon::Exclamation};
    return std::nullopt;
}

void saveLog(RunResult& result, const Environment& environment, const QString& prefix) {
    const Result<QString> saved = saveRunLog(environment, prefix, result.runLog);
    // On success the path is set; on failure only logError is set and logFilePath keeps its
    // earlier value.
    result.logWritten = saved.ok();
    if (saved)
        result.logFilePath = *saved;
    else
        result.logError = saved.error();
}

void executeWriteRun(const RunPlan& plan, RunBackend& backend, RunObserver& observer,
                     RunResult& result) {
    const MessageTable& msg = plan.messages;
    Log append(result);
    // Progress counts days; 3 targets and 10 days give 30, and a failed login advances done by a
    // whole target's days so the total is still reached.
    const int total = int(plan.targets.size() * plan.days.size());
    int done = 0;
    backend.begin(plan);
    observer.runStarted(RunKind::Write, int(plan.targets.size()));
    // An empty target list only warns; the run still tells runFinished and saves a log holding
    // only the header.
    if (plan.targets.isEmpty())
        observer.warning(Msg::NoUserSelected, warningNotice(msg, Msg::NoUserSelected));

    for (const RunTarget& target : plan.targets) {
        ProcessingRow row{target.name, {}, {}};
        ++result.targetsTried;
        observer.targetStarted(target.name);
        append(QString::fromLatin1(kUserSeparator));
        append(target.name);

        std::unique_ptr<RunCalendar> calendar;
        try {
            calendar = backend.open(target, RunKind::Write);
        } catch (const RunError& e) {
            // Notes are drained in both branches before the login line, so they always precede it
            // in the target's section.
            for (const QString& note : backend.takeNotes())
                append(note);
            row.login = kFailed;
            observer.loginResult(target.name, false);
            append(msg[e.login ? Msg::NoLogin : Msg::TargetNotRead]);
            append(errorLine(e.number, e.description));
            result.anyFailure = true;
            // A failed login is reported with an empty what, so failedEntries does not count it.
            report(result, observer, {target.name, {}, errorLine(e.number, e.description)});
            done += int(plan.days.size());
            observer.progress(done, total);
            result.rows.append(row);
            observer.targetFinished(row);
            // The stop is checked after a failed login too, since a refused shared login ends the
            // run there.
            if (stopsAfterTarget(backend, result))
                break;
            continue;
        }
        for (const QString& note : backend.takeNotes())
            append(note);
        row.login = kOk;
        observer.loginResult(target.name, true);
        append(msg[Msg::LoginOk]);

        // Every day defaults to Replace, so without a backend plan each day logs the plain written
        // line; in-range plan rows override it, negative rows are the stale entries, and rows past
        // the list are dropped.
        QList<PlanAction> actions(plan.days.size(), PlanAction::Replace);
        QList<PlanRow> stale;
        if (const std::optional<TargetPlan> found = calendar->plan()) {
            for (const PlanRow& r : found->rows) {
                if (r.row >= 0 && r.row < actions.size())
                    actions[r.row] = r.action;
                else if (r.row < 0)
                    stale.append(r);
            }
        }

        QList<std::optional<RunError>> outcome;
        outcome.reserve(plan.days.size());
        // All days are attempted before anything is logged, because an outcome only counts once
        // commit has returned.
        for (const DayEntry& day : plan.days) {
            observer.dayStarted(target.name, day);
            try {
                calendar->writeDay(day);
                outcome.append(std::nullopt);
            } catch (const RunError& e) {
                outcome.append(e);
            }
        }
        // Only Remove rows are removed; Stale rows stay in the calendar.
        QList<bool> removed(stale.size(), false);
        for (qsizetype k = 0; k < stale.size(); ++k) {
            if (stale[k].action == PlanAction::Remove)
                removed[k] = calendar->removeStale(stale[k]);
        }
        bool committed = true;
        try {
            calendar->commit();
        } catch (const RunError& e) {
            // Nothing of the target was kept.
            committed = false;
            // A failed commit turns every successful day into that commit error; the removals then
            // count as failed through committed.
            for (auto& o : outcome)
                if (!o)
                    o = e;
        }
        // The calendar is released before the outcomes are logged.
        calendar.reset();

        // Holds the last failed day's index, used for the entry column and the repeated lines.
        std::optional<qsizetype> lastFailed;
        for (qsizetype i = 0; i < plan.days.size(); ++i) {
            const DayEntry& day = plan.days[i];
            const QString head =
                day.date + QStringLiteral(", ") + day.designation + QStringLiteral(": ");
            if (outcome[i]) {
                lastFailed = i;
                append(head + msg[Msg::EntryNotWritten]);
                append(errorLine(outcome[i]->number, outcome[i]->description));
                report(result, observer,
                       {target.name, day.date + QStringLiteral(", ") + day.designation,
                        errorLine(outcome[i]->number, outcome[i]->description)});
            } else if (actions[i] == PlanAction::Replace) {
                // The line the runs always wrote: a day written anew.
                append(head + msg[Msg::EntryWritten]);
            } else {
                // Days that are not a plain Replace name their action in brackets after the
                // written text.
                append(head + msg[Msg::EntryWritten] + QStringLiteral(" (") +
                       actionText(actions[i], plan.language) + QStringLiteral(")"));
            }
            // Each day tells its planned action, then its outcome, then one progress step.
            observer.dayPlanned(target.name, day, actions[i]);
            observer.dayResult(target.name, day, !outcome[i]);
            observer.progress(++done, total);
        }
        for (qsizetype k = 0; k < stale.size(); ++k) {
            const PlanRow& s = stale[k];
            const QString head =
                s.date + QStringLiteral(", ") + s.designation + QStringLiteral(": ");
            // Stale rows are only logged and never fail; a Remove row succeeds only if both the
            // removal and the commit succeeded, and otherwise becomes a failure.
            if (s.action == PlanAction::Stale) {
                append(head + actionText(PlanAction::Stale, plan.language));
            } else if (removed[k] && committed) {
                append(head + msg[Msg::EntryDeleted] + QStringLiteral(" (") +
                       actionText(PlanAction::Remove, plan.language) + QStringLiteral(")"));
            } else {
                append(head + msg[Msg::EntryNotDeleted]);
                result.anyFailure = true;
                report(result, observer,
                       {target.name, s.date + QStringLiteral(", ") + s.designation,
                        msg[Msg::EntryNotDeleted]});
            }
            observer.staleEntry(target.name, s,
                                s.action == PlanAction::Stale || (removed[k] && committed));
        }
        // A single failed day marks the whole target's entry column as failed.
        row.entry = lastFailed ? kFailed : kOk;
        if (lastFailed) {
            result.anyFailure = true;
            // Repeats the last failed day's two lines at the very end of the target's section,
            // after the stale lines.
            if (backend.repeatsLastFailure()) {
                const DayEntry& day = plan.days[*lastFailed];
                append(day.date + QStringLiteral(", ") + day.designation + QStringLiteral(": ") +
                       msg[Msg::EntryNotWritten]);
                append(errorLine(outcome[*lastFailed]->number, outcome[*lastFailed]->description));
            }
        }
        result.rows.append(row);
        observer.targetFinished(row);
        if (stopsAfterTarget(backend, result))
            break;
    }

    observer.runFinished();
    saveLog(result, plan.environment, QStringLiteral("PR-"));
}

void executeDeleteAllRun(const RunPlan& plan, RunBackend& backend, RunObserver& observer,
                         RunResult& result) {
    const MessageTable& msg = plan.messages;
    Log append(result);
    // One progress step per target, whatever happened to it.
    const int total = int(plan.targets.size());
    int done = 0;
    backend.begin(plan);
    for (const RunTarget& target : plan.targets) {
        ProcessingRow row{target.name, {}, {}};
        ++result.targetsTried;
        observer.targetStarted(target.name);
        std::unique_ptr<RunCalendar> calendar;
        // Starts as true, so an open that returns no calendar without throwing is logged as a
        // refused login.
        bool loginRefused = true;
        try {
            calendar = backend.open(target, RunKind::DeleteAll);
        } catch (const RunError& e) {
            loginRefused = e.login;
        }
        append(QString::fromLatin1(kUserSeparator));
        append(target.name);
        for (const QString& note : backend.takeNotes())
            append(note);
        if (!calendar) {
            row.login = kFailed;
            observer.loginResult(target.name, false);
            append(msg[loginRefused ? Msg::NoLogin : Msg::TargetNotRead]);
            result.anyFailure = true;
            report(result, observer,
                   {target.name, {}, msg[loginRefused ? Msg::NoLogin : Msg::TargetNotRead]});
        } else {
            append(msg[Msg::LoginOk]);
            row.login = kOk;
            observer.loginResult(target.name, true);
            struct Deletion {
                QString subject;
                bool deleted;
            };
            QList<Deletion> deletions;
            std::optional<RunError> failure;
            try {
                // A throw from findYear, deleteFound or commit discards all deletions collected
                // for the target and becomes the one failure below.
                const int n = calendar->findYear(plan.year);
                for (int k = 1; k <= n; ++k) {
                    Deletion d{{}, false};
                    d.deleted = calendar->deleteFound(k, d.subject);
                    deletions.append(d);
                }
                calendar->commit();
            } catch (const RunError& e) {
                // The search or the commit failed: nothing of this target was deleted.
                failure = e;
            }
            calendar.reset();
            // A failure sets "--"; no entries found sets "N/A" and logs the nothing-found line;
            // otherwise the column takes the result of the last deletion handled.
            if (failure) {
                row.entry = kFailed;
                append(errorLine(failure->number, failure->description));
                result.anyFailure = true;
                report(result, observer,
                       {target.name, QString(), errorLine(failure->number, failure->description)});
            } else if (deletions.isEmpty()) {
                row.entry = QStringLiteral("N/A");
                append(QString::fromUtf8(kNothingFound));
            }
            // Skipped on failure, so the observer gets no entryDeleted calls for that target.
            for (qsizetype k = 0; !failure && k < deletions.size(); ++k) {
                const Deletion& d = deletions[k];
                observer.entryDeleted(target.name, int(k + 1), d.deleted);
                if (d.deleted) {
                    append(d.subject + QStringLiteral(" :") + msg[Msg::EntryDeleted]);
                    // The column follows the last deletion, so deleted, not deleted, deleted ends
                    // as "DEL" while anyFailure is still set.
                    row.entry = QStringLiteral("DEL");
                } else {
                    append(d.subject + QStringLiteral(": ") + msg[Msg::EntryNotDeleted]);
                    row.entry = kFailed;
                    result.anyFailure = true;
                    report(result, observer, {target.name, d.subject, msg[Msg::EntryNotDeleted]});
                }
            }
        }
        observer.progress(++done, total);
        result.rows.append(row);
        observer.targetFinished(row);
        // Checked after every target, including ones whose calendar was never opened.
        if (stopsAfterTarget(backend, result))
            break;
    }
    observer.runFinished();
    saveLog(result, plan.environment, QStringLiteral("PR-DEL-"));
}

} // namespace mv

// The write and delete-all runs of the command line, on the backend the settings choose.
#include "cli/context.h"

#include "core/backends/registry.h"

#include <QHash>

namespace mv::cli {

namespace {

// One line per target on standard output; warnings and the reasons of a failed target on
// standard error.
class PrintingObserver : public RunObserver {
public:
    void warning(Msg, const Notice& notice) override { printError(notice.text); }
    // Keeps only the latest failure per target but counts all of them, so targetFinished can
    // report the total together with the final what and reason.
    void failed(const RunFailure& failure) override {
        last_.insert(failure.target, failure);
        ++count_[failure.target];
    }
    void targetFinished(const ProcessingRow& row) override {
        print(tsvRow({row.userId, row.login, row.entry}));
        const auto it = last_.constFind(row.userId);
        if (it == last_.cend())
            return;
        const int n = count_.value(row.userId);
        QString line = row.userId + QStringLiteral(": ");
        // A failure without a what is reported by its reason alone, with no count. For example,
        // two failures whose last has what "X" and reason "R" print "id: 2 failed, the last: X:
        // R".
        if (it->what.isEmpty())
            line += it->reason;
        else
            line += QString::number(n) +
                    (n == 1 ? QStringLiteral(" failed: ") : QStringLiteral(" failed, the last: ")) +
                    it->what + QStringLiteral(": ") + it->reason;
        printError(line);
    }

private:
    QHash<QString, RunFailure> last_;
    QHash<QString, int> count_;
};

// Maps a run result to an exit code. A missing client or an aborted run prints its error and fails
// before any log line. Otherwise the log path, or a warning about the log, comes first, then a
// stop reason, and the result's own failed() decides.
int finishRun(const RunResult& r) {
    if (r.status == RunStatus::ClientMissing) {
        printError(r.errorText);
        return kFailure;
    }
    if (r.status == RunStatus::Aborted) {
        // An aborted run without its own text is described by its error number and description.
        printError(r.errorText.isEmpty() ? errorLine(r.errorNumber, r.errorDescription)
                                         : r.errorText);
        return kFailure;
    }
    if (r.logWritten)
        print(r.logFilePath + QLatin1Char('\n'));
    else
        printError(QStringLiteral("warning: the run log was not written: ") + r.logError);
    if (r.status == RunStatus::Stopped)
        printError(r.errorDescription);
    return r.failed() ? kFailure : kOk;
}

} // namespace

int runOnBackend(Context& ctx, RunKind kind, int year, const QString& backendId, bool prune) {
    const BackendSetup setup{ctx.env, ctx.settings.language};
    // An empty id means the backend the settings choose; otherwise the named one is created with
    // the same setup and settings file.
    const std::unique_ptr<CalendarBackend> backend =
        backendId.isEmpty() ? chosenBackend(setup, ctx.file)
                            : createBackend(backendId, setup, ctx.file);
    RunRequest request;
    request.environment = ctx.env;
    request.messages = ctx.messages;
    request.language = ctx.settings.language;
    request.targets = backend->selectedTargets();
    // A run without targets does nothing; that is a failure, not a success.
    if (request.targets.isEmpty()) {
        printError(ctx.messages.text(Msg::NoUserSelected) + QLatin1Char('\n') +
                   QStringLiteral("The settings file %1 holds no selected users or calendars")
                       .arg(ctx.file.path()));
        return kFailure;
    }
    request.year = year;
    request.prune = prune;
    PrintingObserver observer;
    if (kind == RunKind::DeleteAll)
        return finishRun(runDeleteAll(*backend, request, observer));
    // Only a write needs a day list. The run builds it on demand from this year's stored days,
    // through a lambda that holds ctx by reference.
    request.buildDayList = [&ctx, year] { return ctx.storedDayList(year); };
    return finishRun(runWrite(*backend, request, observer));
}

int planOnBackend(Context& ctx, int year, bool prune) {
    const BackendSetup setup{ctx.env, ctx.settings.language};
    const std::unique_ptr<CalendarBackend> backend = chosenBackend(setup, ctx.file);
    RunRequest request;
    request.environment = ctx.env;
    request.messages = ctx.messages;
    request.language = ctx.settings.language;
    request.targets = backend->selectedTargets();
    request.year = year;
    request.prune = prune;
    request.buildDayList = [&ctx, year] { return ctx.storedDayList(year); };
    // Warnings (no key, no target) go to standard error as with a write.
    class Warnings : public RunObserver {
    public:
        void warning(Msg, const Notice& notice) override { printError(notice.text); }
    } observer;
    const DryRunResult r = runPlan(*backend, request, observer);
    // A failure to start the plan goes through finishRun with the result that startFailed builds,
    // so it is printed and mapped to an exit code as for a write.
    if (r.startFailure)
        return finishRun(startFailed(*r.startFailure));
    // Unlike runOnBackend, an empty target list does not stop a dry run: the message is printed
    // after the plan ran, and the exit code comes from the plan result.
    if (request.targets.isEmpty())
        printError(ctx.messages.text(Msg::NoUserSelected));
    for (const DryRunTarget& t : r.targets) {
        for (const PlanRow& row : t.plan.rows)
            print(tsvRow({t.plan.target, row.date, row.designation, actionWord(row.action)}));
        // Each target gets one summary line on standard error: its failure as number and
        // description, or else the plan summary.
        if (t.failure)
            printError(t.plan.target + QStringLiteral(": ") +
                       errorLine(t.failure->number, t.failure->description));
        else
            printError(t.plan.target + QStringLiteral(": ") + planSummary(t.plan));
    }
    return r.failed() ? kFailure : kOk;
}

} // namespace mv::cli

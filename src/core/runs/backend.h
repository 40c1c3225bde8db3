#pragma once

// What a calendar server gives the program: its selected targets, a start for the runs, the
// removal of one further day. The runs themselves (log, rows, observer, files) belong to the
// engine; a backend knows only where a calendar is and how a day is stored there.
#include "core/runs/engine.h"
#include "core/runs/run.h"
#include "core/ui/environment.h"
#include "core/ui/language.h"
#include "core/ui/messages.h"
#include "core/ui/result.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace mv {

// What a run or a removal asks besides the backend.
struct RunRequest {
    Environment environment; // program folder (settings, logs) and clock
    MessageTable messages;   // in the interface language
    Language language = Language::German;
    QList<RunTarget> targets;
    // Write run: the rows, asked for once the backend is ready (the window's BuildDayList).
    std::function<DayList()> buildDayList;
    int year = 0;       // delete-all, and the year of a yearly further day being removed
    bool prune = false; // write run: the year's stale entries of the program are removed
};

// Why a run could not begin; nothing was written and no log file is left.
struct StartFailure {
    RunStatus status = RunStatus::Aborted; // or ClientMissing
    int number = 0;
    QString description;
    QString source;
    QString cause;
    QString text; // the failure as the user reads it
};

// The removal of one further day from every target's calendar.
struct RemoveDayResult {
    enum class Status {
        Done,          // every calendar searched: the row may leave the list
        ClientMissing, // the backend's own client or system is missing: `problem` says so
        Failed,        // the row stays; `problem` says why when the backend has words for it
    };
    Status status = Status::Done;
    QString problem;
    QString cause;
};

// One row of a target list (address book, calendar list): the target and the texts the
// lists show in their four columns.
struct TargetRow {
    RunTarget target;
    QStringList columns;
};

class CalendarBackend {
public:
    virtual ~CalendarBackend() = default;
    // The Serverart value that chooses this backend.
    virtual QString id() const = 0;
    // The targets the settings select (the stored users, the selected calendars).
    virtual QList<RunTarget> selectedTargets() const = 0;
    // Gets ready for a run on all targets (a session, the login, the key). Warnings go to
    // the observer; a failure ends the run before the first target.
    virtual Result<std::unique_ptr<RunBackend>, StartFailure>
    start(RunKind kind, const RunRequest& request, RunObserver& observer) = 0;
    // The question before a further day is removed from the list and the calendars.
    virtual Msg removeDayQuestion() const { return Msg::ConfirmDeleteEntry; }
    // The program's entries of one further day leave every target's calendar.
    virtual RemoveDayResult removeDay(const RunRequest& request, const DayEntry& furtherDay) = 0;
};

// The runs over any backend: the header, runStarted ... runFinished, the rows, the log lines
// and the log file ("PR-", "PR-DEL-") are the engine's.
RunResult runWrite(CalendarBackend& backend, const RunRequest& request, RunObserver& observer);
RunResult runDeleteAll(CalendarBackend& backend, const RunRequest& request, RunObserver& observer);

// The write run's plan per target, nothing changed and no log file.
struct DryRunResult {
    std::optional<StartFailure> startFailure;
    QList<DryRunTarget> targets;
    bool failed() const;
};
// The result of a run that could not begin, as the run ends tell it.
RunResult startFailed(const StartFailure& failure);
DryRunResult runPlan(CalendarBackend& backend, const RunRequest& request, RunObserver& observer);

} // namespace mv

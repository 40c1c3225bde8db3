#pragma once

#include "core/caldav/caldavsettings.h"
#include "core/calendar/dayentry.h"
#include "core/runs/backend.h"
#include "core/runs/run.h"
#include "core/ui/environment.h"
#include "core/ui/messages.h"

#include <QStringList>

namespace mv::caldav {

// What a run cost on the wire.
struct RunStats {
    int requests = 0;    // sent, redirects included
    int maxInFlight = 0; // requests under way at once, at most
};

struct CalDavRunInput {
    Environment environment;              // program folder (logs) and clock
    MessageTable messages;                // in the current language
    Language language = Language::German; // of the CalDAV messages
    CalDavSettings settings;              // the connection and the selected calendars (the targets)
    DayList days;                         // write run: the rows of the year
    int year = 0;
    QString timeZoneId; // of timed rows; empty: the machine's
    int timeoutMs = 30000;
    bool fixedInFlight = false; // always the bound under way (measuring, tests)
    RunStats* stats = nullptr;  // filled at the end when given
};

// The write and delete-all runs on the selected calendars, with the GroupWise runs' rows,
// observer and log files ("PR-", "PR-DEL-"; the calendar path where a user ID stands).
// A refused login stops the run before anything is written: status Aborted,
// errorDescription the one message. A login refused later (a password changed or revoked
// during the run) ends the run after that calendar: status Stopped, the same message, the
// later calendars not tried. Any other failure of a calendar fails its row and the run goes
// on.
RunResult CalDavWriteRun(const CalDavRunInput& input, RunObserver& observer);
RunResult CalDavDeleteAllRun(const CalDavRunInput& input, RunObserver& observer);

// The calendars of a CalDAV server: targets are calendar paths, reached with the connection
// of the settings. `base` gives the connection, the time zone, the timeout and the counters;
// the rest comes with each request.
class CalDavBackend : public CalendarBackend {
public:
    explicit CalDavBackend(CalDavRunInput base);
    QString id() const override;
    QList<RunTarget> selectedTargets() const override;
    Msg removeDayQuestion() const override { return Msg::ConfirmDeleteEntryServer; }
    Result<std::unique_ptr<RunBackend>, StartFailure> start(RunKind kind, const RunRequest& request,
                                                            RunObserver& observer) override;
    // Every calendar is searched; the calendars that failed are named in `problem`, one a
    // line. A refused login stops at once.
    RemoveDayResult removeDay(const RunRequest& request, const DayEntry& furtherDay) override;

private:
    CalDavRunInput base_;
};

} // namespace mv::caldav

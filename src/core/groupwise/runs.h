#pragma once

#include "core/appointment/appointment.h"
#include "core/calendar/dayentry.h"
#include "core/groupwise/groupwise.h"
#include "core/runs/backend.h"
#include "core/runs/run.h"
#include "core/runs/runlog.h"
#include "core/settings/addressrow.h"
#include "core/ui/environment.h"
#include "core/ui/messages.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace mv {

inline constexpr const char* kTrustedAppName = "QTXMarvolingen";

// Creates the GroupWise session of a program folder; empty means gw::createSession.
using SessionFactory = std::function<std::unique_ptr<gw::Session>(const QString& programFolder)>;

enum class WriteVariant { GW65, GW702 };

// "GW65" exactly selects the 6.5 run; any other text the 7.02 run.
WriteVariant variantFromVersion(const QString& version);

// The mailboxes of the local GroupWise system: targets are user IDs with their post office.
// The write run's variant follows the stored "Version" unless one is given.
class GroupWiseBackend : public CalendarBackend {
public:
    explicit GroupWiseBackend(SessionFactory createSession = {},
                              std::optional<WriteVariant> variant = std::nullopt,
                              QList<RunTarget> selected = {});
    QString id() const override;
    QList<RunTarget> selectedTargets() const override { return selected_; }
    Result<std::unique_ptr<RunBackend>, StartFailure> start(RunKind kind, const RunRequest& request,
                                                            RunObserver& observer) override;
    RemoveDayResult removeDay(const RunRequest& request, const DayEntry& furtherDay) override;

private:
    SessionFactory createSession_;
    std::optional<WriteVariant> variant_;
    QList<RunTarget> selected_;
};

// The run targets of address rows: the user ID, and its post office where it has one.
QList<RunTarget> targetsOf(const AddressList& users);

struct WriteRunInput {
    Environment environment; // program folder (Feiertage.ini, GroupWise/, logs) and clock
    MessageTable messages;   // in the current language
    AddressList users;       // rows of lvAdressen
    // The day list; called once the credentials are set (the window's BuildDayList).
    std::function<DayList()> buildDayList;
    SessionFactory createSession;
};

// cmdEintragen: tests that a session can be created, reads "Version" and runs the variant.
RunResult WriteRun(const WriteRunInput& input, RunObserver& observer);
RunResult WriteRunGW65(const WriteRunInput& input, RunObserver& observer);
RunResult WriteRunGW702(const WriteRunInput& input, RunObserver& observer);

// Deletes the first entry that Marvolingen wrote on that day with that subject.
// Errors (gw::Error) reach the caller.
void DeleteExistingEntry(gw::Account& account, const QString& dateText, const QString& subject);
void DeleteExistingEntry(gw::Messages& messages, const QString& dateText, const QString& subject);

struct DeleteAllInput {
    Environment environment;
    MessageTable messages;
    AddressList users;
    QString yearText; // the year; its leading number counts (callers pass the accepted year)
    SessionFactory createSession;
};

// The delete-all run of the year. The caller asks MsgConfirmDeleteAll first and calls
// this only on Yes.
RunResult DeleteAllRun(const DeleteAllInput& input, RunObserver& observer);

struct DeleteDayInput {
    Environment environment;
    AddressList users;
    DayEntry furtherDay; // the removed row of lvWeitereTage
    QString yearText;    // replaces "*" of a yearly date
    SessionFactory createSession;
};

struct DeleteDayResult {
    enum class Status {
        Done,        // every user searched: remove the row from lvWeitereTage
        NoGroupWise, // MsgNoGroupWise, end the program
        Failed,      // stopped at a failure: the row stays, later users were not searched
    };
    Status status = Status::Done;
    int errorNumber = 0;
    QString errorCause;
    QString failedUser; // empty when the failure came before the first user
};

// The GroupWise part of removing a further day (after Yes to MsgConfirmDeleteEntry).
DeleteDayResult DeleteFurtherDayEntries(const DeleteDayInput& input);

// Start (wall clock, as typed) and duration (the real time that passes in the zone) of an
// appointment as a GroupWise entry holds them.
struct AppointmentTimes {
    QDateTime start;
    double durationDays = 0.0;
    bool wholeDay = false; // the time ended with "24:00"
};
AppointmentTimes appointmentTimes(const Appointment& appointment, const QTimeZone& zone);

// The factory's session, or gw::createSession's when there is no factory.
std::unique_ptr<gw::Session> openSession(const SessionFactory& factory,
                                         const QString& programFolder);

} // namespace mv

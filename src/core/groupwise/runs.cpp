/*
 * Connects the run engine to GroupWise. GroupWiseBackend::start opens a session, sets the
 * trusted-application key, picks the write variant and returns a MailboxBackend. Its open logs in
 * to each target and wraps the account in a MailboxCalendar, which plans the target, writes each
 * day as one part of a single transaction, deletes stale or found entries, and commits. The
 * functions after them serve the delete-all and delete-day runs, turn gw::Error into RunError or
 * StartFailure, and compute the start and duration written for an appointment.
 */
#include "core/groupwise/runs.h"

#include "core/groupwise/runsnotice.h"

#include "core/appointment/appointment.h"
#include "core/calendar/dates.h"
#include "core/calendar/daylist.h"
#include "core/groupwise/filter.h"
#include "core/runs/backend.h"
#include "core/runs/engine.h"
#include "core/settings/cipher.h"
#include "core/settings/codepage.h"
#include "core/settings/gwsettings.h"
#include "core/settings/profilefile.h"

#include <QTime>

namespace mv {

namespace {

const QString kProgramSource = QStringLiteral("Marvolingen");

gw::Error typeMismatch() {
    // Error 13 is used for every unreadable date or appointment, with the program as its source.
    return gw::Error(13, QStringLiteral("Type mismatch"), kProgramSource);
}

QDate dateOrThrow(const QString& dateText) {
    const QDate date = parseDate(dateText);
    if (!date.isValid())
        throw typeMismatch();
    return date;
}

Notice warningNotice(const MessageTable& messages, Msg m) {
    return Notice{messages[m], QString::fromLatin1(kAppTitle), Notice::Icon::Exclamation};
}

gw::Error appointmentError(AppointmentError e) {
    // Only an unreadable end maps to error 5; every other appointment failure maps to the type
    // mismatch.
    if (e == AppointmentError::EndUnreadable)
        return gw::Error(5, QStringLiteral("Invalid procedure call or argument"), kProgramSource);
    return typeMismatch();
}

Appointment appointmentOrThrow(const DayEntry& day) {
    Result<Appointment, AppointmentError> a = toAppointment(day);
    if (!a)
        throw appointmentError(a.failure());
    return std::move(a).value();
}

RunError runError(const gw::Error& e) {
    return RunError{e.number(), e.description()};
}

// A user's mailbox as the runs see it.
class MailboxCalendar : public RunCalendar {
public:
    MailboxCalendar(std::unique_ptr<gw::Account> account, const gw::Session& session,
                    WriteVariant variant, QTimeZone zone)
        : account_(std::move(account)), session_(session), variant_(variant),
          zone_(std::move(zone)) {}

    // The message collection is fetched once and reused by every later call on this calendar.
    void openMessages() {
        if (!messages_)
            messages_ = account_->calendarMessages();
    }

    // The year's own entries, identified by date and subject. Throws gw::Error.
    QList<OwnEntry> ownEntries(int year) {
        openMessages();
        QList<OwnEntry> out;
        auto found = messages_->find(gw::yearFilter(year));
        // Items are numbered from 1 to count().
        for (int k = 1; k <= found->count(); ++k) {
            auto entry = found->item(k);
            const QDate date = entry->start().date();
            // Only entries whose start falls in the year itself are kept.
            if (date.year() != year)
                continue;
            const QString subject = entry->subject();
            out.append({uidFor(date, subject), date, subject, {}});
        }
        return out;
    }

    // Every day is written anew; the listing only finds the stale entries. A listing that
    // fails leaves the plan without them, and the days fail or succeed on their own.
    void preparePlan(const QString& target, const DayList& days, int year, bool prune) {
        QList<OwnEntry> own;
        try {
            // The error is dropped, so own stays empty and the plan lists no stale entries.
            own = ownEntries(year);
        } catch (const gw::Error&) {
        }
        // The plan is built with no rows of existing entries ({}).
        plan_ = planTarget(target, days, {}, own, PlanRules{true, prune});
        for (PlanRow& r : plan_->rows) {
            // Create becomes Replace because writeDay always deletes a matching entry before
            // adding a new one.
            if (r.action == PlanAction::Create)
                r.action = PlanAction::Replace;
        }
    }

    std::optional<TargetPlan> plan() override { return plan_; }

    bool removeStale(const PlanRow& stale) override {
        // Once the transaction is lost, nothing more is attempted and false is reported.
        if (lost_)
            return false;
        bool inPart = false;
        try {
            openWork();
            if (work_) {
                work_->beginPart();
                inPart = true;
            }
            openMessages();
            DeleteExistingEntry(*messages_, stale.date, stale.designation);
            if (inPart)
                work_->endPart();
            return true;
        } catch (const gw::Error& e) {
            if (inPart) {
                try {
                    // If the undo itself fails, the transaction is gone. The original error is
                    // kept in lost_, so every later writeDay and commit throws it, and work_ is
                    // dropped.
                    work_->undoPart();
                } catch (const gw::Error&) {
                    lost_ = runError(e);
                    work_.reset();
                }
            }
            // A failed removal is reported by returning false, not by throwing.
            return false;
        }
    }

    // The search, the deletion of the old entry and the new entry of a day are one part of
    // the target's work: a failing day is undone alone.
    void writeDay(const DayEntry& day) override {
        if (lost_)
            throw *lost_;
        bool inPart = false;
        try {
            openWork();
            // beginWork may return no work. The day is then written without a part, and a failure
            // leaves whatever was already done.
            if (work_) {
                work_->beginPart();
                inPart = true;
            }
            openMessages();
            if (day.isNote())
                writeNote(day);
            else
                writeAppointment(day);
            if (inPart)
                work_->endPart();
        } catch (const gw::Error& e) {
            if (inPart) {
                try {
                    work_->undoPart();
                } catch (const gw::Error&) {
                    // The store undid the whole transaction: no day of the target is kept.
                    lost_ = runError(e);
                    work_.reset();
                }
            }
            // Each failing day reaches the engine as a RunError carrying the GroupWise number and
            // description.
            throw runError(e);
        }
    }

    void commit() override {
        if (lost_)
            throw *lost_;
        try {
            // work_ is released on success and on failure. workOpened_ stays set, so a calendar
            // begins at most one transaction, and later writes run without parts.
            if (work_)
                work_->commit();
            work_.reset();
        } catch (const gw::Error& e) {
            work_.reset();
            throw runError(e);
        }
    }

    int findYear(int year) override {
        try {
            // The work is opened here, so the deletions that follow run inside the transaction.
            openWork();
            openMessages();
            // found_ keeps this listing for deleteFound, which addresses its items by the same
            // numbering from 1.
            found_ = messages_->find(gw::yearFilter(year));
            return found_->count();
        } catch (const gw::Error& e) {
            throw runError(e);
        }
    }

    bool deleteFound(int number, QString& subject) override {
        bool inPart = false;
        try {
            // Unlike writeDay, this does not open the work. A part is used only when findYear has
            // already begun one.
            if (work_) {
                work_->beginPart();
                inPart = true;
            }
            auto entry = found_->item(number);
            subject = entry->subject(); // gone once the entry is deleted
            entry->remove();
            if (inPart)
                work_->endPart();
            return true;
        } catch (const gw::Error&) {
            if (inPart) {
                try {
                    work_->undoPart();
                } catch (const gw::Error& e) {
                    lost_ = runError(e);
                    work_.reset();
                    // A failed undo is the one case where deleteFound throws; an ordinary failure
                    // returns false.
                    throw *lost_;
                }
            }
            return false;
        }
    }

private:
    // One transaction for the target, begun with its first day: the search and the writes
    // of a day happen under one lock, and nothing is told before the commit.
    void openWork() {
        if (!workOpened_) {
            workOpened_ = true;
            // Only the first call asks for a transaction, even when beginWork returns none.
            work_ = account_->beginWork();
        }
    }

    void writeNote(const DayEntry& day) {
        // The date comes from the parsed appointment, so an unreadable day throws before anything
        // is deleted.
        const QDate date = appointmentOrThrow(day).date;
        DeleteExistingEntry(*messages_, day.date, day.designation);
        auto entry = messages_->add(QString::fromLatin1(gw::kNote), 3);
        fill(*entry, [&] {
            // A note starts at midnight of its day and has no duration.
            entry->setStart(QDateTime(date, QTime(0, 0)));
            entry->setSubject(day.designation);
            entry->setFlag(true);
            entry->setFromText(QString::fromLatin1(kSenderText));
            entry->save();
        });
    }

    void writeAppointment(const DayEntry& day) {
        const AppointmentTimes times = appointmentTimes(appointmentOrThrow(day), zone_);
        DeleteExistingEntry(*messages_, day.date, day.designation);
        auto entry = messages_->add(QString::fromLatin1(gw::kAppointment), 3);
        fill(*entry, [&] {
            // The whole-day flag is tried only for the GW702 variant, on major version 7 or later,
            // and only for whole-day appointments.
            if (variant_ == WriteVariant::GW702 && times.wholeDay && session_.majorVersion() >= 7) {
                // A refused whole-day flag leaves a 23:59 appointment; that is no failure.
                try {
                    entry->setAllDay(true);
                } catch (const gw::Error&) {
                }
            }
            entry->setStart(times.start);
            // The duration is in days, as appointmentTimes computes it.
            entry->setDuration(times.durationDays);
            entry->setSubject(day.designation);
            entry->setPlace(day.place);
            entry->setFlag(true);
            entry->setNumber(2);
            entry->setFromText(QString::fromLatin1(kSenderText));
            entry->save();
        });
    }

    // An entry left half-written would lack the sender text, so no later run could find
    // it again: take it away before the failure is reported.
    template <typename F> static void fill(gw::Message& entry, F&& setAttributes) {
        try {
            // If setting an attribute or saving fails, the new entry is removed and the original
            // error is rethrown. A failure of that removal is ignored.
            setAttributes();
        } catch (const gw::Error&) {
            try {
                entry.remove();
            } catch (const gw::Error&) {
            }
            throw;
        }
    }

    std::unique_ptr<gw::Account> account_;
    const gw::Session& session_;
    WriteVariant variant_;
    QTimeZone zone_;
    std::unique_ptr<gw::Messages> messages_;
    std::unique_ptr<gw::MessageList> found_;
    std::unique_ptr<gw::Work> work_;
    bool workOpened_ = false;
    std::optional<RunError> lost_;
    std::optional<TargetPlan> plan_;
};

// Logs in to the mailboxes of a GroupWise session, which it keeps for the run.
class MailboxBackend : public RunBackend {
public:
    MailboxBackend(std::unique_ptr<gw::Session> session, WriteVariant variant, QString commandLine,
                   QTimeZone zone)
        : session_(std::move(session)), variant_(variant), commandLine_(std::move(commandLine)),
          zone_(std::move(zone)) {}

    // For write runs this relies on begin having set days_, year_ and prune_ first.
    std::unique_ptr<RunCalendar> open(const RunTarget& target, RunKind kind) override {
        try {
            // The row's post office, so that every run reaches the mailbox that was picked;
            // rows saved without one are resolved as the login options say.
            std::unique_ptr<gw::Account> account =
                kind == RunKind::Write && variant_ == WriteVariant::GW702
                    ? session_->loginAs(target.name, commandLine_, target.location)
                    : session_->loginAs(target.name, QString(), target.location);
            auto calendar =
                std::make_unique<MailboxCalendar>(std::move(account), *session_, variant_, zone_);
            // A delete-all run needs no plan, only the messages.
            if (kind == RunKind::DeleteAll)
                calendar->openMessages();
            else
                calendar->preparePlan(target.name, days_, year_, prune_);
            return calendar;
        } catch (const gw::Error& e) {
            throw runError(e);
        }
    }

    void begin(const RunPlan& plan) override {
        days_ = plan.days;
        // For example, with plan.year 0 and rows whose first readable date lies in some year, that
        // year is used. With no readable date the result is plan.year, which is 0.
        year_ = plan.year != 0 ? plan.year : yearOfRows(plan.days, plan.year);
        prune_ = plan.prune;
    }

    TargetPlan planOnly(const RunTarget& target) override {
        try {
            // Logs in separately and begins no work. Unlike preparePlan, a failing listing here is
            // thrown as a RunError.
            auto account = session_->loginAs(target.name, QString(), target.location);
            MailboxCalendar calendar(std::move(account), *session_, variant_, zone_);
            TargetPlan plan = planTarget(target.name, days_, {}, calendar.ownEntries(year_),
                                         PlanRules{true, prune_});
            for (PlanRow& r : plan.rows) {
                if (r.action == PlanAction::Create)
                    r.action = PlanAction::Replace;
            }
            return plan;
        } catch (const gw::Error& e) {
            throw runError(e);
        }
    }

    // Only the GW65 variant reports repeating the last failure.
    bool repeatsLastFailure() const override { return variant_ == WriteVariant::GW65; }

private:
    // The year the write run's rows belong to: that of its first readable date.
    static int yearOfRows(const DayList& days, int fallback) {
        for (const DayEntry& d : days) {
            const QDate date = parseDate(d.date);
            if (date.isValid())
                return date.year();
        }
        return fallback;
    }

    std::unique_ptr<gw::Session> session_;
    WriteVariant variant_;
    QString commandLine_;
    QTimeZone zone_;
    DayList days_;
    int year_ = 0;
    bool prune_ = false;
};

StartFailure startFailure(const gw::Error& e, const MessageTable& messages) {
    StartFailure f;
    // Only kErrNotInstalled counts as a missing client. Its text is the no-GroupWise notice with
    // the cause; every other error aborts with errorLine.
    f.status = e.number() == gw::kErrNotInstalled ? RunStatus::ClientMissing : RunStatus::Aborted;
    f.number = e.number();
    f.description = e.description();
    f.source = e.source();
    f.cause = e.cause();
    f.text = f.status == RunStatus::ClientMissing ? noGroupWiseNotice(messages, e.cause()).text
                                                  : errorLine(e.number(), e.description());
    return f;
}

} // namespace

GroupWiseBackend::GroupWiseBackend(SessionFactory createSession,
                                   std::optional<WriteVariant> variant, QList<RunTarget> selected)
    : createSession_(std::move(createSession)), variant_(variant), selected_(std::move(selected)) {}

QString GroupWiseBackend::id() const {
    return QStringLiteral("GroupWise");
}

Result<std::unique_ptr<RunBackend>, StartFailure>
GroupWiseBackend::start(RunKind kind, const RunRequest& request, RunObserver& observer) {
    const Environment& env = request.environment;
    const ProfileFile profile(env.settingsPath());
    try {
        // A delete-all run uses GW65, an empty command line and UTC, whatever the settings say.
        if (kind == RunKind::DeleteAll) {
            auto session = openSession(createSession_, env.programFolder);
            session->setTrustedApplication(
                QString::fromLatin1(kTrustedAppName),
                DecryptText(readStoredKey(profile), QString::fromLatin1(kPassPhrase)));
            return std::unique_ptr<RunBackend>(std::make_unique<MailboxBackend>(
                std::move(session), WriteVariant::GW65, QString(), QTimeZone::utc()));
        }
        WriteVariant variant = WriteVariant::GW702;
        if (variant_) {
            variant = *variant_;
        } else {
            // cmdEintragen first tests that a session can be created, then reads "Version".
            openSession(createSession_, env.programFolder);
            variant = variantFromVersion(readGroupWiseVersion(profile));
        }
        auto session = openSession(createSession_, env.programFolder);
        const QString stored = readStoredKey(profile);
        // A missing key only warns the observer. The run goes on and sets the trusted application
        // with whatever DecryptText returns for the stored text.
        if (stored == QLatin1String(kNoKey))
            observer.warning(Msg::NoKey, warningNotice(request.messages, Msg::NoKey));
        QString commandLine;
        if (variant == WriteVariant::GW702) {
            // Empty address or port values add no switch. For example, address a and port p give "
            // /ipa-a /ipp-p".
            const GroupWiseConnection c = readGroupWiseConnection(profile, kConnectionInWriteRun);
            if (!c.address.isEmpty())
                commandLine += QStringLiteral(" /ipa-") + c.address;
            if (!c.port.isEmpty())
                commandLine += QStringLiteral(" /ipp-") + c.port;
        }
        session->setTrustedApplication(QString::fromLatin1(kTrustedAppName),
                                       DecryptText(stored, QString::fromLatin1(kPassPhrase)));
        // The switch is set only for GW702 sessions.
        if (variant == WriteVariant::GW702)
            session->setSwitch(true);
        return std::unique_ptr<RunBackend>(std::make_unique<MailboxBackend>(
            std::move(session), variant, commandLine, appointmentZone(env.timeZoneId)));
    } catch (const gw::Error& e) {
        // Any gw::Error raised while starting becomes the failure side of the Result instead of
        // propagating.
        return startFailure(e, request.messages);
    }
}

RemoveDayResult GroupWiseBackend::removeDay(const RunRequest& request, const DayEntry& furtherDay) {
    DeleteDayInput in;
    in.environment = request.environment;
    for (const RunTarget& t : request.targets)
        in.users.append(AddressRow{t.name, {}, {}, t.location});
    in.furtherDay = furtherDay;
    in.yearText = QString::number(request.year);
    in.createSession = createSession_;
    const DeleteDayResult r = DeleteFurtherDayEntries(in);
    RemoveDayResult out;
    out.cause = r.errorCause;
    // Only a missing client carries a problem text; a failure keeps just the cause.
    switch (r.status) {
    case DeleteDayResult::Status::Done:
        out.status = RemoveDayResult::Status::Done;
        break;
    case DeleteDayResult::Status::NoGroupWise:
        out.status = RemoveDayResult::Status::ClientMissing;
        out.problem = noGroupWiseNotice(request.messages, r.errorCause).text;
        break;
    case DeleteDayResult::Status::Failed:
        out.status = RemoveDayResult::Status::Failed;
        break;
    }
    return out;
}

QList<RunTarget> targetsOf(const AddressList& users) {
    QList<RunTarget> targets;
    targets.reserve(users.size());
    for (const AddressRow& user : users)
        targets.append(RunTarget{user.userId, user.postOffice});
    return targets;
}

Notice noGroupWiseNotice(const MessageTable& messages, const QString& cause) {
    QString text = messages[Msg::NoGroupWise];
    if (!cause.isEmpty())
        text += QStringLiteral("\n") + cause;
    return Notice{text, QString::fromLatin1(kAppTitle), Notice::Icon::Critical};
}

WriteVariant variantFromVersion(const QString& version) {
    // Only an exact match with kVersion65 selects GW65. Any other text, including an empty one,
    // selects GW702.
    return version == QLatin1String(kVersion65) ? WriteVariant::GW65 : WriteVariant::GW702;
}

namespace {

RunResult writeRun(const WriteRunInput& input, RunObserver& observer,
                   std::optional<WriteVariant> variant) {
    // The backend is built with no preselected targets; the targets go in the request.
    GroupWiseBackend backend(input.createSession, variant);
    RunRequest request;
    request.environment = input.environment;
    request.messages = input.messages;
    request.targets = targetsOf(input.users);
    request.buildDayList = input.buildDayList;
    return runWrite(backend, request, observer);
}

} // namespace

RunResult WriteRun(const WriteRunInput& input, RunObserver& observer) {
    return writeRun(input, observer, std::nullopt);
}

RunResult WriteRunGW65(const WriteRunInput& input, RunObserver& observer) {
    return writeRun(input, observer, WriteVariant::GW65);
}

RunResult WriteRunGW702(const WriteRunInput& input, RunObserver& observer) {
    return writeRun(input, observer, WriteVariant::GW702);
}

void DeleteExistingEntry(gw::Account& account, const QString& dateText, const QString& subject) {
    auto messages = account.calendarMessages();
    DeleteExistingEntry(*messages, dateText, subject);
}

// An unreadable date throws error 13 before any search is made. Only the first match is removed,
// and no match does nothing.
void DeleteExistingEntry(gw::Messages& messages, const QString& dateText, const QString& subject) {
    const QDate date = dateOrThrow(dateText);
    auto found = messages.find(gw::dayFilter(date, subject));
    if (found->count() >= 1)
        found->item(1)->remove();
}

RunResult DeleteAllRun(const DeleteAllInput& input, RunObserver& observer) {
    GroupWiseBackend backend(input.createSession);
    RunRequest request;
    request.environment = input.environment;
    request.messages = input.messages;
    request.targets = targetsOf(input.users);
    // The year text is converted with valOf and then rounded with roundToInt16.
    request.year = roundToInt16(valOf(input.yearText));
    return runDeleteAll(backend, request, observer);
}

DeleteDayResult DeleteFurtherDayEntries(const DeleteDayInput& input) {
    DeleteDayResult result;
    const auto fail = [&result](const gw::Error& e, const QString& user) {
        // NoGroupWise is chosen only when the client is missing during session setup, where the
        // user is empty. The same error at a user's login counts as Failed.
        result.status = e.number() == gw::kErrNotInstalled && user.isEmpty()
                            ? DeleteDayResult::Status::NoGroupWise
                            : DeleteDayResult::Status::Failed;
        result.errorNumber = e.number();
        result.errorCause = e.cause();
        result.failedUser = user;
        return result;
    };
    std::unique_ptr<gw::Session> session;
    try {
        session = openSession(input.createSession, input.environment.programFolder);
        const ProfileFile profile(input.environment.settingsPath());
        session->setTrustedApplication(
            QString::fromLatin1(kTrustedAppName),
            DecryptText(readStoredKey(profile), QString::fromLatin1(kPassPhrase)));
    } catch (const gw::Error& e) {
        return fail(e, QString());
    }
    const QString dateText = expandYearly(input.furtherDay.date, input.yearText);
    // Users are handled in order. The first failing user ends the loop, and deletions already
    // committed for earlier users stay.
    for (const AddressRow& user : input.users) {
        try {
            auto account = session->loginAs(user.userId, QString(), user.postOffice);
            auto work = account->beginWork();
            DeleteExistingEntry(*account, dateText, input.furtherDay.designation);
            // Without work, the deletion is not wrapped in a transaction.
            if (work)
                work->commit();
        } catch (const gw::Error& e) {
            return fail(e, user.userId);
        }
    }
    return result;
}

AppointmentTimes appointmentTimes(const Appointment& appointment, const QTimeZone& zone) {
    AppointmentTimes result;
    result.wholeDay = appointment.kind == Appointment::Kind::WholeDay;
    // The start as typed; the duration is the time that really passes until the typed end.
    result.start = QDateTime(appointment.date, appointment.start);
    const ZonedTimes real =
        zonedTimes(appointment.date, appointment.startMinutes(), appointment.endMinutes, zone);
    // For example, 90 minutes that really pass give 5400 / 86400 = 0.0625 days.
    result.durationDays = double(real.seconds()) / 86400.0;
    return result;
}

std::unique_ptr<gw::Session> openSession(const SessionFactory& factory,
                                         const QString& programFolder) {
    // An empty factory falls back to gw::createSession with the same folder.
    return factory ? factory(programFolder) : gw::createSession(programFolder);
}

} // namespace mv

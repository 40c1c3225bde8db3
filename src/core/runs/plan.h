#pragma once

// What a write run will do in one target's calendar, worked out before anything is written:
// one action per row, and the year's own entries that no row produces any more. Entries of
// other senders never take part.
#include "core/calendar/dayentry.h"
#include "core/ui/language.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace mv {

enum class PlanAction {
    Create,  // no entry of ours for the row
    Replace, // ours, but it differs (or the backend always writes the day anew)
    Keep,    // ours and identical: nothing is sent
    Stale,   // ours, of the year, no row produces it; left alone
    Remove,  // a stale entry the run removes (pruning)
};

// One of the program's entries of the year as a calendar holds it.
struct OwnEntry {
    QString uid; // the UID rule of its date and designation
    QDate date;
    QString designation;
    // What the backend compares with the row's own form (kind, times, place, note); two
    // entries with equal content are the same. Empty when the backend does not compare.
    QString content;
};

struct PlanRow {
    QString date; // "dd.mm.yyyy"
    QString designation;
    PlanAction action = PlanAction::Create;
    qsizetype row = -1; // the day list's row; -1 for a stale or removed entry
    friend bool operator==(const PlanRow&, const PlanRow&) = default;
};

struct TargetPlan {
    QString target;
    QList<PlanRow> rows; // the day list's rows in order, then the stale entries by date
    int count(PlanAction action) const;
};

// How a backend's rows are planned against its listing.
struct PlanRules {
    // Every row with an entry of ours is written anew (replace), whatever its content.
    bool replaceEveryDay = false;
    bool prune = false; // stale entries become Remove
};

// The plan of one target. rowContent gives each row's content in the form of
// OwnEntry::content (may be empty with replaceEveryDay). Rows of the same UID are one entry.
TargetPlan planTarget(const QString& target, const DayList& rows, const QStringList& rowContent,
                      const QList<OwnEntry>& stored, const PlanRules& rules);

// "create", "replace", "keep", "stale", "remove": the dry run's words.
QString actionWord(PlanAction action);
// The action as the interface shows it: neu, geändert, unverändert, veraltet, entfernt.
QString actionText(PlanAction action, Language language);
// "<n> create, <n> replace, <n> keep, <n> stale|remove" for the summary lines.
QString planSummary(const TargetPlan& plan);

} // namespace mv

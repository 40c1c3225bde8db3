/*
 * Works out, per target, what a write run would do with each day row against the program's own
 * stored entries, and turns the actions into words for the dry run and the interface. planTarget
 * matches rows to stored entries by UID and marks the matched rows Keep or Replace by content. It
 * then appends, sorted by date, the stored entries that no row produces, as Stale or Remove. count
 * and planSummary read the resulting rows.
 */
#include "core/runs/plan.h"

#include "core/appointment/appointment.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace mv {

int TargetPlan::count(PlanAction action) const {
    return int(std::count_if(rows.begin(), rows.end(),
                             [action](const PlanRow& r) { return r.action == action; }));
}

TargetPlan planTarget(const QString& target, const DayList& rows, const QStringList& rowContent,
                      const QList<OwnEntry>& stored, const PlanRules& rules) {
    TargetPlan plan;
    plan.target = target;
    QHash<QString, const OwnEntry*> byUid;
    // QHash::insert replaces an existing key, so among stored duplicates the last one is the one
    // compared.
    for (const OwnEntry& e : stored)
        byUid.insert(e.uid, &e);
    QSet<QString> produced;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QString uid = uidFor(rows[i]);
        PlanRow r{rows[i].date, rows[i].designation, PlanAction::Create, i};
        // A row with an empty UID stays Create and matches nothing.
        if (!uid.isEmpty()) {
            produced.insert(uid);
            if (const OwnEntry* e = byUid.value(uid)) {
                // rowContent.value(i) gives an empty string past the list's end, so such a row
                // whose stored content is non-empty becomes Replace.
                const bool same = !rules.replaceEveryDay && !e->content.isEmpty() &&
                                  e->content == rowContent.value(i);
                r.action = same ? PlanAction::Keep : PlanAction::Replace;
            }
        }
        plan.rows.append(r);
    }
    QList<PlanRow> stale;
    for (const OwnEntry& e : stored) {
        // produced first holds the rows' UIDs; adding each stale UID makes stored duplicates give
        // a single stale row.
        if (produced.contains(e.uid))
            continue;
        produced.insert(e.uid); // one row for duplicates of an entry
        stale.append({e.date.toString(QStringLiteral("dd.MM.yyyy")), e.designation,
                      rules.prune ? PlanAction::Remove : PlanAction::Stale, -1});
    }
    // The date text is parsed back to a QDate so the order is by date, not by text; the stable
    // sort keeps stored order for equal dates.
    std::stable_sort(stale.begin(), stale.end(), [](const PlanRow& a, const PlanRow& b) {
        return QDate::fromString(a.date, QStringLiteral("dd.MM.yyyy")) <
               QDate::fromString(b.date, QStringLiteral("dd.MM.yyyy"));
    });
    plan.rows += stale;
    return plan;
}

QString actionWord(PlanAction action) {
    switch (action) {
    case PlanAction::Create:
        return QStringLiteral("create");
    case PlanAction::Replace:
        return QStringLiteral("replace");
    case PlanAction::Keep:
        return QStringLiteral("keep");
    case PlanAction::Stale:
        return QStringLiteral("stale");
    case PlanAction::Remove:
        return QStringLiteral("remove");
    }
    // Reached only for a value outside the enum.
    return {};
}

QString actionText(PlanAction action, Language language) {
    const bool de = language == Language::German;
    switch (action) {
    case PlanAction::Create:
        return de ? QStringLiteral("neu") : QStringLiteral("new");
    case PlanAction::Replace:
        return de ? QStringLiteral("geändert") : QStringLiteral("changed");
    case PlanAction::Keep:
        return de ? QStringLiteral("unverändert") : QStringLiteral("unchanged");
    case PlanAction::Stale:
        return de ? QStringLiteral("veraltet") : QStringLiteral("stale");
    case PlanAction::Remove:
        return de ? QStringLiteral("entfernt") : QStringLiteral("removed");
    }
    return {};
}

QString planSummary(const TargetPlan& plan) {
    QStringList parts;
    // Always lists all five counts in this order, e.g. "2 create, 1 replace, 0 keep, 0 stale, 0
    // remove".
    for (PlanAction a : {PlanAction::Create, PlanAction::Replace, PlanAction::Keep,
                         PlanAction::Stale, PlanAction::Remove})
        parts.append(QString::number(plan.count(a)) + u' ' + actionWord(a));
    return parts.join(QStringLiteral(", "));
}

} // namespace mv

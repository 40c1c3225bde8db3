/*
 * Builds the preview of a write run's plan. fillPlanTree clears a three-column tree and adds one
 * top-level row per target, carrying either that target's failure line or its action counts from
 * planCounts, with one child row per planned day below it. showPlanPreview puts that tree into a
 * modal dialog with a single Close button and blocks until the dialog is closed. All captions are
 * German for Language::German and English for every other language.
 */
#include "gui/runs/planpreview.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace mv {

// Counts are listed in the fixed order create, replace, keep, stale, remove, whatever order the
// rows have; for 2 creates, 0 replaces and 10 keeps the result holds two parts, the creates first.
QString planCounts(const TargetPlan& plan, Language language) {
    QStringList parts;
    for (PlanAction a : {PlanAction::Create, PlanAction::Replace, PlanAction::Keep,
                         PlanAction::Stale, PlanAction::Remove}) {
        // The declaration in the condition skips an action whose count is 0.
        if (const int n = plan.count(a))
            parts.append(QString::number(n) + u' ' + actionText(a, language));
    }
    // A plan with no rows gives an empty string, so the target row shows no counts.
    return parts.join(QStringLiteral(", "));
}

void fillPlanTree(QTreeWidget* tree, const DryRunResult& plan, Language language) {
    const bool de = language == Language::German;
    // Clearing first means a second call on the same tree replaces the earlier plan instead of
    // appending to it.
    tree->clear();
    tree->setColumnCount(3);
    tree->setHeaderLabels(de ? QStringList{QStringLiteral("Kalender / Datum"),
                                           QStringLiteral("Bezeichnung"), QStringLiteral("Aktion")}
                             : QStringList{QStringLiteral("Calendar / date"),
                                           QStringLiteral("Designation"),
                                           QStringLiteral("Action")});
    for (const DryRunTarget& t : plan.targets) {
        auto* item = new QTreeWidgetItem(tree);
        item->setText(0, t.plan.target);
        // A failure takes the place of the counts; any days in t.plan.rows are still listed below
        // it.
        item->setText(2, t.failure ? errorLine(t.failure->number, t.failure->description)
                                   : planCounts(t.plan, language));
        // Child items start collapsed, so a target's days stay folded until the row is expanded.
        for (const PlanRow& r : t.plan.rows) {
            auto* day = new QTreeWidgetItem(item);
            day->setText(0, r.date);
            day->setText(1, r.designation);
            day->setText(2, actionText(r.action, language));
        }
    }
    tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
}

void showPlanPreview(QWidget* parent, const DryRunResult& plan, Language language) {
    const bool de = language == Language::German;
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("frmVorschau"));
    dialog.setWindowTitle(de ? QStringLiteral("Marvolingen - Vorschau")
                             : QStringLiteral("Marvolingen - Preview"));
    auto* tree = new QTreeWidget(&dialog);
    tree->setObjectName(QStringLiteral("lvVorschau"));
    fillPlanTree(tree, plan, language);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    buttons->button(QDialogButtonBox::Close)
        ->setText(de ? QStringLiteral("Schließen") : QStringLiteral("Close"));
    // The Close button has the reject role, so clicking it ends exec() just as Escape does.
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(tree);
    layout->addWidget(buttons);
    dialog.resize(640, 420);
    // exec() runs the dialog modally; the dialog and its tree live on the stack and are destroyed
    // when this returns.
    dialog.exec();
}

} // namespace mv

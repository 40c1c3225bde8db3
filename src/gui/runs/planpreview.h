#pragma once

#include "core/runs/backend.h"
#include "core/ui/language.h"

class QWidget;
class QTreeWidget;

namespace mv {

// The plan of a write run per target, as the preview shows it: one row a target with its
// counts (or why it could not be read), its days below it, folded until asked for.
void fillPlanTree(QTreeWidget* tree, const DryRunResult& plan, Language language);

// The preview dialog frmVorschau over the plan; returns when it is closed.
void showPlanPreview(QWidget* parent, const DryRunResult& plan, Language language);

// "2 neu, 1 geändert, 10 unverändert, 1 veraltet" in the interface language; actions that
// do not occur are left out.
QString planCounts(const TargetPlan& plan, Language language);

} // namespace mv

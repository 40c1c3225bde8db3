#pragma once

#include "core/runs/run.h"

#include <QPointer>

class QLabel;
class QProgressBar;
class QTreeWidget;

namespace mv {

// Passes a run's reports on to the run view and lets the user follow it: the processing
// list empties before the run connects, the target shows as soon as the run turns to it,
// and a bar counts the days of all targets (the targets of a delete run).
class RunProgress : public RunObserver {
public:
    struct Widgets {
        QTreeWidget* list = nullptr; // lvVerarbeitung
        QLabel* name = nullptr;      // lblName
        QProgressBar* bar = nullptr;
    };

    RunProgress(RunObserver& inner, Widgets widgets);

    void warning(Msg message, const Notice& notice) override;
    void runStarted(RunKind kind, int targets) override;
    void targetStarted(const QString& target) override;
    void loginResult(const QString& target, bool ok) override;
    void dayStarted(const QString& target, const DayEntry& day) override;
    void dayResult(const QString& target, const DayEntry& day, bool ok) override;
    void dayPlanned(const QString& target, const DayEntry& day, PlanAction action) override;
    void staleEntry(const QString& target, const PlanRow& entry, bool ok) override;
    void entryDeleted(const QString& target, int number, bool ok) override;
    void failed(const RunFailure& failure) override;
    void targetFinished(const ProcessingRow& row) override;
    void progress(int done, int total) override;
    void runFinished() override;

private:
    RunObserver& inner_;
    QPointer<QTreeWidget> list_;
    QPointer<QLabel> name_;
    QPointer<QProgressBar> bar_;
};

} // namespace mv

/*
 * Wraps another RunObserver and forwards every report to it first, then uses a few of them to
 * update the processing list, the target label and a progress bar. The widgets are held in
 * QPointer, so a widget that was destroyed or never given is null and is skipped. The bar stays in
 * busy mode (range 0 to 0) until progress() supplies a total, and runFinished() fills it.
 * repaintNow paints at once, so changes appear while the run is still inside its step.
 */
#include "gui/runs/runprogress.h"

#include <QLabel>
#include <QProgressBar>
#include <QTreeWidget>

namespace mv {

namespace {

// Paints at once what changed, without running other events in the middle of the step.
void repaintNow(std::initializer_list<QWidget*> widgets) {
    // Null or hidden widgets are skipped; repaint() paints synchronously, whereas update() would
    // wait for the event loop.
    for (QWidget* w : widgets)
        if (w && w->isVisible())
            w->repaint();
}

} // namespace

RunProgress::RunProgress(RunObserver& inner, Widgets widgets)
    : inner_(inner), list_(widgets.list), name_(widgets.name), bar_(widgets.bar) {
    // Before the connection is made: the rows of the previous run would read as this one's.
    if (list_)
        list_->clear();
    if (bar_) {
        bar_->setRange(0, 0); // busy until the run knows its size
        bar_->show();
    }
    repaintNow({list_.data(), bar_.data()});
}

void RunProgress::warning(Msg message, const Notice& notice) {
    inner_.warning(message, notice);
}

// The bar is set back to busy for each run, even though the constructor already did this.
void RunProgress::runStarted(RunKind kind, int targets) {
    inner_.runStarted(kind, targets);
    if (bar_) {
        bar_->setRange(0, 0);
        bar_->setValue(0);
        bar_->show();
    }
    repaintNow({bar_.data()});
}

void RunProgress::targetStarted(const QString& target) {
    inner_.targetStarted(target);
    if (name_) {
        name_->setText(target);
        name_->show();
    }
    repaintNow({name_.data()});
}

void RunProgress::loginResult(const QString& target, bool ok) {
    inner_.loginResult(target, ok);
}

void RunProgress::dayStarted(const QString& target, const DayEntry& day) {
    inner_.dayStarted(target, day);
}

void RunProgress::dayResult(const QString& target, const DayEntry& day, bool ok) {
    inner_.dayResult(target, day, ok);
}

void RunProgress::dayPlanned(const QString& target, const DayEntry& day, PlanAction action) {
    inner_.dayPlanned(target, day, action);
}

void RunProgress::staleEntry(const QString& target, const PlanRow& entry, bool ok) {
    inner_.staleEntry(target, entry, ok);
}

void RunProgress::failed(const RunFailure& failure) {
    inner_.failed(failure);
}

void RunProgress::entryDeleted(const QString& target, int number, bool ok) {
    inner_.entryDeleted(target, number, ok);
}

void RunProgress::targetFinished(const ProcessingRow& row) {
    inner_.targetFinished(row);
}

// Only this report and runFinished change the bar's range and value; the other pass-through
// reports leave the widgets alone.
void RunProgress::progress(int done, int total) {
    inner_.progress(done, total);
    if (!bar_)
        return;
    // With a total of 0 the range would be 0 to 0 and read as busy again, so at least 1 is used:
    // progress(5, 0) gives range 0..1 at value 1, and progress(3, 10) gives 3 of 10.
    bar_->setRange(0, qMax(total, 1));
    bar_->setValue(qMin(done, qMax(total, 1)));
}

// The bar always ends full; if no progress() call came, the busy range becomes 0..1 so that
// setValue shows a full bar instead of the busy animation.
void RunProgress::runFinished() {
    inner_.runFinished();
    if (bar_ && bar_->maximum() == 0) // a run with nothing to do
        bar_->setRange(0, 1);
    if (bar_)
        bar_->setValue(bar_->maximum());
}

} // namespace mv

/*
 * Turns the progress callbacks of a run into a tree list and three labels. targetStarted adds one
 * top-level row per target, and the login, planning, stale-entry, failure and finish callbacks
 * write into the newest top-level row, so they do nothing until a target has started. In write
 * runs the latest day and the scroll to a new row are only noted in fields. refresh flushes them
 * at most once per kRefreshMs and pumps window events. runFinished makes the last pending scroll
 * and clears and hides the labels, and every widget use checks its guarded pointer first.
 */
#include "gui/runs/runview.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTreeWidget>

namespace mv {

RunView::RunView(Widgets widgets, MessageTable messages,
                 std::function<void(const Notice&)> showWarning)
    : list_(widgets.list), name_(widgets.name), date_(widgets.date),
      designation_(widgets.designation), messages_(std::move(messages)),
      showWarning_(std::move(showWarning)) {}

void RunView::warning(Msg /*message*/, const Notice& notice) {
    // An empty callback is skipped, since calling an empty std::function throws; the message id is
    // not used.
    if (showWarning_)
        showWarning_(notice);
}

void RunView::runStarted(RunKind kind, int /*targets*/) {
    // Kept for the whole run: refresh acts only for write runs, and a failed login is reported in
    // a different label for each kind.
    kind_ = kind;
    // Rows of an earlier run are dropped, so the last top-level row is one of this run's targets.
    if (list_)
        list_->clear();
    if (kind == RunKind::Write) {
        for (QLabel* l : {name_.data(), date_.data()})
            if (l)
                l->show();
    }
    if (designation_) {
        designation_->show();
        designation_->setText(messages_[Msg::PleaseWait]);
    }
}

void RunView::targetStarted(const QString& target) {
    if (!list_)
        return;
    auto* item = new QTreeWidgetItem(list_);
    item->setText(0, target);
    // refresh or runFinished scrolls to the new row later; other kinds scroll at once, because
    // refresh returns early for them.
    scrollPending_ = true;
    if (kind_ != RunKind::Write)
        list_->scrollToItem(item);
}

void RunView::loginResult(const QString& /*target*/, bool ok) {
    setLastRow(1, ok ? QStringLiteral("OK") : QStringLiteral("--"));
    if (!ok)
        setLabel(kind_ == RunKind::Write ? name_.data() : designation_.data(),
                 messages_[Msg::NoLogin]);
}

void RunView::dayStarted(const QString& target, const DayEntry& day) {
    // The labels follow appointments; a note leaves them as they are.
    if (!day.isNote()) {
        // Only the newest appointment is kept; if refresh is still inside its pause, the labels
        // show it at the next refresh that passes.
        target_ = target;
        day_ = day;
        dayPending_ = true;
    }
    refresh();
}

void RunView::dayResult(const QString& /*target*/, const DayEntry& /*day*/, bool /*ok*/) {
    refresh();
}

void RunView::dayPlanned(const QString& /*target*/, const DayEntry& day, PlanAction action) {
    if (!list_)
        return;
    // topLevelItem gives null for index -1, so with no target row yet the day is not listed;
    // column 0 holds date and designation, column 2 the action.
    if (QTreeWidgetItem* last = list_->topLevelItem(list_->topLevelItemCount() - 1)) {
        auto* item = new QTreeWidgetItem(last);
        item->setText(0, day.date + QStringLiteral(", ") + day.designation);
        item->setText(2, actionText(action, language_));
    }
}

void RunView::staleEntry(const QString& /*target*/, const PlanRow& entry, bool ok) {
    if (!list_)
        return;
    if (QTreeWidgetItem* last = list_->topLevelItem(list_->topLevelItemCount() - 1)) {
        auto* item = new QTreeWidgetItem(last);
        item->setText(0, entry.date + QStringLiteral(", ") + entry.designation);
        // A failed stale entry shows -- instead of its action.
        item->setText(2, ok ? actionText(entry.action, language_) : QStringLiteral("--"));
    }
}

void RunView::entryDeleted(const QString& /*target*/, int number, bool /*ok*/) {
    setLabel(designation_.data(), QStringLiteral("Eintrag/Entry Nr.") + QString::number(number) +
                                      messages_[Msg::WillBeDeleted]);
}

void RunView::failed(const RunFailure& failure) {
    if (!list_)
        return;
    QTreeWidgetItem* last = list_->topLevelItem(list_->topLevelItemCount() - 1);
    if (!last)
        return;
    // For example, what = Login and reason = timeout gives "Login: timeout"; with an empty what
    // only the reason is shown.
    const QString line = failure.what.isEmpty()
                             ? failure.reason
                             : failure.what + QStringLiteral(": ") + failure.reason;
    // Earlier failures stay: each one adds a line, and the tooltip is set on every column so it
    // shows wherever the row is hovered.
    const QString tip = last->toolTip(0).isEmpty() ? line : last->toolTip(0) + u'\n' + line;
    for (int col = 0; col < list_->columnCount(); ++col)
        last->setToolTip(col, tip);
}

void RunView::targetFinished(const ProcessingRow& row) {
    // An empty entry leaves whatever column 2 already holds.
    if (!row.entry.isEmpty())
        setLastRow(2, row.entry);
}

void RunView::runFinished() {
    if (scrollPending_ && list_)
        list_->scrollToItem(list_->topLevelItem(list_->topLevelItemCount() - 1));
    scrollPending_ = false;
    for (QLabel* l : {name_.data(), date_.data(), designation_.data()}) {
        if (l) {
            l->clear();
            l->hide();
        }
    }
}

void RunView::setLastRow(int column, const QString& text) {
    if (!list_)
        return;
    if (QTreeWidgetItem* last = list_->topLevelItem(list_->topLevelItemCount() - 1))
        last->setText(column, text);
}

void RunView::setLabel(QLabel* label, const QString& text) {
    if (label)
        label->setText(text);
}

void RunView::refresh() {
    if (kind_ != RunKind::Write)
        return;
    // The timer is invalid before the first restart, so the first call passes; with calls at 0, 20
    // and 60 ms, only the first and the last pass.
    if (sinceRefresh_.isValid() && sinceRefresh_.elapsed() < kRefreshMs)
        return;
    if (scrollPending_ && list_) {
        list_->scrollToItem(list_->topLevelItem(list_->topLevelItemCount() - 1));
        scrollPending_ = false;
    }
    if (dayPending_) {
        setLabel(name_.data(), target_);
        setLabel(date_.data(), day_.date);
        setLabel(designation_.data(), day_.designation);
        dayPending_ = false;
    }
    // Lets the window repaint and take input while the run works; widgets closed during this turn
    // the guarded pointers null.
    QCoreApplication::processEvents();
    // Restarted after the events ran, so the pause counts from the end of this refresh.
    sinceRefresh_.restart();
}

} // namespace mv

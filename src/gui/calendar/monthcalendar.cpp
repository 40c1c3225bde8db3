/*
 * Shows a single month as a QCalendarWidget that offers no way to leave it and shows no selection.
 * Days whose date format has a background are painted by paintCell itself, so their mark stays
 * visible even on the selected day. An event filter on the day grid's viewport answers tooltip
 * events with the text that setDayToolTips stored for the date dateAt finds under the mouse.
 */
#include "gui/calendar/monthcalendar.h"

#include <QHelpEvent>
#include <QPainter>
#include <QTableView>
#include <QTextCharFormat>
#include <QToolButton>
#include <QToolTip>

namespace mv {

MonthCalendar::MonthCalendar(QWidget* parent) : QCalendarWidget(parent) {
    setSelectionMode(QCalendarWidget::NoSelection);
    // An unmarked selected day looks like any other day.
    if (auto* view = findChild<QTableView*>()) {
        QPalette pal = view->palette();
        // A transparent highlight and the normal text colour hide the selection that Qt still
        // keeps.
        pal.setColor(QPalette::Highlight, Qt::transparent);
        pal.setColor(QPalette::HighlightedText, pal.color(QPalette::Text));
        view->setPalette(pal);
        // Tooltip events of the grid arrive here in viewport coordinates, which are the ones
        // dateAt expects.
        view->viewport()->installEventFilter(this);
    }
    // The range is the month: arrows and month menu could change nothing.
    for (const char* name : {"qt_calendar_prevmonth", "qt_calendar_nextmonth"})
        if (auto* arrow = findChild<QToolButton*>(QLatin1String(name)))
            arrow->hide();
    for (const char* name : {"qt_calendar_monthbutton", "qt_calendar_yearbutton"}) {
        if (auto* button = findChild<QToolButton*>(QLatin1String(name))) {
            button->setMenu(nullptr);
            // The month and year buttons act only as labels: they have no menu and take no clicks
            // and no focus.
            button->setAttribute(Qt::WA_TransparentForMouseEvents);
            button->setFocusPolicy(Qt::NoFocus);
        }
    }
}

QDate MonthCalendar::dateAt(QPoint viewportPos) const {
    auto* view = findChild<QTableView*>();
    if (!view)
        return {};
    const QModelIndex index = view->indexAt(viewportPos);
    bool ok = false;
    const int day = index.data().toInt(&ok);
    if (!index.isValid() || !ok)
        return {};
    // If the first row of this column holds a number, the grid has no weekday header row.
    // Otherwise row 0 is that header and the weeks start at row 1.
    bool headerless = false;
    index.model()->index(0, index.column()).data().toInt(&headerless);
    const int week = index.row() - (headerless ? 0 : 1);
    // The grid shows the ends of the months before and after in its first and last weeks.
    if ((week == 0 && day > 7) || (week >= 4 && day < 15))
        return {};
    // Example: with a header, row 1 showing 30 is week 0 with a day above 7, so it belongs to the
    // month before and gives an invalid date. Row 5 showing 3 is week 4 with a day below 15, so it
    // is invalid too.
    return QDate(yearShown(), monthShown(), day);
}

bool MonthCalendar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = tips_.value(dateAt(help->pos()));
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, static_cast<QWidget*>(watched));
        // Every tooltip event is taken here, so Qt shows no tooltip of its own over the grid.
        return true;
    }
    return QCalendarWidget::eventFilter(watched, event);
}

void MonthCalendar::paintCell(QPainter* painter, const QRect& rect, QDate date) const {
    const QTextCharFormat format = dateTextFormat(date);
    // Unmarked days keep Qt's own painting.
    if (format.background().style() == Qt::NoBrush) {
        QCalendarWidget::paintCell(painter, rect, date);
        return;
    }
    painter->save();
    painter->fillRect(rect, format.background());
    QFont font = this->font();
    if (format.hasProperty(QTextFormat::FontWeight))
        font.setWeight(format.font().weight());
    painter->setFont(font);
    // Days outside the minimum and maximum date get the disabled text colour.
    const bool inMonth = date >= minimumDate() && date <= maximumDate();
    painter->setPen(
        palette().color(inMonth ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter->drawText(rect, Qt::AlignCenter, QString::number(date.day()));
    painter->restore();
}

} // namespace mv

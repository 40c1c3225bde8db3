#pragma once

#include <QCalendarWidget>
#include <QMap>

namespace mv {

// One month of the year overview, without the controls that would leave the month. A day with a
// mark (a background in its date format) always shows it: the calendar keeps a selected date,
// today's date clamped into the month, and Qt paints the selection instead of the background.
class MonthCalendar : public QCalendarWidget {
    Q_OBJECT
public:
    explicit MonthCalendar(QWidget* parent = nullptr);

    // What a marked day stands for, shown when the mouse rests on it.
    void setDayToolTips(QMap<QDate, QString> tips) { tips_ = std::move(tips); }
    // The day of this month under a point of the day grid; invalid elsewhere.
    QDate dateAt(QPoint viewportPos) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintCell(QPainter* painter, const QRect& rect, QDate date) const override;

private:
    QMap<QDate, QString> tips_;
};

} // namespace mv

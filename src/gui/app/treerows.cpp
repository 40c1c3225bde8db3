/*
 * Moves rows between tree widget items and typed rows. A day item holds date, designation, time
 * and place in columns 0 to 3; an address item holds user id, kind, domain and post office. The
 * readers walk the top-level items in order, and the setters clear the list before adding all new
 * items in one call. sortDayRowsByDate reorders the existing items instead of making new ones,
 * pairing each sorted row with an unused original item of equal content.
 */
#include "gui/app/treerows.h"

#include "core/calendar/datesort.h"

#include <QTreeWidget>
#include <vector>

namespace mv {

DayEntry dayRow(const QTreeWidgetItem* item) {
    return {item->text(0), item->text(1), item->text(2), item->text(3)};
}

void setDayRow(QTreeWidgetItem* item, const DayEntry& row) {
    item->setText(0, row.date);
    item->setText(1, row.designation);
    item->setText(2, row.time);
    item->setText(3, row.place);
}

DayList dayRows(const QTreeWidget* list) {
    DayList rows;
    rows.reserve(list->topLevelItemCount());
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        rows.append(dayRow(list->topLevelItem(i)));
    return rows;
}

void setDayRows(QTreeWidget* list, const DayList& rows) {
    // QTreeWidget::clear deletes the old items, so pointers to them become invalid.
    list->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(rows.size());
    for (const DayEntry& row : rows) {
        auto* item = new QTreeWidgetItem;
        setDayRow(item, row);
        items.append(item);
    }
    list->addTopLevelItems(items);
}

AddressRow addressRow(const QTreeWidgetItem* item) {
    return {item->text(0), item->text(1), item->text(2), item->text(3)};
}

AddressList addressRows(const QTreeWidget* list) {
    AddressList rows;
    rows.reserve(list->topLevelItemCount());
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        rows.append(addressRow(list->topLevelItem(i)));
    return rows;
}

namespace {

QTreeWidgetItem* addressItem(const AddressRow& row) {
    auto* item = new QTreeWidgetItem;
    item->setText(0, row.userId);
    item->setText(1, row.kind);
    item->setText(2, row.domain);
    item->setText(3, row.postOffice);
    return item;
}

} // namespace

void setAddressRows(QTreeWidget* list, const AddressList& rows) {
    list->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(rows.size());
    for (const AddressRow& row : rows)
        items.append(addressItem(row));
    list->addTopLevelItems(items);
}

void appendAddressRow(QTreeWidget* list, const AddressRow& row) {
    list->addTopLevelItem(addressItem(row));
}

void sortDayRowsByDate(QTreeWidget* list, const QString& yearText) {
    const int n = list->topLevelItemCount();
    // Returning on an empty list also keeps items.first() below from running on an empty list.
    if (n == 0)
        return;
    // rows keeps the original order, so rows.at(i) describes the same item as taken.at(i).
    const DayList rows = dayRows(list);
    DayList sorted = rows;
    sortByDate(sorted, yearText);
    QList<QTreeWidgetItem*> taken;
    taken.reserve(n);
    // Each item is taken out of the list rather than deleted, so the same objects can be put back
    // in the new order.
    while (list->topLevelItemCount() > 0)
        taken.append(list->takeTopLevelItem(0));
    // The sort is stable and equal rows have equal keys, so taking the first unused item
    // of equal content keeps equal rows in their order.
    std::vector<bool> used(size_t(n), false);
    QList<QTreeWidgetItem*> items;
    items.reserve(n);
    for (const DayEntry& row : sorted) {
        // This is a linear search for each sorted row, so the sort does quadratic work. Example:
        // originals B1, A, B2 with B1 equal to B2 sort to A, B1, B2. A takes index 1, the first B
        // takes index 0 and the second B takes index 2.
        for (int i = 0; i < n; ++i) {
            if (!used[size_t(i)] && rows.at(i) == row) {
                used[size_t(i)] = true;
                items.append(taken.at(i));
                break;
            }
        }
    }
    list->addTopLevelItems(items);
    // The first sorted row becomes the current item and is scrolled into view.
    list->setCurrentItem(items.first());
    list->scrollToItem(items.first());
}

} // namespace mv

/*
 * Edits the list of further days. Each day has a date, either fixed or dd.mm.* for every year, a
 * designation, and either an appointment with start, end and place or a note. cmdHinzu_Click
 * checks the fields, then writes a new row or, in edit mode, the row loaded by a double click;
 * cmdLöschen_Click removes the selected row after asking. The links_ callbacks supply the year
 * text, the time zone id, the default appointment, the removal question and the removal from
 * calendars. While an appointment is entered, updateGapHint warns when a typed time does not exist
 * on that date in the zone.
 */
#include "gui/days/furtherdayseditor.h"

#include "core/appointment/appointment.h"
#include "core/calendar/dates.h"
#include "core/days/checktime.h"
#include "core/days/furtherday.h"
#include "core/settings/codepage.h"
#include "core/ui/captions.h"
#include "gui/app/controls.h"
#include "gui/app/treerows.h"
#include "gui/app/waitcursor.h"
#include "gui/app/windowtexts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>

namespace mv {

using namespace controls;

namespace {

// %1 is the typed time, %2 the date, %3 the zone id and %4 the resolved time, in the order
// updateGapHint passes them.
constexpr windowtexts::Text kTimeInGap{
    u"Zeitumstellung: %1 Uhr gibt es am %2 nicht (%3); der Kalender zeigt dafür %4 Uhr.",
    u"Daylight saving: %1 does not exist on %2 (%3); the calendar shows %4 instead."};

// A typed time the check of the fields accepts, "24:00" (the next midnight) left out.
QTime typedTime(const QString& text) {
    // Accepts one or two hour digits, a colon and two minute digits. '7:05' gives 07:05, while
    // '24:00' or '25:00' match the pattern but QTime rejects the hour, so the result is invalid.
    static const QRegularExpression form(QStringLiteral("^(\\d{1,2}):(\\d{2})$"));
    const auto m = form.match(text.trimmed());
    return m.hasMatch() ? QTime(m.captured(1).toInt(), m.captured(2).toInt()) : QTime();
}

} // namespace

FurtherDaysEditor::FurtherDaysEditor(WindowMessages messages, QWidget* parent)
    : QGroupBox(parent), messages_(std::move(messages)) {
    setObjectName(QStringLiteral("frmWeitereTage"));
    txtDatum_ = field(QStringLiteral("txtDatum"));
    txtBezeichnung_ = field(QStringLiteral("txtBezeichnung"));
    optEintragenIn_[0] = named<QRadioButton>(QStringLiteral("optEintragenIn_0"));
    optEintragenIn_[1] = named<QRadioButton>(QStringLiteral("optEintragenIn_1"));
    // A new day starts as an appointment.
    optEintragenIn_[0]->setChecked(true);
    lblTerminVon_ = label(QStringLiteral("lblTerminVon"));
    lblTerminBis_ = label(QStringLiteral("lblTerminBis"));
    lblTerminOrt_ = label(QStringLiteral("lblTerminOrt"));
    txtTerminVon_ = timeField(QStringLiteral("txtTerminVon"));
    txtTerminBis_ = timeField(QStringLiteral("txtTerminBis"));
    txtTerminOrt_ = field(QStringLiteral("txtTerminOrt"));
    // Hidden for a note, they keep their room: the buttons and the list stay under the mouse.
    for (QWidget* w :
         {static_cast<QWidget*>(lblTerminVon_), static_cast<QWidget*>(lblTerminBis_),
          static_cast<QWidget*>(lblTerminOrt_), static_cast<QWidget*>(txtTerminVon_),
          static_cast<QWidget*>(txtTerminBis_), static_cast<QWidget*>(txtTerminOrt_)}) {
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
    }
    // The start and end times of a fresh editor.
    txtTerminVon_->setText(QStringLiteral("07:00"));
    txtTerminBis_->setText(QStringLiteral("20:00"));
    lblZeitumstellung_ = label(QStringLiteral("lblZeitumstellung"));
    lblZeitumstellung_->setWordWrap(true);
    lblZeitumstellung_->setForegroundRole(QPalette::Link);
    {
        // Its room stays when it is hidden: the buttons and the list do not move.
        QSizePolicy policy = lblZeitumstellung_->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        lblZeitumstellung_->setSizePolicy(policy);
        // Leaves room for two lines, one for each time field that can produce a hint.
        lblZeitumstellung_->setMinimumHeight(2 * lblZeitumstellung_->fontMetrics().lineSpacing());
        lblZeitumstellung_->hide();
    }
    cmdHinzu_ = named<QPushButton>(QStringLiteral("cmdHinzu"));
    cmdHinzu_->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    cmdLöschen_ = named<QPushButton>(QStringLiteral("cmdLöschen"));
    cmdLöschen_->setIcon(style()->standardIcon(QStyle::SP_DialogDiscardButton));
    // Needs both buttons and the hint label to exist already; the list is created after it.
    setLanguage(Language::German);
    lvWeitereTage_ = reportList(QStringLiteral("lvWeitereTage"), designedFurtherDayColumns());
    // Date, time and a short place fit beside the designation without a horizontal scroll
    // bar: the columns are as wide as their usual content, the list somewhat wider.
    const QFontMetrics fm = lvWeitereTage_->fontMetrics();
    // pad adds the width of two digits to each sample text's width.
    const int pad = 2 * fm.horizontalAdvance(QLatin1Char('0'));
    lvWeitereTage_->header()->setMinimumSectionSize(fm.horizontalAdvance(QStringLiteral("Ort")) +
                                                    pad);
    lvWeitereTage_->setColumnWidth(0, fm.horizontalAdvance(QStringLiteral("00.00.0000")) + pad);
    lvWeitereTage_->setColumnWidth(1,
                                   fm.horizontalAdvance(QStringLiteral("Neujahrsempfang")) + pad);
    lvWeitereTage_->setColumnWidth(2, fm.horizontalAdvance(QStringLiteral("00:00 - 00:00")) + pad);
    // The stretched last column never gets narrower than its own width.
    lvWeitereTage_->setColumnWidth(3, fm.horizontalAdvance(QStringLiteral("Rathaus")) + pad);
    // The sum of the four sample-based widths is the base of the list's minimum width.
    int columns = 0;
    for (int c = 0; c < 4; ++c)
        columns += lvWeitereTage_->columnWidth(c);
    // room for the vertical scroll bar of a long list
    lvWeitereTage_->setMinimumWidth(columns + 2 * lvWeitereTage_->frameWidth() +
                                    style()->pixelMetric(QStyle::PM_ScrollBarExtent));

    lblTerminDatum_ = label(QStringLiteral("lblTerminDatum"));
    lblTerminBezeichnung_ = label(QStringLiteral("lblTerminBezeichnung"));
    auto* g = new QGridLayout(this);
    g->addWidget(lblTerminDatum_, 0, 0);
    g->addWidget(txtDatum_, 0, 1, 1, 3);
    g->addWidget(lblTerminBezeichnung_, 1, 0);
    g->addWidget(txtBezeichnung_, 1, 1, 1, 3);
    auto* opts = new QHBoxLayout;
    opts->addWidget(optEintragenIn_[0]);
    opts->addWidget(optEintragenIn_[1]);
    opts->addStretch();
    g->addLayout(opts, 2, 1, 1, 3);
    auto* times = new QHBoxLayout;
    times->addWidget(txtTerminVon_);
    times->addWidget(lblTerminBis_);
    times->addWidget(txtTerminBis_);
    times->addStretch();
    g->addWidget(lblTerminVon_, 3, 0);
    g->addLayout(times, 3, 1, 1, 3);
    g->addWidget(lblTerminOrt_, 4, 0);
    g->addWidget(txtTerminOrt_, 4, 1, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdHinzu_);
    buttons->addWidget(cmdLöschen_);
    g->addWidget(lblZeitumstellung_, 5, 0, 1, 4);
    g->addLayout(buttons, 6, 0, 1, 4);
    g->addWidget(lvWeitereTage_, 7, 0, 1, 4);
    g->setRowStretch(7, 1);
    g->setColumnStretch(3, 1);

    // Each option passes its own index: 0 for an appointment, 1 for a note.
    for (int i = 0; i < 2; ++i)
        connect(optEintragenIn_[i], &QRadioButton::clicked, this,
                [this, i] { optEintragenIn_Click(i); });
    connect(cmdHinzu_, &QPushButton::clicked, this, &FurtherDaysEditor::cmdHinzu_Click);
    connect(cmdLöschen_, &QPushButton::clicked, this, &FurtherDaysEditor::cmdLöschen_Click);
    // The highlighted row is the one acted on, whether it was clicked or reached by keys.
    connect(lvWeitereTage_, &QTreeWidget::itemSelectionChanged, this,
            [this] { lvWeitereTage_ItemClick(lvWeitereTage_->selectedItems().value(0)); });
    // The double click works on itmSelectedDay_, which the selection change has set.
    connect(lvWeitereTage_, &QTreeWidget::itemDoubleClicked, this,
            [this] { lvWeitereTage_DblClick(); });
    // A click on any header sorts by that column.
    connect(lvWeitereTage_->header(), &QHeaderView::sectionClicked, this,
            &FurtherDaysEditor::lvWeitereTage_ColumnClick);
    watchLostFocus(txtTerminVon_, [this] { txtTerminVon_LostFocus(); });
    watchLostFocus(txtTerminBis_, [this] { txtTerminBis_LostFocus(); });
    watchLostFocus(txtDatum_, [this] { txtDatum_LostFocus(); });
    // Any edit of the date or of a time refreshes the daylight-saving hint at once.
    for (QLineEdit* f : {txtDatum_, txtTerminVon_, txtTerminBis_})
        connect(f, &QLineEdit::textChanged, this, &FurtherDaysEditor::updateGapHint);
}

// Builds up to two hint lines, one for each time field, and shows the label only when there is at
// least one.
void FurtherDaysEditor::updateGapHint() {
    QStringList hints;
    const QString dateText = txtDatum_->text().trimmed();
    // A yearly day (dd.mm.*) meets a gap in some years only; a dated one is told.
    const QDate date = dateText.endsWith(QLatin1Char('*')) ? QDate() : parseDate(dateText);
    // Without a time zone callback the zone id is empty; if appointmentZone then gives an invalid
    // zone, no hint is made.
    const QString zoneId = links_.timeZoneId ? links_.timeZoneId() : QString();
    const QTimeZone zone = appointmentZone(zoneId);
    // Hints are made only for an appointment with a valid fixed date and a valid zone; a note has
    // no times.
    if (optEintragenIn_[0]->isChecked() && date.isValid() && zone.isValid()) {
        for (QLineEdit* f : {txtTerminVon_, txtTerminBis_}) {
            const QTime typed = typedTime(f->text());
            // Empty or malformed text, and 24:00, are skipped.
            if (!typed.isValid())
                continue;
            const QDateTime real = resolveWallClock(date, typed, zone);
            // A time that resolves to itself on the same date exists. Anything else, for example
            // 02:30 coming back as 03:30, is reported together with the time the calendar shows
            // instead.
            if (real.date() == date && real.time() == typed)
                continue;
            hints << kTimeInGap.in(language_).arg(typed.toString(QStringLiteral("HH:mm")),
                                                  formatDate(date), QString::fromUtf8(zone.id()),
                                                  real.time().toString(QStringLiteral("HH:mm")));
        }
    }
    lblZeitumstellung_->setText(hints.join(QLatin1Char('\n')));
    lblZeitumstellung_->setVisible(!hints.isEmpty());
}

DayList FurtherDaysEditor::days() const {
    return dayRows(lvWeitereTage_);
}

// Edit mode ends before the rows are replaced, so itmEditedDay_ keeps no pointer to a row of the
// old list.
void FurtherDaysEditor::setDays(const DayList& rows) {
    endEditMode();
    setDayRows(lvWeitereTage_, rows);
}

void FurtherDaysEditor::setColumnCaptions(const QStringList& captions) {
    lvWeitereTage_->setHeaderLabels(captions);
}

// language_ also chooses the hint text and the removal button texts used later.
void FurtherDaysEditor::setLanguage(Language language) {
    language_ = language;
    const bool english = language == Language::English;
    const QString add = english ? QStringLiteral("Add the day, or apply the changes to the "
                                                 "day being edited")
                                : QStringLiteral("Tag hinzufügen oder die Änderungen am "
                                                 "bearbeiteten Tag übernehmen");
    const QString remove = english ? QStringLiteral("Remove the selected day")
                                   : QStringLiteral("Markierten Tag entfernen");
    cmdHinzu_->setToolTip(add);
    cmdHinzu_->setAccessibleName(english ? QStringLiteral("Add day")
                                         : QStringLiteral("Tag hinzufügen"));
    cmdHinzu_->setAccessibleDescription(add);
    cmdLöschen_->setToolTip(remove);
    cmdLöschen_->setAccessibleName(english ? QStringLiteral("Remove day")
                                           : QStringLiteral("Tag entfernen"));
    cmdLöschen_->setAccessibleDescription(remove);
    // The hint is refreshed only once its label exists.
    if (lblZeitumstellung_)
        updateGapHint();
}

// Returned in the from, to, place order that AppointmentFields declares.
AppointmentFields FurtherDaysEditor::appointmentFields() const {
    return {txtTerminVon_, txtTerminBis_, txtTerminOrt_};
}

// Other columns sort ascending as plain text, and no sort indicator is shown. The date column is
// sorted by sortDayRowsByDate, which is given the year text.
void FurtherDaysEditor::lvWeitereTage_ColumnClick(int column) {
    if (column != 0) {
        lvWeitereTage_->sortItems(column, Qt::AscendingOrder);
        lvWeitereTage_->header()->setSortIndicatorShown(false);
        return;
    }
    WaitCursor wait;
    // Lets the wait cursor appear before the sort runs.
    QCoreApplication::processEvents();
    sortDayRowsByDate(lvWeitereTage_, links_.yearText());
}

void FurtherDaysEditor::txtTerminVon_LostFocus() {
    // Both fields are trimmed before the check, so the check and the list see them without
    // surrounding spaces.
    txtTerminVon_->setText(txtTerminVon_->text().trimmed());
    txtTerminBis_->setText(txtTerminBis_->text().trimmed());
    const QString m = checkTimeField(txtTerminVon_, txtTerminBis_, messages_);
    if (m.isEmpty())
        return;
    messages_.box(QMessageBox::NoIcon, QString::fromLatin1(kAppTitle), m);
    // Only the field just left is cleared; its partner keeps its value.
    txtTerminVon_->clear();
}

void FurtherDaysEditor::txtTerminBis_LostFocus() {
    txtTerminVon_->setText(txtTerminVon_->text().trimmed());
    txtTerminBis_->setText(txtTerminBis_->text().trimmed());
    const QString m = checkTimeField(txtTerminBis_, txtTerminVon_, messages_);
    if (m.isEmpty())
        return;
    messages_.box(QMessageBox::NoIcon, QString::fromLatin1(kAppTitle), m);
    txtTerminBis_->clear();
}

// Normalises the date text. For a yearly date typed as 'd.m.*' with year text Y, the star becomes
// Y so 'd.m.Y' can be parsed. The date is then formatted by formatDate, and Y is replaced by the
// star again. An invalid date raises a warning, is cleared and keeps the focus.
void FurtherDaysEditor::txtDatum_LostFocus() {
    if (txtDatum_->text().isEmpty())
        return;
    const QString s = txtDatum_->text().trimmed();
    const QString yearText = links_.yearText();
    const bool yearly = s.endsWith(QLatin1String(".*"));
    QString text = s;
    if (yearly)
        text.replace(QLatin1Char('*'), yearText);
    const QDate date = parseDate(text);
    if (!date.isValid()) {
        messages_.box(QMessageBox::Warning, messages_.msg(Msg::TitleDateTime),
                      messages_.msg(Msg::DateInvalid));
        txtDatum_->clear();
        txtDatum_->setFocus();
        return;
    }
    text = formatDate(date);
    // With no year text the star cannot be put back, so the full formatted date remains.
    if (yearly && !yearText.isEmpty())
        text.replace(yearText, QStringLiteral("*"));
    txtDatum_->setText(text);
}

// Shows the time and place fields for an appointment and hides them for a note, keeping their
// room. The hint is refreshed because only appointments get one.
void FurtherDaysEditor::optEintragenIn_Click(int index) {
    const bool appointment = index == 0;
    for (QWidget* w : {static_cast<QWidget*>(lblTerminVon_), static_cast<QWidget*>(lblTerminBis_),
                       static_cast<QWidget*>(lblTerminOrt_), static_cast<QWidget*>(txtTerminVon_),
                       static_cast<QWidget*>(txtTerminBis_), static_cast<QWidget*>(txtTerminOrt_)})
        w->setVisible(appointment);
    updateGapHint();
}

void FurtherDaysEditor::endEditMode() {
    // The row is unmarked first, while the pointer still names it.
    markEdited(itmEditedDay_, false);
    bEditMode_ = false;
    itmEditedDay_ = nullptr;
}

// On: a bold font and a fixed background colour in every column. Off: the list's font and an empty
// brush. A null item is ignored.
void FurtherDaysEditor::markEdited(QTreeWidgetItem* item, bool on) {
    if (!item)
        return;
    QFont font = lvWeitereTage_->font();
    font.setBold(on);
    const QBrush background = on ? QBrush(QColor(255, 236, 160)) : QBrush();
    for (int c = 0; c < lvWeitereTage_->columnCount(); ++c) {
        item->setFont(c, font);
        item->setBackground(c, background);
    }
}

// Checks only the fields in the list, in the fixed order date, designation, start, end, place,
// using each field's label text as its name. The first field findUnstorable objects to is reported
// with the offending character and gets the focus; returns true when no field is refused.
bool FurtherDaysEditor::storable(const QList<QLineEdit*>& fields) {
    const std::pair<QLineEdit*, QLabel*> names[] = {
        {txtDatum_, lblTerminDatum_},   {txtBezeichnung_, lblTerminBezeichnung_},
        {txtTerminVon_, lblTerminVon_}, {txtTerminBis_, lblTerminBis_},
        {txtTerminOrt_, lblTerminOrt_},
    };
    for (const auto& [field, caption] : names) {
        if (!fields.contains(field))
            continue;
        if (const auto u = findUnstorable({{caption->text(), field->text()}})) {
            messages_.box(QMessageBox::Warning, QString::fromLatin1(kAppTitle),
                          messages_.msg(Msg::Unstorable).arg(u->field, u->character));
            field->setFocus();
            return false;
        }
    }
    return true;
}

// Checks in order: a designation and storable text; then, for a note, a date; for an appointment,
// both times, a start not after the end, and a date. Failures on the designation, on storable text
// and on empty times keep edit mode; the other refusals end it. After an appointment is written,
// the fields are cleared and refilled from an active default.
void FurtherDaysEditor::cmdHinzu_Click() {
    const QString title = messages_.msg(Msg::TitleDateTime);
    if (txtBezeichnung_->text().isEmpty()) {
        messages_.box(QMessageBox::Warning, messages_.msg(Msg::TitleDesignation),
                      messages_.msg(Msg::EnterDesignation));
        txtBezeichnung_->setFocus();
        return;
    }

    // The row to write: the one being edited, else a new one at the end.
    auto targetRow = [this]() -> QTreeWidgetItem* {
        // Called only after every check has passed, so a refusal never leaves an empty new row in
        // the list.
        if (bEditMode_ && itmEditedDay_)
            return itmEditedDay_;
        // The parent list takes the new item at its end.
        return new QTreeWidgetItem(lvWeitereTage_);
    };

    // What the settings file cannot hold is refused before it reaches the list; edit mode
    // stays, so the text can be mended.
    QList<QLineEdit*> written{txtDatum_, txtBezeichnung_};
    if (optEintragenIn_[0]->isChecked())
        written << txtTerminVon_ << txtTerminBis_ << txtTerminOrt_;
    if (!storable(written))
        return;

    if (!optEintragenIn_[0]->isChecked()) {
        // A note without a date could never be placed in a year.
        if (txtDatum_->text().trimmed().isEmpty()) {
            messages_.box(QMessageBox::Warning, title, messages_.msg(Msg::DateInvalid));
            txtDatum_->setFocus();
            endEditMode();
            return;
        }
        QTreeWidgetItem* item = targetRow();
        item->setText(0, txtDatum_->text());
        item->setText(1, txtBezeichnung_->text());
        // Column 2 holds the text Note in place of times; the place column is not written.
        item->setText(2, QStringLiteral("Note"));
        endEditMode();
        return;
    }

    if (txtTerminVon_->text().isEmpty() || txtTerminBis_->text().isEmpty()) {
        messages_.box(QMessageBox::Warning, title, messages_.msg(Msg::TimeInvalid));
        txtDatum_->setFocus();
        return;
    }
    // Uses the minutes that timeTextMinutes gives: with 480 for the start and 450 for the end, 450
    // < 480 and the row is refused, while equal values pass.
    const double start = timeTextMinutes(txtTerminVon_->text());
    const int end = roundToInt16(timeTextMinutes(txtTerminBis_->text()));
    if (end < start) {
        messages_.box(QMessageBox::Warning, title, messages_.msg(Msg::EndBeforeStart));
        endEditMode();
        return;
    }
    if (txtDatum_->text().isEmpty()) {
        messages_.box(QMessageBox::Warning, title, messages_.msg(Msg::DateInvalid));
        txtDatum_->setFocus();
        endEditMode();
        return;
    }
    setDayRow(targetRow(), {txtDatum_->text(), txtBezeichnung_->text(),
                            appointmentTimeCell(txtTerminVon_->text(), txtTerminBis_->text()),
                            txtTerminOrt_->text()});

    // The note branch has already returned, so only a written appointment clears the fields here.
    // A default appointment from links_, if there is one, then fills the times and place for the
    // next day.
    for (QLineEdit* f : {txtDatum_, txtBezeichnung_, txtTerminVon_, txtTerminBis_, txtTerminOrt_})
        f->clear();
    txtDatum_->setFocus();
    if (const auto standard = links_.defaultAppointment()) {
        txtTerminVon_->setText(standard->from);
        txtTerminBis_->setText(standard->to);
        txtTerminOrt_->setText(standard->place);
    }
    endEditMode();
}

// Becomes null when the selection is empty, since value(0) of an empty list gives null.
void FurtherDaysEditor::lvWeitereTage_ItemClick(QTreeWidgetItem* item) {
    itmSelectedDay_ = item;
}

// Loads the selected row into the fields and sets the option to match it. The row then becomes the
// edited one, and any previous edited row is unmarked; the next add overwrites this row.
void FurtherDaysEditor::lvWeitereTage_DblClick() {
    if (!itmSelectedDay_)
        return;
    const DayEntry row = dayRow(itmSelectedDay_);
    txtDatum_->setText(row.date);
    txtBezeichnung_->setText(row.designation);
    if (row.isNote()) {
        optEintragenIn_[1]->setChecked(true);
        optEintragenIn_Click(1);
    } else {
        optEintragenIn_[0]->setChecked(true);
        optEintragenIn_Click(0);
        txtTerminOrt_->setText(row.place);
        // A time cell that splits gives the start and end texts.
        if (const auto parts = splitTimeCell(row.time)) {
            txtTerminVon_->setText(parts->first);
            txtTerminBis_->setText(parts->second);
        } else {
            // Nothing to split: the end stays empty and the add refuses the row.
            txtTerminVon_->setText(row.time);
            txtTerminBis_->clear();
        }
    }
    markEdited(itmEditedDay_, false);
    bEditMode_ = true;
    itmEditedDay_ = itmSelectedDay_;
    markEdited(itmEditedDay_, true);
}

// Nothing happens without a selected row.
void FurtherDaysEditor::cmdLöschen_Click() {
    if (!itmSelectedDay_)
        return;
    // A links_ callback may choose the question; without one the default question for deleting an
    // entry is asked.
    const Msg question =
        links_.removalQuestion ? links_.removalQuestion() : Msg::ConfirmDeleteEntry;
    // Yes: list and calendars; No: the list only; Cancel or Escape keep the day.
    MessageRequest request{messages_.msg(question),
                           QString::fromLatin1(kAppTitle),
                           QMessageBox::NoIcon,
                           QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                           QMessageBox::Cancel,
                           {{QMessageBox::Yes, windowtexts::kRemoveListAndCalendars.in(language_)},
                            {QMessageBox::No, windowtexts::kRemoveListOnly.in(language_)}}};
    const int answer = messages_.ask(request);
    if (answer != QMessageBox::Yes && answer != QMessageBox::No)
        return;
    // Yes removes the day from the calendars first; if that reports failure, the row stays in the
    // list.
    if (answer == QMessageBox::Yes && !links_.removeFromCalendars(dayRow(itmSelectedDay_)))
        return;
    // The pointer is cleared before the item is deleted, so no later handler uses it.
    QTreeWidgetItem* removed = itmSelectedDay_;
    itmSelectedDay_ = nullptr;
    // The edited row may be gone; an update must not overwrite another row.
    endEditMode();
    // Deleting the item takes it out of the tree widget.
    delete removed;
}

} // namespace mv

// The further-days editor, the appearance switches with their time checks, and the
// address picks of the main window, driven as a user drives them.
#include "treetable.h"
#include "windowfixture.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

using namespace mvtest;
using namespace Qt::StringLiterals;

namespace {

// Focuses the field, empties it and sends real key clicks, so the field's own checks run later
// when focus moves to another widget, as the tests do right after calling it.
void type(QLineEdit* f, const QString& text) {
    focus(f);
    f->clear();
    QTest::keyClicks(f, text);
}

void clickRow(QTreeWidget* list, int i) {
    const QRect r = list->visualItemRect(list->topLevelItem(i));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
}

// The single click comes first because a double click with no click before it loads nothing (see
// editLoadWithoutClickedRowDoesNothing); the row is hit at the centre of its visual rectangle.
void doubleClickRow(QTreeWidget* list, int i) {
    const QRect r = list->visualItemRect(list->topLevelItem(i));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
}

// Warning title shared by the date and time refusals; some other refusals expect the plain program
// title instead, so the two are compared separately.
const QString kTitleDateTime = QStringLiteral("Marvolingen - Datum oder Uhrzeit falsch");

} // namespace

// Qt Test runs every private slot as a test function, with init before each one and cleanup after
// it, so each test gets a freshly started program window.
class TestEditor : public QObject {
    Q_OBJECT

private slots:
    void init();
    // Resetting the pointer destroys the program of the finished test, so no widget, box or
    // setting carries over into the next one.
    void cleanup() { p.reset(); }

    void dateNormalisation_data();
    void dateNormalisation();
    void addRefusals_data();
    void addRefusals();
    void addAppointmentRefillsDefaults_data();
    void addAppointmentRefillsDefaults();
    void addNoteKeepsFields();
    void editLoadAndUpdate();
    void editNoteKeepsPlace();
    void editLoadWithoutClickedRowDoesNothing();
    void removeAsksAndEndsEditMode_data();
    void removeAsksAndEndsEditMode();
    void removeTakesHighlightedRow_data();
    void removeTakesHighlightedRow();
    void editStaysWithRowAfterSort();
    void sortByHeader();
    void noteOptionHidesAppointmentFields();
    void timeFieldChecks_data();
    void timeFieldChecks();
    void standardFieldsFollowIntoEditor();
    void wholeDaySwitches();
    void addressPicks();
    void gapHint_data();
    void gapHint();

private:
    // The helpers below look widgets up by object name through Program::get on every call, so they
    // stay valid after gapHint replaces p.
    Program& prog() { return *p; }
    // Takes a UTF-8 C string so that names read from test data through qPrintable can be passed
    // straight in.
    QLineEdit* edit(const char* name) { return p->get<QLineEdit>(QString::fromUtf8(name)); }
    QTreeWidget* further() { return p->get<QTreeWidget>(u"lvWeitereTage"_s); }
    void add() { p->get<QPushButton>(u"cmdHinzu"_s)->click(); }

    // Owned here and recreated in init; gapHint swaps in its own instance, which releases the one
    // init made.
    std::unique_ptr<Program> p;
};

// The settings text must be written before start, because the tests rely on the editor already
// holding 09:00, 17:00 and Saal right after start.
void TestEditor::init() {
    p = std::make_unique<Program>();
    // default appointment 09:00-17:00 in "Saal", whole day of holidays off
    p->writeIni(u"[Einstellungen]\r\nStandardtermin Zeit Von=09:00\r\n"_s
                u"Standardtermin Zeit Bis=17:00\r\nStandardtermin Ort=Saal\r\n"_s
                u"Darstellung 24h=0\r\nDarstellung Von=08:00\r\nDarstellung Bis=12:00\r\n"_s);
    p->start();
}

// Each row gives a typed date and the text expected after leaving the field; an empty result means
// the date is refused and the field emptied.
void TestEditor::dateNormalisation_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("result"); // empty: refused
    // Day and month are padded to two digits: "1.5.2011" becomes "01.05.2011".
    QTest::newRow("short") << "1.5.2011"
                           << "01.05.2011";
    // A star in place of the year is kept as it stands.
    QTest::newRow("yearly") << "24.12.*"
                            << "24.12.*";
    // Surrounding spaces are trimmed before padding, so " 3.10.* " becomes "03.10.*".
    QTest::newRow("yearly short") << " 3.10.* "
                                  << "03.10.*";
    QTest::newRow("other year") << "24.12.2010"
                                << "24.12.2010";
    // Day 32 does not exist in any month, so the date is refused.
    QTest::newRow("no day 32") << "32.1.2011"
                               << "";
    QTest::newRow("29 Feb in yearly 2011") << "29.02.*"
                                           << "";
    QTest::newRow("text") << "morgen"
                          << "";
}

// Moving focus to the designation field is what triggers the check of the date field.
void TestEditor::dateNormalisation() {
    QFETCH(QString, typed);
    QFETCH(QString, result);
    type(edit("txtDatum"), typed);
    focus(edit("txtBezeichnung"));
    QCOMPARE(edit("txtDatum")->text(), result);
    // A refusal shows exactly one warning box with the date/time title and puts focus back on the
    // date field so it can be retyped.
    if (result.isEmpty()) {
        QCOMPARE(p->boxes.shown.size(), 1);
        QCOMPARE(p->boxes.last().text, u"Datum nicht korrekt"_s);
        QCOMPARE(p->boxes.last().title, kTitleDateTime);
        QCOMPARE(p->boxes.last().icon, QMessageBox::Warning);
        QCOMPARE(QApplication::focusWidget(), edit("txtDatum"));
    } else {
        QCOMPARE(p->boxes.shown.size(), 0);
    }
}

// Each row fills the editor with one faulty combination and names the warning text, its title and
// the field that should get focus; an empty focused value skips the focus check.
void TestEditor::addRefusals_data() {
    QTest::addColumn<bool>("note");
    QTest::addColumn<QString>("datum");
    QTest::addColumn<QString>("bezeichnung");
    QTest::addColumn<QString>("von");
    QTest::addColumn<QString>("bis");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("focused");
    QTest::newRow("no designation") << false << "01.05.2011"
                                    << ""
                                    << "10:00"
                                    << "11:00"
                                    << "Bitte Bezeichnung eingeben"
                                    << "Bezeichnung"
                                    << "txtBezeichnung";
    QTest::newRow("no start") << false << "01.05.2011"
                              << "X"
                              << ""
                              << "11:00"
                              << "Uhrzeit ungültig! Bitte verbessern." << kTitleDateTime
                              << "txtDatum";
    // The start time lies after the end time; this row leaves focus unchecked.
    QTest::newRow("end before start")
        << false << "01.05.2011"
        << "X"
        << "20:00"
        << "07:00"
        << "Termin beginnt erst wenn Termin schon zuende ist" << kTitleDateTime << "";
    QTest::newRow("no date") << false << ""
                             << "X"
                             << "10:00"
                             << "11:00"
                             << "Datum nicht korrekt" << kTitleDateTime << "txtDatum";
    // The designation holds characters the settings file cannot store; the message names only the
    // first such character, and the title is the plain program title.
    QTest::newRow("designation the settings file cannot hold")
        << false << "01.05.2011"
        << "Σ Ωmega € Ä"
        << "10:00"
        << "11:00"
        << "Das Zeichen \"Σ\" im Feld \"Bezeichnung\" kann nicht gespeichert werden. Bitte "
           "ändern Sie den Text."
        << "Marvolingen"
        << "txtBezeichnung";
    // A note needs no times, yet the date is still required.
    QTest::newRow("note without date") << true << ""
                                       << "X"
                                       << ""
                                       << ""
                                       << "Datum nicht korrekt" << kTitleDateTime << "txtDatum";
}

// The text and title columns are read directly by QTEST, so they are never fetched into locals.
void TestEditor::addRefusals() {
    QFETCH(bool, note);
    QFETCH(QString, datum);
    QFETCH(QString, bezeichnung);
    QFETCH(QString, von);
    QFETCH(QString, bis);
    QFETCH(QString, focused);
    // The first radio button chooses an appointment, the second a note.
    p->get<QRadioButton>(note ? u"optEintragenIn_1"_s : u"optEintragenIn_0"_s)->click();
    edit("txtDatum")->setText(datum);
    edit("txtBezeichnung")->setText(bezeichnung);
    edit("txtTerminVon")->setText(von);
    edit("txtTerminBis")->setText(bis);
    add();
    p->settle();
    // A refused add must leave the list of further days empty and show exactly one warning.
    QCOMPARE(further()->topLevelItemCount(), 0);
    QCOMPARE(p->boxes.shown.size(), 1);
    QTEST(p->boxes.last().text, "text");
    QTEST(p->boxes.last().title, "title");
    QCOMPARE(p->boxes.last().icon, QMessageBox::Warning);
    if (!focused.isEmpty())
        QCOMPARE(QApplication::focusWidget(), p->get(focused));
}

// Runs the same add once with the default appointment switch left on and once after turning it
// off.
void TestEditor::addAppointmentRefillsDefaults_data() {
    QTest::addColumn<bool>("standard");
    QTest::newRow("default on") << true;
    QTest::newRow("default off") << false;
}

void TestEditor::addAppointmentRefillsDefaults() {
    QFETCH(bool, standard);
    // The switch starts checked, so one click turns it off.
    if (!standard)
        p->get<QCheckBox>(u"chkStandartAkt"_s)->click();
    edit("txtDatum")->setText(u"24.12.*"_s);
    edit("txtBezeichnung")->setText(u"Abend"_s);
    // The spaces around both times are trimmed before the row is written, and an equal start and
    // end is accepted: the row shows "10:00 - 10:00".
    edit("txtTerminVon")->setText(u" 10:00"_s);
    edit("txtTerminBis")->setText(u"10:00 "_s);
    edit("txtTerminOrt")->setText(u"Halle"_s);
    add();
    p->settle();
    QCOMPARE(p->boxes.shown.size(), 0);
    QCOMPARE(rowCells(further(), 0),
             QStringList({u"24.12.*"_s, u"Abend"_s, u"10:00 - 10:00"_s, u"Halle"_s}));
    // After an appointment is added, date and designation are cleared and focus returns to the
    // date field; time and place are refilled from the defaults only while the switch is on,
    // otherwise left empty.
    QCOMPARE(edit("txtDatum")->text(), QString());
    QCOMPARE(edit("txtBezeichnung")->text(), QString());
    QCOMPARE(edit("txtTerminVon")->text(), standard ? u"09:00"_s : QString());
    QCOMPARE(edit("txtTerminBis")->text(), standard ? u"17:00"_s : QString());
    QCOMPARE(edit("txtTerminOrt")->text(), standard ? u"Saal"_s : QString());
    QCOMPARE(QApplication::focusWidget(), edit("txtDatum"));
}

// In contrast to an appointment, adding a note leaves date and designation in their fields; the
// row shows "Note" and an empty place.
void TestEditor::addNoteKeepsFields() {
    p->get<QRadioButton>(u"optEintragenIn_1"_s)->click();
    edit("txtDatum")->setText(u"01.08.2011"_s);
    edit("txtBezeichnung")->setText(u"Ausflug"_s);
    add();
    QCOMPARE(rowCells(further(), 0),
             QStringList({u"01.08.2011"_s, u"Ausflug"_s, u"Note"_s, u""_s}));
    QCOMPARE(edit("txtDatum")->text(), u"01.08.2011"_s);
    QCOMPARE(edit("txtBezeichnung")->text(), u"Ausflug"_s);
}

// Two rows are added with the default times; the second is then loaded for editing with a click
// and double click.
void TestEditor::editLoadAndUpdate() {
    for (const char* d : {"01.02.2011", "01.03.2011"}) {
        edit("txtDatum")->setText(QString::fromUtf8(d));
        edit("txtBezeichnung")->setText(u"T"_s);
        add();
    }
    doubleClickRow(further(), 1);
    QCOMPARE(edit("txtDatum")->text(), u"01.03.2011"_s);
    // The row cell reads "09:00 - 17:00", and the loaded fields hold the spaces next to its dash.
    QCOMPARE(edit("txtTerminVon")->text(), u"09:00 "_s); // untrimmed until left
    QCOMPARE(edit("txtTerminBis")->text(), u" 17:00"_s);
    QCOMPARE(edit("txtTerminOrt")->text(), u"Saal"_s);

    // a refused time keeps edit mode; the next good click overwrites the row
    edit("txtTerminBis")->clear();
    add();
    QCOMPARE(p->boxes.shown.size(), 1);
    edit("txtTerminBis")->setText(u"18:00"_s);
    edit("txtBezeichnung")->setText(u"Neu"_s);
    add();
    QCOMPARE(further()->topLevelItemCount(), 2);
    QCOMPARE(rowCells(further(), 1),
             QStringList({u"01.03.2011"_s, u"Neu"_s, u"09:00 - 18:00"_s, u"Saal"_s}));

    // after the update edit mode is over: the next add appends
    edit("txtDatum")->setText(u"01.04.2011"_s);
    edit("txtBezeichnung")->setText(u"Dritte"_s);
    add();
    QCOMPARE(further()->topLevelItemCount(), 3);
}

// A row added as an appointment is loaded and saved again as a note.
void TestEditor::editNoteKeepsPlace() {
    edit("txtDatum")->setText(u"01.02.2011"_s);
    edit("txtBezeichnung")->setText(u"T"_s);
    add();
    doubleClickRow(further(), 0);
    p->get<QRadioButton>(u"optEintragenIn_1"_s)->click();
    add();
    // The row becomes a note but keeps its place "Saal" in the fourth column, unlike a newly added
    // note whose place is empty.
    QCOMPARE(rowCells(further(), 0), QStringList({u"01.02.2011"_s, u"T"_s, u"Note"_s, u"Saal"_s}));
    // Loading the row again selects the note option and hides the time fields.
    doubleClickRow(further(), 0);
    QVERIFY(p->get<QRadioButton>(u"optEintragenIn_1"_s)->isChecked());
    QVERIFY(edit("txtTerminVon")->isHidden());
}

void TestEditor::editLoadWithoutClickedRowDoesNothing() {
    // addRow inserts the row directly, without the add button.
    auto* item = addRow(further(), {u"01.02.2011"_s, u"T"_s, u"Note"_s});
    // Emitting the signal by hand skips the preceding item click that a real double click
    // delivers, so no row is marked for editing.
    emit further()->itemDoubleClicked(item, 0); // no ItemClick before
    QCOMPARE(edit("txtDatum")->text(), QString());
    edit("txtDatum")->setText(u"05.05.2011"_s);
    edit("txtBezeichnung")->setText(u"Neu"_s);
    add();
    // The add appends a second row rather than replacing the directly inserted one.
    QCOMPARE(further()->topLevelItemCount(), 2); // appended, nothing overwritten
}

// Both answers remove the row; the row names say which button the queued answer presses.
void TestEditor::removeAsksAndEndsEditMode_data() {
    QTest::addColumn<int>("answer");
    QTest::newRow("yes") << int(QMessageBox::Yes);
    QTest::newRow("no") << int(QMessageBox::No);
}

void TestEditor::removeAsksAndEndsEditMode() {
    QFETCH(int, answer);
    // With no row clicked yet, removal neither asks nor removes anything.
    p->get<QPushButton>(u"cmdLöschen"_s)->click(); // nothing clicked yet: nothing happens
    QCOMPARE(p->boxes.shown.size(), 0);
    // Each designation equals its date, so the later check of column 1 can tell which row
    // survived.
    for (const char* d : {"01.02.2011", "01.03.2011"}) {
        edit("txtDatum")->setText(QString::fromUtf8(d));
        edit("txtBezeichnung")->setText(QString::fromUtf8(d));
        add();
    }
    // Row 1 is loaded for editing, then row 0 is clicked, so the removal acts on row 0 and not on
    // the edited row.
    doubleClickRow(further(), 1);
    clickRow(further(), 0);
    // The queued answer is consumed by the next message box the program shows.
    p->boxes.answers = {answer};
    p->get<QPushButton>(u"cmdLöschen"_s)->click();
    QCOMPARE(p->boxes.shown.size(), 1);
    QCOMPARE(p->boxes.last().text,
             u"Soll dieser Termin auch aus dem Novell Group Wise Kalender gelöscht werden?"_s);
    QCOMPARE(p->boxes.last().title, u"Marvolingen"_s);
    // Yes and No both remove the row (list and calendars, list only); Cancel keeps it
    QCOMPARE(p->boxes.last().buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // Only the 01.03.2011 row remains, now at index 0.
    QCOMPARE(further()->topLevelItemCount(), 1);
    QCOMPARE(further()->topLevelItem(0)->text(0), u"01.03.2011"_s);

    // edit mode ended with the removal: the loaded row is not overwritten
    edit("txtBezeichnung")->setText(u"Neu"_s);
    add();
    QCOMPARE(further()->topLevelItemCount(), 2);
    QCOMPARE(further()->topLevelItem(0)->text(1), u"01.03.2011"_s);
    // the next removal takes the row highlighted now, none when nothing is
    const QList<QTreeWidgetItem*> highlighted = further()->selectedItems();
    p->get<QPushButton>(u"cmdLöschen"_s)->click();
    QCOMPARE(p->boxes.shown.size(), highlighted.isEmpty() ? 1 : 2);
    QCOMPARE(further()->topLevelItemCount(), highlighted.isEmpty() ? 2 : 1);
}

// The row the user sees highlighted is the one removed, however it was selected.
void TestEditor::removeTakesHighlightedRow_data() {
    QTest::addColumn<int>("clicked");
    QTest::addColumn<int>("downKeys");
    QTest::newRow("mouse") << 2 << 0;
    QTest::newRow("mouse, then keys") << 0 << 2;
}

// Row 2 is reached either by clicking it directly or by clicking row 0 and pressing Down twice;
// both routes must end on "Dritter".
void TestEditor::removeTakesHighlightedRow() {
    QFETCH(int, clicked);
    QFETCH(int, downKeys);
    addRow(further(), {u"01.03.*"_s, u"Erster"_s, u"Note"_s, u""_s});
    addRow(further(), {u"02.03.*"_s, u"Zweiter"_s, u"Note"_s, u""_s});
    addRow(further(), {u"03.03.*"_s, u"Dritter"_s, u"Note"_s, u""_s});
    clickRow(further(), clicked);
    for (int i = 0; i < downKeys; ++i)
        QTest::keyClick(further()->viewport(), Qt::Key_Down);
    QCOMPARE(further()->selectedItems().value(0)->text(1), u"Dritter"_s);
    // Answering No still removes the row, here from the list only.
    p->boxes.answers = {QMessageBox::No};
    p->get<QPushButton>(u"cmdLöschen"_s)->click();
    QCOMPARE(columnCells(further(), 1), QStringList({u"Erster"_s, u"Zweiter"_s}));
}

// An edit stays with its row when the list is sorted meanwhile; no other row changes.
void TestEditor::editStaysWithRowAfterSort() {
    addRow(further(), {u"24.12.*"_s, u"Heiligabend"_s, u"Note"_s, u""_s});
    addRow(further(), {u"01.01.2011"_s, u"Neujahrsempfang"_s, u"10:00 - 12:00"_s, u"Rathaus"_s});
    addRow(further(), {u"15.08.2011"_s, u"Sommerfest"_s, u"Note"_s, u""_s});
    doubleClickRow(further(), 1);
    // Calling the header signal directly sorts as a click on the date column would.
    further()->header()->sectionClicked(0);
    // Sorting by date puts the dated rows in date order and the yearly "24.12.*" last.
    QCOMPARE(columnCells(further(), 1),
             QStringList({u"Neujahrsempfang"_s, u"Sommerfest"_s, u"Heiligabend"_s}));
    edit("txtBezeichnung")->setText(u"Empfang"_s);
    add();
    // The update lands on the row that was loaded, now first, and the two other rows keep all
    // their cells.
    QCOMPARE(joinedRows(further()),
             QStringList({u"01.01.2011|Empfang|10:00 - 12:00|Rathaus"_s,
                          u"15.08.2011|Sommerfest|Note|"_s, u"24.12.*|Heiligabend|Note|"_s}));
}

// Each designation is the first two characters of its date, so the second sort can be told apart
// from the first.
void TestEditor::sortByHeader() {
    for (const char* d : {"03.10.2011", "01.01.2011", "24.12.*", "15.06.2010"}) {
        edit("txtDatum")->setText(QString::fromUtf8(d));
        edit("txtBezeichnung")->setText(QString::fromUtf8(d).left(2));
        add();
    }
    // Sorting by date orders by year first: 15.06.2010 precedes both 2011 dates, and the yearly
    // date without a year comes last.
    further()->header()->sectionClicked(0);
    QStringList dates;
    for (int i = 0; i < 4; ++i)
        dates << further()->topLevelItem(i)->text(0);
    QCOMPARE(dates, QStringList({u"15.06.2010"_s, u"01.01.2011"_s, u"03.10.2011"_s, u"24.12.*"_s}));
    // The sort must not add a column to the list.
    QCOMPARE(further()->columnCount(), 4);
    // Sorting by designation is plain text order: "01", "03", "15", "24".
    further()->header()->sectionClicked(1);
    QStringList names;
    for (int i = 0; i < 4; ++i)
        names << further()->topLevelItem(i)->text(1);
    QCOMPARE(names, QStringList({u"01"_s, u"03"_s, u"15"_s, u"24"_s}));
    // No override cursor may remain once sorting is done.
    QVERIFY(!QApplication::overrideCursor());
}

// A time typed before switching to a note must survive the hide and show of the appointment
// fields.
void TestEditor::noteOptionHidesAppointmentFields() {
    edit("txtTerminVon")->setText(u"10:00"_s);
    p->get<QRadioButton>(u"optEintragenIn_1"_s)->click();
    for (const char* n : {"lblTerminVon", "lblTerminBis", "lblTerminOrt", "txtTerminVon",
                          "txtTerminBis", "txtTerminOrt"})
        QVERIFY2(p->get(QString::fromUtf8(n))->isHidden(), n);
    p->get<QRadioButton>(u"optEintragenIn_0"_s)->click();
    QVERIFY(!p->get(u"txtTerminOrt"_s)->isHidden());
    QCOMPARE(edit("txtTerminVon")->text(), u"10:00"_s);
}

// Each row sets a partner field without checks, types into the field under test and leaves it; an
// empty result means the typed time is cleared, and an empty message means no box is expected.
void TestEditor::timeFieldChecks_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("partner");
    QTest::addColumn<QString>("partnerText");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("message"); // empty: accepted
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("icon");
    const QString invalid = u"Uhrzeit ungültig! Bitte verbessern."_s;
    const QString order = u"Termin beginnt erst wenn Termin schon zuende ist"_s;
    // Order refusals show no icon, while malformed times in the default fields warn with one.
    const int none = QMessageBox::NoIcon, warn = QMessageBox::Warning;
    // Display start 18:00 after end 17:00 is refused with the date/time title, whereas the
    // end-before-start row below expects the plain title.
    QTest::newRow("holiday start after end") << "txtDarstellungVon"
                                             << "txtDarstellungBis"
                                             << "17:00"
                                             << "18:00"
                                             << "" << order << kTitleDateTime << none;
    QTest::newRow("holiday end before start") << "txtDarstellungBis"
                                              << "txtDarstellungVon"
                                              << "18:00"
                                              << "17:00"
                                              << "" << order << "Marvolingen" << none;
    // "7:5" is padded to "07:05".
    QTest::newRow("holiday short") << "txtDarstellungVon"
                                   << "txtDarstellungBis"
                                   << "17:00"
                                   << "7:5"
                                   << "07:05"
                                   << ""
                                   << "" << none;
    // The default appointment fields accept a start after the end; only the form of the time is
    // checked.
    QTest::newRow("default no order check") << "txtStandartVon"
                                            << "txtStandartBis"
                                            << "17:00"
                                            << "18:00"
                                            << "18:00"
                                            << ""
                                            << "" << none;
    // A time without a colon is refused.
    QTest::newRow("default no colon") << "txtStandartVon"
                                      << "txtStandartBis"
                                      << "17:00"
                                      << "1200"
                                      << "" << invalid << "Marvolingen" << warn;
    // 24:01 is refused, although 24:00 is accepted elsewhere.
    QTest::newRow("default 24:01") << "txtStandartBis"
                                   << "txtStandartVon"
                                   << ""
                                   << "24:01"
                                   << "" << invalid << "Marvolingen" << warn;
    // Editor times are trimmed and padded: " 7:00 " becomes "07:00".
    QTest::newRow("editor trims") << "txtTerminVon"
                                  << "txtTerminBis"
                                  << "20:00"
                                  << " 7:00 "
                                  << "07:00"
                                  << ""
                                  << "" << none;
    // Three-digit hours are refused, and this box carries no icon.
    QTest::newRow("editor 123:00") << "txtTerminBis"
                                   << "txtTerminVon"
                                   << "07:00"
                                   << "123:00"
                                   << "" << invalid << "Marvolingen" << none;
    // An empty minute part is accepted; only the hour is padded, giving "07:".
    QTest::newRow("editor empty part") << "txtTerminBis"
                                       << "txtTerminVon"
                                       << "07:00"
                                       << "7:"
                                       << "07:"
                                       << ""
                                       << "" << none;
}

// Moving focus to the date field triggers the check of the field under test; the partner must
// remain exactly as set.
void TestEditor::timeFieldChecks() {
    QFETCH(QString, field);
    QFETCH(QString, partner);
    QFETCH(QString, partnerText);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    // qPrintable returns a temporary buffer, which stays valid for the whole call to edit.
    edit(qPrintable(partner))->setText(partnerText);
    type(edit(qPrintable(field)), typed);
    focus(edit("txtDatum"));
    QTEST(edit(qPrintable(field))->text(), "result");
    // No partner text in the data has surrounding spaces, so the trimmed value is the text as set:
    // the partner field is left untouched.
    QCOMPARE(edit(qPrintable(partner))->text(), partnerText.trimmed());
    if (message.isEmpty()) {
        QCOMPARE(p->boxes.shown.size(), 0);
        return;
    }
    QCOMPARE(p->boxes.shown.size(), 1);
    QCOMPARE(p->boxes.last().text, message);
    QTEST(p->boxes.last().title, "title");
    QTEST(int(p->boxes.last().icon), "icon");
}

// Pressing Return in a default field runs its check and copies the result into the editor field,
// just as leaving the place field does.
void TestEditor::standardFieldsFollowIntoEditor() {
    type(edit("txtStandartVon"), u"8:00"_s);
    QTest::keyClick(edit("txtStandartVon"), Qt::Key_Return);
    QCOMPARE(edit("txtStandartVon")->text(), u"08:00"_s);
    QCOMPARE(edit("txtTerminVon")->text(), u"08:00"_s);
    type(edit("txtStandartOrt"), u"Keller"_s);
    focus(edit("txtDatum"));
    QCOMPARE(edit("txtTerminOrt")->text(), u"Keller"_s);

    // Turning the default switch off keeps the copied texts, and later changes to the defaults
    // stop reaching the editor: its end time stays at 17:00 from the settings.
    p->get<QCheckBox>(u"chkStandartAkt"_s)->click(); // off: copied texts stay
    QCOMPARE(edit("txtTerminVon")->text(), u"08:00"_s);
    type(edit("txtStandartBis"), u"19:00"_s);
    focus(edit("txtDatum"));
    QCOMPARE(edit("txtTerminBis")->text(), u"17:00"_s);
}

// The display whole-day switch fills 00:00 and 24:00 and locks the fields; unchecking unlocks them
// but keeps the filled times.
void TestEditor::wholeDaySwitches() {
    auto* ganz = p->get<QCheckBox>(u"chkGanztägig"_s);
    ganz->click();
    QCOMPARE(edit("txtDarstellungVon")->text(), u"00:00"_s);
    QCOMPARE(edit("txtDarstellungBis")->text(), u"24:00"_s);
    QVERIFY(!edit("txtDarstellungVon")->isEnabled());
    ganz->click();
    QVERIFY(edit("txtDarstellungBis")->isEnabled());
    QCOMPARE(edit("txtDarstellungBis")->text(), u"24:00"_s);

    auto* termin = p->get<QCheckBox>(u"chkGanztägigTermin"_s);
    // With the default appointment switch on, the whole-day appointment switch fills and locks
    // both the default fields and the editor fields.
    termin->click(); // default appointment on: the editor follows
    for (const char* n : {"txtStandartVon", "txtTerminVon"})
        QCOMPARE(edit(n)->text(), u"00:00"_s);
    for (const char* n : {"txtStandartBis", "txtTerminBis"})
        QCOMPARE(edit(n)->text(), u"24:00"_s);
    for (const char* n : {"txtStandartVon", "txtStandartBis", "txtTerminVon", "txtTerminBis"})
        QVERIFY2(!edit(n)->isEnabled(), n);
    // Unchecking unlocks all four fields and leaves their whole-day times in place.
    termin->click();
    for (const char* n : {"txtStandartVon", "txtStandartBis", "txtTerminVon", "txtTerminBis"})
        QVERIFY2(edit(n)->isEnabled(), n);
    QCOMPARE(edit("txtTerminBis")->text(), u"24:00"_s);

    // a whole-day further day: both switches on, the add refills 00:00 - 24:00
    termin->click();
    edit("txtDatum")->setText(u"01.02.2011"_s);
    edit("txtBezeichnung")->setText(u"Tag"_s);
    add();
    QCOMPARE(rowCells(further(), 0).at(2), u"00:00 - 24:00"_s);
    QCOMPARE(edit("txtTerminVon")->text(), u"00:00"_s);
}

// The book rows hold four columns; the first two entries differ only in the last one.
void TestEditor::addressPicks() {
    auto* book = p->get<QTreeWidget>(u"lstAddressBookEntries"_s);
    auto* chosen = p->get<QTreeWidget>(u"lvAdressen"_s);
    // With an empty book, adding all addresses adds nothing.
    p->get<QPushButton>(u"cmdAlleAdressen"_s)->click(); // empty book: nothing
    QCOMPARE(chosen->topLevelItemCount(), 0);
    const QList<QStringList> entries = {{u"anna"_s, u"User"_s, u"dom"_s, u"po1"_s},
                                        {u"anna"_s, u"User"_s, u"dom"_s, u"po2"_s},
                                        {u"raum"_s, u"Resource"_s, u"dom"_s, u"po1"_s}};
    for (const QStringList& e : entries)
        addRow(book, e);
    book->topLevelItem(0)->setSelected(true);
    book->topLevelItem(1)->setSelected(true);
    // The second click with the same selection adds nothing, so each of the two book rows is
    // chosen once.
    p->get<QPushButton>(u"cmdAdresseWählen"_s)->click();
    p->get<QPushButton>(u"cmdAdresseWählen"_s)->click();
    QCOMPARE(chosen->topLevelItemCount(), 2); // both post offices, each once

    chosen->clear();
    // Adding the whole book takes the first "anna" and the resource; the second "anna" row is not
    // added.
    p->get<QPushButton>(u"cmdAlleAdressen"_s)->click();
    QCOMPARE(chosen->topLevelItemCount(), 2); // one "anna" only
    QCOMPARE(rowCells(chosen, 0), entries[0]);
    QCOMPARE(rowCells(chosen, 1), entries[2]);

    // With nothing selected, removal leaves both chosen rows in place.
    p->get<QPushButton>(u"cmdAdresseEntfernen"_s)->click(); // nothing selected
    QCOMPARE(chosen->topLevelItemCount(), 2);
    chosen->selectAll();
    p->get<QPushButton>(u"cmdAdresseEntfernen"_s)->click();
    QCOMPARE(chosen->topLevelItemCount(), 0);

    book->clearSelection();
    // A double click adds the selected book rows, not the row clicked, so with an empty selection
    // nothing is added.
    emit book->itemDoubleClicked(book->topLevelItem(2), 0);
    QCOMPARE(chosen->topLevelItemCount(), 0); // the double click adds the selection
    book->topLevelItem(2)->setSelected(true);
    emit book->itemDoubleClicked(book->topLevelItem(2), 0);
    QCOMPARE(rowCells(chosen, 0), entries[2]);
}

// A typed time the zone skips on a dated day is told beside the fields; the row is still
// added as typed.
void TestEditor::gapHint_data() {
    // Each row gives a time zone, the language setting, the date and both typed times; the hint is
    // the expected label text, and an empty hint means the label stays hidden.
    QTest::addColumn<QString>("zone");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("hint"); // empty: none shown
    // A start of 02:30 falls in the skipped hour; the hint names the time shown instead, one hour
    // later at 03:30.
    QTest::newRow("Berlin spring, start in gap")
        << "Europe/Berlin"
        << "Deutsch"
        << "28.03.2027"
        << "02:30"
        << "03:30"
        << "Zeitumstellung: 02:30 Uhr gibt es am 28.03.2027 nicht (Europe/Berlin); der "
           "Kalender zeigt dafür 03:30 Uhr.";
    // Times on either side of the skipped hour give no hint.
    QTest::newRow("Berlin spring, around the gap") << "Europe/Berlin"
                                                   << "Deutsch"
                                                   << "28.03.2027"
                                                   << "01:00"
                                                   << "04:00"
                                                   << "";
    QTest::newRow("Berlin spring, day before") << "Europe/Berlin"
                                               << "Deutsch"
                                               << "27.03.2027"
                                               << "02:30"
                                               << "03:30"
                                               << "";
    // A repeated hour is not reported; only times that are skipped are.
    QTest::newRow("Berlin autumn, repeated hour") << "Europe/Berlin"
                                                  << "Deutsch"
                                                  << "31.10.2027"
                                                  << "02:30"
                                                  << "02:45"
                                                  << "";
    // A yearly date has no fixed day to check, so no hint appears.
    QTest::newRow("Berlin spring, yearly day") << "Europe/Berlin"
                                               << "Deutsch"
                                               << "28.03.*"
                                               << "02:30"
                                               << "03:30"
                                               << "";
    // When both times fall in the gap, the label shows one line per time joined by a newline,
    // start first, in English because of the language setting.
    QTest::newRow("New York spring, both in gap")
        << "America/New_York"
        << "English"
        << "14.03.2010"
        << "02:15"
        << "02:45"
        << "Daylight saving: 02:15 does not exist on 14.03.2010 (America/New_York); the "
           "calendar shows 03:15 instead.\n"
           "Daylight saving: 02:45 does not exist on 14.03.2010 (America/New_York); the "
           "calendar shows 03:45 instead.";
    // The end "2:30" is padded before it appears in the hint as 02:30.
    QTest::newRow("Sydney spring, end in gap")
        << "Australia/Sydney"
        << "English"
        << "03.10.2027"
        << "01:00"
        << "2:30"
        << "Daylight saving: 02:30 does not exist on 03.10.2027 (Australia/Sydney); the "
           "calendar shows 03:30 instead.";
    QTest::newRow("zone without daylight saving") << "Asia/Tokyo"
                                                  << "Deutsch"
                                                  << "28.03.2027"
                                                  << "02:30"
                                                  << "03:30"
                                                  << "";
}

// The program started by init is replaced with one that uses the row's time zone and language,
// which must both be set before start.
void TestEditor::gapHint() {
    QFETCH(QString, zone);
    QFETCH(QString, language);
    QFETCH(QString, date);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, hint);
    p = std::make_unique<Program>();
    p->timeZoneId = zone;
    p->writeIni(u"[Einstellungen]\r\nSprache="_s + language + u"\r\n"_s);
    p->start();
    auto* label = p->get<QLabel>(u"lblZeitumstellung"_s);
    QVERIFY(label);
    QVERIFY(!label->isVisible());
    // Typing into each field and then moving focus to the place field runs the checks that decide
    // the hint.
    type(edit("txtDatum"), date);
    type(edit("txtBezeichnung"), u"Inventur"_s);
    type(edit("txtTerminVon"), from);
    type(edit("txtTerminBis"), to);
    focus(edit("txtTerminOrt"));
    QCOMPARE(label->isVisible(), !hint.isEmpty());
    QCOMPARE(label->isVisible() ? label->text() : QString(), hint);
    // The hint never comes as a message box.
    QCOMPARE(p->boxes.shown.size(), 0);

    // The hint neither moves the buttons nor blocks the add; a note has no times to warn of.
    const QPoint addAt = p->get<QPushButton>(u"cmdHinzu"_s)->mapToGlobal(QPoint());
    auto* note = p->get<QRadioButton>(u"optEintragenIn_1"_s);
    // Real mouse clicks near the left edge at half height hit the radio buttons; choosing a note
    // hides the hint, and switching back shows it again.
    QTest::mouseClick(note, Qt::LeftButton, {}, QPoint(4, note->height() / 2));
    QVERIFY(note->isChecked());
    QVERIFY(!label->isVisible());
    auto* appointment = p->get<QRadioButton>(u"optEintragenIn_0"_s);
    QTest::mouseClick(appointment, Qt::LeftButton, {}, QPoint(4, appointment->height() / 2));
    QCOMPARE(label->isVisible(), !hint.isEmpty());
    QCOMPARE(p->get<QPushButton>(u"cmdHinzu"_s)->mapToGlobal(QPoint()), addAt);
    // The add goes through with no box, even while a hint is shown.
    QTest::mouseClick(p->get<QPushButton>(u"cmdHinzu"_s), Qt::LeftButton);
    QCOMPARE(p->boxes.shown.size(), 0);
    QCOMPARE(further()->topLevelItemCount(), 1);
    // The time check gives the hours two digits; the row keeps the times as typed.
    const auto hhmm = [](const QString& t) { return t.rightJustified(5, u'0'); };
    QCOMPARE(further()->topLevelItem(0)->text(2), hhmm(from) + u" - "_s + hhmm(to));
    // The fields are emptied after the add: nothing left to warn of.
    QVERIFY(!label->isVisible());
}

// Creates the application object and runs every private slot of TestEditor.
QTEST_MAIN(TestEditor)
#include "tst_editor.moc"

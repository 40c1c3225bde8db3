// Start-up order, year field, settings file round trip, language and country, definition
// file, day list and year overview of the main window.
#include "core/settings/codepage.h"
#include "core/ui/captions.h"
#include "treetable.h"
#include "windowfixture.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QTabWidget>
#include <QTreeWidget>

using namespace mvtest;
using namespace Qt::StringLiterals;

namespace {

// The caption a control shows; a null string for a kind that carries none.
QString shownCaption(const QObject* o) {
    // Each cast is tried in turn, and the first one that fits gives the caption. QAbstractButton
    // covers both push buttons and check boxes, and QAction covers menu entries. Any other kind
    // returns a null QString rather than an empty one, so everyCaptionNamesAControl can tell a
    // kind the language switch cannot caption apart from a caption that is merely empty.
    if (auto* b = qobject_cast<const QAbstractButton*>(o))
        return b->text();
    if (auto* l = qobject_cast<const QLabel*>(o))
        return l->text();
    if (auto* g = qobject_cast<const QGroupBox*>(o))
        return g->title();
    if (auto* m = qobject_cast<const QMenu*>(o))
        return m->title();
    if (auto* a = qobject_cast<const QAction*>(o))
        return a->text();
    return QString();
}

// Returns an invalid QColor when the day's text format carries no brush. An unmarked day can then
// be compared with QColor() instead of with a palette colour; for example, 3 January 2011 in the
// January calendar compares equal to QColor().
QColor background(QCalendarWidget* cal, QDate d) {
    const QBrush b = cal->dateTextFormat(d).background();
    return b.style() == Qt::NoBrush ? QColor() : b.color();
}

} // namespace

// Each slot builds its own Program, so no window, settings file or message record is carried from
// one test into the next. Slots ending in _data feed the slot of the same name with one row per
// QTest::newRow.
class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void firstStartWithoutSettingsFile_data();
    void firstStartWithoutSettingsFile();
    void loadShowsStoredYearUntilActivation_data();
    void loadShowsStoredYearUntilActivation();
    void connectionDialogThroughMenu();
    void namedControlsExist();
    void everyCaptionNamesAControl_data();
    void everyCaptionNamesAControl();
    void menuEndEndsAtOnce();
    void yearCheck_data();
    void yearCheck();
    void saveButtonLeavesFocusWhereClicked();
    void saveAndLoadRoundTrip();
    void storedMaskOfOtherCountryFallsBackToDefault();
    void austrianSelectionSurvivesSave_data();
    void austrianSelectionSurvivesSave();
    void saveFailureReportsCodeAndTitle_data();
    void saveFailureReportsCodeAndTitle();
    void userListSaveFailure();
    void unreadableSettingsFileIsToldAndKept_data();
    void unreadableSettingsFileIsToldAndKept();
    void countryAndLanguageSwitchThroughDialog();
    void englishInterfaceWithGermany();
    void unknownLanguageFallsBackToGerman();
    void activationAfterDialogKeepsTabAndDropsYear();
    void definitionFileWritten();
    void definitionFileFolderMissing();
    void definitionFileCannotBeWritten();
    void dayListAndHeaderSorts();
    void yearOverviewMarks();
    void yearOverviewUsa();
    void yearOverviewShowsMarkOnSelectedDay_data();
    void yearOverviewShowsMarkOnSelectedDay();
    void refusedYearNeitherStoredNorUsed();
    void saveRefusesUnstorableText_data();
    void saveRefusesUnstorableText();
    void pictureButtonsExplainThemselves_data();
    void pictureButtonsExplainThemselves();
    void furtherDaysFitWithoutScrollBar();
};

// Without a settings file, the country code alone picks the language and the holiday boxes. An
// empty code gets the same English captions and ten boxes as "1".
void TestMainWindow::firstStartWithoutSettingsFile_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("tab2");
    QTest::addColumn<int>("boxesShown");
    QTest::addColumn<QString>("box0");
    QTest::newRow("49 Germany") << "49"
                                << "Feiertage festlegen"
                                << "Einstellungen" << 12 << "Neujahr";
    QTest::newRow("1 USA") << "1"
                           << "Define holidays"
                           << "Options" << 10 << "New Year`s Day";
    QTest::newRow("unknown") << ""
                             << "Define holidays"
                             << "Options" << 10 << "New Year`s Day";
}

// countryCode is set before start() so the first window already follows that country. Tab index 2
// is the tab whose caption is "Einstellungen" or "Options", and the year field holds the default
// 2011 and has the focus.
void TestMainWindow::firstStartWithoutSettingsFile() {
    QFETCH(QString, code);
    Program p;
    p.countryCode = code;
    mv::frmDef& w = p.start();

    QCOMPARE(p.boxes.shown.size(), 0);
    QCOMPARE(p.get<QTabWidget>(u"Tab1"_s)->currentIndex(), 2);
    QTEST(w.windowTitle(), "caption");
    QTEST(p.get<QTabWidget>(u"Tab1"_s)->tabText(2), "tab2");
    QCOMPARE(QApplication::focusWidget(), p.get(u"txtJahr"_s));
    QCOMPARE(p.get<QLineEdit>(u"txtJahr"_s)->text(), u"2011"_s);
    QCOMPARE(p.get<QLineEdit>(u"txtPfad"_s)->text(), u"Pfad eingeben"_s);
    // "Darstellung 24h" defaults on: whole-day times, locked
    QCOMPARE(p.get<QLineEdit>(u"txtDarstellungVon"_s)->text(), u"00:00"_s);
    QCOMPARE(p.get<QLineEdit>(u"txtDarstellungBis"_s)->text(), u"24:00"_s);
    QVERIFY(!p.get(u"txtDarstellungVon"_s)->isEnabled());
    QVERIFY(p.get<QCheckBox>(u"chkStandartAkt"_s)->isChecked());
    QVERIFY(!p.get<QCheckBox>(u"chkGanztägigTermin"_s)->isChecked());
    QVERIFY(!p.get<QCheckBox>(u"chkFeiertageAlsNotiz"_s)->isChecked());
    // default appointment "00:00" - "00:00" copied into the further-day fields
    QCOMPARE(p.get<QLineEdit>(u"txtTerminVon"_s)->text(), u"00:00"_s);
    QCOMPARE(p.get<QLineEdit>(u"txtTerminBis"_s)->text(), u"00:00"_s);
    QCOMPARE(p.get<QTreeWidget>(u"lvWeitereTage"_s)->topLevelItemCount(), 0);
    QCOMPARE(p.get<QTreeWidget>(u"lvAdressen"_s)->topLevelItemCount(), 0);
    QVERIFY(p.get(u"lblName"_s)->isHidden());
    QVERIFY(p.get(u"lblBezeichnung"_s)->isHidden());

    // All twelve boxes go into the mask, hidden ones included, while only the visible ones are
    // counted in shown.
    int shown = 0;
    QString mask;
    for (int i = 0; i < 12; ++i) {
        auto* box = p.get<QCheckBox>(u"chkFeiertage_%1"_s.arg(i));
        shown += !box->isHidden();
        mask += box->isChecked() ? u'1' : u'0';
    }
    QTEST(shown, "boxesShown");
    QTEST(p.get<QCheckBox>(u"chkFeiertage_0"_s)->text(), "box0");
    // For "1" and for the unknown code, boxes 10 and 11 are hidden and come out as the last two
    // zeros of "101111011100". For "49", all twelve are shown and only box 8 is unchecked.
    QCOMPARE(mask, code == u"49"_s ? u"111111110111"_s : u"101111011100"_s);
}

// Only "2012" lies within 1583 to 8202; the other three rows lie below it.
void TestMainWindow::loadShowsStoredYearUntilActivation_data() {
    QTest::addColumn<QString>("stored");
    QTest::newRow("in range") << "2012";
    QTest::newRow("below range") << "1500";
    QTest::newRow("zero") << "0";
    QTest::newRow("negative") << "-5";
}

// load() gives the window before it is shown, and the stored year then stands in brackets in the
// title. Showing and settling activates the window, which drops the year from the title. Leaving
// the year field by switching tabs then refuses an out-of-range year with one or more range
// messages, while selectedYear keeps the stored value.
void TestMainWindow::loadShowsStoredYearUntilActivation() {
    QFETCH(QString, stored);
    Program p;
    p.writeIni(u"[Feiertage]\r\nJahr="_s + stored + u"\r\n"_s);
    mv::frmDef& w = p.load();
    QCOMPARE(w.windowTitle(), u"Feiertage festlegen ("_s + stored + u")"_s);
    QCOMPARE(w.selectedYear(), stored.toInt()); // no range check at load
    w.show();
    p.settle();
    QCOMPARE(w.windowTitle(), u"Feiertage festlegen"_s);
    QCOMPARE(p.boxes.shown.size(), 0);
    QCOMPARE(p.get<QLineEdit>(u"txtJahr"_s)->text(), stored);
    // the list and the overview of such a year are shown without failing; leaving the
    // year field on the way refuses an out-of-range year
    p.get<QTabWidget>(u"Tab1"_s)->setCurrentIndex(0);
    p.settle();
    p.get<QTabWidget>(u"Tab1"_s)->setCurrentIndex(1);
    p.settle();
    const int year = stored.toInt();
    // For example, "1500" and "-5" yield one or more range messages, while "2012" yields none.
    QCOMPARE(p.boxes.shown.isEmpty(), year >= 1583);
    for (const mv::MessageRequest& r : p.boxes.shown)
        QCOMPARE(r.text, u"Das Jahr darf nur zwischen 1583 und 8202 liegen."_s);
    QCOMPARE(w.selectedYear(), year);
}

// whenDialogOpens is set up before the menu action fires, because the dialog runs while trigger()
// is still under way. The IP address and port reach the settings file through the dialog's OK
// alone, with no save on the main window.
void TestMainWindow::connectionDialogThroughMenu() {
    Program p;
    mv::frmDef& w = p.start();
    whenDialogOpens([](QWidget* d) {
        d->findChild<QLineEdit*>(u"txtIPAdresse"_s)->setText(u"10.0.0.7"_s);
        d->findChild<QLineEdit*>(u"txtIPPort"_s)->setText(u"1677"_s);
        d->findChild<QPushButton*>(u"cmdOK"_s)->click();
    });
    w.findChild<QAction*>(u"mnuEinstellungen"_s)->trigger();
    p.settle();
    QVERIFY(p.readIni().contains(u"IPAdresse=10.0.0.7"_s));
    QVERIFY(p.readIni().contains(u"IPPort=1677"_s));
    QCOMPARE(w.windowTitle(), u"Feiertage festlegen"_s);
}

// findChild searches the whole subtree, so a control counts however deeply it sits inside tabs and
// group boxes.
void TestMainWindow::namedControlsExist() {
    Program p;
    mv::frmDef& w = p.start();
    QCOMPARE(w.objectName(), u"frmDef"_s);
    // The controls no caption table names; every captioned one is checked from the tables.
    const QStringList names = {u"Tab1"_s,
                               u"lvListe"_s,
                               u"txtJahr"_s,
                               u"txtPfad"_s,
                               u"txtDarstellungVon"_s,
                               u"txtDarstellungBis"_s,
                               u"txtDarstellungOrt"_s,
                               u"txtStandartVon"_s,
                               u"txtStandartBis"_s,
                               u"txtStandartOrt"_s,
                               u"txtDatum"_s,
                               u"txtBezeichnung"_s,
                               u"txtTerminVon"_s,
                               u"txtTerminBis"_s,
                               u"txtTerminOrt"_s,
                               u"cmdHinzu"_s,
                               u"cmdLöschen"_s,
                               u"lvWeitereTage"_s,
                               u"txtDomainPfad"_s,
                               u"lstAddressBookEntries"_s,
                               u"lvAdressen"_s,
                               u"lblGWVersion"_s,
                               u"lblPathToHost"_s,
                               u"lblTCPIPAddress"_s,
                               u"lblTCPIPPort"_s,
                               u"lvVerarbeitung"_s};
    // QVERIFY2 puts the missing name into the failure message.
    for (const QString& n : names)
        QVERIFY2(w.findChild<QWidget*>(n), qPrintable(n));
    // The holiday boxes, the month calendars and the clock labels are numbered from zero: 12
    // boxes, 12 calendars and 4 labels.
    for (int i = 0; i < 12; ++i) {
        QVERIFY(w.findChild<QCheckBox*>(u"chkFeiertage_%1"_s.arg(i)));
        QVERIFY(w.findChild<QCalendarWidget*>(u"calKalender_%1"_s.arg(i)));
    }
    for (int i = 0; i < 4; ++i)
        QVERIFY(w.findChild<QLabel*>(u"lbluhr_%1"_s.arg(i)));
    // The names are UTF-8 byte strings ("mnuÜber" holds a non-ASCII letter), so they are converted
    // with fromUtf8 and not treated as Latin-1.
    for (const char* a : {"mnulanguage", "mnuEinstellungen", "mnuEnde", "mnuÜber"})
        QVERIFY2(w.findChild<QAction*>(QString::fromUtf8(a)), a);
    QCOMPARE(w.findChild<QMenu*>(u"mnuDatei"_s)->title(), u"Datei"_s);
    QCOMPARE(w.findChild<QMenu*>(u"mnuHilfe"_s)->title(), u"?"_s);
    QCOMPARE(w.findChild<QAction*>(u"mnuEinstellungen"_s)->text(), u"&Einstellungen"_s);
    QCOMPARE(w.findChild<QAction*>(u"mnulanguage"_s)->text(), u"Land/Sprache Einstellungen"_s);
    // designed captions that the language never touches
    QCOMPARE(p.get<QPushButton>(u"cmdAdresseWählen"_s)->text(), u"-->"_s);
    QCOMPARE(p.get<QLabel>(u"lblPort"_s)->text(), u"TCP/IP Port:"_s);
    QCOMPARE(p.get<QTreeWidget>(u"lvWeitereTage"_s)->headerItem()->text(2), u"Zeit"_s);
    // The day list starts with no sort indicator; a sort appears only after a header click, as
    // dayListAndHeaderSorts shows.
    QVERIFY(!p.get<QTreeWidget>(u"lvListe"_s)->header()->isSortIndicatorShown());
}

void TestMainWindow::everyCaptionNamesAControl_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("Deutsch") << "Deutsch";
    QTest::newRow("English") << "English";
}

// A caption whose name no control carries, or a control of a kind the language switch
// cannot caption, would leave a text of the other language standing.
void TestMainWindow::everyCaptionNamesAControl() {
    // The language is taken only from the settings file, so each row starts the window in that
    // language from the beginning rather than switching it later.
    QFETCH(QString, language);
    Program p;
    p.writeIni(u"[Einstellungen]\r\nSprache="_s + language + u"\r\n"_s);
    mv::frmDef& w = p.start();
    QSet<QString> switched;
    // Every entry in the language table must name an existing control whose shown text equals that
    // table's German or English text.
    for (const mv::Caption& c : mv::mainWindowCaptions()) {
        const QObject* o = w.findChild<QObject*>(c.objectName);
        QVERIFY2(o, qPrintable(c.objectName));
        QCOMPARE(shownCaption(o), language == u"English"_s ? c.english : c.german);
        switched.insert(c.objectName);
    }
    // The designed table gives the text a control has before any language or country touches it.
    for (const mv::DesignedCaption& c : mv::mainWindowDesignedCaptions()) {
        // findChild searches only children, so the window's own entry could never be found and is
        // passed over.
        if (c.objectName == w.objectName())
            continue;
        const QObject* o = w.findChild<QObject*>(c.objectName);
        QVERIFY2(o, qPrintable(c.objectName));
        // The country puts the holiday names on its boxes; a separator shows no text.
        const auto* action = qobject_cast<const QAction*>(o);
        // A non-action control must be of a kind shownCaption knows, so that a designed caption
        // could be switched at all. An action always passes here, because separators carry no
        // text.
        QVERIFY2(action || !shownCaption(o).isNull(), qPrintable(c.objectName));
        // Controls already checked against the language table, the holiday boxes that the country
        // labels, and separators are not compared with the designed text.
        if (switched.contains(c.objectName) || c.objectName.startsWith(u"chkFeiertage_"_s) ||
            (action && action->isSeparator()))
            continue;
        QCOMPARE(shownCaption(o), c.text);
    }
}

// The exit is recorded in p.exits with code 0, and the settings file never comes into being, so
// quitting through the menu saves nothing.
void TestMainWindow::menuEndEndsAtOnce() {
    Program p;
    p.start();
    p.window->findChild<QAction*>(u"mnuEnde"_s)->trigger();
    QCOMPARE(p.exits, QList<int>{0});
    QVERIFY(!QFile::exists(p.iniPath())); // nothing saved
}

// 1583 and 8202 are both accepted, and 1582 and 8203 just outside them are refused. A refused year
// leaves the caption without a bracketed year.
void TestMainWindow::yearCheck_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("caption");
    QTest::newRow("lowest") << "Deutsch"
                            << "1583" << true << "Feiertage festlegen (1583)";
    QTest::newRow("highest") << "Deutsch"
                             << "8202" << true << "Feiertage festlegen (8202)";
    QTest::newRow("english") << "English"
                             << "2012" << true << "Define Holidays (2012)";
    QTest::newRow("below") << "Deutsch"
                           << "1582" << false << "Feiertage festlegen";
    QTest::newRow("above") << "English"
                           << "8203" << false << "Define holidays";
    QTest::newRow("letters") << "Deutsch"
                             << "zwei" << false << "Feiertage festlegen";
    QTest::newRow("number and letters") << "Deutsch"
                                        << "2012a" << false << "Feiertage festlegen";
    QTest::newRow("empty") << "Deutsch"
                           << "" << false << "Feiertage festlegen";
    // what the check accepts must stand in for "*"; odd texts are refused
    QTest::newRow("sign") << "Deutsch"
                          << "+2012" << false << "Feiertage festlegen";
    QTest::newRow("leading zero") << "Deutsch"
                                  << "02012" << false << "Feiertage festlegen";
}

// The year is typed key by key into a cleared field. Moving the focus to the path field is what
// sets off the check.
void TestMainWindow::yearCheck() {
    QFETCH(QString, language);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    Program p;
    p.writeIni(u"[Einstellungen]\r\nSprache="_s + language + u"\r\n"_s);
    mv::frmDef& w = p.start();
    auto* jahr = p.get<QLineEdit>(u"txtJahr"_s);
    focus(jahr);
    jahr->clear();
    QTest::keyClicks(jahr, typed);
    focus(p.get(u"txtPfad"_s));

    QTEST(w.windowTitle(), "caption");
    // An accepted year takes effect and the focus stays where it was moved. A refused one gives
    // exactly one warning with an OK button, leaves the year at the default 2011 and returns the
    // focus to the year field.
    if (accepted) {
        QCOMPARE(p.boxes.shown.size(), 0);
        QCOMPARE(w.selectedYear(), typed.toInt());
        QCOMPARE(QApplication::focusWidget(), p.get(u"txtPfad"_s));
    } else {
        QCOMPARE(p.boxes.shown.size(), 1);
        const bool en = language == u"English"_s;
        QCOMPARE(p.boxes.last().text, en ? u"The year must be one between 1583 and 8202"_s
                                         : QString(u"Das Jahr darf nur zwischen 1583 und 8202 "_s
                                                   u"liegen."_s));
        QCOMPARE(p.boxes.last().title,
                 en ? u"Marvolingen - setting error"_s : u"Marvolingen - Einstellungsfehler"_s);
        QCOMPARE(p.boxes.last().icon, QMessageBox::Warning);
        QCOMPARE(p.boxes.last().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(w.selectedYear(), 2011);
        QCOMPARE(QApplication::focusWidget(), jahr);
    }
}

// Focus is moved onto each save button and then straight away to another control; the test expects
// the second control to keep the focus.
void TestMainWindow::saveButtonLeavesFocusWhereClicked() {
    // The focus goes where the user puts it, also after the two save buttons.
    Program p;
    p.start();
    auto* save = p.get<QPushButton>(u"cmdSpeichern"_s);
    focus(save);
    focus(p.get(u"txtDarstellungOrt"_s));
    QCOMPARE(QApplication::focusWidget(), p.get(u"txtDarstellungOrt"_s));

    // The user list's save button sits on tab 3, which is made current first so its controls can
    // take the focus.
    p.get<QTabWidget>(u"Tab1"_s)->setCurrentIndex(3);
    p.settle();
    focus(p.get(u"cmdBenutzerSpeichern"_s));
    focus(p.get(u"lvAdressen"_s));
    QCOMPARE(QApplication::focusWidget(), p.get(u"lvAdressen"_s));
}

// Fields within a row of the "Weitere Tage" and "User" sections are separated by the \a character.
// Lines end with \r\n.
void TestMainWindow::saveAndLoadRoundTrip() {
    Program p;
    p.writeIni(QString::fromUtf8("[Weitere Tage]\r\n24.12.*\aBüro zu\r\n"
                                 "[User]\r\nanna\aUser\adom\apo\r\nraum1\aResource\r\n"));
    p.start();
    // loaded rows: the two-field further day gets the day-long time
    QCOMPARE(rowCells(p.get<QTreeWidget>(u"lvWeitereTage"_s), 0),
             QStringList({u"24.12.*"_s, QString::fromUtf8("Büro zu"), u"07:00-20:00"_s, u""_s}));
    QCOMPARE(rowCells(p.get<QTreeWidget>(u"lvAdressen"_s), 1),
             QStringList({u"raum1"_s, u"Resource"_s, u""_s, u""_s}));

    p.get<QLineEdit>(u"txtPfad"_s)->setText(u"/tmp/out"_s);
    // Clicking boxes 0 and 8 toggles them: the German default "111111110111" becomes
    // "011111111111", the mask checked in the file and after the restart.
    p.get<QCheckBox>(u"chkFeiertage_0"_s)->click();
    p.get<QCheckBox>(u"chkFeiertage_8"_s)->click();
    // Each click flips a default. Holidays become notes. The holiday display loses its whole day,
    // which writes "Darstellung 24h=0" and unlocks the display "from" field. The standard
    // appointment becomes whole-day ("Standard 24h=1"), which locks its "from" field. The standard
    // appointment is no longer active ("Standard aktiv=0").
    p.get<QCheckBox>(u"chkFeiertageAlsNotiz"_s)->click();
    p.get<QCheckBox>(u"chkGanztägig"_s)->click();
    p.get<QLineEdit>(u"txtDarstellungVon"_s)->setText(u"08:00"_s);
    p.get<QLineEdit>(u"txtDarstellungOrt"_s)->setText(u"Haus"_s);
    p.get<QCheckBox>(u"chkGanztägigTermin"_s)->click();
    p.get<QLineEdit>(u"txtStandartOrt"_s)->setText(u"Saal 2"_s);
    p.get<QCheckBox>(u"chkStandartAkt"_s)->click();
    auto* further = p.get<QTreeWidget>(u"lvWeitereTage"_s);
    // The row is added directly to the tree, so its texts are stored exactly as set, including
    // "Note" in the time column.
    auto* item = new QTreeWidgetItem(further);
    item->setText(0, u"03.10.2011"_s);
    item->setText(1, u"Fest"_s);
    item->setText(2, u"Note"_s);
    // The first button writes the settings and further days, the second the user list; together
    // they cover everything checked after the restart.
    p.get<QPushButton>(u"cmdSpeichern"_s)->click();
    p.get<QPushButton>(u"cmdBenutzerSpeichern"_s)->click();
    QCOMPARE(p.boxes.shown.size(), 0);

    const QString ini = p.readIni();
    QVERIFY(ini.contains(u"Definition=011111111111"_s));
    QVERIFY(ini.contains(u"alsNotiz=1"_s));
    QVERIFY(ini.contains(u"Darstellung 24h=0"_s));
    QVERIFY(ini.contains(u"Standard 24h=1"_s));
    QVERIFY(ini.contains(u"Standard aktiv=0"_s));
    QVERIFY(ini.contains(u"Sprache=Deutsch"_s));
    QVERIFY(ini.contains(u"Land=Deutschland"_s));

    // Starting again reads back the file just written, so every following check shows a value that
    // went through the file.
    mv::frmDef& w = p.start();
    QCOMPARE(p.get<QLineEdit>(u"txtPfad"_s)->text(), u"/tmp/out"_s);
    QString mask;
    for (int i = 0; i < 12; ++i)
        mask += p.get<QCheckBox>(u"chkFeiertage_%1"_s.arg(i))->isChecked() ? u'1' : u'0';
    QCOMPARE(mask, u"011111111111"_s);
    QVERIFY(p.get<QCheckBox>(u"chkFeiertageAlsNotiz"_s)->isChecked());
    QVERIFY(!p.get<QCheckBox>(u"chkGanztägig"_s)->isChecked());
    QVERIFY(p.get(u"txtDarstellungVon"_s)->isEnabled());
    QCOMPARE(p.get<QLineEdit>(u"txtDarstellungVon"_s)->text(), u"08:00"_s);
    QCOMPARE(p.get<QLineEdit>(u"txtDarstellungOrt"_s)->text(), u"Haus"_s);
    QVERIFY(p.get<QCheckBox>(u"chkGanztägigTermin"_s)->isChecked());
    QVERIFY(!p.get(u"txtStandartVon"_s)->isEnabled());
    QVERIFY(!p.get<QCheckBox>(u"chkStandartAkt"_s)->isChecked());
    QCOMPARE(p.get<QLineEdit>(u"txtStandartOrt"_s)->text(), u"Saal 2"_s);
    QCOMPARE(columnCells(p.get<QTreeWidget>(u"lvWeitereTage"_s), 0),
             QStringList({u"24.12.*"_s, u"03.10.2011"_s}));
    QCOMPARE(rowCells(p.get<QTreeWidget>(u"lvWeitereTage"_s), 1),
             QStringList({u"03.10.2011"_s, u"Fest"_s, u"Note"_s, u""_s}));
    QCOMPARE(rowCells(p.get<QTreeWidget>(u"lvAdressen"_s), 0),
             QStringList({u"anna"_s, u"User"_s, u"dom"_s, u"po"_s}));
    QCOMPARE(rowCells(p.get<QTreeWidget>(u"lvAdressen"_s), 1),
             QStringList({u"raum1"_s, u"Resource"_s, u""_s, u""_s}));
    QCOMPARE(mv::storedText(w.currentLanguage()), u"Deutsch"_s);
}

// Under "Deutschland", the stored mask is applied as it stands, so only box 11 is checked. The day
// list then shows only "Zweiter Weihnachtstag".
void TestMainWindow::storedMaskOfOtherCountryFallsBackToDefault() {
    Program p;
    p.writeIni(
        u"[Feiertage]\r\nDefinition=000000000001\r\n[Einstellungen]\r\nLand=Deutschland\r\n"_s);
    p.start();
    QString mask;
    for (int i = 0; i < 12; ++i)
        mask += p.get<QCheckBox>(u"chkFeiertage_%1"_s.arg(i))->isChecked() ? u'1' : u'0';
    QCOMPARE(mask, u"000000000001"_s);
    p.get<QTabWidget>(u"Tab1"_s)->setCurrentIndex(0);
    p.settle();
    QCOMPARE(columnCells(p.get<QTreeWidget>(u"lvListe"_s), 1),
             QStringList({u"Zweiter Weihnachtstag"_s}));

    // Under "USA", box 11 is hidden; the same stored "000000000001" gives twelve unchecked boxes,
    // not the US default "101111011100".
    p.writeIni(u"[Feiertage]\r\nDefinition=000000000001\r\n[Einstellungen]\r\nLand=USA\r\n"_s);
    p.start();
    mask.clear();
    for (int i = 0; i < 12; ++i)
        mask += p.get<QCheckBox>(u"chkFeiertage_%1"_s.arg(i))->isChecked() ? u'1' : u'0';
    QCOMPARE(mask, u"000000000000"_s); // the US boxes follow the stored text
}

// "Östereich" (or a hand-edited country) has no table the country switch shows; its
// stored selection must not be replaced by an empty mask on the next save.
void TestMainWindow::austrianSelectionSurvivesSave_data() {
    // Both rows are country texts that the switch dialog never offers, so the stored mask cannot
    // be shown or edited on any visible box table.
    QTest::addColumn<QString>("country");
    QTest::newRow("Östereich") << u"Östereich"_s;
    QTest::newRow("unknown country") << u"Frankreich"_s;
}

// The stored mask "100000000011" shows as three holidays in the list. The save must write that
// mask and the country text back byte for byte, not a mask rebuilt from the boxes.
void TestMainWindow::austrianSelectionSurvivesSave() {
    QFETCH(QString, country);
    Program p;
    p.writeIni(u"[Feiertage]\r\nJahr=2011\r\nDefinition=100000000011\r\n"_s
               u"[Einstellungen]\r\nLand="_s +
               country + u"\r\nSprache=Deutsch\r\n"_s);
    p.start();
    p.get<QTabWidget>(u"Tab1"_s)->setCurrentIndex(0);
    p.settle();
    QCOMPARE(columnCells(p.get<QTreeWidget>(u"lvListe"_s), 1),
             QStringList({u"Neujahr"_s, u"Erster Weihnachtstag"_s, u"Zweiter Weihnachtstag"_s}));
    p.get<QTabWidget>(u"Tab1"_s)->setCurrentIndex(2);
    p.settle();
    // mouseClick goes through the real press and release, including the focus change a click
    // brings, whereas click() skips those.
    QTest::mouseClick(p.get<QPushButton>(u"cmdSpeichern"_s), Qt::LeftButton);
    p.settle();
    QVERIFY2(p.readIni().contains(u"Definition=100000000011\r\n"_s), qPrintable(p.readIni()));
    QVERIFY(p.readIni().contains(u"Land="_s + country + u"\r\n"_s));
}

// Each row puts a line break into one field. The title tells which field stopped the save: "Zeit"
// for the standard "to" time, the general settings error title for the others.
void TestMainWindow::saveFailureReportsCodeAndTitle_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("title");
    // a value with a line break cannot be stored; the save stops there
    QTest::newRow("Standardtermin Zeit Bis") << "txtStandartBis"
                                             << "1\n2"
                                             << "Zeit";
    QTest::newRow("Standardtermin Ort") << "txtStandartOrt"
                                        << "a\nb"
                                        << "Marvolingen - Einstellungsfehler";
    QTest::newRow("Definition speichern unter") << "txtPfad"
                                                << "a\nb"
                                                << "Marvolingen - Einstellungsfehler";
}

// The whole-day flag of the standard appointment is cleared first, so the time fields are live
// when the save reads them.
void TestMainWindow::saveFailureReportsCodeAndTitle() {
    QFETCH(QString, field);
    QFETCH(QString, value);
    Program p;
    p.start();
    p.get<QCheckBox>(u"chkGanztägigTermin"_s)->setChecked(false);
    p.get<QLineEdit>(field)->setText(value);
    // The line edit keeps the line break, so the refusal below comes from the save and not from
    // the field.
    QCOMPARE(p.get<QLineEdit>(field)->text(), value);
    p.get<QPushButton>(u"cmdSpeichern"_s)->click();
    QCOMPARE(p.boxes.shown.size(), 1);
    // The code in brackets is 0 in every row; only the title differs from field to field.
    QCOMPARE(p.boxes.last().text, u"Einstellungen konnten nicht gespeichert werden! (0)"_s);
    QTEST(p.boxes.last().title, "title");
    QCOMPARE(p.boxes.last().icon, QMessageBox::Critical);
    // keys before the failing one are written, the rest not
    const QString ini = p.readIni();
    // Keys are written in a fixed order until the failing one. "Jahr" comes before the failing
    // fields and is in the file; "Land" comes after them and is not.
    QVERIFY(ini.contains(u"Jahr=2011"_s));
    QVERIFY(!ini.contains(u"Land="_s));
}

void TestMainWindow::unreadableSettingsFileIsToldAndKept_data() {
    QTest::addColumn<QByteArray>("content"); // empty: a folder in the file's place
    QTest::addColumn<QString>("cause");
    QTest::newRow("folder") << QByteArray() << u"it is a folder"_s;
    // The bytes start with 0xFF 0xFE, and each ASCII byte of the settings text is followed by a
    // zero byte, which makes it little-endian UTF-16 text.
    QByteArray utf16("\xFF\xFE");
    for (const char c : QByteArray("[Feiertage]\r\nJahr=2030\r\n"))
        utf16.append(c).append('\0');
    QTest::newRow("UTF-16") << utf16 << u"it is UTF-16 text, not Windows-1252 or UTF-8"_s;
}

// The window opens with the defaults and says why; a save is refused and the file stays.
void TestMainWindow::unreadableSettingsFileIsToldAndKept() {
    QFETCH(QByteArray, content);
    QFETCH(QString, cause);
    Program p;
    // An empty content row puts a folder at the settings file's path instead of writing bytes.
    if (content.isEmpty()) {
        QVERIFY(QDir().mkdir(p.iniPath()));
    } else {
        QFile f(p.iniPath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    p.start();
    // Exactly one warning appears at start, holding the German explanation, a line break, then the
    // path and the row's cause.
    QCOMPARE(p.boxes.shown.size(), 1);
    QCOMPARE(p.boxes.last().icon, QMessageBox::Warning);
    QCOMPARE(p.boxes.last().text,
             u"Die Einstellungsdatei kann nicht gelesen werden. Das Fenster zeigt die "
             u"Voreinstellungen, die Datei wird nicht überschrieben.\ncannot read the settings "
             u"file "_s +
                 p.iniPath() + u": "_s + cause);
    // The year stored in the UTF-16 file (2030) is not read; the window shows the default 2011.
    QCOMPARE(p.get<QLineEdit>(u"txtJahr"_s)->text(), u"2011"_s);

    // The save is refused with a second, critical box, and the folder or the UTF-16 bytes stay
    // exactly as they were.
    QTest::mouseClick(p.get<QPushButton>(u"cmdSpeichern"_s), Qt::LeftButton);
    QCOMPARE(p.boxes.shown.size(), 2);
    QCOMPARE(p.boxes.last().icon, QMessageBox::Critical);
    if (content.isEmpty()) {
        QVERIFY(QFileInfo(p.iniPath()).isDir());
    } else {
        QFile f(p.iniPath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), content);
    }
}

// A user name in square brackets cannot be stored. The refusal carries the title "Benutzerliste"
// and the same code 0 as the settings save.
void TestMainWindow::userListSaveFailure() {
    Program p;
    p.start();
    auto* item = new QTreeWidgetItem(p.get<QTreeWidget>(u"lvAdressen"_s));
    item->setText(0, u"[bad]"_s); // would read back as a section header
    item->setText(1, u"User"_s);
    p.get<QPushButton>(u"cmdBenutzerSpeichern"_s)->click();
    QCOMPARE(p.boxes.shown.size(), 1);
    QCOMPARE(p.boxes.last().title, u"Benutzerliste"_s);
    QCOMPARE(p.boxes.last().text, u"Einstellungen konnten nicht gespeichert werden! (0)"_s);
    QCOMPARE(p.boxes.last().icon, QMessageBox::Critical);
}

void TestMainWindow::countryAndLanguageSwitchThroughDialog() {
    Program p;
    mv::frmDef& w = p.start();
    // a German selection made in this run survives a trip to the USA
    p.get<QCheckBox>(u"chkFeiertage_8"_s)->click();
    // The dialog handler runs later, while the menu action is under way, so language and country
    // are captured by value and do not depend on the lambda's arguments still existing.
    auto choose = [&](const QString& language, const QString& country) {
        whenDialogOpens([=](QWidget* d) {
            d->findChild<QComboBox*>(u"cmbSprache"_s)->setCurrentText(language);
            d->findChild<QComboBox*>(u"cmbLand"_s)->setCurrentText(country);
            d->findChild<QPushButton*>(u"OKButton"_s)->click();
        });
        w.findChild<QAction*>(u"mnulanguage"_s)->trigger();
        p.settle();
    };

    // Switching to USA and English changes the captions, the calendars' locale, the box texts and
    // the message table. Boxes 10 and 11 are hidden, and the US default mask replaces the German
    // selection on the shown boxes.
    choose(u"English"_s, u"USA"_s);
    QCOMPARE(mv::storedText(w.currentLanguage()), u"English"_s);
    QCOMPARE(w.currentCountry().storedText(), u"USA"_s);
    QCOMPARE(w.windowTitle(), u"Define holidays"_s);
    QCOMPARE(p.get<QTabWidget>(u"Tab1"_s)->tabText(4), u"Action"_s);
    QCOMPARE(p.get<QGroupBox>(u"frmWeitereTage"_s)->title(), u"Other days"_s);
    QCOMPARE(p.get<QLabel>(u"lblfeiertagevon"_s)->text(), u"From:"_s);
    QCOMPARE(p.get<QLabel>(u"lbluhr_3"_s)->text(), u"o`clock"_s);
    QCOMPARE(w.findChild<QAction*>(u"mnuÜber"_s)->text(), u"About"_s);
    QCOMPARE(p.get<QTreeWidget>(u"lvListe"_s)->headerItem()->text(1), u"Designation"_s);
    QCOMPARE(p.get<QTreeWidget>(u"lvVerarbeitung"_s)->headerItem()->text(2), u"Entry"_s);
    QCOMPARE(p.get<QCalendarWidget>(u"calKalender_0"_s)->locale().language(), QLocale::English);
    // The first day of the week is Sunday after both switches, whatever the locale.
    QCOMPARE(p.get<QCalendarWidget>(u"calKalender_0"_s)->firstDayOfWeek(), Qt::Sunday);
    QCOMPARE(p.get<QCheckBox>(u"chkFeiertage_9"_s)->text(), u"Christmas Day"_s);
    QVERIFY(p.get(u"chkFeiertage_10"_s)->isHidden());
    QVERIFY(p.get(u"chkFeiertage_11"_s)->isHidden());
    QVERIFY(!p.get<QCheckBox>(u"chkFeiertage_1"_s)->isChecked()); // US default mask
    QVERIFY(p.get<QCheckBox>(u"chkFeiertage_2"_s)->isChecked());
    QCOMPARE(w.messages().text(mv::Msg::SaveFailed), u"Can`t save settings!"_s);

    // Back in Germany, box 8, clicked before the trip to the USA, is checked again. The German
    // holiday names and all twelve boxes return.
    choose(u"Deutsch"_s, u"Deutschland"_s);
    QCOMPARE(w.windowTitle(), u"Feiertage festlegen"_s);
    QCOMPARE(p.get<QCheckBox>(u"chkFeiertage_10"_s)->text(), u"1. Weihnachtstag"_s);
    QVERIFY(!p.get(u"chkFeiertage_11"_s)->isHidden());
    QVERIFY(p.get<QCheckBox>(u"chkFeiertage_8"_s)->isChecked());
    QCOMPARE(p.get<QCalendarWidget>(u"calKalender_0"_s)->locale().language(), QLocale::German);
    QCOMPARE(p.get<QCalendarWidget>(u"calKalender_0"_s)->firstDayOfWeek(), Qt::Sunday);

    // the choice reaches the file only with "Einstellungen speichern"
    QVERIFY(!p.readIni().contains(u"Land="_s));
}

// Language and country are separate. The holiday boxes keep the German names of the country while
// the buttons speak English.
void TestMainWindow::englishInterfaceWithGermany() {
    Program p;
    p.writeIni(u"[Einstellungen]\r\nSprache=English\r\nLand=Deutschland\r\n"_s);
    mv::frmDef& w = p.start();
    QCOMPARE(w.windowTitle(), u"Define holidays"_s);
    QCOMPARE(p.get<QCheckBox>(u"chkFeiertage_0"_s)->text(), u"Neujahr"_s);
    QCOMPARE(p.get<QPushButton>(u"cmdSpeichern"_s)->text(), u"Save settings"_s);
    QCOMPARE(p.get<QPushButton>(u"cmdAlleAdressen"_s)->text(), u"Take all"_s);
}

// A hand-edited language the program does not speak falls back to German.
void TestMainWindow::unknownLanguageFallsBackToGerman() {
    // "english" in lower case matches no language the program offers. The country text is not one
    // the switch offers either.
    Program p;
    p.writeIni(u"[Einstellungen]\r\nSprache=english\r\nLand=Östereich\r\n"_s);
    mv::frmDef& w = p.start();
    QCOMPARE(mv::storedText(w.currentLanguage()), u"Deutsch"_s);
    QCOMPARE(p.get<QPushButton>(u"cmdSpeichern"_s)->text(), u"Einstellungen speichern"_s);
    QCOMPARE(w.messages().text(mv::Msg::YearRange),
             u"Das Jahr darf nur zwischen 1583 und 8202 liegen."_s);
    // The save writes the fallback language, while the country is written back exactly as it was
    // stored.
    p.get<QPushButton>(u"cmdSpeichern"_s)->click();
    QVERIFY(p.readIni().contains(u"Sprache=Deutsch"_s));
    QVERIFY(p.readIni().contains(QString::fromUtf8("Land=Östereich")));
}

// A year accepted in this run is shown in the title until the window is activated again after the
// About dialog closes. The tab chosen before the dialog stays current.
void TestMainWindow::activationAfterDialogKeepsTabAndDropsYear() {
    Program p;
    mv::frmDef& w = p.start();
    auto* jahr = p.get<QLineEdit>(u"txtJahr"_s);
    focus(jahr);
    jahr->setText(u"2012"_s);
    focus(p.get(u"txtPfad"_s));
    QCOMPARE(w.windowTitle(), u"Feiertage festlegen (2012)"_s);
    p.get<QTabWidget>(u"Tab1"_s)->setCurrentIndex(4);
    p.settle();

    whenDialogOpens([](QWidget* d) { d->close(); });
    w.findChild<QAction*>(u"mnuÜber"_s)->trigger();
    p.settle();
    QCOMPARE(w.windowTitle(), u"Feiertage festlegen"_s);
    QCOMPARE(p.get<QTabWidget>(u"Tab1"_s)->currentIndex(), 4);
}

// The mask selects Neujahr and both Christmas days. "26.12.*" recurs every year and so falls in
// 2011, while "01.01.2010" belongs to another year and is left out.
void TestMainWindow::definitionFileWritten() {
    Program p;
    p.writeIni(u"[Feiertage]\r\nDefinition=100000000011\r\n[Weitere Tage]\r\n"_s
               u"26.12.*\aInventur\a08:00 - 12:00\a\r\n"_s
               u"01.01.2010\aAlt\aNote\a\r\n"_s);
    p.start();
    QDir(p.dir.path()).mkdir(u"out"_s);
    const QString folder = p.dir.path() + u"/out"_s;
    const QString path = folder + u"/Marvolingen.txt"_s;
    // The folder is typed once bare and once with a trailing slash, each time with surrounding
    // spaces. Both lead to the same file name in that folder.
    for (const QString& typed : {folder, QString(folder + u"/"_s)}) {
        p.get<QLineEdit>(u"txtPfad"_s)->setText(u"  "_s + typed + u" "_s);
        p.get<QPushButton>(u"cmdDefinitionsDatei"_s)->click();
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file is Windows-1252 text. Each line holds the date and the name separated by \a and
        // ends with \r\n; time and place are not written.
        QCOMPARE(f.readAll(), mv::toCp1252(u"01.01.2011\aNeujahr\r\n"_s
                                           u"25.12.2011\aErster Weihnachtstag\r\n"_s
                                           u"26.12.2011\aZweiter Weihnachtstag\r\n"_s
                                           u"26.12.2011\aInventur\r\n"_s));
        QCOMPARE(p.boxes.last().text, u"Datei erfolreich erstellt: \""_s + path + u"\""_s);
        QCOMPARE(p.boxes.last().title, u"Definitionsdatei"_s);
        QCOMPARE(p.boxes.last().icon, QMessageBox::Information);
    }
    // Writing the file also rebuilds the day list with its four rows, and the wait cursor is
    // removed again afterwards.
    QCOMPARE(p.get<QTreeWidget>(u"lvListe"_s)->topLevelItemCount(), 4);
    QVERIFY(!QApplication::overrideCursor());
}

// The path field still holds its placeholder text, so no folder exists. The window jumps to tab 2
// and focuses the path field, and the message names no path.
void TestMainWindow::definitionFileFolderMissing() {
    Program p;
    p.start();
    p.get<QTabWidget>(u"Tab1"_s)->setCurrentIndex(4);
    p.settle();
    p.get<QPushButton>(u"cmdDefinitionsDatei"_s)->click();
    p.settle();
    QCOMPARE(p.boxes.shown.size(), 1);
    QCOMPARE(p.boxes.last().text, u"Datei konnte nicht erstellt werden!"_s);
    QCOMPARE(p.boxes.last().title, u"Definitionsdatei"_s);
    QCOMPARE(p.boxes.last().icon, QMessageBox::Critical);
    QCOMPARE(p.get<QTabWidget>(u"Tab1"_s)->currentIndex(), 2);
    QCOMPARE(QApplication::focusWidget(), p.get(u"txtPfad"_s));
    QCOMPARE(p.get<QTreeWidget>(u"lvListe"_s)->topLevelItemCount(), 0); // not rebuilt
    QVERIFY(!QApplication::overrideCursor());
}

// The folder exists but a folder sits where the file should go. The message then names the full
// file path in quotes, and the window stays on tab 4.
void TestMainWindow::definitionFileCannotBeWritten() {
    Program p;
    p.start();
    // a folder in place of the file: the folder exists, the file cannot be replaced
    QDir(p.dir.path()).mkpath(u"out/Marvolingen.txt"_s);
    p.get<QLineEdit>(u"txtPfad"_s)->setText(p.dir.path() + u"/out"_s);
    p.get<QTabWidget>(u"Tab1"_s)->setCurrentIndex(4);
    p.settle();
    p.get<QPushButton>(u"cmdDefinitionsDatei"_s)->click();
    p.settle();
    QCOMPARE(p.boxes.shown.size(), 1);
    QCOMPARE(p.boxes.last().text, u"Datei konnte nicht erstellt werden! \""_s + p.dir.path() +
                                      u"/out/Marvolingen.txt\""_s);
    QCOMPARE(p.boxes.last().title, u"Definitionsdatei"_s);
    QCOMPARE(p.boxes.last().icon, QMessageBox::Critical);
    QCOMPARE(p.get<QTabWidget>(u"Tab1"_s)->currentIndex(), 4);
    QVERIFY(!QApplication::overrideCursor());
}

// The German default mask leaves out box 8, and "Fronleichnam" is missing from the list. The
// yearly "24.12.*" appears as 24.12.2011, while the dated "03.10.2010" does not belong to 2011.
void TestMainWindow::dayListAndHeaderSorts() {
    Program p;
    p.writeIni(u"[Weitere Tage]\r\n24.12.*\aAbend\aNote\a\r\n03.10.2010\aAlt\aNote\a\r\n"_s);
    p.start();
    auto* list = p.get<QTreeWidget>(u"lvListe"_s);
    p.get<QTabWidget>(u"Tab1"_s)->setCurrentIndex(0);
    p.settle();
    QCOMPARE(QApplication::focusWidget(), list);
    QCOMPARE(list->topLevelItemCount(), 12); // eleven holidays and the yearly day
    QCOMPARE(list->topLevelItem(0)->text(0), u"01.01.2011"_s);
    // With whole-day display on by default, every holiday row shows the time "00:00 - 24:00".
    QCOMPARE(list->topLevelItem(0)->text(2), u"00:00 - 24:00"_s);
    QVERIFY(columnCells(list, 0).contains(u"24.12.2011"_s));
    QVERIFY(!columnCells(list, 1).contains(u"Alt"_s));
    QVERIFY(!columnCells(list, 1).contains(u"Fronleichnam"_s));

    // Emitting the header signal directly sorts as a click would: first by name, then back by date
    // from 01.01.2011 to 26.12.2011.
    list->header()->sectionClicked(1);
    QStringList names = columnCells(list, 1);
    QStringList sorted = names;
    sorted.sort();
    QCOMPARE(names, sorted);
    list->header()->sectionClicked(0);
    QCOMPARE(list->topLevelItem(0)->text(0), u"01.01.2011"_s);
    QCOMPARE(list->topLevelItem(11)->text(0), u"26.12.2011"_s);
    QCOMPARE(list->columnCount(), 4);

    // a year typed and left by switching straight to the list is checked before the build
    auto* jahr = p.get<QLineEdit>(u"txtJahr"_s);
    // With holidays as notes, the time column reads "Note". The year 2010 is typed but the field
    // is not left by focus; the switch to the list alone must check the year and build 2010, where
    // "Alt" on 03.10.2010 belongs.
    p.get<QCheckBox>(u"chkFeiertageAlsNotiz"_s)->click();
    p.get<QTabWidget>(u"Tab1"_s)->setCurrentIndex(2);
    p.settle();
    focus(jahr);
    jahr->setText(u"2010"_s);
    p.get<QTabWidget>(u"Tab1"_s)->setCurrentIndex(0);
    p.settle();
    QVERIFY(columnCells(list, 1).contains(u"Alt"_s));
    QCOMPARE(list->topLevelItem(0)->text(2), u"Note"_s);
}

// A holiday is orange even on a weekend: 1 January 2011 is a Saturday. A plain weekend day is red:
// 2 January is a Sunday. A weekday without a mark has no brush. Each calendar is limited to its
// own month.
void TestMainWindow::yearOverviewMarks() {
    Program p;
    p.writeIni(u"[Weitere Tage]\r\n24.12.*\aAbend\aNote\a\r\n15.03.2010\aAlt\aNote\a\r\n"_s);
    p.start();
    p.get<QTabWidget>(u"Tab1"_s)->setCurrentIndex(1);
    p.settle();
    const QColor red(255, 192, 192), orange(255, 128, 0);
    auto* jan = p.get<QCalendarWidget>(u"calKalender_0"_s);
    QCOMPARE(QApplication::focusWidget() == jan || jan->isAncestorOf(QApplication::focusWidget()),
             true);
    QCOMPARE(jan->minimumDate(), QDate(2011, 1, 1));
    QCOMPARE(jan->maximumDate(), QDate(2011, 1, 31));
    QCOMPARE(background(jan, QDate(2011, 1, 1)), orange); // holiday on a Saturday
    QCOMPARE(background(jan, QDate(2011, 1, 2)), red);
    QCOMPARE(background(jan, QDate(2011, 1, 3)), QColor());
    auto* jun = p.get<QCalendarWidget>(u"calKalender_5"_s);
    QCOMPARE(background(jun, QDate(2011, 6, 23)), QColor()); // Fronleichnam not selected
    auto* dec = p.get<QCalendarWidget>(u"calKalender_11"_s);
    QCOMPARE(background(dec, QDate(2011, 12, 24)), orange); // yearly further day
    QCOMPARE(background(dec, QDate(2011, 12, 25)), orange);
    QCOMPARE(background(p.get<QCalendarWidget>(u"calKalender_2"_s), QDate(2011, 3, 15)), QColor());

    // the calendars form a focus cycle: Tab in December goes back to January
    QWidget* decView = dec->findChild<QAbstractItemView*>();
    decView->setFocus(Qt::TabFocusReason);
    QTest::keyClick(decView, Qt::Key_Tab);
    QVERIFY(jan->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == jan);
}

// With Independence Day unchecked, Sunday 4 July 2010 is only a red weekend day and Monday 5 July
// is unmarked. Friday 24 December and Friday 31 December are orange, while Saturday 25 December is
// red.
void TestMainWindow::yearOverviewUsa() {
    Program p;
    p.writeIni(u"[Feiertage]\r\nJahr=2010\r\n[Einstellungen]\r\nLand=USA\r\n"_s);
    p.start();
    p.get<QCheckBox>(u"chkFeiertage_4"_s)->click(); // Independence Day off
    p.get<QTabWidget>(u"Tab1"_s)->setCurrentIndex(1);
    p.settle();
    const QColor red(255, 192, 192), orange(255, 128, 0);
    auto* jul = p.get<QCalendarWidget>(u"calKalender_6"_s);
    QCOMPARE(background(jul, QDate(2010, 7, 4)), red);
    QCOMPARE(background(jul, QDate(2010, 7, 5)), QColor());
    auto* dec = p.get<QCalendarWidget>(u"calKalender_11"_s);
    QCOMPARE(background(dec, QDate(2010, 12, 24)), orange);
    QCOMPARE(background(dec, QDate(2010, 12, 25)), red);
    QCOMPARE(background(dec, QDate(2010, 12, 31)), orange);
}

// The calendar keeps a selected day (today clamped into its month); a mark must show on
// it all the same, in a past and in a future year.
void TestMainWindow::yearOverviewShowsMarkOnSelectedDay_data() {
    QTest::addColumn<QString>("country");
    QTest::addColumn<int>("year");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QColor>("colour");
    const QColor red(255, 192, 192), orange(255, 128, 0);
    // 31 December 2010 is a Friday and 31 July 2010 a Saturday. In 2027, 1 January is a Friday and
    // 1 May a Saturday, and both still show orange as holidays.
    QTest::newRow("USA 2010, observed New Year") << "USA" << 2010 << QDate(2010, 12, 31) << orange;
    QTest::newRow("USA 2010, a Saturday") << "USA" << 2010 << QDate(2010, 7, 31) << red;
    QTest::newRow("Germany 2027, Neujahr") << "Deutschland" << 2027 << QDate(2027, 1, 1) << orange;
    QTest::newRow("Germany 2027, Tag der Arbeit")
        << "Deutschland" << 2027 << QDate(2027, 5, 1) << orange;
}

void TestMainWindow::yearOverviewShowsMarkOnSelectedDay() {
    QFETCH(QString, country);
    QFETCH(int, year);
    QFETCH(QDate, day);
    QFETCH(QColor, colour);
    Program p;
    p.writeIni(
        u"[Feiertage]\r\nJahr=%1\r\n[Einstellungen]\r\nLand=%2\r\n"_s.arg(year).arg(country));
    p.start();
    p.get<QTabWidget>(u"Tab1"_s)->setCurrentIndex(1);
    p.settle();
    // Calendars are numbered from zero by month, so December is calKalender_11.
    auto* cal = p.get<QCalendarWidget>(u"calKalender_%1"_s.arg(day.month() - 1));
    // as today would be clamped: the first day for a future year, the last for a past one
    cal->setSelectedDate(day);
    QCOMPARE(cal->selectedDate(), day);
    auto* view = cal->findChild<QAbstractItemView*>();
    QModelIndex cell;
    // The first enabled cell whose number equals the day is taken. The enabled flag skips the
    // neighbouring months' days, which the month limits turn off.
    for (int r = 0; r < view->model()->rowCount() && !cell.isValid(); ++r) {
        for (int c = 0; c < view->model()->columnCount(); ++c) {
            const QModelIndex i = view->model()->index(r, c);
            if ((i.flags() & Qt::ItemIsEnabled) && i.data().toInt() == day.day()) {
                cell = i;
                break;
            }
        }
    }
    QVERIFY(cell.isValid());
    const QRect rect = view->visualRect(cell);
    // The colour is read from the painted viewport, not from the text format, so the mark must
    // really show over the selection. The sample point lies 2 pixels inside the cell's top left
    // corner.
    const QImage image = view->viewport()->grab().toImage();
    QCOMPARE(image.pixelColor(rect.topLeft() + QPoint(2, 2)), colour);
}

// A year the window refuses is neither written by "Einstellungen speichern" nor used by
// "Datei erzeugen" (a stored one, after a restart).
void TestMainWindow::refusedYearNeitherStoredNorUsed() {
    Program p;
    p.start();
    auto* jahr = p.get<QLineEdit>(u"txtJahr"_s);
    focus(jahr);
    jahr->setText(u"1500"_s);
    p.get<QPushButton>(u"cmdSpeichern"_s)->click();
    p.settle();
    QVERIFY(!p.boxes.shown.isEmpty());
    QCOMPARE(p.boxes.last().text, u"Das Jahr darf nur zwischen 1583 und 8202 liegen."_s);
    QVERIFY(!QFile::exists(p.iniPath()));

    // A second, independent program stores 1500 along with an existing output folder. Creating the
    // definition file then must leave that folder without a file.
    Program q;
    QDir(q.dir.path()).mkdir(u"out"_s);
    q.writeIni(u"[Feiertage]\r\nJahr=1500\r\nDefinition speichern unter="_s + q.dir.path() +
               u"/out\r\n"_s);
    q.start();
    q.get<QTabWidget>(u"Tab1"_s)->setCurrentIndex(4);
    q.settle();
    q.get<QPushButton>(u"cmdDefinitionsDatei"_s)->click();
    q.settle();
    QVERIFY(!QFile::exists(q.dir.path() + u"/out/Marvolingen.txt"_s));
    // each refusal of the year (also when the field is left) and nothing else
    QVERIFY(!q.boxes.shown.isEmpty());
    for (const mv::MessageRequest& b : q.boxes.shown)
        QCOMPARE(b.text, u"Das Jahr darf nur zwischen 1583 und 8202 liegen."_s);
    // After the refusal the window returns to tab 2 and puts the focus on the year field.
    QCOMPARE(q.get<QTabWidget>(u"Tab1"_s)->currentIndex(), 2);
    QCOMPARE(QApplication::focusWidget(), q.get(u"txtJahr"_s));
}

// A text the settings file cannot hold is refused by the save, naming the field.
void TestMainWindow::saveRefusesUnstorableText_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // The message names the first character of the text that cannot be stored: "ó" exists in
    // Windows-1252 but "Ł" does not. The field is named by its caption in the current language.
    QTest::newRow("holiday place")
        << "Deutsch"
        << "txtDarstellungOrt"
        << "Łódź 東京"
        << "Das Zeichen \"Ł\" im Feld \"Feiertage Ort\" kann nicht gespeichert werden. Bitte "
           "ändern Sie den Text.";
    QTest::newRow("definition folder, English")
        << "English"
        << "txtPfad"
        << "/srv/東京"
        << "The character \"東\" in the field \"Save definition under\" cannot be stored. "
           "Please change the text.";
}

// The file before the start is kept to check afterwards that the refused save changed nothing,
// byte for byte.
void TestMainWindow::saveRefusesUnstorableText() {
    QFETCH(QString, language);
    QFETCH(QString, field);
    QFETCH(QString, text);
    Program p;
    p.writeIni(u"[Einstellungen]\r\nSprache="_s + language + u"\r\n"_s);
    const QString before = p.readIni();
    p.start();
    p.get<QLineEdit>(field)->setText(text);
    p.get<QPushButton>(u"cmdSpeichern"_s)->click();
    p.settle();
    QCOMPARE(p.boxes.shown.size(), 1);
    QTEST(p.boxes.last().text, "message");
    QCOMPARE(p.boxes.last().icon, QMessageBox::Warning);
    QCOMPARE(p.readIni(), before);
    // The focus goes to the field that holds the unstorable text.
    QCOMPARE(QApplication::focusWidget(), p.get(field));
}

// The add and remove buttons show a picture instead of a text. The tool tip and accessible name
// must follow the language.
void TestMainWindow::pictureButtonsExplainThemselves_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("add");    // tool tip, accessible name
    QTest::addColumn<QStringList>("remove"); // tool tip, accessible name
    QTest::newRow("Deutsch") << "Deutsch"
                             << QStringList{u"Tag hinzufügen oder die Änderungen am bearbeiteten "_s
                                            u"Tag übernehmen"_s,
                                            u"Tag hinzufügen"_s}
                             << QStringList{u"Markierten Tag entfernen"_s, u"Tag entfernen"_s};
    QTest::newRow("English") << "English"
                             << QStringList{u"Add the day, or apply the changes to the day being "_s
                                            u"edited"_s,
                                            u"Add day"_s}
                             << QStringList{u"Remove the selected day"_s, u"Remove day"_s};
}

void TestMainWindow::pictureButtonsExplainThemselves() {
    QFETCH(QString, language);
    QFETCH(QStringList, add);
    QFETCH(QStringList, remove);
    Program p;
    p.writeIni(u"[Einstellungen]\r\nSprache="_s + language + u"\r\n"_s);
    p.start();
    auto* hinzu = p.get<QPushButton>(u"cmdHinzu"_s);
    auto* loeschen = p.get<QPushButton>(u"cmdLöschen"_s);
    QCOMPARE((QStringList{hinzu->toolTip(), hinzu->accessibleName()}), add);
    QCOMPARE((QStringList{loeschen->toolTip(), loeschen->accessibleName()}), remove);
}

// At the window's own size a usual further day fits the list without a horizontal bar.
void TestMainWindow::furtherDaysFitWithoutScrollBar() {
    // The first row recurs every year. The loop adds 30 dated rows; arg pads the day to two
    // digits, so 3 becomes "03.01.2011".
    Program p;
    QString days = u"[Weitere Tage]\r\n24.12.*\aHeiligabend\a07:00 - 20:00\aKirche\r\n"_s;
    // enough rows for a vertical scroll bar, which must not push a horizontal one in
    for (int i = 1; i <= 30; ++i)
        days +=
            u"%1.01.2011\aNeujahrsempfang\a10:00 - 12:00\aRathaus\r\n"_s.arg(i, 2, 10, QChar(u'0'));
    p.writeIni(days);
    p.start();
    p.settle();
    auto* list = p.get<QTreeWidget>(u"lvWeitereTage"_s);
    QVERIFY(list->isVisible());
    // The vertical bar must appear, and even with it taking room the columns must not need a
    // horizontal one.
    QVERIFY(list->verticalScrollBar()->isVisible());
    QVERIFY(!list->horizontalScrollBar()->isVisible());
}

// QTEST_MAIN creates the application object and runs every private slot in declaration order. The
// moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"

/*
 * frmDef is the main window with five tabs: day list, year overview, settings, users and action.
 * The constructor builds all the widgets, connects the handlers and then calls Form_Load, which
 * fills the controls from the settings file. Form_Activate runs on first show and after each menu
 * dialog. It reapplies country and language and shows any warnings that were held back while
 * loading. Sprache relabels everything and refills messages_. land puts the country's holidays on
 * the twelve boxes. The day list, the year overview and the definition file are all built from
 * dayListInput, which reads the current controls.
 */
#include "gui/app/frmdef.h"

#include "core/calendar/dates.h"
#include "core/settings/definitionfile.h"
#include "core/settings/profilefile.h"
#include "core/settings/settings.h"
#include "core/ui/captions.h"
#include "gui/app/controls.h"
#include "gui/app/treerows.h"
#include "gui/app/waitcursor.h"
#include "gui/app/windowparts.h"
#include "gui/days/appearanceswitches.h"
#include "gui/days/furtherdayseditor.h"
#include "gui/ui/dialogframe.h"
#include "gui/ui/frmabout.h"
#include "gui/ui/frmeinstellungen.h"
#include "gui/ui/frmlanguage.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTextCharFormat>
#include <QTreeWidget>
#include <algorithm>
#include <utility>

namespace mv {

using namespace controls;

// Takes the environment by value and moves it in, so the window keeps its own copy of the clock,
// folder and time zone.
frmDef::frmDef(Environment env, MessageBoxFunction messageBox, QWidget* parent)
    : QMainWindow(parent), env_(std::move(env)), messageBox_(std::move(messageBox)) {
    // When no message box function is given, requests are shown as real message boxes; a caller
    // can pass its own to see the requests instead.
    if (!messageBox_)
        messageBox_ = [this](const MessageRequest& r) { return showMessageBox(this, r); };
    setObjectName(QStringLiteral("frmDef"));

    // All widgets exist before captions and handlers are attached, because both use the member
    // pointers. Form_Load comes last so the loaded settings land in finished controls.
    buildMenu();
    Tab1_ = named<QTabWidget>(QStringLiteral("Tab1"));
    // The order of addTab fixes the indices that Tab1_Click and the code switching to tab 2 rely
    // on: list, overview, settings, users, action. The texts stay empty until Sprache sets them.
    Tab1_->addTab(buildListTab(), QString());
    Tab1_->addTab(buildOverviewTab(), QString());
    Tab1_->addTab(buildSettingsTab(), QString());
    Tab1_->addTab(buildUsersTab(), QString());
    Tab1_->addTab(buildActionTab(), QString());
    setCentralWidget(Tab1_);
    applyDesignedCaptions();
    connectHandlers();
    connectDesktopHandlers();
    setTabOrders();

    Form_Load();
}

frmDef::~frmDef() = default;

void frmDef::connectHandlers() {
    connect(mnulanguage_, &QAction::triggered, this, &frmDef::mnulanguage_Click);
    connect(mnuEinstellungen_, &QAction::triggered, this, &frmDef::mnuEinstellungen_Click);
    connect(mnuEnde_, &QAction::triggered, this, &frmDef::mnuEnde_Click);
    connect(mnuICalendar_, &QAction::triggered, this, &frmDef::mnuICalendar_Click);
    connect(mnuÜber_, &QAction::triggered, this, &frmDef::mnuÜber_Click);

    // Queued: a field on the page being left reports its LostFocus first, so the new page
    // is built from the checked values (a year typed just before the click, for one).
    connect(Tab1_, &QTabWidget::currentChanged, this, [this] {
        QMetaObject::invokeMethod(
            this, [this] { Tab1_Click(); }, Qt::QueuedConnection);
    });

    connect(cmdSpeichern_, &QPushButton::clicked, this, &frmDef::cmdSpeichern_Click);
    connect(cmdBenutzerSpeichern_, &QPushButton::clicked, this,
            &frmDef::cmdBenutzerSpeichern_Click);
    connect(cmdDefinitionsDatei_, &QPushButton::clicked, this, &frmDef::cmdDefinitionsDatei_Click);
    // Each box's index is captured by value, so a click updates the matching row of the shown
    // holiday table.
    for (int i = 0; i < 12; ++i)
        connect(chkFeiertage_[i], &QCheckBox::clicked, this, [this, i] { chkFeiertage_Click(i); });

    // The editor is given callbacks instead of values, so it always reads the current year,
    // default, backend and time zone at the moment it asks.
    furtherDays_->setLinks({
        [this] { return QString::number(selectedYear_); },
        [this] { return appearance_->activeDefault(); },
        [this](const DayEntry& day) { return cmdLöschen_GroupWise(day); },
        [this] { return chosenBackend()->removeDayQuestion(); },
        [this] { return env_.timeZoneId; },
    });

    // reportList turns off a list's own sorting, so header clicks on these three lists all go
    // through headerClicked.
    for (QTreeWidget* list : {lvListe_, lstAddressBookEntries_, lvAdressen_})
        connect(list->header(), &QHeaderView::sectionClicked, this,
                [this, list](int column) { headerClicked(list, column); });

    connect(cmdListAdressen_, &QPushButton::clicked, this, &frmDef::cmdListAdressen_Click);
    connect(cmdAdresseWählen_, &QPushButton::clicked, this, &frmDef::cmdAdresseWählen_Click);
    connect(lstAddressBookEntries_, &QTreeWidget::itemDoubleClicked, this,
            [this] { cmdAdresseWählen_Click(); });
    connect(cmdAlleAdressen_, &QPushButton::clicked, this, &frmDef::cmdAlleAdressen_Click);
    connect(cmdAdresseEntfernen_, &QPushButton::clicked, this, &frmDef::cmdAdresseEntfernen_Click);
    connect(cmdEintragen_, &QPushButton::clicked, this, &frmDef::cmdEintragen_Click);
    connect(cmdVorschau_, &QPushButton::clicked, this, &frmDef::cmdVorschau_Click);
    connect(chkBereinigen_, &QCheckBox::clicked, this, &frmDef::chkBereinigen_Click);
    connect(cmddeleteall_, &QPushButton::clicked, this, &frmDef::cmddeleteall_Click);
    connect(cmdTAppErzeugen_, &QPushButton::clicked, this, &frmDef::cmdTAppErzeugen_Click);
    connect(cmdTAppLöschen_, &QPushButton::clicked, this, &frmDef::cmdTAppLöschen_Click);

    // The year is checked when its field loses focus, not on every keystroke.
    watchLostFocus(txtJahr_, [this] { txtJahr_LostFocus(); });
    connectGroupWise();
}

// The key press arrives at a child of the December calendar, hence the test on the parent.
// Returning true consumes the Tab so the default focus change does not also happen.
bool frmDef::eventFilter(QObject* watched, QEvent* event) {
    // The December calendar hands Tab on to January, closing the focus cycle.
    if (event->type() == QEvent::KeyPress && watched->parent() == calKalender_[11] &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Tab) {
        calKalender_[0]->setFocus(Qt::TabFocusReason);
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------- life cycle

void frmDef::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Only the first show activates here; later activations come from the menu handlers.
    if (!activated_)
        Form_Activate();
}

void frmDef::Form_Load() {
    // Today's year is only a start: loadStoredSettings replaces it with the stored one.
    selectedYear_ = env_.today().year();
    txtJahr_->setText(QString::number(selectedYear_));
    lblName_->hide();
    lblDatum_->hide();
    lblBezeichnung_->hide();
    // Default tables with names are in place before loading, and the loaded tables replace them.
    holidays_ = HolidayTables::withNames();
    loadStoredSettings();
}

void frmDef::Form_Activate() {
    if (!activated_) {
        {
            // The blocker keeps currentChanged from queueing a second Tab1_Click; the direct call
            // below gives the year field the focus at once.
            const QSignalBlocker once(Tab1_);
            Tab1_->setCurrentIndex(2);
        }
        Tab1_Click();
    }
    // Runs on every activation, so captions and boxes are reapplied after each menu dialog,
    // whether it was accepted or not.
    land(currentCountry_);
    Sprache(currentLanguage_);
    // The window opens with the defaults; saves are refused, so the file stays as it is.
    if (const QString why = std::exchange(settingsUnreadable_, {}); !why.isEmpty()) {
        const bool english = currentLanguage_ == Language::English;
        box(QMessageBox::Warning, msg(Msg::TitleSettings),
            (english
                 ? QStringLiteral("The settings file cannot be read. The window shows the "
                                  "defaults, and the file is not written over.\n")
                 : QStringLiteral("Die Einstellungsdatei kann nicht gelesen werden. Das Fenster "
                                  "zeigt die Voreinstellungen, die Datei wird nicht "
                                  "überschrieben.\n")) +
                why,
            QMessageBox::Ok);
    }
    if (!ruleErrors_.isEmpty()) {
        QStringList lines;
        // The errors are moved out as they are listed, so they are reported only once.
        for (const RuleFileError& e : std::exchange(ruleErrors_, {}))
            lines << e.text();
        const bool english = currentLanguage_ == Language::English;
        box(QMessageBox::Warning, QString::fromLatin1(kAppTitle),
            (english ? QStringLiteral("These lines of the holiday rules were left out:\n")
                     : QStringLiteral("Diese Zeilen der Feiertagsregeln wurden ausgelassen:\n")) +
                lines.join(u'\n'),
            QMessageBox::Ok);
    }
    // Warns once per window, and only when the file names a region that the loaded rules do not
    // know.
    if (!regionWarned_ && region_ && !region_->isEmpty() && knownRegion_.isEmpty()) {
        regionWarned_ = true;
        const bool english = currentLanguage_ == Language::English;
        box(QMessageBox::Information, QString::fromLatin1(kAppTitle),
            (english ? QStringLiteral("The settings file names the unknown region \"%1\". It is "
                                      "kept; the days are listed as without a region.")
                     : QStringLiteral("Die Einstellungsdatei nennt die unbekannte Region \"%1\". "
                                      "Sie bleibt erhalten; die Tage werden wie ohne Region "
                                      "aufgeführt."))
                .arg(*region_),
            QMessageBox::Ok);
    }
    if (!activated_) {
        // Taken after the controls show the file's values, so later comparisons start from what
        // the file holds.
        activated_ = true;
        // What the settings file holds, as the controls show it.
        markSettingsSaved();
        markUsersSaved();
    }
}

void frmDef::Form_Unload() {
    // Nothing is saved.
    releaseGroupWise();
}

void frmDef::loadStoredSettings() {
    const ProfileFile file(env_.settingsPath());
    // The reason is kept and shown in Form_Activate; loading still goes on, so the window opens.
    if (const Result<void> readable = file.checkReadable(); !readable)
        settingsUnreadable_ = readable.error();
    Settings s = mv::LoadSettings(file, env_.today(), env_.systemCountryCode);

    postOfficeAddress_ = s.postOfficeAddress;
    postOfficePort_ = s.postOfficePort;
    setWindowTitle(QStringLiteral("Feiertage festlegen (") + s.yearText + QStringLiteral(")"));
    selectedYear_ = s.selectedYear;
    txtPfad_->setText(s.definitionPath);
    // The cleanup box is read straight from the file: only the text "1" checks it, and a missing
    // key counts as "0".
    chkBereinigen_->setChecked(file.readKey(QStringLiteral("Aktion"), QStringLiteral("Bereinigen"),
                                            QStringLiteral("0"), 2) == u"1");
    appearance_->load(s);

    currentLanguage_ = s.language;
    currentCountry_ = s.country;
    txtJahr_->setText(QString::number(selectedYear_));

    furtherDays_->setDays(s.furtherDays);
    holidays_ = s.holidays;
    region_ = s.region;
    regionDays_ = s.regionDays;
    // Empty when the stored region is not in the rules, and then every region check below is
    // skipped.
    knownRegion_ = s.knownRegion();
    rules_ = s.rules;
    ruleErrors_ = s.ruleErrors;
    // The country switch puts only the German and the US table on the boxes. A stored
    // selection of another country stands on them from the start, so that a save writes
    // it back instead of an empty mask.
    if (!holidays_.shownTable(currentCountry_)) {
        const HolidayBoxes boxes = boxesFor(holidays_, currentCountry_, currentCountry_);
        for (int i = 0; i < 12; ++i)
            chkFeiertage_[i]->setChecked(boxes[size_t(i)]);
    }
    // The stored users fill the address list, then the server choice and the region day boxes are
    // shown.
    setAddressRows(lvAdressen_, s.users);
    showServerSelection();
    showRegionDays();
}

// Every message box of the window passes through messageBox_, and the button it reports is
// returned.
int frmDef::box(QMessageBox::Icon icon, const QString& title, const QString& text,
                QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton) {
    return messageBox_(MessageRequest{text, title, icon, buttons, defaultButton});
}

// ---------------------------------------------------------------- menu

void frmDef::mnulanguage_Click() {
    // The dialog opens on the current language and country; without rules it lists no regions.
    frmlanguage dialog(this, messages_, currentLanguage_, currentCountry_);
    dialog.setMessageBox(messageBox_);
    dialog.setRegions(rules_ ? rules_->regions() : QList<HolidayRegion>(),
                      region_.value_or(QString()));
    frameDialog(dialog);
    if (dialog.exec() == QDialog::Accepted) {
        Sprache(*dialog.chosenLanguage());
        // Applied only when the region actually changed, because applyRegion throws away the
        // chosen region days and resets the boxes to the statutory ones. It runs before land, so
        // land already sees the new region.
        if (*dialog.chosenRegion() != region_.value_or(QString()))
            applyRegion(*dialog.chosenRegion(), *dialog.chosenCountry());
        land(*dialog.chosenCountry());
    }
    Form_Activate();
}

void frmDef::mnuEinstellungen_Click() {
    ProfileFile file(env_.settingsPath());
    frmEinstellungen dialog(this, file, postOfficeAddress_, postOfficePort_, messages_,
                            currentLanguage_);
    dialog.setMessageBox(messageBox_);
    frameDialog(dialog);
    // After an accepted dialog, the server selection is read again from the stored settings.
    if (dialog.exec() == QDialog::Accepted)
        showStoredServerSelection();
    Form_Activate();
}

void frmDef::mnuÜber_Click() {
    frmAbout dialog(this);
    dialog.setMessageBox(messageBox_);
    frameDialog(dialog);
    // An accepted About dialog also rereads the stored server selection.
    if (dialog.exec() == QDialog::Accepted)
        showStoredServerSelection();
    Form_Activate();
}

void frmDef::mnuEnde_Click() {
    // Ends at once, nothing saved: but never loses work or a run without asking.
    if (!mayClose())
        return;
    // Reached only when mayClose agreed; nothing is saved on the way out.
    endProgram(0);
}

void frmDef::endProgram(int code) {
    // A hook set on the window ends the program in its own way; without one, the Qt event loop
    // exits with the code.
    if (exitProgram_)
        exitProgram_(code);
    else
        QCoreApplication::exit(code);
}

// ---------------------------------------------------------------- language and country

void frmDef::Sprache(Language sprach) {
    currentLanguage_ = sprach;
    const bool english = sprach == Language::English;

    // A caption whose object name finds no child gets a null object, which setCaption ignores.
    for (const Caption& c : mainWindowCaptions()) {
        setCaption(findChild<QObject*>(c.objectName), english ? c.english : c.german);
    }
    setWindowTitle(windowCaption(sprach));

    const QStringList& tabs = tabCaptions().in(sprach);
    // value gives an empty text for a tab beyond the caption list.
    for (int i = 0; i < Tab1_->count(); ++i)
        Tab1_->setTabText(i, tabs.value(i));
    lvListe_->setHeaderLabels(dayColumnCaptions().in(sprach));
    furtherDays_->setColumnCaptions(dayColumnCaptions().in(sprach));
    furtherDays_->setLanguage(sprach);
    lvAdressen_->setHeaderLabels(addressColumnCaptions().in(sprach));
    lstAddressBookEntries_->setHeaderLabels(addressColumnCaptions().in(sprach));
    lvVerarbeitung_->setHeaderLabels(processingColumnCaptions().in(sprach));
    for (QCalendarWidget* cal : calKalender_) {
        cal->setLocale(calendarLocale(sprach)); // month and weekday names
        cal->setFirstDayOfWeek(Qt::Sunday);     // the locale change resets it
    }

    // Refilled on each language change, so messages shown afterwards come in the new language.
    messages_.fill(sprach);
    applyOwnCaptions(sprach);
    applyServerWords();
}

void frmDef::land(const Country& sland) {
    currentCountry_ = sland;
    // Only the tables the country switch shows get their names and flags put on the boxes; a box
    // with an empty name is hidden.
    if (const HolidayTable* table = holidays_.shownTable(sland)) {
        const HolidayBoxes boxes = boxesFor(holidays_, sland, sland);
        for (int i = 0; i < 12; ++i) {
            const HolidayRow& row = (*table)[i];
            QCheckBox* box = chkFeiertage_[i];
            box->setText(row.name);
            box->setChecked(boxes[size_t(i)]);
            box->setVisible(!row.name.isEmpty());
        }
    }
    // A region shows only the boxes its law knows (none for Austria and Switzerland).
    if (!knownRegion_.isEmpty()) {
        const std::array<bool, 12> offered = rules_->boxesOffered(knownRegion_);
        for (int i = 0; i < 12; ++i) {
            if (!offered[size_t(i)])
                chkFeiertage_[i]->setVisible(false);
        }
    }
    // Refreshes the visible tab, so a shown day list or overview follows the new boxes.
    Tab1_Click();
}

void frmDef::applyRegion(const QString& code, const Country& country) {
    region_ = code;
    // Clearing the region day choice makes showRegionDays check the new region's statutory days.
    regionDays_.reset();
    // An unknown code is still stored in region_ so a save keeps it, but knownRegion_ stays empty.
    knownRegion_ = rules_ && rules_->hasRegion(code) ? code : QString();
    // A new region starts from its statutory boxes.
    if (!knownRegion_.isEmpty()) {
        const std::array<bool, 12> boxes = rules_->boxesStatutory(knownRegion_);
        // The flags are written into the chosen country's table as "1" or "0"; land then puts them
        // on the boxes.
        if (HolidayTable* table = holidays_.forCountry(country)) {
            for (size_t i = 0; i < 12; ++i)
                (*table)[i].flag = boxes[i] ? QStringLiteral("1") : QStringLiteral("0");
        }
    }
    showRegionDays();
}

void frmDef::showRegionDays() {
    // Deleting the old boxes also removes them from the grid before the new region's boxes are
    // added.
    qDeleteAll(chkRegionstage_);
    chkRegionstage_.clear();
    if (!rules_)
        return;
    const QList<OfferedDay> days = rules_->offeredDays(knownRegion_);
    // Two columns under the twelve boxes, filled down like them.
    const int rows = std::min(int(days.size() + 1) / 2, kRegionDayRows - 6);
    for (int i = 0; i < days.size() && i < 2 * rows; ++i) {
        const OfferedDay& day = days[i];
        auto* box = new QCheckBox(day.designation, feiertageGrid_->parentWidget());
        box->setObjectName(QStringLiteral("chkRegionstag_") + day.id);
        // With no stored choice, the statutory days are the ones checked.
        box->setChecked(regionDays_ ? regionDays_->contains(day.id) : day.statutory);
        connect(box, &QCheckBox::clicked, this,
                [this, id = day.id](bool on) { chkRegionstag_Click(id, on); });
        feiertageGrid_->addWidget(box, 6 + i % rows, i / rows);
        chkRegionstage_.append(box);
    }
}

void frmDef::chkRegionstag_Click(const QString& id, bool on) {
    // The first click fixes the choice shown; ids of other regions in the file stay.
    if (!regionDays_) {
        QStringList chosen;
        for (QCheckBox* box : chkRegionstage_) {
            if (box->isChecked())
                chosen << box->objectName().mid(int(qstrlen("chkRegionstag_")));
        }
        regionDays_ = chosen;
    }
    // The snapshot already holds the clicked box's new state, so removing before appending keeps
    // each id at most once.
    regionDays_->removeAll(id);
    if (on)
        regionDays_->append(id);
}

void frmDef::chkFeiertage_Click(int index) {
    // Only a shown table records the click. For other countries the boxes are read directly when
    // saving and when building the day list.
    if (HolidayTable* table = holidays_.shownTable(currentCountry_))
        (*table)[index].flag =
            chkFeiertage_[index]->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

// ---------------------------------------------------------------- tabs, day list, overview

void frmDef::Tab1_Click() {
    // The cases follow the order in which the tabs were added; each new page either rebuilds its
    // contents or sets its first focus.
    switch (Tab1_->currentIndex()) {
    case 0:
        showDayList();
        lvListe_->setFocus();
        break;
    case 1:
        showYearOverview();
        break;
    case 2:
        txtJahr_->setFocus();
        break;
    case 3:
        cmdListAdressen_->setFocus();
        break;
    case 4:
        cmdEintragen_->setFocus();
        break;
    default:
        break;
    }
}

DayListInput frmDef::dayListInput() const {
    DayListInput in;
    in.country = currentCountry_;
    in.year = selectedYear_;
    // The year in use stands in for "*", never a refused text left in the year field.
    in.yearText = QString::number(selectedYear_);
    // The selection comes from the boxes as checked, not from the table flags.
    for (int i = 0; i < 12; ++i)
        in.selected[i] = chkFeiertage_[i]->isChecked();
    appearance_->fillDayListInput(in);
    in.furtherDays = furtherDays_->days();
    in.region = knownRegion_;
    // An empty optional means the region's statutory days, as in showRegionDays.
    in.regionDays = regionDays_;
    in.rules = rules_;
    return in;
}

void frmDef::showDayList() {
    setDayRows(lvListe_, BuildDayList(dayListInput()));
    // The first row is selected and scrolled into view; an empty list gets no selection.
    if (QTreeWidgetItem* first = lvListe_->topLevelItem(0)) {
        lvListe_->setCurrentItem(first);
        lvListe_->scrollToItem(first);
    }
}

void frmDef::showYearOverview() {
    calKalender_[0]->setFocus();
    const YearMarks marks = BuildYearMarks(dayListInput());
    QTextCharFormat weekend;
    // A mark of 1 gets the light red format and 2 the orange one; any other mark leaves the day
    // plain.
    weekend.setBackground(QColor(255, 192, 192));
    QTextCharFormat listed;
    listed.setBackground(QColor(255, 128, 0));
    for (int m = 0; m < 12; ++m) {
        QCalendarWidget* cal = calKalender_[m];
        const QDate first(selectedYear_, m + 1, 1);
        if (!first.isValid())
            continue; // a year the calendar cannot show leaves the overview as it was
        // A null date clears every earlier format, so marks from a previous year or selection do
        // not remain.
        cal->setDateTextFormat(QDate(), QTextCharFormat());
        // Limits each calendar to its own month of the selected year, so it cannot page away.
        cal->setDateRange(first, first.addDays(first.daysInMonth() - 1));
        cal->setCurrentPage(first.year(), first.month());
        const QList<int>& days = marks[m];
        // Marks beyond the month's length are ignored.
        for (int d = 0; d < days.size() && d < first.daysInMonth(); ++d) {
            if (days[d] == 1)
                cal->setDateTextFormat(first.addDays(d), weekend);
            else if (days[d] == 2)
                cal->setDateTextFormat(first.addDays(d), listed);
        }
    }
    showDayToolTips();
}

void frmDef::headerClicked(QTreeWidget* list, int column) {
    // The day list's date column is sorted by its own routine, which needs the selected year.
    // Every other column and list uses a plain ascending sort with the indicator kept hidden.
    if (column == 0 && list == lvListe_) {
        WaitCursor wait;
        sortDayRowsByDate(list, QString::number(selectedYear_));
        return;
    }
    list->sortItems(column, Qt::AscendingOrder);
    list->header()->setSortIndicatorShown(false);
}

// ---------------------------------------------------------------- settings

void frmDef::txtJahr_LostFocus() {
    const auto year = parseYear(txtJahr_->text());
    // A refused year leaves selectedYear_ at its previous value.
    if (!year) {
        refuseYear();
        return;
    }
    selectedYear_ = *year;
    // The field shows the year as it is used (" 2012" becomes "2012").
    txtJahr_->setText(QString::number(*year));
    // The title follows the year as soon as it is accepted.
    setWindowTitle(windowCaptionWithYear(currentLanguage_, QString::number(*year)));
}

void frmDef::refuseYear() {
    box(QMessageBox::Warning, msg(Msg::TitleSettings), msg(Msg::YearRange));
    txtJahr_->setFocus();
}

void frmDef::refuseYearOnItsTab() {
    // On the settings tab the refusal comes at once. Otherwise the tab is switched first, so the
    // message appears where the year can be mended.
    if (Tab1_->currentIndex() == 2) {
        refuseYear();
        return;
    }
    Tab1_->setCurrentIndex(2);
    // after the tab's own handler, which gives the focus to the year
    QMetaObject::invokeMethod(
        this, [this] { refuseYear(); }, Qt::QueuedConnection);
}

std::optional<int> frmDef::checkedYear() {
    const auto year = parseYear(txtJahr_->text());
    // Callers get the same empty result, and the refusal has already been shown.
    if (!year)
        refuseYearOnItsTab();
    return year;
}

void frmDef::cmdSpeichern_Click() {
    saveSettings();
}

bool frmDef::saveSettings() {
    // A refused year is not stored.
    const auto year = checkedYear();
    if (!year)
        return false;
    SettingsToSave s;
    s.yearText = QString::number(*year);
    // Twelve characters in box order: boxes 1 and 3 checked give "101000000000".
    for (QCheckBox* box : chkFeiertage_)
        s.mask += box->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
    s.definitionPath = txtPfad_->text();
    appearance_->save(s);
    s.language = currentLanguage_;
    s.country = currentCountry_;
    s.furtherDays = furtherDays_->days();
    // The region is saved as stored even when the rules do not know it.
    s.region = region_;
    s.regionDays = regionDays_;

    ProfileFile file(env_.settingsPath());
    const SaveResult r = SaveSettings(file, s);
    if (r.ok()) {
        markSettingsSaved();
        return true;
    }
    const SaveFailure& f = r.failure();
    // A character that cannot be stored gets its own warning and focus, not the generic failure
    // box.
    if (refuseUnstorable(f))
        return false;
    // The "to" time of the default appointment has its own title; every other key uses the
    // settings title.
    const QString title = f.key == QLatin1String("Standardtermin Zeit Bis")
                              ? QStringLiteral("Zeit")
                              : msg(Msg::TitleSettings);
    box(QMessageBox::Critical, title, saveFailureText(msg(Msg::SaveFailed), f));
    return false;
}

bool frmDef::refuseUnstorable(const SaveFailure& f) {
    if (!f.unstorable)
        return false;
    box(QMessageBox::Warning, msg(Msg::TitleSettings),
        msg(Msg::Unstorable).arg(f.unstorable->field, f.unstorable->character));
    // The field to mend.
    static const QHash<QString, QString> fieldOf{
        {QStringLiteral("Jahr"), QStringLiteral("txtJahr")},
        {QStringLiteral("Definition speichern unter"), QStringLiteral("txtPfad")},
        {QStringLiteral("Standardtermin Zeit Von"), QStringLiteral("txtStandartVon")},
        {QStringLiteral("Standardtermin Zeit Bis"), QStringLiteral("txtStandartBis")},
        {QStringLiteral("Standardtermin Ort"), QStringLiteral("txtStandartOrt")},
        {QStringLiteral("Darstellung Von"), QStringLiteral("txtDarstellungVon")},
        {QStringLiteral("Darstellung Bis"), QStringLiteral("txtDarstellungBis")},
        {QStringLiteral("Darstellung Ort"), QStringLiteral("txtDarstellungOrt")},
        {QStringLiteral("Weitere Tage"), QStringLiteral("lvWeitereTage")},
        {QStringLiteral("User"), QStringLiteral("lvAdressen")},
    };
    // For a list, the failing row is selected before the list gets focus; a disabled field is not
    // focused.
    auto* w = findChild<QWidget*>(fieldOf.value(f.key));
    if (auto* list = qobject_cast<QTreeWidget*>(w); list && f.row >= 0)
        list->setCurrentItem(list->topLevelItem(f.row));
    if (w && w->isEnabled())
        w->setFocus();
    return true;
}

void frmDef::cmdBenutzerSpeichern_Click() {
    saveUserList();
}

bool frmDef::saveUserList() {
    // With the calendar server chosen, the list is saved by the server path and not written to the
    // settings file.
    if (calDavChosen()) {
        if (!cmdBenutzerSpeichern_CalDav())
            return false;
        markUsersSaved();
        return true;
    }
    ProfileFile file(env_.settingsPath());
    const SaveResult r = SaveUsers(file, selectedAddresses(), currentLanguage_);
    if (r.ok()) {
        markUsersSaved();
        return true;
    }
    // An unstorable character is handled the same way as in saveSettings.
    if (refuseUnstorable(r.failure()))
        return false;
    // The section is replaced in one write; its failure is the list's own.
    const QString title = r.failure().key == QLatin1String("User") ? QStringLiteral("Benutzerliste")
                                                                   : msg(Msg::TitleSettings);
    box(QMessageBox::Critical, title, saveFailureText(msg(Msg::SaveFailed), r.failure()));
    return false;
}

void frmDef::cmdDefinitionsDatei_Click() {
    // A year the window refuses (one stored out of range, for one) writes no file.
    if (!isYearInRange(selectedYear_)) {
        refuseYearOnItsTab();
        return;
    }
    // The wait cursor covers building and writing. It is released before any failure box, so the
    // cursor does not spin behind it.
    WaitCursor wait;
    const DayList rows = mv::BuildDayList(dayListInput());
    // The full path is worked out only for the messages; the write itself is given the field's
    // text.
    const QString path = definitionFilePath(txtPfad_->text());
    const QString title = QStringLiteral("Definitionsdatei");
    const auto written = writeDefinitionFile(txtPfad_->text(), rows);
    if (written) {
        // After a successful write, the day list shows exactly the rows that were written.
        setDayRows(lvListe_, rows);
        box(QMessageBox::Information, title,
            msg(Msg::FileCreated) + QLatin1Char('"') + path + QLatin1Char('"'));
        return;
    }
    wait.release();
    switch (written.failure()) {
    case DefinitionFileFailure::FolderMissing:
        box(QMessageBox::Critical, title, msg(Msg::FileNotCreated));
        // A missing folder sends the user to the settings tab, and the focus then goes to the path
        // field.
        Tab1_->setCurrentIndex(2);
        // after the tab's own handler, which gives the focus to the year
        QMetaObject::invokeMethod(
            this, [this] { txtPfad_->setFocus(); }, Qt::QueuedConnection);
        break;
    case DefinitionFileFailure::WriteFailed:
        // Any other write failure names the file but stays on the current tab.
        box(QMessageBox::Critical, title,
            msg(Msg::FileNotCreated) + QStringLiteral(" \"") + path + QLatin1Char('"'));
        break;
    }
}

} // namespace mv

// The hand-built layout of the main window: menu, tabs, frames and controls.
#include "core/ui/captions.h"
#include "gui/app/controls.h"
#include "gui/app/frmdef.h"
#include "gui/calendar/monthcalendar.h"
#include "gui/days/appearanceswitches.h"
#include "gui/days/furtherdayseditor.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace mv {

using namespace controls;

// Builds the file menu and the help menu with empty texts. Each entry gets an object name here
// because applyDesignedCaptions later finds the entries by name to set their captions. The order
// of the addAction calls is the order of the entries in the menu.
void frmDef::buildMenu() {
    mnuDatei_ = menuBar()->addMenu(QString());
    mnuDatei_->setObjectName(QStringLiteral("mnuDatei"));
    mnulanguage_ = mnuDatei_->addAction(QString());
    mnulanguage_->setObjectName(QStringLiteral("mnulanguage"));
    mnuEinstellungen_ = mnuDatei_->addAction(QString());
    mnuEinstellungen_->setObjectName(QStringLiteral("mnuEinstellungen"));
    mnuICalendar_ = mnuDatei_->addAction(QString());
    mnuICalendar_->setObjectName(QStringLiteral("mnuICalendar"));
    QAction* separator = mnuDatei_->addSeparator();
    separator->setObjectName(QStringLiteral("mnutrennstrich"));
    mnuEnde_ = mnuDatei_->addAction(QString());
    mnuEnde_->setObjectName(QStringLiteral("mnuEnde"));
    mnuHilfe_ = menuBar()->addMenu(QString());
    mnuHilfe_->setObjectName(QStringLiteral("mnuHilfe"));
    mnuÜber_ = mnuHilfe_->addAction(QString());
    mnuÜber_->setObjectName(QStringLiteral("mnuÜber"));
}

// The list tab is a single frame holding lvListe_, with German day captions as column headers and
// fixed widths for the first three columns.
QWidget* frmDef::buildListTab() {
    auto* page = new QWidget;
    auto* box = frame(QStringLiteral("frmListederTage"));
    lvListe_ = reportList(QStringLiteral("lvListe"), dayColumnCaptions().german);
    lvListe_->setColumnWidth(0, 90);
    lvListe_->setColumnWidth(1, 260);
    lvListe_->setColumnWidth(2, 120);
    auto* inner = new QVBoxLayout(box);
    inner->addWidget(lvListe_);
    auto* outer = new QVBoxLayout(page);
    outer->addWidget(box);
    return page;
}

// Builds twelve month calendars in a grid of three rows and four columns: row m/4, column m%4, so
// m=5 lands in row 1, column 1. Each calendar starts its week on Sunday, has no week-number column
// and shows single-letter day names in the German locale.
QWidget* frmDef::buildOverviewTab() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    for (int m = 0; m < 12; ++m) {
        auto* cal = named<MonthCalendar>(QStringLiteral("calKalender_%1").arg(m));
        cal->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        cal->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
        cal->setLocale(calendarLocale(Language::German));
        cal->setFirstDayOfWeek(Qt::Sunday);
        // Only the table view inside the last calendar (m == 11) gets the window as its event
        // filter, so the window's eventFilter sees that view's events.
        if (m == 11) {
            if (auto* view = cal->findChild<QTableView*>())
                view->installEventFilter(this);
        }
        // calKalender_[m] holds the calendar shown at grid position m, so the array and the grid
        // share one index.
        calKalender_[m] = cal;
        grid->addWidget(cal, m / 4, m % 4);
    }
    return page;
}

QWidget* frmDef::buildSettingsTab() {
    auto* page = new QWidget;

    // Daten
    auto* daten = frame(QStringLiteral("frmDaten"));
    // The year field is as wide as six zeros in its font plus 16 pixels.
    txtJahr_ = field(QStringLiteral("txtJahr"));
    txtJahr_->setFixedWidth(txtJahr_->fontMetrics().horizontalAdvance(QStringLiteral("000000")) +
                            16);
    txtPfad_ = field(QStringLiteral("txtPfad"));
    cmdSpeichern_ = named<QPushButton>(QStringLiteral("cmdSpeichern"));
    {
        // The year label and field share row 0. The path label, the path field and the save button
        // each span both columns in rows 1 to 3. Only column 1 stretches, so the year field stays
        // at its fixed width, aligned left.
        auto* g = new QGridLayout(daten);
        g->addWidget(label(QStringLiteral("lblJahr")), 0, 0);
        g->addWidget(txtJahr_, 0, 1, Qt::AlignLeft);
        g->addWidget(label(QStringLiteral("lblDefinitionSpeichern")), 1, 0, 1, 2);
        g->addWidget(txtPfad_, 2, 0, 1, 2);
        g->addWidget(cmdSpeichern_, 3, 0, 1, 2);
        g->setColumnStretch(1, 1);
    }

    // Feiertage
    auto* feiertage = frame(QStringLiteral("frmFeiertage"));
    {
        auto* g = new QGridLayout(feiertage);
        // Twelve holiday check boxes fill two columns of six: row i%6, column i/6. For example,
        // i=7 goes to row 1, column 1.
        for (int i = 0; i < 12; ++i) {
            chkFeiertage_[i] = named<QCheckBox>(QStringLiteral("chkFeiertage_%1").arg(i));
            g->addWidget(chkFeiertage_[i], i % 6, i / 6);
        }
        // Rows from 6 on take the region's days beyond the twelve (showRegionDays).
        feiertageGrid_ = g;
        // The grid is kept in feiertageGrid_ so more rows can be added later. The row stretch goes
        // to row kRegionDayRows, so spare height collects there and not between the check boxes.
        g->setRowStretch(kRegionDayRows, 1);
    }

    // the appearance switches drive the editor's appointment fields
    furtherDays_ = new FurtherDaysEditor(WindowMessages(messageBox_, messages_));
    appearance_ = new AppearanceSwitches(WindowMessages(messageBox_, messages_),
                                         furtherDays_->appointmentFields());
    // cmdLöschen_ is the editor's own remove button, not a new one.
    cmdLöschen_ = furtherDays_->removeCommand();

    // trusted application
    auto* tapp = frame(QStringLiteral("frmVerbürgteAnwendung"));
    cmdTAppErzeugen_ = named<QPushButton>(QStringLiteral("cmdTAppErzeugen"));
    cmdTAppLöschen_ = named<QPushButton>(QStringLiteral("cmdTAppLöschen"));
    txtDomainPfad_ = field(QStringLiteral("txtDomainPfad"));
    cmdDomainPfadWählen_ = named<QPushButton>(QStringLiteral("cmdDomainPfadWählen"));
    cmdDomainPfadWählen_->setText(QStringLiteral("..."));
    // The chooser button is just wide enough for "..." plus 24 pixels.
    cmdDomainPfadWählen_->setFixedWidth(
        cmdDomainPfadWählen_->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 24);
    {
        // The path field and its chooser button share one row across three columns; the create and
        // delete buttons sit side by side below them.
        auto* g = new QGridLayout(tapp);
        g->addWidget(label(QStringLiteral("lblPfadZurDatenbank")), 0, 0, 1, 3);
        auto* path = new QHBoxLayout;
        path->addWidget(txtDomainPfad_);
        path->addWidget(cmdDomainPfadWählen_);
        g->addLayout(path, 1, 0, 1, 3);
        g->addWidget(cmdTAppErzeugen_, 2, 0);
        g->addWidget(cmdTAppLöschen_, 2, 1);
    }

    // The page has three columns: the stacked frames, the appearance switches and the editor. Only
    // column 2 stretches, so extra width goes to the editor. The addStretch calls keep the left
    // and middle columns packed at the top.
    auto* grid = new QGridLayout(page);
    auto* left = new QVBoxLayout;
    left->addWidget(daten);
    left->addWidget(feiertage);
    left->addWidget(tapp);
    left->addStretch();
    auto* middle = new QVBoxLayout;
    middle->addWidget(appearance_);
    middle->addStretch();
    grid->addLayout(left, 0, 0);
    grid->addLayout(middle, 0, 1);
    grid->addWidget(furtherDays_, 0, 2);
    grid->setColumnStretch(2, 1);
    return page;
}

// The users tab puts the address book list on the left, the chosen addresses on the right and the
// move buttons between them. The login information frame runs along the bottom.
QWidget* frmDef::buildUsersTab() {
    auto* page = new QWidget;
    cmdListAdressen_ = named<QPushButton>(QStringLiteral("cmdListAdressen"));
    lstAddressBookEntries_ =
        reportList(QStringLiteral("lstAddressBookEntries"), addressColumnCaptions().german);
    // Both address lists allow extended selection, so several rows can be moved at once.
    lstAddressBookEntries_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    cmdAdresseWählen_ = named<QPushButton>(QStringLiteral("cmdAdresseWählen"));
    cmdAdresseEntfernen_ = named<QPushButton>(QStringLiteral("cmdAdresseEntfernen"));
    cmdAlleAdressen_ = named<QPushButton>(QStringLiteral("cmdAlleAdressen"));
    lvAdressen_ = reportList(QStringLiteral("lvAdressen"), addressColumnCaptions().german);
    lvAdressen_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    cmdBenutzerSpeichern_ = named<QPushButton>(QStringLiteral("cmdBenutzerSpeichern"));

    auto* anmelde = frame(QStringLiteral("frmAnmeldeInfo"));
    lblGWVersion_ = label(QStringLiteral("lblGWVersion"));
    lblPathToHost_ = label(QStringLiteral("lblPathToHost"));
    lblTCPIPAddress_ = label(QStringLiteral("lblTCPIPAddress"));
    lblTCPIPPort_ = label(QStringLiteral("lblTCPIPPort"));
    {
        // Each caption label in column 0 is paired with its value label in column 1, and column 1
        // takes the extra width.
        auto* g = new QGridLayout(anmelde);
        g->addWidget(label(QStringLiteral("Label1")), 0, 0);
        g->addWidget(lblGWVersion_, 0, 1);
        g->addWidget(label(QStringLiteral("lblPfadZumHost")), 1, 0);
        g->addWidget(lblPathToHost_, 1, 1);
        g->addWidget(label(QStringLiteral("lblTCPIP")), 2, 0);
        g->addWidget(lblTCPIPAddress_, 2, 1);
        g->addWidget(label(QStringLiteral("lblPort")), 3, 0);
        g->addWidget(lblTCPIPPort_, 3, 1);
        g->setColumnStretch(1, 1);
    }

    auto* left = new QVBoxLayout;
    left->addWidget(cmdListAdressen_, 0, Qt::AlignLeft);
    left->addWidget(label(QStringLiteral("lblSystemAdressbuchEinträge")));
    left->addWidget(lstAddressBookEntries_);
    auto* middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(cmdAdresseWählen_);
    middle->addWidget(cmdAdresseEntfernen_);
    middle->addWidget(cmdAlleAdressen_);
    middle->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(label(QStringLiteral("lblGewählteAdressen")));
    right->addWidget(lvAdressen_);
    right->addWidget(cmdBenutzerSpeichern_, 0, Qt::AlignRight);
    // Keeps the two lists level: the left column has the read button above its label.
    right->insertSpacing(0, cmdListAdressen_->sizeHint().height());

    // The two lists get stretch 1 each, so they share the width equally while the button column
    // keeps its size. Only the top row stretches vertically, so the login frame keeps its natural
    // height.
    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(middle);
    top->addLayout(right, 1);
    auto* outer = new QVBoxLayout(page);
    outer->addLayout(top, 1);
    outer->addWidget(anmelde);
    return page;
}

// The action tab has the entry controls, the definition-file frame and the delete frame stacked on
// the left, and the processing list filling the right.
QWidget* frmDef::buildActionTab() {
    auto* page = new QWidget;

    auto* eintragen = frame(QStringLiteral("frmeintragen"));
    cmdEintragen_ = named<QPushButton>(QStringLiteral("cmdEintragen"));
    cmdVorschau_ = named<QPushButton>(QStringLiteral("cmdVorschau"));
    chkBereinigen_ = named<QCheckBox>(QStringLiteral("chkBereinigen"));
    lblName_ = label(QStringLiteral("lblName"));
    lblDatum_ = label(QStringLiteral("lblDatum"));
    lblBezeichnung_ = label(QStringLiteral("lblBezeichnung"));
    lblBezeichnung_->setWordWrap(true);
    prgVerarbeitung_ = named<QProgressBar>(QStringLiteral("prgVerarbeitung"));
    // The progress bar starts hidden.
    prgVerarbeitung_->hide();
    {
        auto* v = new QVBoxLayout(eintragen);
        auto* row = new QHBoxLayout;
        row->addWidget(cmdEintragen_);
        row->addWidget(cmdVorschau_);
        row->addStretch();
        v->addLayout(row);
        v->addWidget(chkBereinigen_);
        v->addWidget(lblName_);
        v->addWidget(lblDatum_);
        v->addWidget(lblBezeichnung_);
        v->addWidget(prgVerarbeitung_);
        v->addStretch();
    }

    auto* verarbeitung = frame(QStringLiteral("frmverarbeitung"));
    lvVerarbeitung_ =
        reportList(QStringLiteral("lvVerarbeitung"), processingColumnCaptions().german);
    lvVerarbeitung_->setColumnWidth(0, 140);
    lvVerarbeitung_->setColumnWidth(1, 60);
    // Its focus goes on to the definition file; Tab passes it by.
    lvVerarbeitung_->setFocusPolicy(Qt::ClickFocus);
    cmdProtokoll_ = named<QPushButton>(QStringLiteral("cmdProtokoll"));
    // The log button starts disabled.
    cmdProtokoll_->setEnabled(false);
    {
        auto* v = new QVBoxLayout(verarbeitung);
        v->addWidget(lvVerarbeitung_);
        v->addWidget(cmdProtokoll_, 0, Qt::AlignRight);
    }

    auto* definitions = frame(QStringLiteral("frmdefinitionsdatei"));
    cmdDefinitionsDatei_ = named<QPushButton>(QStringLiteral("cmdDefinitionsDatei"));
    {
        auto* v = new QVBoxLayout(definitions);
        auto* l = label(QStringLiteral("lblDefinitionsdatei"));
        l->setWordWrap(true);
        v->addWidget(l);
        v->addWidget(cmdDefinitionsDatei_, 0, Qt::AlignLeft);
    }

    auto* loeschen = frame(QStringLiteral("frmTermineLöschen"));
    cmddeleteall_ = named<QPushButton>(QStringLiteral("cmddeleteall"));
    {
        auto* v = new QVBoxLayout(loeschen);
        auto* l = label(QStringLiteral("lblTermineLöschen"));
        l->setWordWrap(true);
        v->addWidget(l);
        v->addWidget(cmddeleteall_, 0, Qt::AlignLeft);
    }

    // The processing frame spans rows 0 to 2 of column 1. Column 1 and row 0 take the extra space,
    // so the list grows and the entry frame gets the spare height on the left.
    auto* grid = new QGridLayout(page);
    grid->addWidget(eintragen, 0, 0);
    grid->addWidget(verarbeitung, 0, 1, 3, 1);
    grid->addWidget(definitions, 1, 0);
    grid->addWidget(loeschen, 2, 0);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(0, 1);
    return page;
}

// Applies the German designed captions. The entry whose object name equals the window's own sets
// the window title; every other entry is looked up among the children by object name and passed to
// setCaption.
void frmDef::applyDesignedCaptions() {
    for (const DesignedCaption& c : mainWindowDesignedCaptions()) {
        if (c.objectName == objectName()) {
            setWindowTitle(c.text);
            continue;
        }
        setCaption(findChild<QObject*>(c.objectName), c.text);
    }
    // Tab texts are set by index. QStringList::value returns an empty string for an index past the
    // end, so a tab without a caption gets no text.
    const QStringList& tabs = tabCaptions().german;
    for (int i = 0; i < Tab1_->count(); ++i)
        Tab1_->setTabText(i, tabs.value(i));
}

} // namespace mv

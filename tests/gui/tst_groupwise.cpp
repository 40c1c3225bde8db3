// The GroupWise actions of the main window on a local GroupWise system in a temporary
// program folder: address book, key, write run, removal of a further day, delete-all, a
// missing GroupWise, and commands clicked while a run processes events.
#include "treetable.h"
#include "windowfixture.h"

#include "core/groupwise/local.h"
#include "core/settings/profilefile.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

using namespace mvtest;
using namespace Qt::StringLiterals;
using mv::gw::CalendarEntry;
using mv::gw::LocalSystem;

namespace {

// Serves both as the expected title of most message boxes and as the sender that marks an entry as
// written by the program; calendar() splits a user's entries on equality with it.
const QString kTitle = QStringLiteral("Marvolingen");
// Only the opening sentence of the critical message; missingGroupWise_data appends the searched
// path and the hints that follow it.
const QString kNoGroupWise =
    QStringLiteral("Groupwise ist nicht oder nur fehelerhaft installiert. Programm wird beendet.");
// Expected information text after cmdTAppErzeugen succeeds; createKey() is followed by a check of
// it in writeRemoveAndDeleteAll.
const QString kKeyCreated =
    QStringLiteral("Anwendungschlüssel wurde in die Groupwise Datenbank erstellt.");
// Asked before a further day is removed; several tests expect it as the first or only box shown.
const QString kConfirmDeleteEntry =
    QStringLiteral("Soll dieser Termin auch aus dem Novell Group Wise Kalender gelöscht werden?");

// "date|subject" of the entries of a year, by sender: Marvolingen's or everyone else's.
QStringList calendar(const QString& folder, const QString& user, bool marvolingen,
                     int year = 2011) {
    QStringList out;
    // A fresh LocalSystem is opened on each call, so each comparison reads the folder as the
    // window's latest action left it; an entry counts as Marvolingen's only if its sender equals
    // kTitle exactly.
    for (const CalendarEntry& e : LocalSystem::open(folder).entries(user, {}, year))
        if ((e.from == kTitle) == marvolingen)
            out << e.start.date().toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char('|') +
                       e.subject;
    // Sorting makes the comparison independent of the order entries come back in; dayList() sorts
    // the same way, so the two lists compare directly.
    out.sort();
    return out;
}

QStringList logFiles(const QString& folder) {
    // Sorted by name: "PR-15.06.2011 10-0-0 (2).txt" comes before "PR-15.06.2011 10-0-0.txt"
    // because the space sorts before the dot, and "PR-DEL-..." comes last because 'D' sorts after
    // '1'.
    return QDir(folder).entryList({QStringLiteral("PR-*.txt")}, QDir::Files, QDir::Name);
}

} // namespace

// init() builds a new Program for every test function and data row, and cleanup() destroys it, so
// no window, ini file or calendar carries over between cases.
class TestGroupWise : public QObject {
    Q_OBJECT

    std::unique_ptr<Program> p;

    // Only valid between init() and cleanup(), while p exists.
    QString folder() const { return p->dir.path(); }
    void makeSystem() {
        // Tests that skip this call have no GroupWise system in the folder; missingGroupWise
        // relies on that.
        LocalSystem::create(folder(), mv::gw::SystemVersion::V7_0, true, QDate(2011, 6, 15));
    }
    mv::frmDef& start() { return p->start(); }
    // Names are passed as UTF-8 because some of them, such as cmdLöschen, hold non-ASCII letters.
    QPushButton* button(const char* name) { return p->get<QPushButton>(QString::fromUtf8(name)); }
    QTreeWidget* list(const char* name) { return p->get<QTreeWidget>(QString::fromUtf8(name)); }
    QLabel* label(const char* name) { return p->get<QLabel>(QString::fromUtf8(name)); }
    void createKey() {
        // The key is made for the domain the field names, so the field gets the local system's
        // domain path before the click.
        p->get<QLineEdit>(u"txtDomainPfad"_s)->setText(LocalSystem::domainPath(folder()));
        button("cmdTAppErzeugen")->click();
    }
    // Reads the value the program wrote to its ini file, not anything held by the window.
    QString storedKey() const { return mvtest::storedKey(p->iniPath()); }
    void select(QTreeWidget* from, const QStringList& wanted) {
        // Every row is set, so rows not wanted lose any earlier selection; matching is on the
        // first column, so two rows with the same user name would both be selected.
        for (int i = 0; i < from->topLevelItemCount(); ++i)
            from->topLevelItem(i)->setSelected(wanted.contains(from->topLevelItem(i)->text(0)));
    }
    // "date|designation" of every row the write run took from the day list.
    QStringList dayList() {
        QStringList out;
        // lvListe holds the days the last run worked through.
        QTreeWidget* l = list("lvListe");
        for (int i = 0; i < l->topLevelItemCount(); ++i)
            out << l->topLevelItem(i)->text(0) + QLatin1Char('|') + l->topLevelItem(i)->text(1);
        out.sort();
        return out;
    }
    bool labelsHidden() {
        // The three progress labels of a run; every test that runs a command expects all three
        // hidden once it ends.
        return label("lblName")->isHidden() && label("lblDatum")->isHidden() &&
               label("lblBezeichnung")->isHidden();
    }

private slots:
    void init() {
        p = std::make_unique<Program>();
        // Fails the case early if the temporary program folder could not be created.
        QVERIFY(p->dir.isValid());
    }
    void cleanup() { p.reset(); }

    void addressBook_data();
    void addressBook();
    void writeRemoveAndDeleteAll();
    void noToDeleteAllChangesNothing();
    void furtherDayStaysWhenCalendarsCannotBeSearched();
    void refusedYearReachesNoCalendar_data();
    void refusedYearReachesNoCalendar();
    void warningsWithoutKeyAndUsers();
    void missingGroupWise_data();
    void missingGroupWise();
    void commandsDuringRunAreIgnored();
    void processingListHandsFocusOn();
};

void TestGroupWise::addressBook_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("debug");
    QTest::addColumn<bool>("brokenEntry");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QStringList>("boxes"); // icon|title|text
    QTest::addColumn<int>("listed");

    const QStringList nord{u" 7.0"_s, u"/srv/groupwise/po-nord"_s, u"10.1.1.5"_s, u"1677"_s};
    // With an empty address and port, the program's own post office is used and all 7 users and
    // resources are listed.
    QTest::newRow("own post office") << ""
                                     << "" << false << false << nord << QStringList() << 7;
    // Debug mode adds two boxes with icon 0 (no icon) that report the address book's name and its
    // 10 entries; the listing itself is the same.
    QTest::newRow("debug mode")
        << ""
        << "" << true << false << nord
        << QStringList{u"0|Marvolingen|Adressbuch: GroupWise Address Book"_s,
                       u"0|Marvolingen|Anzahl Einträge: 10"_s}
        << 7;
    QTest::newRow("address and port of the client's post office")
        << "10.1.1.5"
        << "1677" << false << false << nord << QStringList() << 7;
    // An address with no post office gives one critical box (icon 3) and an empty list, and every
    // label except the version is blank.
    QTest::newRow("unknown address: labels keep the version")
        << "10.9.9.9"
        << "" << false << false << QStringList{u" 7.0"_s, u""_s, u""_s, u""_s}
        << QStringList{QStringLiteral("3|Marvolingen|Error: %1: No post office at TCP/IP address "
                                      "\"10.9.9.9\", port \"\"; GroupWise")
                           .arg(mv::gw::kErrPostOffice)}
        << 0;
    // A user entry without an ID gives one information box (icon 1) once the 7 good rows are in;
    // those rows stay listed.
    QTest::newRow("user without ID: rows so far stay")
        << ""
        << "" << false << true << nord
        << QStringList{QStringLiteral("1|Marvolingen|Erst einen Adressbucheintrag auswählen, %1")
                           .arg(mv::gw::kErrNoItem)}
        << 7;
}

void TestGroupWise::addressBook() {
    QFETCH(QString, address);
    QFETCH(QString, port);
    QFETCH(bool, debug);
    QFETCH(bool, brokenEntry);
    QFETCH(int, listed);
    makeSystem();
    // Adds a user entry that has only a domain field and makes "spaet" a member of PO-NORD, so the
    // listing meets an entry it cannot name.
    if (brokenEntry) {
        LocalSystem sys = LocalSystem::open(folder());
        sys.addAddressEntry(mv::gw::kKindUser, {{mv::gw::kFieldDomain, u"QTXDOM"_s}});
        sys.addMember(mv::gw::kKindUser, u"spaet"_s, u"PO-NORD"_s);
    }
    // Empty strings from the data rows give empty IPAdresse and IPPort values; lines end in CRLF.
    p->writeIni(QStringLiteral("[GroupWise]\r\nIPAdresse=%1\r\nIPPort=%2\r\n").arg(address, port));
    mv::frmDef& w = start();
    w.setDebugMode(debug);
    // A row left over from before; no data row expects it afterwards, so the listing clears the
    // list first.
    list("lstAddressBookEntries")->addTopLevelItem(new QTreeWidgetItem({u"alt"_s}));

    button("cmdListAdressen")->click();

    QStringList shown;
    for (const mv::MessageRequest& r : p->boxes.shown) {
        // Every box in these cases offers OK only.
        QCOMPARE(r.buttons, QMessageBox::Ok);
        shown << QString::number(r.icon) + QLatin1Char('|') + r.title + QLatin1Char('|') + r.text;
    }
    QTEST(shown, "boxes");
    QTEST((QStringList{label("lblGWVersion")->text(), label("lblPathToHost")->text(),
                       label("lblTCPIPAddress")->text(), label("lblTCPIPPort")->text()}),
          "labels");
    // Users and resources only, in address-book order: no group, company or kind 0.
    const QStringList all{u"mmueller|User|QTXDOM|PO-NORD"_s,  u"akeller|User|QTXDOM|PO-NORD"_s,
                          u"bschmidt|User|QTXDOM|PO-NORD"_s,  u"cweber|User|QTXDOM|PO-SUED"_s,
                          u"bschmidt|User|QTXDOM|PO-SUED"_s,  u"raum1|Resource|QTXDOM|PO-NORD"_s,
                          u"beamer|Resource|QTXDOM|PO-SUED"_s};
    // The first `listed` rows of `all`; listed 0 gives an empty list.
    QCOMPARE(joinedRows(list("lstAddressBookEntries")), all.mid(0, listed));
    // The wait cursor is gone, no exit was asked for, and the button is usable again, whether the
    // listing succeeded or failed.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QVERIFY(p->exits.isEmpty());
    QVERIFY(button("cmdListAdressen")->isEnabled());
}

void TestGroupWise::writeRemoveAndDeleteAll() {
    makeSystem();
    {
        // Marvolingen's entry of another year: no run of 2011 touches it.
        CalendarEntry later;
        // A 2012 entry by Marvolingen; the check on 2012 after delete-all shows that a run for
        // 2011 leaves other years alone.
        later.start = QDateTime(QDate(2012, 1, 1), QTime(0, 0));
        later.durationDays = 1;
        later.subject = QStringLiteral("Neujahr");
        later.from = kTitle;
        LocalSystem::open(folder()).addEntry(u"akeller"_s, u"PO-NORD"_s, later);
    }
    start();
    QTreeWidget* further = list("lvWeitereTage");
    // "*" in place of the year: the run turns the row into 24.06.2011, as the day list shows
    // later.
    QTreeWidgetItem* yearly =
        addRow(further, {u"24.06.*"_s, u"Betriebsfest"_s, u"08:00 - 12:00"_s, u"Kantine"_s});
    // A row with a full date, which applies to 2011 only.
    addRow(further, {u"15.07.2011"_s, u"Sommerfest"_s, u"Note"_s, u""_s});

    button("cmdListAdressen")->click();
    // Names are picked in an order unlike the result below, so the order of lvAdressen does not
    // come from the order of this list.
    select(list("lstAddressBookEntries"), {u"akeller"_s, u"raum1"_s, u"cweber"_s});
    button("cmdAdresseWählen")->click();
    QCOMPARE(joinedRows(list("lvAdressen")),
             (QStringList{u"akeller|User|QTXDOM|PO-NORD"_s, u"cweber|User|QTXDOM|PO-SUED"_s,
                          u"raum1|Resource|QTXDOM|PO-NORD"_s}));
    const QStringList users{u"akeller"_s, u"cweber"_s, u"raum1"_s};

    createKey();
    // Key creation shows exactly one box; the runs below add none.
    QCOMPARE(p->boxes.shown.size(), 1);
    QCOMPARE(p->boxes.last().text, kKeyCreated);
    QCOMPARE(p->boxes.last().icon, QMessageBox::Information);
    QCOMPARE(p->boxes.last().title, kTitle);

    // Taken before any run: entries by other senders for each user, which no later step may
    // change.
    QHash<QString, QStringList> foreign;
    for (const QString& u : users)
        foreign[u] = calendar(folder(), u, false);
    // The new system already holds a foreign New Year entry for akeller, beside the one the run
    // writes under Marvolingen.
    QVERIFY(foreign[u"akeller"_s].contains(u"01.01.2011|Neujahr"_s));

    // Written twice: the second run replaces every entry of the first.
    for (int run = 0; run < 2; ++run) {
        button("cmdEintragen")->click();
        // Still the one box from key creation: a run that succeeds shows none.
        QCOMPARE(p->boxes.shown.size(), 1);
        QCOMPARE(joinedRows(list("lvVerarbeitung")),
                 (QStringList{u"akeller|OK|OK"_s, u"cweber|OK|OK"_s, u"raum1|OK|OK"_s}));
        QVERIFY(labelsHidden());
        const QStringList days = dayList();
        QVERIFY(days.contains(u"24.06.2011|Betriebsfest"_s));
        QVERIFY(days.contains(u"15.07.2011|Sommerfest"_s));
        QVERIFY(days.contains(u"01.01.2011|Neujahr"_s));
        for (const QString& u : users) {
            // Marvolingen's entries equal the day list exactly; on the second run this shows the
            // first run's entries were replaced, not doubled.
            QCOMPARE(calendar(folder(), u, true), days);
            QCOMPARE(calendar(folder(), u, false), foreign[u]);
        }
    }
    // Both runs ended in the same second: the second log does not replace the first.
    QCOMPARE(logFiles(folder()),
             (QStringList{u"PR-15.06.2011 10-0-0 (2).txt"_s, u"PR-15.06.2011 10-0-0.txt"_s}));
    const QStringList written = dayList();

    // Removing the yearly further day takes its entries of the year out of the calendars.
    further->setCurrentItem(yearly); // highlighted
    // The queued Yes answers the removal question.
    p->boxes.answers = {QMessageBox::Yes};
    button("cmdLöschen")->click();
    QCOMPARE(p->boxes.last().text, kConfirmDeleteEntry);
    // Only the dated row is left in the further-day list.
    QCOMPARE(joinedRows(further), QStringList{u"15.07.2011|Sommerfest|Note|"_s});
    QStringList left = written;
    // Of everything written, only the yearly day's 2011 entry leaves the calendars; Sommerfest and
    // the rest stay.
    left.removeOne(u"24.06.2011|Betriebsfest"_s);
    for (const QString& u : users) {
        QCOMPARE(calendar(folder(), u, true), left);
        QCOMPARE(calendar(folder(), u, false), foreign[u]);
    }

    // Cleared so the count below covers the delete-all question alone.
    p->boxes.shown.clear();
    p->boxes.answers = {QMessageBox::Yes};
    button("cmddeleteall")->click();
    QCOMPARE(p->boxes.shown.size(), 1);
    // The question names the year 2011 and 3 calendars, one for each user in lvAdressen.
    QCOMPARE(
        p->boxes.last().text,
        QString(u"Bei diesem Vorgang werden sämtliche von Marvolingen erzeugten Termine aus "_s
                u"dem Jahr aktuellen Jahr gelöscht! Fortfahren?\n\nJahr: 2011\nKalender: 3"_s));
    QCOMPARE(p->boxes.last().title, u"Marvolingen - Sicherheitsabfrage"_s);
    QCOMPARE(p->boxes.last().buttons, QMessageBox::Yes | QMessageBox::No);
    // The third column turns from OK to DEL for each user after delete-all.
    QCOMPARE(joinedRows(list("lvVerarbeitung")),
             (QStringList{u"akeller|OK|DEL"_s, u"cweber|OK|DEL"_s, u"raum1|OK|DEL"_s}));
    QVERIFY(labelsHidden());
    for (const QString& u : users) {
        QCOMPARE(calendar(folder(), u, true), QStringList());
        QCOMPARE(calendar(folder(), u, false), foreign[u]);
    }
    // The 2012 entry survives: delete-all covers only the selected year.
    QCOMPARE(calendar(folder(), u"akeller"_s, true, 2012), QStringList{u"01.01.2012|Neujahr"_s});
    // Delete-all writes its own log with the PR-DEL- prefix beside the two run logs.
    QCOMPARE(logFiles(folder()),
             (QStringList{u"PR-15.06.2011 10-0-0 (2).txt"_s, u"PR-15.06.2011 10-0-0.txt"_s,
                          u"PR-DEL-15.06.2011 10-0-0.txt"_s}));

    button("cmdTAppLöschen")->click();
    QCOMPARE(p->boxes.last().text,
             u"Anwendungschlüssel wurde aus der Groupwise Datenbank gelöscht.."_s);
    QCOMPARE(p->boxes.last().icon, QMessageBox::Information);
    // After deletion the ini holds the placeholder text in place of the key.
    QCOMPARE(storedKey(), u"Anwendung nicht definiert"_s);
    QVERIFY(p->exits.isEmpty());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void TestGroupWise::noToDeleteAllChangesNothing() {
    makeSystem();
    start();
    addRow(list("lvAdressen"), {u"akeller"_s, u"User"_s, u"QTXDOM"_s, u"PO-NORD"_s});
    // A row from an earlier run; answering No must leave it in place.
    addRow(list("lvVerarbeitung"), {u"vorher"_s, u"OK"_s, u"OK"_s});
    p->boxes.answers = {QMessageBox::No};
    button("cmddeleteall")->click();
    // Only the question itself is shown; No ends the command without a log, without a change to
    // the lists and with the button still enabled.
    QCOMPARE(p->boxes.shown.size(), 1);
    QCOMPARE(logFiles(folder()), QStringList());
    QCOMPARE(joinedRows(list("lvVerarbeitung")), QStringList{u"vorher|OK|OK"_s});
    QVERIFY(labelsHidden());
    QVERIFY(button("cmddeleteall")->isEnabled());
}

void TestGroupWise::furtherDayStaysWhenCalendarsCannotBeSearched() {
    makeSystem();
    // With no key, logging in to a calendar fails for each user, so the yearly day's entries
    // cannot be found.
    start(); // no key stored: every login fails
    addRow(list("lvAdressen"), {u"akeller"_s, u"User"_s, u"QTXDOM"_s, u"PO-NORD"_s});
    QTreeWidgetItem* day =
        addRow(list("lvWeitereTage"), {u"24.06.*"_s, u"Betriebsfest"_s, u"Note"_s, u""_s});
    list("lvWeitereTage")->setCurrentItem(day); // highlighted
    p->boxes.answers = {QMessageBox::Yes};
    button("cmdLöschen")->click();
    // Only the removal question is shown, and the row stays although Yes was given.
    QCOMPARE(p->boxes.shown.size(), 1);
    QCOMPARE(joinedRows(list("lvWeitereTage")), QStringList{u"24.06.*|Betriebsfest|Note|"_s});
    QVERIFY(p->exits.isEmpty());
    QCOMPARE(QApplication::overrideCursor(), nullptr);

    // With nobody selected there is no calendar to search: the day goes at once.
    delete list("lvAdressen")->topLevelItem(0);
    p->boxes.answers = {QMessageBox::Yes};
    button("cmdLöschen")->click();
    // With no users, the yearly row is removed despite the missing key.
    QCOMPARE(list("lvWeitereTage")->topLevelItemCount(), 0);
}

// A refused text left in the year field, the field not left yet: the command refuses it
// like leaving the field would, and no calendar loses an entry of any year.
void TestGroupWise::refusedYearReachesNoCalendar_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("typed");
    // Boxes expected before the year warning; delete-all shows none, the removal asks its question
    // first.
    QTest::addColumn<QStringList>("asked"); // the questions before the refusal
    // 1500 lies below the range the warning names, 1583 to 8202.
    QTest::newRow("delete-all, year below the range") << "cmddeleteall"
                                                      << "1500" << QStringList();
    // A number followed by other characters is refused like a year out of range.
    QTest::newRow("delete-all, number with a tail") << "cmddeleteall"
                                                    << "2012x" << QStringList();
    QTest::newRow("yearly day removed, year below the range")
        << "cmdLöschen"
        << "1500" << QStringList{kConfirmDeleteEntry};
}

void TestGroupWise::refusedYearReachesNoCalendar() {
    QFETCH(QString, command);
    QFETCH(QString, typed);
    QFETCH(QStringList, asked);
    makeSystem();
    // 1500 is included so even entries of the refused year itself must survive.
    const QList<int> years{1500, 2011, 2012};
    for (int year : years) {
        CalendarEntry e;
        e.start = QDateTime(QDate(year, 6, 24), QTime(0, 0));
        e.durationDays = 1;
        e.subject = QStringLiteral("Betriebsfest");
        e.from = kTitle;
        LocalSystem::open(folder()).addEntry(u"akeller"_s, u"PO-NORD"_s, e);
    }
    QHash<int, QStringList> before;
    for (int year : years) {
        // The snapshot holds Marvolingen's entries only; each year must keep its Betriebsfest
        // entry.
        before[year] = calendar(folder(), u"akeller"_s, true, year);
        QVERIFY(before[year].contains(QStringLiteral("24.06.%1|Betriebsfest").arg(year)));
    }
    mv::frmDef& w = start();
    createKey();
    addRow(list("lvAdressen"), {u"akeller"_s, u"User"_s, u"QTXDOM"_s, u"PO-NORD"_s});
    QTreeWidgetItem* day =
        addRow(list("lvWeitereTage"), {u"24.06.*"_s, u"Betriebsfest"_s, u"Note"_s, u""_s});
    list("lvWeitereTage")->setCurrentItem(day); // highlighted
    // each command from its own tab: delete-all from "Aktion", the removal from "Einstellungen"
    p->get<QTabWidget>(u"Tab1"_s)->setCurrentIndex(command == u"cmddeleteall"_s ? 4 : 2);
    // Lets the tab switch take effect before the year field is filled.
    p->settle();
    auto* jahr = p->get<QLineEdit>(u"txtJahr"_s);
    // setText does not move focus, so the field has not been left when the command is clicked.
    jahr->setText(typed);

    p->boxes.shown.clear();
    // Enough Yes answers for the removal question, with one to spare, so no question stays without
    // an answer.
    p->boxes.answers = {QMessageBox::Yes, QMessageBox::Yes};
    button(command.toUtf8().constData())->click();
    p->settle();

    for (int year : years)
        QCOMPARE(calendar(folder(), u"akeller"_s, true, year), before[year]);
    QCOMPARE(logFiles(folder()), QStringList());
    QStringList texts;
    for (const mv::MessageRequest& r : p->boxes.shown)
        texts << r.text;
    // The year warning comes last in every case, after any question asked first.
    QCOMPARE(texts, asked + QStringList{u"Das Jahr darf nur zwischen 1583 und 8202 liegen."_s});
    QCOMPARE(p->boxes.last().icon, QMessageBox::Warning);
    QCOMPARE(p->boxes.last().title, u"Marvolingen - Einstellungsfehler"_s);
    QCOMPARE(joinedRows(list("lvWeitereTage")), QStringList{u"24.06.*|Betriebsfest|Note|"_s});
    // The refused text is not adopted: the window's year stays at 2011 while the field keeps what
    // was typed.
    QCOMPARE(w.selectedYear(), 2011);
    QCOMPARE(jahr->text(), typed);
    // The window returns to the Einstellungen tab and puts focus on the year field, whichever tab
    // the command came from.
    QCOMPARE(p->get<QTabWidget>(u"Tab1"_s)->currentIndex(), 2);
    QCOMPARE(QApplication::focusWidget(), jahr);
    // The command stays usable and the wait cursor is gone after the refusal.
    QVERIFY(button(command.toUtf8().constData())->isEnabled());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void TestGroupWise::warningsWithoutKeyAndUsers() {
    makeSystem();
    QStringList labelsAtBox;
    // Called as each box is shown; records whether lblBezeichnung is visible and its text at that
    // moment.
    p->boxes.onShow = [this, &labelsAtBox](const mv::MessageRequest&) {
        labelsAtBox << QString::number(label("lblBezeichnung")->isVisible()) + QLatin1Char('|') +
                           label("lblBezeichnung")->text();
    };
    start();
    // The write run is started from the "Aktion" tab.
    p->get<QTabWidget>(u"Tab1"_s)->setCurrentIndex(4);
    Program::settle();
    button("cmdEintragen")->click();

    // Two warnings, each with the program title and OK only: the missing key first, then the
    // missing users.
    QCOMPARE(p->boxes.shown.size(), 2);
    for (const mv::MessageRequest& r : p->boxes.shown) {
        QCOMPARE(r.icon, QMessageBox::Warning);
        QCOMPARE(r.title, kTitle);
        QCOMPARE(r.buttons, QMessageBox::Ok);
    }
    QCOMPARE(p->boxes.shown[0].text,
             u"Kein Schlüssel gefunden! Dieser wird zum Eintrag benötigt."_s);
    QCOMPARE(p->boxes.shown[1].text, u"Bitte min. einen Username angeben!"_s);
    // The wait notice shows before the first user; the labels go once the run ends.
    QCOMPARE(labelsAtBox,
             (QStringList{u"0|Bezeichnung"_s,
                          u"1|Bitte Warten...\r\nVerbindung mit Datenbank wird aufgebaut"_s}));
    QVERIFY(labelsHidden());
    // At the end the label is hidden and its text is empty.
    QCOMPARE(label("lblBezeichnung")->text(), QString());
    // A log is written even though no user was processed: it holds only the header line and a
    // blank line, both ending in CRLF.
    QCOMPARE(logFiles(folder()), QStringList{u"PR-15.06.2011 10-0-0.txt"_s});
    QFile log(folder() + u"/PR-15.06.2011 10-0-0.txt"_s);
    QVERIFY(log.open(QIODevice::ReadOnly));
    QCOMPARE(log.readAll(), QByteArray("Eintragen der Feiertage am 15.06.2011 10:00:00\r\n\r\n"));
    // The focus is back on the button that started the run.
    Program::settle();
    QCOMPARE(QApplication::focusWidget(), button("cmdEintragen"));
}

void TestGroupWise::missingGroupWise_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("boxes"); // icon|text
    // Empty in every row: the program never asks to exit, it only reports.
    QTest::addColumn<QList<int>>("exitCodes");
    // 1 in every row: the further day is never removed.
    QTest::addColumn<int>("furtherDays");

    // The message stays, the program too: where it looked and how to go on follow.
    const QString fatal = QStringLiteral("3|") + kNoGroupWise +
                          u"\n\nGesucht in: %DOMAIN%\n\nSo geht es weiter:\n"_s
                          u"- ein Demo-System anlegen: marvolingen-cli groupwise init --demo\n"_s
                          u"- oder unter Datei > Einstellungen einen CalDAV-Server wählen.\n"_s
                          u"Das Programm bleibt geöffnet; nichts ist verloren."_s;
    QTest::newRow("address book") << "cmdListAdressen" << QStringList{fatal} << QList<int>{} << 1;
    QTest::newRow("write run") << "cmdEintragen" << QStringList{fatal} << QList<int>{} << 1;
    // Delete-all asks first (icon 0), counting one calendar for the single user, and fails only
    // after Yes.
    QTest::newRow("delete-all") << "cmddeleteall"
                                << QStringList{u"0|Bei diesem Vorgang werden sämtliche von "_s
                                               u"Marvolingen erzeugten Termine aus dem Jahr "_s
                                               u"aktuellen Jahr gelöscht! Fortfahren?\n\n"_s
                                               u"Jahr: 2011\nKalender: 1"_s,
                                               fatal}
                                << QList<int>{} << 1;
    // The removal question comes before the failure, and the row is still there afterwards.
    QTest::newRow("further day: the row stays")
        << "cmdLöschen" << QStringList{u"0|"_s + kConfirmDeleteEntry, fatal} << QList<int>{} << 1;
    // Key creation shows the library's error text in a box with no icon in place of the critical
    // message.
    QTest::newRow("key: the library reports it, the program goes on")
        << "cmdTAppErzeugen"
        << QStringList{u"0|Anwendungsschlüssel konnte nicht erstellt werden., "_s
                       u"\"Verbindungsfehler\""_s}
        << QList<int>{} << 1;
}

// No makeSystem(): the folder holds no GroupWise system.
void TestGroupWise::missingGroupWise() {
    QFETCH(QString, command);
    QFETCH(QList<int>, exitCodes);
    QFETCH(int, furtherDays);
    start();
    addRow(list("lvAdressen"), {u"akeller"_s, u"User"_s, u"QTXDOM"_s, u"PO-NORD"_s});
    QTreeWidgetItem* day =
        addRow(list("lvWeitereTage"), {u"24.06.*"_s, u"Betriebsfest"_s, u"Note"_s, u""_s});
    list("lvWeitereTage")->setCurrentItem(day); // highlighted
    // The field names where the system would be, so the critical message can report the searched
    // path.
    p->get<QLineEdit>(u"txtDomainPfad"_s)->setText(LocalSystem::domainPath(folder()));

    p->get<QPushButton>(command)->click();

    QStringList shown;
    for (const mv::MessageRequest& r : p->boxes.shown) {
        // Only critical boxes must carry the program title; the others are compared by icon and
        // text only.
        if (r.icon == QMessageBox::Critical)
            QCOMPARE(r.title, kTitle);
        shown << QString::number(r.icon) + QLatin1Char('|') + r.text;
    }
    QFETCH(QStringList, boxes);
    // The expected texts get the real path before comparison.
    boxes.replaceInStrings(u"%DOMAIN%"_s, LocalSystem::domainPath(folder()));
    QCOMPARE(shown, boxes);
    QCOMPARE(p->exits, exitCodes);
    QCOMPARE(list("lvWeitereTage")->topLevelItemCount(), furtherDays);
    QCOMPARE(logFiles(folder()), QStringList());
    QVERIFY(labelsHidden());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void TestGroupWise::commandsDuringRunAreIgnored() {
    makeSystem();
    start();
    createKey();
    const QString key = storedKey();
    addRow(list("lvAdressen"), {u"akeller"_s, u"User"_s, u"QTXDOM"_s, u"PO-NORD"_s});
    addRow(list("lvAdressen"), {u"raum1"_s, u"Resource"_s, u"QTXDOM"_s, u"PO-NORD"_s});
    QTreeWidgetItem* day =
        addRow(list("lvWeitereTage"), {u"24.06.*"_s, u"Betriebsfest"_s, u"Note"_s, u""_s});
    list("lvWeitereTage")->setCurrentItem(day); // highlighted
    // Clears the key-creation box so only boxes from the run are counted.
    p->boxes.shown.clear();

    bool busy = false;
    QStringList lockedDuringRun;
    QString progress;
    // A zero-delay timer can only fire while the run processes events inside click() below, so its
    // checks see the window mid-run; the captured locals still exist when it fires because click()
    // returns only after the run.
    QTimer::singleShot(0, this, [&] {
        busy = p->window->groupWiseBusy();
        // All six commands are expected disabled while the run works.
        for (const char* name : {"cmdListAdressen", "cmdEintragen", "cmddeleteall",
                                 "cmdTAppErzeugen", "cmdTAppLöschen", "cmdLöschen"})
            if (!button(name)->isEnabled())
                lockedDuringRun << QString::fromUtf8(name);
        // Expected to show the first user and the first day, 01.01.2011.
        progress = label("lblName")->text() + QLatin1Char('|') + label("lblDatum")->text();
        QVERIFY(!labelsHidden());
        // A click that reaches the handlers anyway starts nothing.
        for (const char* name : {"cmdEintragen", "cmddeleteall", "cmdListAdressen",
                                 "cmdTAppErzeugen", "cmdTAppLöschen", "cmdLöschen"})
            emit button(name)->clicked();
    });
    button("cmdEintragen")->click();

    // Proves the timer fired during the run, not after it.
    QVERIFY(busy);
    QCOMPARE(lockedDuringRun.size(), 6);
    QCOMPARE(progress, u"akeller|01.01.2011"_s);
    // Only the removal question: no second run, no key action, no address-book read.
    QCOMPARE(p->boxes.shown.size(), 1);
    QCOMPARE(p->boxes.last().text, kConfirmDeleteEntry);
    QCOMPARE(list("lvWeitereTage")->topLevelItemCount(), 1);
    // The run itself finishes normally for both users.
    QCOMPARE(joinedRows(list("lvVerarbeitung")),
             (QStringList{u"akeller|OK|OK"_s, u"raum1|OK|OK"_s}));
    // No address-book listing was started, the stored key is unchanged, and there is one log, so
    // no second run took place.
    QCOMPARE(list("lstAddressBookEntries")->topLevelItemCount(), 0);
    QCOMPARE(storedKey(), key);
    QCOMPARE(logFiles(folder()), QStringList{u"PR-15.06.2011 10-0-0.txt"_s});
    // Both calendars hold exactly the days of the one run.
    QCOMPARE(calendar(folder(), u"akeller"_s, true), dayList());
    QCOMPARE(calendar(folder(), u"raum1"_s, true), dayList());
    // After the run nothing is busy and all six buttons are enabled again.
    QVERIFY(!p->window->groupWiseBusy());
    for (const char* name : {"cmdListAdressen", "cmdEintragen", "cmddeleteall", "cmdTAppErzeugen",
                             "cmdTAppLöschen", "cmdLöschen"})
        QVERIFY2(button(name)->isEnabled(), name);
    QVERIFY(labelsHidden());
}

void TestGroupWise::processingListHandsFocusOn() {
    start();
    p->get<QTabWidget>(u"Tab1"_s)->setCurrentIndex(4);
    Program::settle();
    // The processing list does not keep focus: it passes focus to cmdDefinitionsDatei.
    focus(list("lvVerarbeitung"));
    QCOMPARE(QApplication::focusWidget(), button("cmdDefinitionsDatei"));
}

QTEST_MAIN(TestGroupWise)
#include "tst_groupwise.moc"

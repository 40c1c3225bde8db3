// The holiday region in the language/country dialog, the boxes of its days beyond the
// twelve, the day list and year overview they feed, and the settings file.
#include "core/ui/messages.h"
#include "gui/ui/frmlanguage.h"
#include "treetable.h"
#include "windowfixture.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextCharFormat>
#include <QTreeWidget>

using namespace mvtest;
using namespace Qt::StringLiterals;

namespace {

// Gives an invalid QColor when the day has no brush, so a comparison with QColor() checks that the
// day is not highlighted at all.
QColor background(QCalendarWidget* cal, QDate d) {
    const QBrush b = cal->dateTextFormat(d).background();
    return b.style() == Qt::NoBrush ? QColor() : b.color();
}

const QColor kOrange(255, 128, 0);

// Settles after switching so the list and calendars on the new tab are read in their refreshed
// state; the tests use index 0 for the day list, 1 for the monthly calendars and 2 for the holiday
// boxes.
void showTab(Program& p, int index) {
    p.get<QTabWidget>(u"Tab1"_s)->setCurrentIndex(index);
    p.settle();
}

// The click lands 8 pixels from the left edge, halfway down, where a left-to-right check box draws
// its indicator; a failed QVERIFY here only leaves this helper, and the calling test goes on.
void clickBox(QCheckBox* box) {
    QVERIFY(box);
    QVERIFY(box->isVisible());
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

// Matches by object name prefix, so the list is empty when no region is set and the window shows
// only the twelve holiday boxes.
QList<QCheckBox*> regionDayBoxes(const Program& p) {
    return p.window->findChildren<QCheckBox*>(QRegularExpression(u"^chkRegionstag_"_s));
}

} // namespace

// Each test builds its own Program from its own settings text, so no state carries over between
// tests.
class TestRegionsWindow : public QObject {
    Q_OBJECT

private slots:
    void storedRegionDaysAreTickable();
    void regionChosenInTheDialog();
    void austriaInEnglishShowsItsDaysUnclipped();
    void unknownRegionKeptWithOneMessage();
    void noRegionAsAlways();
    void ownRuleFileDaysAndBrokenLine();
    void dialogKeepsAnUnknownRegion_data();
    void dialogKeepsAnUnknownRegion();
    void closeAsksForRegionDays();
};

// A stored region with no Regionstage key starts with both Saxon days ticked; unticking and
// re-ticking Buß- und Bettag is traced through the day list, the November calendar and the saved
// file.
void TestRegionsWindow::storedRegionDaysAreTickable() {
    Program p;
    p.writeIni(u"[Feiertage]\r\nJahr=2027\r\nRegion=DE-SN\r\n"_s
               u"[Einstellungen]\r\nSprache=Deutsch\r\nLand=Deutschland\r\n"_s);
    p.start();
    auto* buss = p.get<QCheckBox>(u"chkRegionstag_buss-und-bettag"_s);
    auto* reformation = p.get<QCheckBox>(u"chkRegionstag_reformationstag"_s);
    QVERIFY(buss && reformation);
    QCOMPARE(buss->text(), u"Buß- und Bettag"_s);
    QVERIFY(buss->isChecked() && reformation->isChecked());
    QVERIFY(!p.get<QCheckBox>(u"chkFeiertage_2"_s)->isChecked()); // Ostersonntag: not Saxon law

    showTab(p, 0);
    QStringList names = columnCells(p.get<QTreeWidget>(u"lvListe"_s), 1);
    QVERIFY(names.contains(u"Buß- und Bettag"_s));
    // Under DE-SN in 2027 the day list holds 11 names, Buß- und Bettag among them.
    QCOMPARE(names.size(), 11);

    showTab(p, 2);
    clickBox(buss);
    QVERIFY(!buss->isChecked());
    showTab(p, 0);
    names = columnCells(p.get<QTreeWidget>(u"lvListe"_s), 1);
    QVERIFY(!names.contains(u"Buß- und Bettag"_s));
    QVERIFY(names.contains(u"Reformationstag"_s));

    showTab(p, 1);
    // The calendars are numbered from 0: calKalender_9 holds 31 October, calKalender_10 holds 17
    // November.
    auto* nov = p.get<QCalendarWidget>(u"calKalender_10"_s);
    QCOMPARE(background(nov, QDate(2027, 11, 17)), QColor());
    QCOMPARE(background(p.get<QCalendarWidget>(u"calKalender_9"_s), QDate(2027, 10, 31)), kOrange);

    showTab(p, 2);
    clickBox(buss);
    showTab(p, 1);
    QCOMPARE(background(nov, QDate(2027, 11, 17)), kOrange);

    showTab(p, 2);
    clickBox(reformation);
    // By now Buß- und Bettag is ticked again and Reformationstag unticked, so only buss-und-bettag
    // is expected in Regionstage.
    QTest::mouseClick(p.get<QPushButton>(u"cmdSpeichern"_s), Qt::LeftButton);
    const QString ini = p.readIni();
    QVERIFY2(ini.contains(u"Region=DE-SN\r\n"_s), qPrintable(ini));
    QVERIFY2(ini.contains(u"Regionstage=buss-und-bettag\r\n"_s), qPrintable(ini));
}

// Typing DE-BY selects the Bavarian entry and moves the country from USA to Deutschland; after OK
// the twelve boxes follow Bavaria, with Fronleichnam ticked and Ostersonntag not.
void TestRegionsWindow::regionChosenInTheDialog() {
    Program p;
    p.writeIni(u"[Feiertage]\r\nJahr=2026\r\n[Einstellungen]\r\nSprache=Deutsch\r\nLand=USA\r\n"_s);
    mv::frmDef& w = p.start();
    QVERIFY(regionDayBoxes(p).isEmpty());
    // The handler is registered before the action is triggered, because the dialog opens inside
    // the trigger call.
    whenDialogOpens([](QWidget* d) {
        auto* region = d->findChild<QComboBox*>(u"cmbRegion"_s);
        region->setFocus();
        QTest::keyClicks(region, u"DE-BY"_s);
        QCOMPARE(region->currentData().toString(), u"DE-BY"_s);
        QCOMPARE(d->findChild<QComboBox*>(u"cmbLand"_s)->currentText(), u"Deutschland"_s);
        QTest::mouseClick(d->findChild<QPushButton*>(u"OKButton"_s), Qt::LeftButton);
    });
    w.findChild<QAction*>(u"mnulanguage"_s)->trigger();
    p.settle();
    QVERIFY(w.currentCountry().isGermany());
    QVERIFY(p.get<QCheckBox>(u"chkFeiertage_8"_s)->isChecked()); // Fronleichnam
    QVERIFY(!p.get<QCheckBox>(u"chkFeiertage_2"_s)->isChecked());
    QVERIFY(p.get<QCheckBox>(u"chkRegionstag_allerheiligen"_s)->isChecked());
    QVERIFY(!p.get<QCheckBox>(u"chkRegionstag_mariae-himmelfahrt"_s)->isChecked()); // offered
    // Law in Bavaria in 2017 only: chosen, but not a day of 2026.
    QVERIFY(p.get<QCheckBox>(u"chkRegionstag_reformationstag"_s)->isChecked());
    showTab(p, 0);
    const QStringList names = columnCells(p.get<QTreeWidget>(u"lvListe"_s), 1);
    QVERIFY(names.contains(u"Heilige Drei Könige"_s));
    // Reformationstag is ticked, yet it is missing from the 2026 list because the rule applies
    // only to 2017.
    QVERIFY(!names.contains(u"Reformationstag"_s));
    QVERIFY(!names.contains(u"Mariä Himmelfahrt"_s));

    // Back to no region: the boxes of days beyond the twelve go away.
    whenDialogOpens([](QWidget* d) {
        auto* region = d->findChild<QComboBox*>(u"cmbRegion"_s);
        region->setFocus();
        // Home moves the combo to its first entry, which the test expects to mean no region.
        QTest::keyClick(region, Qt::Key_Home);
        QTest::mouseClick(d->findChild<QPushButton*>(u"OKButton"_s), Qt::LeftButton);
    });
    w.findChild<QAction*>(u"mnulanguage"_s)->trigger();
    p.settle();
    // get yields null for a widget that no longer exists, so this checks the box was removed and
    // not merely hidden.
    QVERIFY(!p.get<QCheckBox>(u"chkRegionstag_allerheiligen"_s));
    QVERIFY(regionDayBoxes(p).isEmpty());
}

// Austria in 2019, with the window shrunk to its minimum size hint: the twelve boxes hide, 16
// region boxes take their place, each at least as wide as its text needs, and every box except
// Karfreitag starts ticked.
void TestRegionsWindow::austriaInEnglishShowsItsDaysUnclipped() {
    Program p;
    p.writeIni(u"[Feiertage]\r\nJahr=2019\r\nRegion=AT\r\n"_s
               u"[Einstellungen]\r\nSprache=English\r\nLand=Deutschland\r\n"_s);
    mv::frmDef& w = p.start();
    w.resize(w.minimumSizeHint());
    p.settle();
    for (int i = 0; i < 12; ++i)
        QVERIFY(p.get<QCheckBox>(u"chkFeiertage_%1"_s.arg(i))->isHidden());
    const QList<QCheckBox*> days = regionDayBoxes(p);
    QCOMPARE(days.size(), 16);
    for (QCheckBox* box : days) {
        QVERIFY2(box->width() >= box->sizeHint().width(), qPrintable(box->text()));
        QCOMPARE(box->isChecked(), box->objectName() != u"chkRegionstag_karfreitag"_s);
    }
    // The day name stays German under the English setting.
    QCOMPARE(p.get<QCheckBox>(u"chkRegionstag_stefanitag"_s)->text(), u"Stefanitag"_s);
    showTab(p, 0);
    // 15 days reach the list, one fewer than the 16 boxes, matching the single unticked box,
    // Karfreitag.
    QCOMPARE(columnCells(p.get<QTreeWidget>(u"lvListe"_s), 1).size(), 15);
}

// An unknown stored region yields exactly one message at start, naming the code; cancelling the
// dialog and saving add none, and Region and Regionstage are written back unchanged.
void TestRegionsWindow::unknownRegionKeptWithOneMessage() {
    Program p;
    p.writeIni(u"[Feiertage]\r\nJahr=2011\r\nRegion=DE-XX\r\nRegionstage=a,b\r\n"_s
               u"[Einstellungen]\r\nSprache=Deutsch\r\nLand=Deutschland\r\n"_s);
    mv::frmDef& w = p.start();
    QCOMPARE(p.boxes.shown.size(), 1);
    QVERIFY(p.boxes.last().text.contains(u"DE-XX"_s));
    // A later activation shows nothing more.
    whenDialogOpens([](QWidget* d) {
        QTest::mouseClick(d->findChild<QPushButton*>(u"CancelButton"_s), Qt::LeftButton);
    });
    w.findChild<QAction*>(u"mnulanguage"_s)->trigger();
    p.settle();
    QCOMPARE(p.boxes.shown.size(), 1);
    showTab(p, 0);
    QCOMPARE(columnCells(p.get<QTreeWidget>(u"lvListe"_s), 1).size(), 11);
    QTest::mouseClick(p.get<QPushButton>(u"cmdSpeichern"_s), Qt::LeftButton);
    QCOMPARE(p.boxes.shown.size(), 1);
    const QString ini = p.readIni();
    QVERIFY(ini.contains(u"Region=DE-XX\r\n"_s));
    QVERIFY(ini.contains(u"Regionstage=a,b\r\n"_s));
}

void TestRegionsWindow::noRegionAsAlways() {
    Program p;
    p.writeIni(
        u"[Feiertage]\r\nJahr=2011\r\n[Einstellungen]\r\nSprache=Deutsch\r\nLand=Deutschland\r\n"_s);
    p.start();
    QVERIFY(regionDayBoxes(p).isEmpty());
    QTest::mouseClick(p.get<QPushButton>(u"cmdSpeichern"_s), Qt::LeftButton);
    // The check is on the substring Region, so neither a Region nor a Regionstage key may be
    // written.
    QVERIFY(!p.readIni().contains(u"Region"_s));
}

void TestRegionsWindow::ownRuleFileDaysAndBrokenLine() {
    Program p;
    p.writeIni(
        u"[Feiertage]\r\nJahr=2027\r\n[Einstellungen]\r\nSprache=Deutsch\r\nLand=Deutschland\r\n"_s);
    QFile rules(p.dir.filePath(u"Feiertage.rules"_s));
    QVERIFY(rules.open(QIODevice::WriteOnly));
    rules.write("day rosenmontag date=easter,-48 offer=* \"Rosenmontag\"\n"
                "day kaputt date=easter,-48 offer=*\n");
    rules.close();
    p.start();
    QCOMPARE(p.boxes.shown.size(), 1);
    QVERIFY2(p.boxes.last().text.contains(rules.fileName() + u":2: "_s),
             qPrintable(p.boxes.last().text));
    auto* rosenmontag = p.get<QCheckBox>(u"chkRegionstag_rosenmontag"_s);
    QVERIFY(rosenmontag && !rosenmontag->isChecked());
    clickBox(rosenmontag);
    showTab(p, 0);
    QVERIFY(columnCells(p.get<QTreeWidget>(u"lvListe"_s), 0).contains(u"08.02.2027"_s));
    showTab(p, 1);
    QCOMPARE(background(p.get<QCalendarWidget>(u"calKalender_1"_s), QDate(2027, 2, 8)), kOrange);
}

// An empty region shows the no-region text of the language, a known code shows code, two spaces
// and name, and an unknown code shows only the code.
void TestRegionsWindow::dialogKeepsAnUnknownRegion_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("shown");
    QTest::newRow("none, German") << u"Deutsch"_s << QString() << u"(keine Region)"_s;
    QTest::newRow("none, English") << u"English"_s << QString() << u"(no region)"_s;
    QTest::newRow("known") << u"English"_s << u"CH-TI"_s << u"CH-TI  Ticino"_s;
    QTest::newRow("unknown") << u"Deutsch"_s << u"XX-ZZ"_s << u"XX-ZZ"_s;
}

void TestRegionsWindow::dialogKeepsAnUnknownRegion() {
    QFETCH(QString, language);
    QFETCH(QString, current);
    QFETCH(QString, shown);
    mv::MessageTable messages;
    messages.fill(mv::languageFromStored(language));
    mv::frmlanguage dlg(nullptr, messages, mv::languageFromStored(language),
                        mv::Country::germany());
    dlg.setRegions(mv::builtinHolidayRules().regions(), current);
    dlg.show();
    auto* region = dlg.findChild<QComboBox*>(u"cmbRegion"_s);
    QCOMPARE(region->currentText(), shown);
    QVERIFY(region->width() >= region->sizeHint().width());
    QTest::mouseClick(dlg.findChild<QPushButton*>(u"OKButton"_s), Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    // For the empty rows the dialog must return an engaged empty string, since an empty optional
    // would give "-" and not match.
    QCOMPARE(dlg.chosenRegion().value_or(u"-"_s), current);
}

// A ticked region day is unsaved work like a ticked holiday box.
void TestRegionsWindow::closeAsksForRegionDays() {
    // Clicking unticks Buß- und Bettag; the stubbed message box answers Save, so closing saves
    // with only reformationstag left.
    Program p;
    p.writeIni(u"[Feiertage]\r\nJahr=2027\r\nRegion=DE-SN\r\n"_s
               u"[Einstellungen]\r\nSprache=Deutsch\r\nLand=Deutschland\r\n"_s);
    p.start();
    clickBox(p.get<QCheckBox>(u"chkRegionstag_buss-und-bettag"_s));
    // Earlier messages are cleared so that only the question raised by closing is counted.
    p.boxes.shown.clear();
    p.boxes.answers = {QMessageBox::Save};
    QVERIFY(p.window->close());
    QCOMPARE(p.boxes.shown.size(), 1);
    QVERIFY2(p.boxes.last().text.contains(u"Feiertage"_s), qPrintable(p.boxes.last().text));
    QVERIFY2(p.readIni().contains(u"Regionstage=reformationstag\r\n"_s), qPrintable(p.readIni()));
}

QTEST_MAIN(TestRegionsWindow)
#include "tst_regions_window.moc"

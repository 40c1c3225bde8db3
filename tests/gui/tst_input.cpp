// Keyboard and mouse input of the main window as a user gives it: clicks, typing, Tab.
#include "treetable.h"
#include "windowfixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>

using namespace mvtest;
using namespace Qt::StringLiterals;

namespace {

void click(QWidget* w) {
    // Clicks the widget's centre, as a user would, then lets the resulting events run before
    // anything is checked.
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    Program::settle();
}

QString focusName() {
    QWidget* w = QApplication::focusWidget();
    // An empty name when nothing has focus, so a failed comparison still shows readable names.
    return w ? w->objectName() : QString();
}

} // namespace

// Each test builds its own Program on the stack, so nothing carries over between cases.
class TestInput : public QObject {
    Q_OBJECT

private slots:
    void clickedFieldTakesKeys_data();
    void clickedFieldTakesKeys();
    void tabVisitsEveryControlInReadingOrder_data();
    void tabVisitsEveryControlInReadingOrder();
    void noteSwitchKeepsButtonsAndList();
    void editedRowIsMarked();
};

void TestInput::clickedFieldTakesKeys_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("before"); // the button clicked first
    QTest::addColumn<QString>("field");
    // All rows click the save button on the Einstellungen tab first, then the field; the field
    // must still take the focus and the typed keys.
    QTest::newRow("place after saving") << 2 << "cmdSpeichern"
                                        << "txtDarstellungOrt";
    QTest::newRow("further-day place after saving") << 2 << "cmdSpeichern"
                                                    << "txtTerminOrt";
    QTest::newRow("domain path after saving") << 2 << "cmdSpeichern"
                                              << "txtDomainPfad";
}

void TestInput::clickedFieldTakesKeys() {
    QFETCH(int, tab);
    QFETCH(QString, before);
    QFETCH(QString, field);
    Program p;
    p.start();
    p.get<QTabWidget>(u"Tab1"_s)->setCurrentIndex(tab);
    p.settle();
    click(p.get(before));
    auto* f = p.get<QLineEdit>(field);
    click(f);
    QCOMPARE(focusName(), field);
    QTest::keyClicks(QApplication::focusWidget(), u"Berlin"_s);
    p.settle();
    QCOMPARE(f->text(), u"Berlin"_s);
    // Saving and clicking leave the year at 2011.
    QCOMPARE(p.get<QLineEdit>(u"txtJahr"_s)->text(), u"2011"_s);
    // the next click lands where it is aimed, with no year message
    click(p.get<QLineEdit>(u"txtPfad"_s));
    QCOMPARE(focusName(), u"txtPfad"_s);
    QCOMPARE(p.boxes.shown.size(), 0);
}

void TestInput::tabVisitsEveryControlInReadingOrder_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<QStringList>("order");
    QStringList settings{u"txtJahr"_s, u"txtPfad"_s, u"cmdSpeichern"_s};
    // The twelve month check boxes come between the save button and the domain path.
    for (int i = 0; i < 12; ++i)
        settings << u"chkFeiertage_%1"_s.arg(i);
    settings << u"txtDomainPfad"_s << u"cmdDomainPfadWählen"_s << u"cmdTAppErzeugen"_s
             << u"cmdTAppLöschen"_s << u"chkFeiertageAlsNotiz"_s << u"txtDarstellungVon"_s
             << u"txtDarstellungBis"_s << u"txtDarstellungOrt"_s << u"chkGanztägig"_s
             << u"txtStandartVon"_s << u"txtStandartBis"_s << u"txtStandartOrt"_s
             << u"chkGanztägigTermin"_s << u"chkStandartAkt"_s << u"txtDatum"_s
             << u"txtBezeichnung"_s << u"optEintragenIn_0"_s << u"txtTerminVon"_s
             << u"txtTerminBis"_s << u"txtTerminOrt"_s << u"cmdHinzu"_s << u"cmdLöschen"_s
             << u"lvWeitereTage"_s;
    QTest::newRow("Einstellungen") << 2 << settings;
    // Index 3 is the Benutzer tab and index 4 the Aktion tab.
    QTest::newRow("Benutzer") << 3
                              << QStringList{u"cmdListAdressen"_s,     u"lstAddressBookEntries"_s,
                                             u"cmdAdresseWählen"_s,    u"cmdAdresseEntfernen"_s,
                                             u"cmdAlleAdressen"_s,     u"lvAdressen"_s,
                                             u"cmdBenutzerSpeichern"_s};
    QTest::newRow("Aktion") << 4 << QStringList{u"cmdEintragen"_s,  u"cmdVorschau"_s,
                                                u"chkBereinigen"_s, u"cmdDefinitionsDatei"_s,
                                                u"cmddeleteall"_s,  u"cmdProtokoll"_s};
}

void TestInput::tabVisitsEveryControlInReadingOrder() {
    QFETCH(int, tab);
    QFETCH(QStringList, order);
    Program p;
    p.start();
    p.get<QTabWidget>(u"Tab1"_s)->setCurrentIndex(tab);
    p.settle();
    // a disabled control is passed over; the run log opens only after a run
    if (auto* log = p.get<QPushButton>(u"cmdProtokoll"_s))
        log->setEnabled(true);
    // locked fields (the times of a whole day) are passed over
    order.removeIf([&p](const QString& name) {
        QWidget* w = p.get(name);
        // Controls that are disabled or hidden are dropped from the expected order; a name with no
        // widget stays in it.
        return w && (!w->isEnabled() || !w->isVisible());
    });
    QWidget* first = p.get(order.first());
    QVERIFY(first);
    // Focus is set directly on the first control; each Tab press then checks one further step.
    first->setFocus(Qt::MouseFocusReason);
    p.settle();
    QStringList visited{focusName()};
    // One Tab press for each name after the first.
    for (qsizetype i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        p.settle();
        visited << focusName();
    }
    QCOMPARE(visited, order);
    // Walking through the fields, the year field included, shows no message.
    QCOMPARE(p.boxes.shown.size(), 0);
}

void TestInput::noteSwitchKeepsButtonsAndList() {
    Program p;
    p.start();
    auto* add = p.get<QPushButton>(u"cmdHinzu"_s);
    auto* list = p.get<QTreeWidget>(u"lvWeitereTage"_s);
    // Positions relative to the window are taken before the switch and compared after each change.
    const QPoint addAt = add->mapTo(p.window.get(), QPoint());
    const QRect listAt(list->mapTo(p.window.get(), QPoint()), list->size());
    // Choosing option 1 hides the time fields; the add button and the list must not move.
    auto* note = p.get<QRadioButton>(u"optEintragenIn_1"_s);
    click(note);
    QVERIFY(note->isChecked());
    QVERIFY(!p.get(u"txtTerminVon"_s)->isVisible());
    QCOMPARE(add->mapTo(p.window.get(), QPoint()), addAt);
    QCOMPARE(QRect(list->mapTo(p.window.get(), QPoint()), list->size()), listAt);
    click(p.get(u"optEintragenIn_0"_s));
    QVERIFY(p.get(u"txtTerminVon"_s)->isVisible());
    QCOMPARE(add->mapTo(p.window.get(), QPoint()), addAt);
}

void TestInput::editedRowIsMarked() {
    Program p;
    // Each further day is a date and a designation separated by \a; "*" stands for every year.
    p.writeIni(u"[Weitere Tage]\r\n24.12.*\aBüro zu\r\n31.12.*\aSilvester\r\n"_s);
    p.start();
    auto* list = p.get<QTreeWidget>(u"lvWeitereTage"_s);
    auto marked = [list](int row) {
        const QTreeWidgetItem* item = list->topLevelItem(row);
        // Marked means a bold font and a background brush in the first column.
        return item->font(0).bold() && item->background(0).style() != Qt::NoBrush;
    };
    QVERIFY(!marked(0) && !marked(1));
    const QRect r = list->visualItemRect(list->topLevelItem(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    // A click followed by a double-click takes the row into the edit fields.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
    p.settle();
    QCOMPARE(p.get<QLineEdit>(u"txtBezeichnung"_s)->text(), u"Silvester"_s);
    QVERIFY(marked(1));
    QVERIFY(!marked(0));
    // another row taken into the fields moves the mark
    const QRect r0 = list->visualItemRect(list->topLevelItem(0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r0.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r0.center());
    p.settle();
    QVERIFY(marked(0));
    QVERIFY(!marked(1));
    // the update ends the edit and the mark
    click(p.get(u"cmdHinzu"_s));
    QCOMPARE(p.boxes.shown.size(), 0);
    QVERIFY(!marked(0) && !marked(1));
    QCOMPARE(list->topLevelItem(0)->text(1), QString::fromUtf8("Büro zu"));
}

QTEST_MAIN(TestInput)
#include "tst_input.moc"

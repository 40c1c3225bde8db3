// Nothing is lost without asking, and a run can be followed: closing with unsaved work or
// during a run, the questions before removals and deletions, a missing GroupWise system,
// the domain path, the progress of a run and its log.
#include "treetable.h"
#include "windowfixture.h"

#include "core/caldav/caldavsettings.h"
#include "core/groupwise/local.h"
#include "core/settings/profilefile.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTreeWidget>

using namespace mvtest;
using namespace Qt::StringLiterals;
using mv::gw::LocalSystem;

namespace {

// Settings written before every start: the holiday year 2011, two further days with fields joined
// by \a and one user. The tests rely on its counts, for example two rows in the further-day list
// and one calendar.
const QString kIni = u"[Feiertage]\r\nJahr=2011\r\n[Weitere Tage]\r\n24.06.*\aBetriebsfest\r\n"_s
                     u"15.07.2011\aSommerfest\r\n[User]\r\nakeller\aUser\aQTXDOM\aPO-NORD\r\n"_s;

// Clicks the middle of the widget, then lets the program settle so that slots, dialogs and
// repaints caused by the click are done before the test checks anything.
void click(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    Program::settle();
}

// Replaces the whole field text by typing, not by setText, so the window sees real key input. The
// final Tab moves focus away, which ends editing the way a user would.
void type(QLineEdit* f, const QString& text) {
    click(f);
    f->selectAll();
    QTest::keyClicks(f, text);
    QTest::keyClick(f, Qt::Key_Tab);
    Program::settle();
}

// Clicks are sent to the viewport at the row's visual rectangle, so the row must be visible and
// laid out when this is called.
void clickRow(QTreeWidget* list, int i) {
    const QRect r = list->visualItemRect(list->topLevelItem(i));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    Program::settle();
}

// Run logs in the folder, matched by the PR-*.txt pattern and sorted by name; an empty list means
// no run wrote a log.
QStringList logFiles(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("PR-*.txt")}, QDir::Files, QDir::Name);
}

// Sorted subjects of the 2011 entries of that user which came from Marvolingen, so entries of
// other senders do not count.
QStringList marvolingenEntries(const QString& folder, const QString& user) {
    QStringList out;
    for (const auto& e : LocalSystem::open(folder).entries(user, {}, 2011))
        if (e.from == u"Marvolingen"_s)
            out << e.subject;
    out.sort();
    return out;
}

} // namespace

// Each test slot drives a freshly built Program through its window, answering message boxes from a
// queue given beforehand and checking the recorded questions, the settings file and the calendars
// afterwards.
class TestSafety : public QObject {
    Q_OBJECT

    std::unique_ptr<Program> p;

    QString folder() const { return p->dir.path(); }
    QPushButton* button(const QString& name) { return p->get<QPushButton>(name); }
    QTreeWidget* list(const QString& name) { return p->get<QTreeWidget>(name); }
    // Gives the program a GroupWise system with an application key: it creates a local system in
    // the program folder, points the domain field at it and presses the create button. The list of
    // shown boxes is cleared so callers count only their own questions.
    void makeSystemWithKey() {
        LocalSystem::create(folder(), mv::gw::SystemVersion::V7_0, true, QDate(2011, 6, 15));
        p->get<QLineEdit>(u"txtDomainPfad"_s)->setText(LocalSystem::domainPath(folder()));
        button(u"cmdTAppErzeugen"_s)->click();
        p->boxes.shown.clear();
    }

private slots:
    // A new Program and settings file for every test, so answers, counts and settings never carry
    // over from one test to the next.
    void init() {
        p = std::make_unique<Program>();
        p->writeIni(kIni);
    }
    void cleanup() { p.reset(); }

    void closeAsksBeforeLosingChanges_data();
    void closeAsksBeforeLosingChanges();
    void endMenuAsksToo();
    void closeDuringRunWaitsForItsEnd();
    void removalOfFurtherDayAsks_data();
    void removalOfFurtherDayAsks();
    void escapeKeepsFurtherDay();
    void keyDeletionAsksFirst_data();
    void keyDeletionAsksFirst();
    void deleteAllNamesYearAndCalendars();
    void missingGroupWiseKeepsProgram();
    void domainPathFromHomeAndChooser();
    void runShowsProgressAndOpensLog();
    void serverRunClearsListBeforeConnecting();
};

// Rows combine a kind of unsaved change with the answer to the closing question. The stored column
// starting with "!" means that text must be missing from the file afterwards.
void TestSafety::closeAsksBeforeLosingChanges_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("named"); // the part the question names; empty: no question
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QString>("stored"); // a line the settings file holds afterwards

    // The answers are kept as int because the answer queue and the data column hold plain ints,
    // not the enum.
    const int save = QMessageBox::Save, discard = QMessageBox::Discard,
              cancel = QMessageBox::Cancel;
    QTest::newRow("nothing changed") << "" << 0 << "" << true << "Betriebsfest";
    QTest::newRow("removed further day, save")
        << "further day" << save << "Weitere Tage" << true << "!Betriebsfest";
    QTest::newRow("removed further day, discard")
        << "further day" << discard << "Weitere Tage" << true << "Betriebsfest";
    QTest::newRow("removed further day, cancel")
        << "further day" << cancel << "Weitere Tage" << false << "Betriebsfest";
    QTest::newRow("year, save") << "year" << save << "Jahr" << true << "Jahr=2012";
    QTest::newRow("year, escape") << "year" << cancel << "Jahr" << false << "Jahr=2011";
    QTest::newRow("path, save") << "path" << save << "Definition speichern unter" << true
                                << "Definition speichern unter=/tmp/anderswo";
    QTest::newRow("language, save")
        << "language" << save << "language" << true << "Sprache=English";
    QTest::newRow("country, discard") << "country" << discard << "Land" << true << "!Land=USA";
    QTest::newRow("user list, save") << "user" << save << "Gewählte Adressen" << true << "!akeller";
}

void TestSafety::closeAsksBeforeLosingChanges() {
    QFETCH(QString, change);
    QFETCH(int, answer);
    QFETCH(QString, named);
    QFETCH(bool, closed);
    QFETCH(QString, stored);
    p->start();
    // Each branch leaves exactly one kind of unsaved change, made through the widgets as a user
    // would make it.
    if (change == u"further day"_s) {
        clickRow(list(u"lvWeitereTage"_s), 0);
        // Removing a further day asks a question of its own. No answers it with removal from the
        // list only, so the calendars stay untouched and only the list changes.
        p->boxes.answers = {QMessageBox::No}; // from the list only
        click(button(u"cmdLöschen"_s));
    } else if (change == u"year"_s) {
        type(p->get<QLineEdit>(u"txtJahr"_s), u"2012"_s);
    } else if (change == u"path"_s) {
        type(p->get<QLineEdit>(u"txtPfad"_s), u"/tmp/anderswo"_s);
    } else if (change == u"language"_s || change == u"country"_s) {
        const bool language = change == u"language"_s;
        // The language dialog is modal, so the handler must be set before the menu action opens
        // it. Index 1 is chosen in whichever combo box the row is about.
        whenDialogOpens([language](QWidget* d) {
            d->findChild<QComboBox*>(language ? u"cmbSprache"_s : u"cmbLand"_s)->setCurrentIndex(1);
            d->findChild<QPushButton*>(u"OKButton"_s)->click();
        });
        p->get<QAction>(u"mnulanguage"_s)->trigger();
    } else if (change == u"user"_s) {
        p->get<QTabWidget>(u"Tab1"_s)->setCurrentIndex(3);
        p->settle();
        clickRow(list(u"lvAdressen"_s), 0);
        click(button(u"cmdAdresseEntfernen"_s));
    }
    // Questions raised while making the change are dropped, so the checks below see only the
    // closing question.
    p->boxes.shown.clear();
    p->boxes.answers = {answer};

    // Cancel must make close() return false and keep the window open; Save and Discard let it
    // close.
    QCOMPARE(p->window->close(), closed);
    if (named.isEmpty()) {
        QCOMPARE(p->boxes.shown.size(), 0);
    } else {
        QCOMPARE(p->boxes.shown.size(), 1);
        const mv::MessageRequest& q = p->boxes.last();
        QCOMPARE(q.buttons, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        QVERIFY2(q.text.contains(named), qPrintable(q.text));
    }
    QCOMPARE(p->window->isVisible(), !closed);
    const QString ini = p->readIni();
    // Save must have written the change and Discard must not have. For "country, discard" the file
    // must not contain Land=USA afterwards.
    if (stored.startsWith(u'!'))
        QVERIFY2(!ini.contains(stored.mid(1)), qPrintable(ini));
    else
        QVERIFY2(ini.contains(stored), qPrintable(ini));
}

// The end menu goes through the same unsaved-changes question. Cancel keeps the program running
// with no exit recorded; Discard exits with code 0 and leaves the file at 2011.
void TestSafety::endMenuAsksToo() {
    p->start();
    type(p->get<QLineEdit>(u"txtJahr"_s), u"2012"_s);
    p->boxes.answers = {QMessageBox::Cancel};
    p->get<QAction>(u"mnuEnde"_s)->trigger();
    QCOMPARE(p->boxes.shown.size(), 1);
    QVERIFY(p->exits.isEmpty());
    p->boxes.answers = {QMessageBox::Discard};
    p->get<QAction>(u"mnuEnde"_s)->trigger();
    QCOMPARE(p->exits, QList<int>{0});
    QVERIFY(p->readIni().contains(u"Jahr=2011"_s));
}

// Closing while a run is busy is asked about and put off: the window stays open until the run has
// finished and then closes by itself.
void TestSafety::closeDuringRunWaitsForItsEnd() {
    p->start();
    makeSystemWithKey();
    QStringList asked;
    // Keeps only the first line of each question, which is enough to tell the questions apart.
    p->boxes.onShow = [&](const mv::MessageRequest& r) { asked << r.text.section(u'\n', 0, 0); };
    // The zero timer fires from inside the run, because the click below returns only when the run
    // is over. So close() is tried while groupWiseBusy() is true.
    QTimer::singleShot(0, this, [&] {
        QVERIFY(p->window->groupWiseBusy());
        p->boxes.answers = {QMessageBox::Yes};
        QVERIFY(!p->window->close());
        QVERIFY(p->window->isVisible());
    });
    click(button(u"cmdEintragen"_s));
    // The run went through to its end for every calendar.
    QCOMPARE(joinedRows(list(u"lvVerarbeitung"_s)), QStringList{u"akeller|OK|OK"_s});
    QVERIFY(marvolingenEntries(folder(), u"akeller"_s).contains(u"Betriebsfest"_s));
    QCOMPARE(asked.size(), 1);
    QVERIFY2(asked.first().startsWith(u"Ein Lauf ist noch nicht beendet."_s),
             qPrintable(asked.first()));
    // The default button is No, so Enter alone does not close the window during a run.
    QCOMPARE(p->boxes.shown.first().defaultButton, QMessageBox::No);
    // then the window closes as asked, the settings unchanged and nothing to ask
    QTRY_VERIFY(!p->window->isVisible());
    QCOMPARE(asked.size(), 1);
}

// Yes removes the day from the list and the calendars, No from the list only, and Cancel leaves
// both. The two-row list keeps 2 rows only on Cancel.
void TestSafety::removalOfFurtherDayAsks_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("rowsLeft");
    QTest::addColumn<bool>("calendarsKeepDay");
    QTest::newRow("list and calendars") << int(QMessageBox::Yes) << 1 << false;
    QTest::newRow("list only") << int(QMessageBox::No) << 1 << true;
    QTest::newRow("cancel") << int(QMessageBox::Cancel) << 2 << true;
}

void TestSafety::removalOfFurtherDayAsks() {
    QFETCH(int, answer);
    p->start();
    makeSystemWithKey();
    // A run first writes Betriebsfest into akeller's calendar, so a removal from the calendars can
    // be seen afterwards.
    click(button(u"cmdEintragen"_s));
    QVERIFY(marvolingenEntries(folder(), u"akeller"_s).contains(u"Betriebsfest"_s));
    p->get<QTabWidget>(u"Tab1"_s)->setCurrentIndex(2);
    p->settle();
    p->boxes.shown.clear();
    clickRow(list(u"lvWeitereTage"_s), 0);
    p->boxes.answers = {answer};
    click(button(u"cmdLöschen"_s));
    QCOMPARE(p->boxes.shown.size(), 1);
    const mv::MessageRequest& q = p->boxes.last();
    QCOMPARE(q.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QCOMPARE(q.defaultButton, QMessageBox::Cancel);
    QCOMPARE(q.buttonTexts, (QList<std::pair<QMessageBox::StandardButton, QString>>{
                                {QMessageBox::Yes, u"Aus Liste und Kalendern"_s},
                                {QMessageBox::No, u"Nur aus der Liste"_s}}));
    QTEST(list(u"lvWeitereTage"_s)->topLevelItemCount(), "rowsLeft");
    QTEST(marvolingenEntries(folder(), u"akeller"_s).contains(u"Betriebsfest"_s),
          "calendarsKeepDay");
}

// Uses its own window without p->start(), so the real QMessageBox is shown instead of the queued
// answers.
void TestSafety::escapeKeepsFurtherDay() {
    // The real message box, answered with the Escape key.
    mv::frmDef window(p->environment());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* further = window.findChild<QTreeWidget*>(u"lvWeitereTage"_s);
    clickRow(further, 0);
    QString shownButtons;
    // Reads the labels of the shown box, then sends Escape, which must behave like Cancel and keep
    // both further days.
    whenDialogOpens([&shownButtons](QWidget* box) {
        for (auto* b : box->findChildren<QPushButton*>())
            shownButtons += b->text() + u'|';
        QTest::keyClick(box, Qt::Key_Escape);
    });
    click(window.findChild<QPushButton*>(u"cmdLöschen"_s));
    QCOMPARE(further->topLevelItemCount(), 2);
    QVERIFY2(shownButtons.contains(u"Nur aus der Liste"_s), qPrintable(shownButtons));
    QVERIFY2(shownButtons.contains(u"Aus Liste und Kalendern"_s), qPrintable(shownButtons));
    QVERIFY2(shownButtons.contains(u"Abbrechen"_s), qPrintable(shownButtons)); // Qt's, in German
}

// Yes deletes the key and then shows one more message. No deletes nothing and shows nothing more.
void TestSafety::keyDeletionAsksFirst_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("no keeps the key") << int(QMessageBox::No) << false;
    QTest::newRow("yes deletes it") << int(QMessageBox::Yes) << true;
}

void TestSafety::keyDeletionAsksFirst() {
    QFETCH(int, answer);
    QFETCH(bool, deleted);
    p->start();
    makeSystemWithKey();
    const QString key = storedKey(p->iniPath());
    p->boxes.answers = {answer};
    click(button(u"cmdTAppLöschen"_s));
    const mv::MessageRequest& q = p->boxes.shown.first();
    QCOMPARE(q.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(q.defaultButton, QMessageBox::No);
    // The question names the domain path, so the user can see which database would lose its key.
    QVERIFY2(q.text.contains(LocalSystem::domainPath(folder())), qPrintable(q.text));
    QCOMPARE(p->boxes.shown.size(), deleted ? 2 : 1);
    QCOMPARE(storedKey(p->iniPath()), deleted ? u"Anwendung nicht definiert"_s : key);
}

// The extra raum1 line adds a second calendar, so the question must say "Kalender: 2".
void TestSafety::deleteAllNamesYearAndCalendars() {
    p->writeIni(kIni + u"raum1\aResource\aQTXDOM\aPO-NORD\r\n"_s);
    p->start();
    makeSystemWithKey();
    p->boxes.answers = {QMessageBox::No};
    click(button(u"cmddeleteall"_s));
    QCOMPARE(p->boxes.shown.size(), 1);
    const mv::MessageRequest& q = p->boxes.last();
    QCOMPARE(q.text, u"Bei diesem Vorgang werden sämtliche von Marvolingen erzeugten Termine "_s
                     u"aus dem Jahr aktuellen Jahr gelöscht! Fortfahren?\n\nJahr: 2011\n"_s
                     u"Kalender: 2"_s);
    QCOMPARE(q.defaultButton, QMessageBox::No);
    // With the answer No, no run log may be written, so nothing was started.
    QCOMPARE(logFiles(folder()), QStringList());
}

// Without a system the program says it will end but must not: no exit is recorded, the window
// stays and unsaved input is kept.
void TestSafety::missingGroupWiseKeepsProgram() {
    p->start(); // no GroupWise system in the program folder
    type(p->get<QLineEdit>(u"txtPfad"_s), u"/tmp/unsaved"_s);
    p->get<QTabWidget>(u"Tab1"_s)->setCurrentIndex(3);
    p->settle();
    click(button(u"cmdListAdressen"_s));
    QCOMPARE(p->boxes.shown.size(), 1);
    const QString text = p->boxes.last().text;
    QVERIFY2(text.startsWith(u"Groupwise ist nicht oder nur fehelerhaft installiert. "_s
                             u"Programm wird beendet."_s),
             qPrintable(text));
    QVERIFY2(text.contains(LocalSystem::domainPath(folder())), qPrintable(text));
    QVERIFY2(text.contains(u"marvolingen-cli groupwise init --demo"_s), qPrintable(text));
    QVERIFY2(text.contains(u"CalDAV"_s), qPrintable(text));
    QCOMPARE(p->boxes.last().icon, QMessageBox::Critical);
    QVERIFY(p->exits.isEmpty());
    QVERIFY(p->window->isVisible());
    QCOMPARE(p->get<QLineEdit>(u"txtPfad"_s)->text(), u"/tmp/unsaved"_s);
}

// HOME points at a temporary folder, so a path starting with ~/ must lead into it. The key
// creation succeeds only if the typed ~/ path reached the domain there.
void TestSafety::domainPathFromHomeAndChooser() {
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", home.path().toLocal8Bit());
    LocalSystem::create(home.path() + u"/gw"_s, mv::gw::SystemVersion::V7_0, true,
                        QDate(2011, 6, 15));
    p->start();
    const QString relative =
        QDir(home.path()).relativeFilePath(LocalSystem::domainPath(home.path() + u"/gw"_s));
    type(p->get<QLineEdit>(u"txtDomainPfad"_s), u"~/"_s + relative);
    click(button(u"cmdTAppErzeugen"_s));
    QCOMPARE(p->boxes.shown.size(), 1);
    QCOMPARE(p->boxes.last().text,
             u"Anwendungschlüssel wurde in die Groupwise Datenbank erstellt."_s);

    // "..." offers a folder, starting from the path in the field
    QStringList offered;
    // A stub replaces the folder dialog. It records the title and start folder and returns a fixed
    // choice, which must then show up in the field.
    p->window->setFolderDialog([&](const QString& title, const QString& start) {
        offered << title << start;
        return u"/srv/groupwise/domain"_s;
    });
    click(button(u"cmdDomainPfadWählen"_s));
    // The start folder is the absolute domain path, not the ~/ text that was typed.
    QCOMPARE(offered, (QStringList{u"Ordner der Domain-Datenbank wählen"_s,
                                   LocalSystem::domainPath(home.path() + u"/gw"_s)}));
    QCOMPARE(p->get<QLineEdit>(u"txtDomainPfad"_s)->text(), u"/srv/groupwise/domain"_s);
    // Restores HOME for the tests that run after this one in the same process.
    qputenv("HOME", oldHome);
}

void TestSafety::runShowsProgressAndOpensLog() {
    p->writeIni(kIni + u"raum1\aResource\aQTXDOM\aPO-NORD\r\n"_s);
    p->start();
    makeSystemWithKey();
    p->get<QTabWidget>(u"Tab1"_s)->setCurrentIndex(4);
    p->settle();
    auto* processing = list(u"lvVerarbeitung"_s);
    // A row left from before, which the run must clear. Only the two rows of this run may remain.
    auto* row = new QTreeWidgetItem(processing);
    row->setText(0, u"vorher"_s);
    auto* bar = p->get<QProgressBar>(u"prgVerarbeitung"_s);
    QVERIFY(bar && bar->isHidden());
    auto* log = button(u"cmdProtokoll"_s);
    QVERIFY(!log->isEnabled());

    QList<int> values;
    int maximum = 0;
    // Records each progress value and the maximum at that moment. Both calendars step through all
    // days: with 5 days in lvListe the maximum is 10, akeller ends at 5 and raum1 at 10.
    connect(bar, &QProgressBar::valueChanged, this, [&](int v) {
        values << v;
        maximum = bar->maximum();
    });
    QStringList seenTargets;
    // The name label is read at each step, to prove it names the calendar being worked on.
    connect(bar, &QProgressBar::valueChanged, this,
            [&] { seenTargets << p->get<QLabel>(u"lblName"_s)->text(); });
    click(button(u"cmdEintragen"_s));
    QCOMPARE(joinedRows(processing), (QStringList{u"akeller|OK|OK"_s, u"raum1|OK|OK"_s}));
    const int days = list(u"lvListe"_s)->topLevelItemCount();
    QVERIFY(days > 2);
    QCOMPARE(maximum, 2 * days);
    QCOMPARE(values.last(), 2 * days);
    QVERIFY(values.contains(days));
    QVERIFY(seenTargets.contains(u"akeller"_s));
    QVERIFY(seenTargets.contains(u"raum1"_s));

    QVERIFY(log->isEnabled());
    QStringList opened;
    // A stub replaces opening files. It records the path and reports success, so no viewer starts.
    p->window->setOpenFile([&](const QString& path) {
        opened << path;
        return true;
    });
    click(log);
    // The log button opens the run's log in the program folder, and that file must exist.
    QCOMPARE(opened, QStringList{QDir(folder()).filePath(logFiles(folder()).value(0))});
    QVERIFY(QFile::exists(opened.value(0)));
}

// Every connection is aborted, so the run fails for the calendar. What matters is the state seen
// when the first connection arrives.
void TestSafety::serverRunClearsListBeforeConnecting() {
    // A server that drops every connection: what the window shows while the run connects.
    QTcpServer dropping;
    QVERIFY(dropping.listen(QHostAddress::LocalHost));
    {
        // The CalDAV settings are written before start() so the program loads them; the scope
        // closes the file before the program reads it.
        mv::ProfileFile file(p->iniPath());
        mv::caldav::CalDavSettings s;
        s.kind = mv::caldav::ServerKind::CalDAV;
        s.url = u"http://127.0.0.1:%1/"_s.arg(dropping.serverPort());
        s.user = u"service"_s;
        s.password = u"pw"_s;
        s.calendars = {{u"/alice/home/"_s, u"alice"_s, u"Alice"_s}};
        QVERIFY(mv::caldav::SaveCalDavSettings(file, s, mv::Language::German).ok());
    }
    p->start();
    p->get<QTabWidget>(u"Tab1"_s)->setCurrentIndex(4);
    p->settle();
    auto* processing = list(u"lvVerarbeitung"_s);
    (new QTreeWidgetItem(processing))->setText(0, u"/vorher/"_s);
    auto* bar = p->get<QProgressBar>(u"prgVerarbeitung"_s);
    QStringList whileConnecting;
    // Only the first connection is recorded. joinedRows of an empty list adds nothing, so {"1"}
    // means no rows and a visible bar.
    connect(&dropping, &QTcpServer::newConnection, this, [&] {
        if (whileConnecting.isEmpty())
            whileConnecting = joinedRows(processing) << QString::number(bar->isVisible());
        while (QTcpSocket* s = dropping.nextPendingConnection())
            s->abort();
    });
    click(button(u"cmdEintragen"_s));
    QCOMPARE(whileConnecting, QStringList{u"1"_s}); // no rows of before; the bar shows
    // After the failed connection the calendar's row shows "--" and the bar is hidden again.
    QCOMPARE(joinedRows(processing), QStringList{u"/alice/home/|--|"_s});
    QVERIFY(bar->isHidden());
}

QTEST_MAIN(TestSafety)
#include "tst_safety.moc"

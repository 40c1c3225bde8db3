// The window as a desktop program: Qt's own texts in the interface language, dialog and
// message-box frames, month calendars, the runtime folder at start.
#include "windowfixture.h"

#include "gui/app/runtimedir.h"
#include "gui/calendar/monthcalendar.h"
#include "gui/ui/dialogframe.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QHelpEvent>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QToolButton>
#include <QToolTip>

using namespace mvtest;
using namespace Qt::StringLiterals;

namespace {

// Warning texts gathered by collect. The list is cleared right before the handler goes in, so only
// warnings from the QStandardPaths call are compared.
QStringList warnings;

// Used as the Qt message handler only around one call. It keeps the text of warnings and ignores
// every other message type.
void collect(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtWarningMsg)
        warnings << text;
}

// The button captions of a real message box asking Yes or No.
QStringList yesNoCaptions(QWidget* parent) {
    // Captions are gathered in the callback because the box exists only while it is open. Sorting
    // removes the button order the style chose, so German gives &Ja, &Nein and English gives &No,
    // &Yes.
    QStringList captions;
    whenDialogOpens([&captions](QWidget* box) {
        for (auto* b : box->findChildren<QPushButton*>())
            captions << b->text();
        captions.sort();
        static_cast<QDialog*>(box)->reject();
    });
    // The box uses the standard Yes and No buttons, so the captions show which translation of Qt's
    // own texts is loaded.
    mv::showMessageBox(parent, {u"?"_s, u"Marvolingen"_s, QMessageBox::Question,
                                QMessageBox::Yes | QMessageBox::No});
    return captions;
}

// The centre of a day's cell in a month calendar, in its viewport.
QPoint cellOf(mv::MonthCalendar* cal, QDate date) {
    // Tries the centre of every cell and asks the calendar which date lies there; the first match
    // wins. (-1, -1) means no cell holds the date, as for 31 December 2010 in the January 2011
    // calendar.
    auto* view = cal->findChild<QAbstractItemView*>();
    for (int r = 0; r < view->model()->rowCount(); ++r)
        for (int c = 0; c < view->model()->columnCount(); ++c) {
            const QPoint at = view->visualRect(view->model()->index(r, c)).center();
            if (cal->dateAt(at) == date)
                return at;
        }
    return {-1, -1};
}

QString toolTipAt(mv::MonthCalendar* cal, QPoint at) {
    QWidget* viewport = cal->findChild<QAbstractItemView*>()->viewport();
    // A tip left from the previous query is hidden and awaited first, or its text could pass for
    // this cell's. The wait's result is ignored because the visibility check below decides.
    QToolTip::hideText();
    (void)QTest::qWaitFor([] { return !QToolTip::isVisible(); });
    // The cell centre goes in viewport and global coordinates, as a real hover would send it.
    // sendEvent delivers it at once, so no hover delay is waited for. No tip gives an empty
    // string.
    QHelpEvent help(QEvent::ToolTip, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

} // namespace

class TestDesktop : public QObject {
    Q_OBJECT

private slots:
    void qtTextsFollowInterfaceLanguage();
    void dialogFrames_data();
    void dialogFrames();
    void messageBoxTitleIsWhole();
    void monthCalendarsStayInTheirMonth();
    void runtimeFolderWithoutWarning_data();
    void runtimeFolderWithoutWarning();
};

void TestDesktop::qtTextsFollowInterfaceLanguage() {
    Program p;
    p.writeIni(u"[Einstellungen]\r\nSprache=Deutsch\r\n"_s);
    p.start();
    QCOMPARE(yesNoCaptions(p.window.get()), (QStringList{u"&Ja"_s, u"&Nein"_s}));

    // Registered before trigger because the dialog opens and closes inside that call. Entry 1 of
    // cmbSprache is English, so the same Yes/No box must then show English captions.
    whenDialogOpens([](QWidget* d) {
        d->findChild<QComboBox*>(u"cmbSprache"_s)->setCurrentIndex(1);
        d->findChild<QPushButton*>(u"OKButton"_s)->click();
    });
    p.get<QAction>(u"mnulanguage"_s)->trigger();
    QCOMPARE(p.window->currentLanguage(), mv::Language::English);
    QCOMPARE(yesNoCaptions(p.window.get()), (QStringList{u"&No"_s, u"&Yes"_s}));
}

void TestDesktop::dialogFrames_data() {
    QTest::addColumn<QString>("menu");
    QTest::newRow("language") << "mnulanguage";
    QTest::newRow("connection") << "mnuEinstellungen";
    QTest::newRow("about") << "mnuÜber";
}

void TestDesktop::dialogFrames() {
    QFETCH(QString, menu);
    Program p;
    p.start();
    Qt::WindowFlags flags;
    QString title;
    int width = 0, room = 0, needed = 0, height = 0, neededHeight = 0;
    // The dialog lives only inside trigger, so its flags, title and sizes are copied out here and
    // checked afterwards. room is the width mv::titleRoom reports for the title.
    whenDialogOpens([&](QWidget* d) {
        flags = d->windowFlags();
        title = d->windowTitle();
        width = d->width();
        height = d->height();
        room = mv::titleRoom(title);
        needed = d->minimumSizeHint().width();
        neededHeight = d->minimumSizeHint().height();
        static_cast<QDialog*>(d)->reject();
    });
    p.get<QAction>(menu)->trigger();
    QVERIFY(!title.isEmpty());
    // the frame shows what the flags name, not what the window manager would add
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY2(width >= room, qPrintable(u"%1 < %2"_s.arg(width).arg(room)));
    QVERIFY(width >= needed);
    QVERIFY(height >= neededHeight);
}

// Runs without a parent and with a long title; the box must be at least as wide as titleRoom says
// that title needs.
void TestDesktop::messageBoxTitleIsWhole() {
    const QString title = u"Marvolingen - Datum oder Uhrzeit falsch"_s;
    int width = 0;
    whenDialogOpens([&width](QWidget* box) {
        width = box->width();
        static_cast<QDialog*>(box)->accept();
    });
    mv::showMessageBox(nullptr, {u"Datum nicht korrekt"_s, title, QMessageBox::Warning});
    QVERIFY2(width >= mv::titleRoom(title),
             qPrintable(u"%1 < %2"_s.arg(width).arg(mv::titleRoom(title))));
}

void TestDesktop::monthCalendarsStayInTheirMonth() {
    Program p;
    p.writeIni(u"[Feiertage]\r\nJahr=2011\r\n[Weitere Tage]\r\n24.01.*\aInventur\r\n"_s);
    p.start();
    p.get<QTabWidget>(u"Tab1"_s)->setCurrentIndex(1);
    p.settle();
    auto* jan = p.get<mv::MonthCalendar>(u"calKalender_0"_s);
    QVERIFY(jan);
    // Both month arrows must be hidden. A click on the month name must open no popup and leave
    // month 1 shown, so the calendar stays on January.
    for (const char* arrow : {"qt_calendar_prevmonth", "qt_calendar_nextmonth"})
        QVERIFY(!jan->findChild<QToolButton*>(QLatin1String(arrow))->isVisible());
    auto* month = jan->findChild<QToolButton*>(u"qt_calendar_monthbutton"_s);
    QTest::mouseClick(month, Qt::LeftButton, {}, month->rect().center());
    p.settle();
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
    QCOMPARE(jan->monthShown(), 1);

    // the designation of a marked day shows where the mouse rests
    QCOMPARE(toolTipAt(jan, cellOf(jan, QDate(2011, 1, 1))), u"Neujahr"_s);
    QCOMPARE(toolTipAt(jan, cellOf(jan, QDate(2011, 1, 24))), u"Inventur"_s);
    QCOMPARE(toolTipAt(jan, cellOf(jan, QDate(2011, 1, 3))), QString());
    QCOMPARE(cellOf(jan, QDate(2010, 12, 31)), QPoint(-1, -1)); // not a day of this month
}

void TestDesktop::runtimeFolderWithoutWarning_data() {
    QTest::addColumn<QString>("runtimeDir"); // "unset", "open" (mode 0755) or "fine"
    QTest::newRow("unset") << "unset";
    QTest::newRow("open to others") << "open";
    QTest::newRow("private") << "fine";
}

void TestDesktop::runtimeFolderWithoutWarning() {
    QFETCH(QString, runtimeDir);
    // The variable is saved and put back before any comparison, so a failing row cannot leave the
    // temporary folder set for later rows.
    const QByteArray before = qgetenv("XDG_RUNTIME_DIR");
    QTemporaryDir dir;
    if (runtimeDir == u"unset"_s) {
        qunsetenv("XDG_RUNTIME_DIR");
    } else {
        // 0x7755 are the Qt flags for all owner and user rights plus read and execute for group
        // and others, the mode 0755. The private case grants the owner alone.
        QFile::setPermissions(dir.path(),
                              runtimeDir == u"open"_s
                                  ? QFile::Permissions(0x7755)
                                  : QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", dir.path().toLocal8Bit());
    }
    // Runs before the handler is installed, so only warnings from QStandardPaths are collected.
    // QStandardPaths must then report the folder returned here.
    const QString used = mv::prepareRuntimeDir();
    warnings.clear();
    const QtMessageHandler old = qInstallMessageHandler(collect);
    const QString location = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // Handler restored before the first QCOMPARE, since a failing comparison returns from the
    // function and would skip this line.
    qInstallMessageHandler(old);
    qputenv("XDG_RUNTIME_DIR", before);
    QCOMPARE(warnings, QStringList());
    QCOMPARE(location, used);
    if (runtimeDir == u"fine"_s)
        QCOMPARE(used, dir.path());
    // 0x0077 covers every group and other permission flag, so the folder in use must grant nothing
    // beyond its owner.
    QCOMPARE(QFile::permissions(used) & 0x0077, QFile::Permissions());
}

QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"

// The CalDAV side of the window: the server frame of frmEinstellungen and the calendar
// actions of frmDef against a Radicale the test starts.
#include "core/caldav/caldavsettings.h"
#include "core/caldav/calendarops.h"
#include "core/caldav/discovery.h"
#include "core/settings/profilefile.h"
#include "core/ui/messages.h"
#include "gui/ui/frmeinstellungen.h"
#include "support/radicaleserver.h"
#include "treetable.h"
#include "windowfixture.h"

#include <QAction>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QTreeWidget>

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

using namespace mv;
using namespace Qt::StringLiterals;
using namespace mv::caldav;

namespace {

// Rows written as "a|b|c" lists.
QStringList rows(std::initializer_list<const char*> texts) {
    QStringList out;
    for (const char* t : texts)
        out.append(QString::fromUtf8(t));
    return out;
}

template <typename T> T* child(QWidget& parent, const char* name) {
    T* w = parent.findChild<T*>(QString::fromLatin1(name));
    if (!w)
        qFatal("control %s is missing", name);
    return w;
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The captions of the columns a user sees.
QString shownHeaders(QTreeWidget* list) {
    QStringList out;
    for (int c = 0; c < list->columnCount(); ++c)
        if (!list->isColumnHidden(c))
            out << list->headerItem()->text(c);
    return out.join(u'|');
}

void typeInto(QLineEdit* field, const QString& text) {
    QTest::mouseClick(field, Qt::LeftButton);
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

void clickOption(QRadioButton* option) {
    QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(4, option->height() / 2));
}

// A loopback address where nothing answers.
QString closedPortUrl() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return {};
    const quint16 port = probe.serverPort();
    probe.close();
    return u"http://127.0.0.1:%1/"_s.arg(port);
}

} // namespace

class TstCalDavWindow : public QObject {
    Q_OBJECT

    mv::testsupport::RadicaleServer server_;

    void connectTo(mvtest::Program& p, const QString& password, const CalendarList& selected = {}) {
        ProfileFile file(p.iniPath());
        CalDavSettings s;
        s.kind = ServerKind::CalDAV;
        s.url = server_.url();
        s.user = QStringLiteral("service");
        s.password = password;
        s.calendars = selected;
        QVERIFY(SaveCalDavSettings(file, s, Language::German).ok());
    }

private slots:
    void initTestCase() {
        const QString problem = server_.start();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QVERIFY(server_.makeCalendar(QStringLiteral("alice"), QStringLiteral("home"),
                                     QStringLiteral("Alice privat")));
        QVERIFY(server_.makeCalendar(QStringLiteral("carol"), QStringLiteral("cal"),
                                     QStringLiteral("Carol")));
    }

    void windowActsOnCalendars() {
        mvtest::Program p;
        p.writeIni(QStringLiteral("[User]\r\nakeller\x07User\x07QTXDOM\x07PO-NORD\r\n"));
        // carol's calendar, chosen once, is one the account may only read now.
        connectTo(
            p, QStringLiteral("svcpw"),
            {{QStringLiteral("/carol/cal/"), QStringLiteral("carol"), QStringLiteral("Carol")}});
        mv::frmDef& w = p.start();
        auto button = [&](const char* name) { return p.get<QPushButton>(QString::fromUtf8(name)); };
        auto list = [&](const char* name) { return p.get<QTreeWidget>(QString::fromUtf8(name)); };
        // The stored GroupWise users are not the calendars.
        QCOMPARE(mvtest::joinedRows(list("lvAdressen")), rows({"/carol/cal/|carol|Carol|"}));

        button("cmdListAdressen")->click();
        QCOMPARE(p.boxes.shown.size(), 0);
        // A calendar the account may only read is listed last, greyed: it is not offered.
        QCOMPARE(mvtest::joinedRows(list("lstAddressBookEntries")),
                 rows({"/alice/home/|alice|Alice privat|", "/carol/cal/|carol|Carol|"}));
        QTreeWidget* entries = list("lstAddressBookEntries");
        QVERIFY(!(entries->topLevelItem(1)->flags() & Qt::ItemIsEnabled));
        entries->topLevelItem(0)->setSelected(true);
        button("cmdAdresseWählen")->click();
        emit entries->itemDoubleClicked(entries->topLevelItem(0), 0);
        QCOMPARE(mvtest::joinedRows(list("lvAdressen")),
                 rows({"/carol/cal/|carol|Carol|", "/alice/home/|alice|Alice privat|"}));
        button("cmdBenutzerSpeichern")->click();
        QCOMPARE(LoadCalDavSettings(ProfileFile(p.iniPath())).calendars.size(), 2);
        QVERIFY(p.readIni().contains(QStringLiteral("akeller"))); // the users stay

        QTreeWidget* further = list("lvWeitereTage");
        QTreeWidgetItem* party =
            mvtest::addRow(further, rows({"24.06.*", "Betriebsfest", "08:00 - 12:00", "Kantine"}));
        // The bar counts the days of all calendars; the label names the calendar at work.
        auto* bar = p.get<QProgressBar>(QStringLiteral("prgVerarbeitung"));
        QList<int> values;
        QStringList targets;
        connect(bar, &QProgressBar::valueChanged, this, [&](int v) {
            values << v;
            targets << p.get<QLabel>(QStringLiteral("lblName"))->text();
        });
        for (int run = 0; run < 2; ++run) {
            values.clear();
            targets.clear();
            button("cmdEintragen")->click();
            // carol's calendar may only be read: one box says so and where the reasons are.
            QCOMPARE(p.boxes.shown.size(), run + 1);
            QCOMPARE(p.boxes.last().icon, QMessageBox::Warning);
            QVERIFY2(p.boxes.last().text.contains(u"1 von 2 Kalendern"_s),
                     qPrintable(p.boxes.last().text));
            QVERIFY(p.boxes.last().text.contains(u"PR-"_s));
            const int total = 2 * list("lvListe")->topLevelItemCount();
            QCOMPARE(values.value(values.size() - 1), total);
            QCOMPARE(bar->maximum(), total);
            QVERIFY(values.contains(total / 2));
            QVERIFY(targets.contains(QStringLiteral("/alice/home/")));
            QVERIFY(targets.contains(QStringLiteral("/carol/cal/")));
            QVERIFY(bar->isHidden());
            QCOMPARE(mvtest::joinedRows(list("lvVerarbeitung")),
                     rows({"/carol/cal/|OK|--", "/alice/home/|OK|OK"}));
            // The failed calendar's row names each failed day and why.
            const QString tip = list("lvVerarbeitung")->topLevelItem(0)->toolTip(2);
            QVERIFY2(tip.contains(u"Betriebsfest"_s) && tip.contains(u"403"_s), qPrintable(tip));
            QVERIFY(list("lvVerarbeitung")->topLevelItem(1)->toolTip(2).isEmpty());
            QVERIFY(!p.get<QLabel>(QStringLiteral("lblBezeichnung"))->isVisible());
        }
        const int days = list("lvListe")->topLevelItemCount();
        QVERIFY(days > 5);
        QCOMPARE(server_.objects(QStringLiteral("alice"), QStringLiteral("home")).size(), days);
        QCOMPARE(server_.objects(QStringLiteral("carol"), QStringLiteral("cal")).size(), 0);
        const QStringList logs =
            QDir(p.dir.path()).entryList({QStringLiteral("PR-*.txt")}, QDir::Files, QDir::Name);
        QCOMPARE(logs.size(), 2);

        // Removing the further day takes its object out of the calendars.
        further->setCurrentItem(party); // highlighted
        p.boxes.answers = {QMessageBox::Yes};
        button("cmdLöschen")->click();
        QCOMPARE(further->topLevelItemCount(), 0);
        QCOMPARE(server_.objects(QStringLiteral("alice"), QStringLiteral("home")).size(), days - 1);

        p.boxes.answers = {QMessageBox::Yes};
        button("cmddeleteall")->click();
        QCOMPARE(mvtest::joinedRows(list("lvVerarbeitung")),
                 rows({"/carol/cal/|OK|N/A", "/alice/home/|OK|DEL"}));
        QCOMPARE(server_.objects(QStringLiteral("alice"), QStringLiteral("home")).size(), 0);
        Q_UNUSED(w)
    }

    // Removing a further day asks about the calendars of the server in use.
    void removalQuestion_data() {
        QTest::addColumn<bool>("calDav");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("question");
        QTest::newRow("server, German")
            << true << "Deutsch"
            << "Soll dieser Termin auch aus den Kalendern des Kalenderservers gelöscht werden?";
        QTest::newRow("server, English")
            << true << "English"
            << "Should this date also be deleted from the calendars of the calendar server?";
        QTest::newRow("GroupWise, German")
            << false << "Deutsch"
            << "Soll dieser Termin auch aus dem Novell Group Wise Kalender gelöscht werden?";
        QTest::newRow("GroupWise, English")
            << false << "English"
            << "Should this date also be deleted from the Novell Group Wise calender?";
    }
    void removalQuestion() {
        QFETCH(bool, calDav);
        QFETCH(QString, language);
        QFETCH(QString, question);
        mvtest::Program p;
        p.writeIni(QStringLiteral("[Einstellungen]\r\nSprache=") + language +
                   QStringLiteral("\r\n"));
        if (calDav)
            connectTo(p, QStringLiteral("svcpw"));
        p.start();
        QTreeWidget* further = p.get<QTreeWidget>(QStringLiteral("lvWeitereTage"));
        further->setCurrentItem(
            mvtest::addRow(further, rows({"24.06.*", "Betriebsfest", "08:00 - 12:00", "Kantine"})));
        p.boxes.answers = {QMessageBox::No};
        p.get<QPushButton>(QStringLiteral("cmdLöschen"))->click();
        QCOMPARE(p.boxes.shown.size(), 1);
        QCOMPARE(p.boxes.last().text, question);
        QCOMPARE(p.boxes.last().title, QStringLiteral("Marvolingen"));
        QCOMPARE(further->topLevelItemCount(), 0);
    }

    // A calendar selection the settings file refuses: the message in the interface language.
    void userListSaveFailure_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text"); // %1: the file's return code
        QTest::addColumn<QString>("title");
        QTest::newRow("German") << "Deutsch"
                                << "Einstellungen konnten nicht gespeichert werden! (%1)"
                                << "Benutzerliste";
        QTest::newRow("English") << "English"
                                 << "Can`t save settings! (%1)"
                                 << "Userlist";
    }
    void userListSaveFailure() {
        QFETCH(QString, language);
        QFETCH(QString, text);
        QFETCH(QString, title);
        mvtest::Program p;
        p.writeIni(QStringLiteral("[Einstellungen]\r\nSprache=") + language +
                   QStringLiteral("\r\n"));
        connectTo(p, QStringLiteral("svcpw"));
        p.start();
        // A folder in place of the settings file: it can be neither read nor written.
        QVERIFY(QFile::remove(p.iniPath()));
        QVERIFY(QDir().mkdir(p.iniPath()));
        const int code =
            ProfileFile(p.iniPath()).replaceSection(QStringLiteral("CalDAV"), QString(QChar(0)));
        QVERIFY(code != 1);
        p.get<QPushButton>(QStringLiteral("cmdBenutzerSpeichern"))->click();
        QCOMPARE(p.boxes.shown.size(), 1);
        // The described text, then the file and the cause.
        QCOMPARE(p.boxes.last().text, text.arg(code) +
                                          QStringLiteral("\ncannot read the settings file ") +
                                          p.iniPath() + QStringLiteral(": it is a folder"));
        QCOMPARE(p.boxes.last().title, title);
        QCOMPARE(p.boxes.last().icon, QMessageBox::Critical);
    }

    // A calendar the account may only read is listed greyed, with a tool tip, and neither a
    // click, "Alle" nor a double click puts it among the chosen calendars.
    void readOnlyCalendarsAreNotOffered() {
        mvtest::Program p;
        connectTo(p, QStringLiteral("svcpw"));
        p.start();
        QTest::mouseClick(p.get<QPushButton>(u"cmdListAdressen"_s), Qt::LeftButton);
        QTreeWidget* entries = p.get<QTreeWidget>(u"lstAddressBookEntries"_s);
        QTreeWidgetItem* carol = nullptr;
        for (int i = 0; i < entries->topLevelItemCount(); ++i)
            if (entries->topLevelItem(i)->text(0) == u"/carol/cal/")
                carol = entries->topLevelItem(i);
        QVERIFY(carol);
        QVERIFY(!(carol->flags() & Qt::ItemIsEnabled));
        QVERIFY(!carol->toolTip(0).isEmpty());
        QTest::mouseClick(entries->viewport(), Qt::LeftButton, {},
                          entries->visualItemRect(carol).center());
        QVERIFY(!carol->isSelected());
        QTest::mouseClick(p.get<QPushButton>(u"cmdAlleAdressen"_s), Qt::LeftButton);
        QTreeWidget* chosen = p.get<QTreeWidget>(u"lvAdressen"_s);
        QVERIFY(chosen->topLevelItemCount() >= 1);
        for (int i = 0; i < chosen->topLevelItemCount(); ++i)
            QVERIFY(chosen->topLevelItem(i)->text(0) != u"/carol/cal/");
    }

    void windowWrongPassword() {
        mvtest::Program p;
        connectTo(p, QStringLiteral("falsch"));
        {
            ProfileFile file(p.iniPath());
            CalDavSettings s = LoadCalDavSettings(file);
            s.calendars = {{QStringLiteral("/alice/home/"), QStringLiteral("alice"), {}}};
            QVERIFY(SaveCalDavSettings(file, s, Language::German).ok());
        }
        p.start();
        p.get<QPushButton>(QStringLiteral("cmdEintragen"))->click();
        QCOMPARE(p.boxes.shown.size(), 1);
        QCOMPARE(p.boxes.last().icon, QMessageBox::Critical);
        QCOMPARE(p.boxes.last().text, loginRefusedText(Language::German));
        QCOMPARE(p.get<QTreeWidget>(QStringLiteral("lvVerarbeitung"))->topLevelItemCount(), 0);
        QCOMPARE(server_.objects(QStringLiteral("alice"), QStringLiteral("home")).size(), 0);
        p.get<QPushButton>(QStringLiteral("cmdListAdressen"))->click();
        QCOMPARE(p.boxes.shown.size(), 2);
        QCOMPARE(p.boxes.last().text, loginRefusedText(Language::German));
    }

    // The server revokes the password once the first object is stored: one critical box
    // with the login message, and the second calendar is not tried.
    void windowPasswordRevokedMidRun() {
        mv::testsupport::RadicaleServer revoking(
            mv::testsupport::RadicaleServer::revokingOptions());
        const QString problem = revoking.start();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        for (const char* name : {"first", "second"})
            QVERIFY(revoking.makeCalendar(QStringLiteral("alice"), QString::fromLatin1(name),
                                          QString::fromLatin1(name)));
        // The service account's first request makes its principal, a change of its own.
        QVERIFY(revoking.makeCalendar(QStringLiteral("service"), QStringLiteral("own"),
                                      QStringLiteral("Own")));
        mvtest::Program p;
        {
            ProfileFile file(p.iniPath());
            CalDavSettings s;
            s.kind = ServerKind::CalDAV;
            s.url = revoking.url();
            s.user = QStringLiteral("service");
            s.password = QStringLiteral("svcpw");
            s.calendars = {{QStringLiteral("/alice/first/"), QStringLiteral("alice"), {}},
                           {QStringLiteral("/alice/second/"), QStringLiteral("alice"), {}}};
            QVERIFY(SaveCalDavSettings(file, s, Language::German).ok());
        }
        p.start();
        QVERIFY(revoking.revokeAtNextChange());
        p.get<QPushButton>(QStringLiteral("cmdEintragen"))->click();
        // More days than requests under way: some are sent after the refusal.
        QVERIFY(p.get<QTreeWidget>(QStringLiteral("lvListe"))->topLevelItemCount() > kInFlight);
        QCOMPARE(p.boxes.shown.size(), 1);
        QCOMPARE(p.boxes.last().icon, QMessageBox::Critical);
        // The login message first, then how much failed and where the log is.
        QCOMPARE(p.boxes.last().text.section(u'\n', 0, 0), loginRefusedText(Language::German));
        QVERIFY(p.boxes.last().text.contains(u"1 von 1 Kalendern"_s));
        QCOMPARE(mvtest::joinedRows(p.get<QTreeWidget>(QStringLiteral("lvVerarbeitung"))),
                 rows({"/alice/first/|OK|--"}));
        QCOMPARE(revoking.objects(QStringLiteral("alice"), QStringLiteral("second")).size(), 0);
    }

    void dialogStoresServer() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Feiertage.ini"));
        ProfileFile settings(path);
        QString address, port;
        MessageTable messages;
        messages.fill(Language::German);
        QList<MessageRequest> shown;
        auto boxes = [&shown](const MessageRequest& r) {
            shown.append(r);
            return int(QMessageBox::Ok);
        };

        {
            frmEinstellungen dlg(nullptr, settings, address, port, messages, Language::German);
            dlg.setMessageBox(boxes);
            dlg.show();
            // A file without the section: GroupWise, the CalDAV fields locked.
            QVERIFY(child<QRadioButton>(dlg, "optServerart_0")->isChecked());
            QVERIFY(!child<QLineEdit>(dlg, "txtCalDavUrl")->isEnabled());
            child<QRadioButton>(dlg, "optServerart_1")->setChecked(true);
            QVERIFY(child<QLineEdit>(dlg, "txtCalDavUrl")->isEnabled());
            child<QLineEdit>(dlg, "txtCalDavUrl")
                ->setText(QStringLiteral("http://cal.example.org/"));
            child<QLineEdit>(dlg, "txtCalDavBenutzer")->setText(QStringLiteral("service"));
            child<QLineEdit>(dlg, "txtCalDavPasswort")->setText(QStringLiteral("svcpw"));
            child<QPushButton>(dlg, "cmdOK")->click();
            // Plain http to another machine: refused, the dialog stays, nothing written.
            QCOMPARE(shown.size(), 1);
            QVERIFY(dlg.isVisible());
            QVERIFY(!QFile::exists(path));

            // The new password is tried on the server before it is stored.
            child<QLineEdit>(dlg, "txtCalDavUrl")->setText(u" "_s + server_.url() + u" "_s);
            child<QPushButton>(dlg, "cmdOK")->click();
            QCOMPARE(shown.size(), 1);
            QCOMPARE(dlg.result(), int(QDialog::Accepted));
        }
        CalDavSettings stored = LoadCalDavSettings(settings);
        QCOMPARE(stored.kind, ServerKind::CalDAV);
        QCOMPARE(stored.url, server_.url());
        QCOMPARE(stored.user, QStringLiteral("service"));
        QCOMPARE(stored.password, QStringLiteral("svcpw"));
        QVERIFY(!readAll(path).contains("svcpw"));

        // Cancel after changes leaves the file as it was.
        const QByteArray before = readAll(path);
        {
            frmEinstellungen dlg(nullptr, settings, address, port, messages, Language::German);
            dlg.setMessageBox(boxes);
            dlg.show();
            QVERIFY(child<QRadioButton>(dlg, "optServerart_1")->isChecked());
            QCOMPARE(child<QLineEdit>(dlg, "txtCalDavPasswort")->text(), QStringLiteral("svcpw"));
            child<QRadioButton>(dlg, "optServerart_0")->setChecked(true);
            child<QLineEdit>(dlg, "txtCalDavBenutzer")->setText(QStringLiteral("other"));
            child<QPushButton>(dlg, "cmdAbbrechen")->click();
        }
        QCOMPARE(readAll(path), before);

        // Back to GroupWise: the connection stays stored for later.
        {
            frmEinstellungen dlg(nullptr, settings, address, port, messages, Language::German);
            dlg.setMessageBox(boxes);
            dlg.show();
            child<QRadioButton>(dlg, "optServerart_0")->setChecked(true);
            child<QPushButton>(dlg, "cmdOK")->click();
        }
        stored = LoadCalDavSettings(settings);
        QCOMPARE(stored.kind, ServerKind::GroupWise);
        QCOMPARE(stored.url, server_.url());
    }

    // The address lists, the login frame and the run frame speak of the server in use.
    void serverWords_data() {
        QTest::addColumn<bool>("calDav");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("headers");
        QTest::addColumn<QString>("read");
        QTest::addColumn<QString>("write");
        QTest::newRow("GroupWise, German") << false << "Deutsch"
                                           << "Name|Typ|Domain|PostOffice"
                                           << "System-Adressbuch auslesen"
                                           << "Feiertage für ausgewählte Benutzer eintragen";
        QTest::newRow("GroupWise, English")
            << false << "English"
            << "Name|Type|Domain|PostOffice"
            << "Read System-Addressbook"
            << "Write holidays for selected users/resources into GroupWise calender";
        QTest::newRow("CalDAV, German")
            << true << "Deutsch"
            << "Pfad|Besitzer|Name"
            << "Kalender vom Server lesen"
            << "Feiertage in die ausgewählten Kalender des CalDAV-Servers eintragen";
        QTest::newRow("CalDAV, English")
            << true << "English"
            << "Path|Owner|Name"
            << "Read calendars from server"
            << "Write holidays into the selected calendars of the CalDAV server";
    }
    void serverWords() {
        QFETCH(bool, calDav);
        QFETCH(QString, language);
        QFETCH(QString, headers);
        QFETCH(QString, read);
        QFETCH(QString, write);
        mvtest::Program p;
        p.writeIni(QStringLiteral("[Einstellungen]\r\nSprache=") + language +
                   QStringLiteral("\r\n"));
        if (calDav)
            connectTo(p, QStringLiteral("svcpw"));
        p.start();
        QCOMPARE(shownHeaders(p.get<QTreeWidget>(u"lvAdressen"_s)), headers);
        QCOMPARE(shownHeaders(p.get<QTreeWidget>(u"lstAddressBookEntries"_s)), headers);
        QCOMPARE(p.get<QPushButton>(u"cmdListAdressen"_s)->text(), read);
        QCOMPARE(p.get<QGroupBox>(u"frmeintragen"_s)->title(), write);
        // Object version, host path and TCP/IP belong to a GroupWise login only.
        QCOMPARE(p.get<QGroupBox>(u"frmAnmeldeInfo"_s)->isHidden(), calDav);
        if (calDav) {
            // The read fills the path, owner and name columns.
            QTest::mouseClick(p.get<QPushButton>(u"cmdListAdressen"_s), Qt::LeftButton);
            QTreeWidget* entries = p.get<QTreeWidget>(u"lstAddressBookEntries"_s);
            QVERIFY(entries->topLevelItemCount() >= 1);
            QCOMPARE(entries->topLevelItem(0)->text(0), u"/alice/home/"_s);
            QCOMPARE(entries->topLevelItem(0)->text(1), u"alice"_s);
            QCOMPARE(entries->topLevelItem(0)->text(2), u"Alice privat"_s);
        }
    }

    // Choosing the server in the connection dialog changes the words at once, both ways.
    void serverWordsFollowTheDialog() {
        mvtest::Program p;
        p.writeIni(QStringLiteral("[Einstellungen]\r\nSprache=English\r\n"));
        mv::frmDef& w = p.start();
        QTreeWidget* chosen = p.get<QTreeWidget>(u"lvAdressen"_s);
        QCOMPARE(shownHeaders(chosen), u"Name|Type|Domain|PostOffice"_s);
        const QString url = server_.url();
        mvtest::whenDialogOpens([url](QWidget* d) {
            clickOption(d->findChild<QRadioButton*>(u"optServerart_1"_s));
            typeInto(d->findChild<QLineEdit*>(u"txtCalDavUrl"_s), url);
            typeInto(d->findChild<QLineEdit*>(u"txtCalDavBenutzer"_s), u"service"_s);
            typeInto(d->findChild<QLineEdit*>(u"txtCalDavPasswort"_s), u"svcpw"_s);
            QTest::mouseClick(d->findChild<QPushButton*>(u"cmdOK"_s), Qt::LeftButton);
        });
        w.findChild<QAction*>(u"mnuEinstellungen"_s)->trigger();
        p.settle();
        QCOMPARE(p.boxes.shown.size(), 0);
        QCOMPARE(LoadCalDavSettings(ProfileFile(p.iniPath())).kind, ServerKind::CalDAV);
        QCOMPARE(shownHeaders(chosen), u"Path|Owner|Name"_s);
        QCOMPARE(p.get<QPushButton>(u"cmdBenutzerSpeichern"_s)->text(), u"Save calendar list"_s);
        QVERIFY(p.get<QGroupBox>(u"frmAnmeldeInfo"_s)->isHidden());

        mvtest::whenDialogOpens([](QWidget* d) {
            clickOption(d->findChild<QRadioButton*>(u"optServerart_0"_s));
            QTest::mouseClick(d->findChild<QPushButton*>(u"cmdOK"_s), Qt::LeftButton);
        });
        w.findChild<QAction*>(u"mnuEinstellungen"_s)->trigger();
        p.settle();
        QCOMPARE(shownHeaders(chosen), u"Name|Type|Domain|PostOffice"_s);
        QCOMPARE(p.get<QPushButton>(u"cmdBenutzerSpeichern"_s)->text(), u"Save userlist"_s);
        QCOMPARE(p.get<QGroupBox>(u"frmeintragen"_s)->title(),
                 u"Write holidays for selected users/resources into GroupWise calender"_s);
        QVERIFY(!p.get<QGroupBox>(u"frmAnmeldeInfo"_s)->isHidden());
    }

    // "Verbindung testen" logs in with the fields as typed and says what failed.
    void connectionTest_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("where"); // server, closed
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("start");    // of the message
        QTest::addColumn<QString>("contains"); // also in it
        QTest::newRow("works, German")
            << int(Language::German) << "server"
            << "svcpw" << int(QMessageBox::Information) << "Die Verbindung zum Server funktioniert:"
            << "Kalender gefunden.";
        QTest::newRow("works, English")
            << int(Language::English) << "server"
            << "svcpw" << int(QMessageBox::Information) << "The connection to the server works:"
            << "calendars found.";
        QTest::newRow("wrong password, German") << int(Language::German) << "server"
                                                << "falsch" << int(QMessageBox::Warning)
                                                << "Die Verbindung zum Server ist fehlgeschlagen:"
                                                << loginRefusedText(Language::German);
        QTest::newRow("wrong password, English")
            << int(Language::English) << "server"
            << "falsch" << int(QMessageBox::Warning)
            << "The connection to the server failed:" << loginRefusedText(Language::English);
        QTest::newRow("nobody answers")
            << int(Language::English) << "closed"
            << "svcpw" << int(QMessageBox::Warning) << "The connection to the server failed:"
            << "";
    }
    void connectionTest() {
        QFETCH(int, language);
        QFETCH(QString, where);
        QFETCH(QString, password);
        QFETCH(int, icon);
        QFETCH(QString, start);
        QFETCH(QString, contains);
        QTemporaryDir dir;
        ProfileFile settings(dir.filePath(u"Feiertage.ini"_s));
        QString address, port;
        MessageTable messages;
        messages.fill(Language(language));
        QList<MessageRequest> shown;
        frmEinstellungen dlg(nullptr, settings, address, port, messages, Language(language));
        dlg.setMessageBox([&shown](const MessageRequest& r) {
            shown.append(r);
            return int(QMessageBox::Ok);
        });
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        auto* test = child<QPushButton>(dlg, "cmdVerbindungTesten");
        QCOMPARE(test->text(), Language(language) == Language::English ? u"Test connection"_s
                                                                       : u"Verbindung testen"_s);
        QVERIFY(!test->isEnabled()); // GroupWise chosen
        clickOption(child<QRadioButton>(dlg, "optServerart_1"));
        QVERIFY(test->isEnabled());
        const QString url = where == u"server"_s ? server_.url() : closedPortUrl();
        typeInto(child<QLineEdit>(dlg, "txtCalDavUrl"), url);
        typeInto(child<QLineEdit>(dlg, "txtCalDavBenutzer"), u"service"_s);
        typeInto(child<QLineEdit>(dlg, "txtCalDavPasswort"), password);
        QTest::mouseClick(test, Qt::LeftButton);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(int(shown.last().icon), icon);
        QVERIFY2(shown.last().text.startsWith(start), qPrintable(shown.last().text));
        QVERIFY2(shown.last().text.contains(contains), qPrintable(shown.last().text));
        if (where == u"closed"_s) // the reason follows the first line
            QVERIFY(shown.last().text.section(u'\n', 1).size() > 0);
        // Only a test: the dialog stays and nothing is stored.
        QVERIFY(dlg.isVisible());
        QVERIFY(!QFile::exists(settings.path()));
    }

    // OK tries a changed password on the server before it is stored.
    void okChecksChangedPassword() {
        QTemporaryDir dir;
        ProfileFile settings(dir.filePath(u"Feiertage.ini"_s));
        {
            CalDavSettings s;
            s.kind = ServerKind::CalDAV;
            s.url = server_.url();
            s.user = u"service"_s;
            s.password = u"alt"_s;
            QVERIFY(SaveCalDavSettings(settings, s, Language::German).ok());
        }
        QString address, port;
        MessageTable messages;
        messages.fill(Language::German);
        QList<MessageRequest> shown;
        const auto boxes = [&shown](const MessageRequest& r) {
            shown.append(r);
            return int(QMessageBox::Ok);
        };
        {
            // An unchanged password is stored as it was, without asking the server.
            frmEinstellungen dlg(nullptr, settings, address, port, messages, Language::German);
            dlg.setMessageBox(boxes);
            dlg.show();
            QTest::mouseClick(child<QPushButton>(dlg, "cmdOK"), Qt::LeftButton);
            QCOMPARE(shown.size(), 0);
            QCOMPARE(dlg.result(), int(QDialog::Accepted));
        }
        frmEinstellungen dlg(nullptr, settings, address, port, messages, Language::German);
        dlg.setMessageBox(boxes);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        auto* password = child<QLineEdit>(dlg, "txtCalDavPasswort");
        typeInto(password, u"auchfalsch"_s);
        QTest::mouseClick(child<QPushButton>(dlg, "cmdOK"), Qt::LeftButton);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.last().icon, QMessageBox::Warning);
        QVERIFY2(shown.last().text.startsWith(u"Das geänderte Passwort wurde nicht gespeichert"_s),
                 qPrintable(shown.last().text));
        QVERIFY(shown.last().text.contains(loginRefusedText(Language::German)));
        QVERIFY(dlg.isVisible());
        QCOMPARE(LoadCalDavSettings(settings).password, u"alt"_s);

        typeInto(password, u"svcpw"_s);
        // While the (here frozen) server is asked, Cancel, Escape and the fields are locked.
        server_.freeze(true);
        bool lockedMeanwhile = false;
        QTimer::singleShot(0, &dlg, [&] {
            auto* cancel = child<QPushButton>(dlg, "cmdAbbrechen");
            lockedMeanwhile = !cancel->isEnabled() &&
                              !child<QPushButton>(dlg, "cmdOK")->isEnabled() &&
                              !password->isEnabled();
            QTest::mouseClick(cancel, Qt::LeftButton);
            QTest::keyClick(&dlg, Qt::Key_Escape);
            server_.freeze(false);
        });
        QTest::mouseClick(child<QPushButton>(dlg, "cmdOK"), Qt::LeftButton);
        server_.freeze(false);
        QVERIFY(lockedMeanwhile);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(LoadCalDavSettings(settings).password, u"svcpw"_s);
    }

    // The stored password goes to no other server: a URL of another host, port or scheme
    // asks for it again; a URL with a user or password in it is refused unrepeated.
    void dialogPasswordStaysWithItsServer_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("message"); // empty: accepted with the stored password
        const QString again = QStringLiteral("Das gespeicherte Passwort gehört zu einem anderen "
                                             "Server. Bitte geben Sie das Passwort erneut ein.");
        QTest::newRow("other path") << "https://cal.example.org/other/" << QString();
        QTest::newRow("other host") << "https://evil.example.net/dav/" << again;
        QTest::newRow("other port") << "https://cal.example.org:8443/dav/" << again;
        QTest::newRow("credentials in the URL")
            << "https://service:geheim@cal.example.org/dav/"
            << "Die URL darf keinen Benutzer und kein Passwort enthalten; sie wurde nicht "
               "gespeichert.";
    }
    void dialogPasswordStaysWithItsServer() {
        QFETCH(QString, url);
        QFETCH(QString, message);
        QTemporaryDir dir;
        ProfileFile settings(dir.filePath(QStringLiteral("Feiertage.ini")));
        CalDavSettings first;
        first.kind = ServerKind::CalDAV;
        first.url = QStringLiteral("https://cal.example.org/dav/");
        first.user = QStringLiteral("service");
        first.password = QStringLiteral("svcpw");
        QVERIFY(SaveCalDavSettings(settings, first, Language::German).ok());
        QString address, port;
        MessageTable messages;
        messages.fill(Language::German);
        QList<MessageRequest> shown;
        frmEinstellungen dlg(nullptr, settings, address, port, messages, Language::German);
        dlg.setMessageBox([&shown](const MessageRequest& r) {
            shown.append(r);
            return int(QMessageBox::Ok);
        });
        dlg.show();
        child<QLineEdit>(dlg, "txtCalDavUrl")->setText(url);
        child<QPushButton>(dlg, "cmdOK")->click();
        const CalDavSettings stored = LoadCalDavSettings(settings);
        if (message.isEmpty()) {
            QCOMPARE(shown.size(), 0);
            QCOMPARE(stored.url, url);
            QCOMPARE(stored.password, QStringLiteral("svcpw"));
            return;
        }
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().text, message);
        QVERIFY(dlg.isVisible());
        QCOMPARE(stored.url, first.url); // nothing written
        QCOMPARE(stored.password, first.password);
        if (url.contains(u'@'))
            return;
        QCOMPARE(child<QLineEdit>(dlg, "txtCalDavPasswort")->text(), QString());
        // A new password is tried on the new server first; nobody answers there, so nothing
        // is stored and the dialog says why.
        child<QLineEdit>(dlg, "txtCalDavPasswort")->setText(QStringLiteral("neu"));
        child<QPushButton>(dlg, "cmdOK")->click();
        QCOMPARE(shown.size(), 2);
        QVERIFY(dlg.isVisible());
        QCOMPARE(LoadCalDavSettings(settings).password, first.password);
        QCOMPARE(LoadCalDavSettings(settings).url, first.url);
    }

    // A refused text left in the year field reaches no calendar: delete-all refuses it
    // instead of deleting the year its leading number names.
    void refusedYearReachesNoCalendar() {
        QVERIFY(server_.makeCalendar(QStringLiteral("alice"), QStringLiteral("years"),
                                     QStringLiteral("Alice years")));
        mvtest::Program p;
        connectTo(p, QStringLiteral("svcpw"));
        {
            ProfileFile file(p.iniPath());
            CalDavSettings s = LoadCalDavSettings(file);
            s.calendars = {{QStringLiteral("/alice/years/"), QStringLiteral("alice"), {}}};
            QVERIFY(SaveCalDavSettings(file, s, Language::German).ok());
        }
        mv::frmDef& w = p.start();
        auto* jahr = p.get<QLineEdit>(QStringLiteral("txtJahr"));
        for (const QString& year : {QStringLiteral("2012"), QStringLiteral("2011")}) {
            mvtest::focus(jahr);
            jahr->setText(year);
            mvtest::focus(p.get(QStringLiteral("txtPfad")));
            QCOMPARE(w.selectedYear(), year.toInt());
            p.get<QPushButton>(QStringLiteral("cmdEintragen"))->click();
        }
        QCOMPARE(p.boxes.shown.size(), 0);
        const auto objects = [this] {
            return server_.objects(QStringLiteral("alice"), QStringLiteral("years")).size();
        };
        const auto written = objects();
        QVERIFY(written > 10); // the holidays of both years

        jahr->setText(QStringLiteral("2012x"));
        p.boxes.answers = {QMessageBox::Yes};
        p.get<QPushButton>(QStringLiteral("cmddeleteall"))->click();
        p.settle();
        QCOMPARE(objects(), written);
        QCOMPARE(p.boxes.shown.size(), 1);
        QCOMPARE(p.boxes.last().text,
                 QStringLiteral("Das Jahr darf nur zwischen 1583 und 8202 liegen."));
        QCOMPARE(w.selectedYear(), 2011);
    }
};

QTEST_MAIN(TstCalDavWindow)
#include "tst_caldav_window.moc"

/*
 * Edits the program's connection settings in one modal dialog. The constructor builds three
 * groups: post-office address and port, a choice of two versions, and the calendar server kind
 * with CalDAV URL, user, password and CA file. It then wires the buttons and calls Form_Load,
 * which fills the fields from the settings file and from the address and port strings the caller
 * passes by reference. connectionProblem logs in with the field values and searches for calendars
 * while it locks the dialog and sets asking_, which reject honours. cmdOK_Click runs all its
 * checks before writing, then writes the connection, the version and the server settings in that
 * order, and closes only when all three succeed.
 */
#include "gui/ui/frmeinstellungen.h"

#include "core/caldav/caldavsettings.h"
#include "core/caldav/client.h"
#include "core/caldav/discovery.h"
#include "core/settings/gwsettings.h"
#include "core/settings/profilefile.h"
#include "core/ui/messages.h"
#include "gui/app/waitcursor.h"
#include "gui/app/windowtexts.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <utility>

namespace mv {

namespace {

// Only blanks are surrounding noise here; other characters are left to the reader.
QString trimBlanks(const QString& text) {
    // Example: "  abc " gives "abc"; a tab or newline stops the scan, and an all-blank text ends
    // empty because first meets last.
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

using windowtexts::Text;
// Each text holds a German and an English wording; %1 marks where a count or a problem text goes.
constexpr Text kTestConnection{u"Verbindung testen", u"Test connection"};
constexpr Text kTestConnectionTip{
    u"Meldet sich mit Adresse, Benutzer und Passwort beim Server an und sucht die Kalender",
    u"Logs in to the server with address, user and password and looks for the calendars"};
constexpr Text kConnectionWorks{u"Die Verbindung zum Server funktioniert: %1 Kalender gefunden.",
                                u"The connection to the server works: %1 calendars found."};
constexpr Text kConnectionFailed{u"Die Verbindung zum Server ist fehlgeschlagen:\n%1",
                                 u"The connection to the server failed:\n%1"};
constexpr Text kPasswordNotStored{
    u"Das geänderte Passwort wurde nicht gespeichert, der Server hat es nicht "
    u"angenommen:\n%1",
    u"The changed password was not saved, the server did not accept it:\n%1"};

} // namespace

// Keeps references: the settings file, both strings and the message table must outlive the dialog,
// and a successful OK writes the address and port back through them.
frmEinstellungen::frmEinstellungen(QWidget* parent, ProfileFile& settings,
                                   QString& postOfficeAddress, QString& postOfficePort,
                                   const MessageTable& messages, Language language)
    : QDialog(parent), settings_(settings), postOfficeAddress_(postOfficeAddress),
      postOfficePort_(postOfficePort), messages_(messages), language_(language) {
    setObjectName(QStringLiteral("frmEinstellungen"));
    setWindowTitle(QStringLiteral("Einstellungen"));
    setModal(true);
    // Boxes show over this dialog until setMessageBox replaces the function.
    messageBox_ = [this](const MessageRequest& r) { return showMessageBox(this, r); };

    Frame1 = new QGroupBox(QStringLiteral("Anmeldung"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Label1 = new QLabel(QStringLiteral("IP-Adresse des Postoffice"), Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    txtIPAdresse = new QLineEdit(Frame1);
    txtIPAdresse->setObjectName(QStringLiteral("txtIPAdresse"));
    Label1->setBuddy(txtIPAdresse);
    Label2 = new QLabel(QStringLiteral("Portnummer"), Frame1);
    Label2->setObjectName(QStringLiteral("Label2"));
    txtIPPort = new QLineEdit(Frame1);
    txtIPPort->setObjectName(QStringLiteral("txtIPPort"));
    Label2->setBuddy(txtIPPort);

    auto* frame1Layout = new QGridLayout(Frame1);
    frame1Layout->addWidget(Label1, 0, 0);
    frame1Layout->addWidget(txtIPAdresse, 0, 1);
    frame1Layout->addWidget(Label2, 1, 0);
    frame1Layout->addWidget(txtIPPort, 1, 1);
    // The field column takes the spare width.
    frame1Layout->setColumnStretch(1, 1);

    Frame2 = new QGroupBox(QStringLiteral("GroupWise Version"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    optVersion[0] = new QRadioButton(QStringLiteral("Version 6.5 bis Version 7.01"), Frame2);
    optVersion[0]->setObjectName(QStringLiteral("optVersion_0"));
    optVersion[1] = new QRadioButton(QStringLiteral("Version  7.02 und höher"), Frame2);
    optVersion[1]->setObjectName(QStringLiteral("optVersion_1"));

    auto* frame2Layout = new QVBoxLayout(Frame2);
    frame2Layout->addWidget(optVersion[0]);
    frame2Layout->addWidget(optVersion[1]);

    frmServerart = new QGroupBox(QStringLiteral("Kalenderserver"), this);
    frmServerart->setObjectName(QStringLiteral("frmServerart"));
    optServerart[0] = new QRadioButton(QStringLiteral("GroupWise"), frmServerart);
    optServerart[0]->setObjectName(QStringLiteral("optServerart_0"));
    optServerart[1] = new QRadioButton(QStringLiteral("CalDAV-Server"), frmServerart);
    optServerart[1]->setObjectName(QStringLiteral("optServerart_1"));
    // Makes one label and line edit inside the server group and stores them through the member
    // pointers passed by reference; the caption is read as UTF-8 and the object names as Latin-1.
    auto field = [this](QLabel*& label, const char* labelName, const char* caption,
                        QLineEdit*& edit, const char* editName) {
        label = new QLabel(QString::fromUtf8(caption), frmServerart);
        label->setObjectName(QString::fromLatin1(labelName));
        edit = new QLineEdit(frmServerart);
        edit->setObjectName(QString::fromLatin1(editName));
        label->setBuddy(edit);
    };
    field(lblCalDavUrl, "lblCalDavUrl", "Server-Adresse (URL)", txtCalDavUrl, "txtCalDavUrl");
    field(lblCalDavBenutzer, "lblCalDavBenutzer", "Benutzer", txtCalDavBenutzer,
          "txtCalDavBenutzer");
    field(lblCalDavPasswort, "lblCalDavPasswort", "Passwort", txtCalDavPasswort,
          "txtCalDavPasswort");
    txtCalDavPasswort->setEchoMode(QLineEdit::Password);
    field(lblCalDavCaDatei, "lblCalDavCaDatei", "CA-Datei (optional)", txtCalDavCaDatei,
          "txtCalDavCaDatei");
    auto* serverLayout = new QGridLayout(frmServerart);
    serverLayout->addWidget(optServerart[0], 0, 0);
    serverLayout->addWidget(optServerart[1], 0, 1);
    serverLayout->addWidget(lblCalDavUrl, 1, 0);
    serverLayout->addWidget(txtCalDavUrl, 1, 1);
    serverLayout->addWidget(lblCalDavBenutzer, 2, 0);
    serverLayout->addWidget(txtCalDavBenutzer, 2, 1);
    serverLayout->addWidget(lblCalDavPasswort, 3, 0);
    serverLayout->addWidget(txtCalDavPasswort, 3, 1);
    serverLayout->addWidget(lblCalDavCaDatei, 4, 0);
    serverLayout->addWidget(txtCalDavCaDatei, 4, 1);
    cmdVerbindungTesten = new QPushButton(kTestConnection.in(language_), frmServerart);
    cmdVerbindungTesten->setObjectName(QStringLiteral("cmdVerbindungTesten"));
    cmdVerbindungTesten->setToolTip(kTestConnectionTip.in(language_));
    // Focusing the test button does not make it the one Enter presses; Enter keeps triggering OK.
    cmdVerbindungTesten->setAutoDefault(false);
    serverLayout->addWidget(cmdVerbindungTesten, 5, 1, Qt::AlignLeft);
    serverLayout->setColumnStretch(1, 1);

    cmdOK = new QPushButton(QStringLiteral("Ok"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    cmdAbbrechen->setObjectName(QStringLiteral("cmdAbbrechen"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdAbbrechen);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addWidget(Frame2);
    layout->addWidget(frmServerart);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, &frmEinstellungen::cmdOK_Click);
    connect(cmdAbbrechen, &QPushButton::clicked, this, &frmEinstellungen::cmdAbbrechen_Click);
    connect(cmdVerbindungTesten, &QPushButton::clicked, this,
            &frmEinstellungen::cmdVerbindungTesten_Click);
    // A switch makes both options emit toggled, one unchecking and one checking, so the handler
    // runs twice; it reads the current state each time and gives the same result.
    for (QRadioButton* opt : optServerart)
        connect(opt, &QRadioButton::toggled, this, &frmEinstellungen::optServerart_Click);

    Form_Load();
}

void frmEinstellungen::setMessageBox(MessageBoxFunction messageBox) {
    messageBox_ = std::move(messageBox);
}

void frmEinstellungen::Form_Load() {
    // Address and port come from the caller's strings, not from the settings file.
    txtIPAdresse->setText(postOfficeAddress_);
    txtIPPort->setText(postOfficePort_);

    const QString version = readGroupWiseVersion(settings_);
    // An unknown version leaves both options clear; OK then stores the newer one.
    optVersion[0]->setChecked(version == QLatin1String(kVersion65));
    optVersion[1]->setChecked(version == QLatin1String(kVersion702));

    const caldav::CalDavSettings server = caldav::LoadCalDavSettings(settings_);
    // Index 1 is for CalDAV; every other kind selects the first option.
    optServerart[server.kind == caldav::ServerKind::CalDAV ? 1 : 0]->setChecked(true);
    txtCalDavUrl->setText(server.url);
    txtCalDavBenutzer->setText(server.user);
    txtCalDavPasswort->setText(server.password);
    txtCalDavCaDatei->setText(server.caFile);
    // Called directly so the enabled state of the CalDAV fields matches the loaded kind even where
    // no toggle signal fired.
    optServerart_Click();
}

void frmEinstellungen::optServerart_Click() {
    const bool calDav = optServerart[1]->isChecked();
    for (QWidget* w :
         {static_cast<QWidget*>(txtCalDavUrl), static_cast<QWidget*>(txtCalDavBenutzer),
          static_cast<QWidget*>(txtCalDavPasswort), static_cast<QWidget*>(txtCalDavCaDatei),
          static_cast<QWidget*>(cmdVerbindungTesten)})
        w->setEnabled(calDav);
}

QString frmEinstellungen::connectionProblem(int* calendars) {
    // URL, user and CA file are trimmed, but the password is taken as typed, so its spaces stay
    // part of it, the same way cmdOK_Click reads it.
    caldav::Connection c{txtCalDavUrl->text().trimmed(), txtCalDavBenutzer->text().trimmed(),
                         txtCalDavPasswort->text(), txtCalDavCaDatei->text().trimmed()};
    c.language = language_;
    WaitCursor wait;
    // The requests turn the event loop: no second command may start meanwhile.
    asking_ = true;
    // The groups are disabled too, so no field can change while the server is being asked.
    const QList<QWidget*> locked{cmdOK,  cmdAbbrechen, cmdVerbindungTesten,
                                 Frame1, Frame2,       frmServerart};
    for (QWidget* w : locked)
        w->setEnabled(false);
    // Re-enables the widgets and clears asking_ on every return, including the early error returns
    // below.
    const auto unlock = qScopeGuard([&] {
        for (QWidget* w : locked)
            w->setEnabled(true);
        asking_ = false;
    });
    auto client = caldav::Client::create(c);
    // A connection that cannot be set up returns its error text as the problem.
    if (!client)
        return client.error();
    // Discovery needs the login and finds the calendars the selection is made from.
    const auto found = caldav::discoverCalendars(**client);
    if (!found)
        return found.error();
    // The count is written only on success and only when a pointer was given; cmdOK_Click passes
    // none.
    if (calendars)
        *calendars = int(found->size());
    return {};
}

void frmEinstellungen::cmdVerbindungTesten_Click() {
    int calendars = 0;
    const QString problem = connectionProblem(&calendars);
    // An empty problem text means that login and discovery both worked.
    if (problem.isEmpty())
        messageBox_({kConnectionWorks.in(language_).arg(calendars), QString::fromLatin1(kAppTitle),
                     QMessageBox::Information, QMessageBox::Ok});
    else
        messageBox_({kConnectionFailed.in(language_).arg(problem), QString::fromLatin1(kAppTitle),
                     QMessageBox::Warning, QMessageBox::Ok});
}

void frmEinstellungen::cmdOK_Click() {
    // Starts from the stored settings, so any value the dialog does not edit is passed back
    // unchanged; the copy is kept to compare the URL and password with.
    caldav::CalDavSettings server = caldav::LoadCalDavSettings(settings_);
    const caldav::CalDavSettings stored = server;
    server.kind =
        optServerart[1]->isChecked() ? caldav::ServerKind::CalDAV : caldav::ServerKind::GroupWise;
    server.url = txtCalDavUrl->text().trimmed();
    server.user = txtCalDavBenutzer->text().trimmed();
    server.password = txtCalDavPasswort->text();
    server.caFile = txtCalDavCaDatei->text().trimmed();
    // Refused before any message could repeat the URL with its password.
    if (auto clean = caldav::checkNoCredentialsInUrl(server.url, language_); !clean) {
        messageBox_(
            {clean.error(), QString::fromLatin1(kAppTitle), QMessageBox::Warning, QMessageBox::Ok});
        return;
    }
    // The stored password belongs to its server: for another one it is typed again.
    if (!server.password.isEmpty() && server.password == stored.password &&
        !caldav::sameServer(stored.url, server.url)) {
        // Example: with a password stored for one server, changing only the URL to another server
        // leaves the field equal to the stored value, so it is cleared here; a newly typed
        // password skips this step and is tested by login further down.
        txtCalDavPasswort->clear();
        txtCalDavPasswort->setFocus();
        messageBox_({language_ == Language::German
                         ? QStringLiteral("Das gespeicherte Passwort gehört zu einem anderen "
                                          "Server. Bitte geben Sie das Passwort erneut ein.")
                         : QStringLiteral("The stored password belongs to another server. "
                                          "Please enter the password again."),
                     QString::fromLatin1(kAppTitle), QMessageBox::Warning, QMessageBox::Ok});
        return;
    }
    // An unsafe address or an unreadable CA file is refused before anything is written.
    if (server.kind == caldav::ServerKind::CalDAV || !server.url.isEmpty()) {
        // This also runs when the other kind is chosen but a URL is kept, since that URL still
        // goes to SaveCalDavSettings. The client made here only serves as a check and is dropped
        // at once.
        caldav::Connection c{server.url, server.user, server.password, server.caFile};
        c.language = language_;
        if (auto client = caldav::Client::create(c); !client) {
            messageBox_({client.error(), QString::fromLatin1(kAppTitle), QMessageBox::Warning,
                         QMessageBox::Ok});
            return;
        }
    }
    // A password is stored only once the server took it; an emptied one is simply dropped.
    if (!server.password.isEmpty() && server.password != stored.password) {
        // connectionProblem reads the fields, which give the same values as server because both
        // trim alike, so the login tests exactly what would be saved.
        if (const QString problem = connectionProblem(); !problem.isEmpty()) {
            messageBox_({kPasswordNotStored.in(language_).arg(problem),
                         QString::fromLatin1(kAppTitle), QMessageBox::Warning, QMessageBox::Ok});
            // Focus returns to the password so it can be typed again.
            txtCalDavPasswort->setFocus();
            return;
        }
    }

    // A failed write is reported and keeps the dialog open.
    const auto written = [this](const SaveResult& result) {
        // A true result lets the next write go ahead.
        if (result)
            return true;
        messageBox_({saveFailureText(messages_[Msg::SaveFailed], result.failure()),
                     messages_[Msg::TitleSettings], QMessageBox::Critical, QMessageBox::Ok});
        return false;
    };
    // Blanks around the address and port are cut before writing; other whitespace stays.
    const GroupWiseConnection connection{trimBlanks(txtIPAdresse->text()),
                                         trimBlanks(txtIPPort->text())};
    // The writes go in the order connection, version, server settings; a failure stops the rest,
    // while writes already made stay in the file.
    if (!written(writeGroupWiseConnection(settings_, connection)))
        return;
    // The caller's strings change only after the connection write has succeeded.
    postOfficeAddress_ = connection.address;
    postOfficePort_ = connection.port;
    const char* version = optVersion[0]->isChecked() ? kVersion65 : kVersion702;
    if (!written(writeGroupWiseVersion(settings_, QString::fromLatin1(version))))
        return;
    // This save returns its own error text, shown under the settings title.
    if (auto saved = caldav::SaveCalDavSettings(settings_, server, language_); !saved) {
        messageBox_(
            {saved.error(), messages_[Msg::TitleSettings], QMessageBox::Critical, QMessageBox::Ok});
        return;
    }
    // Closes with Accepted only after all three writes have succeeded.
    accept();
}

void frmEinstellungen::cmdAbbrechen_Click() {
    reject();
}

void frmEinstellungen::reject() {
    // In Qt, Escape and the window's close button also come through reject, so all of them are
    // ignored while asking_ is set.
    if (!asking_)
        QDialog::reject();
}

} // namespace mv

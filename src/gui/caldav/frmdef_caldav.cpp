// The CalDAV side of the main window: calendars in place of users, the runs on a server.
#include "gui/app/frmdef.h"

#include "core/caldav/caldavsettings.h"
#include "core/caldav/client.h"
#include "core/caldav/discovery.h"
#include "core/settings/profilefile.h"
#include "core/settings/settings.h"
#include "core/ui/captions.h"
#include "gui/app/controls.h"
#include "gui/app/treerows.h"
#include "gui/app/waitcursor.h"

#include <QGroupBox>
#include <QTreeWidget>
#include <optional>

namespace mv {

using namespace mv::caldav;

namespace {

// A calendar in the address lists: path, owner and display name in the first three columns.
AddressRow rowOf(const CalendarRef& c) {
    // The fourth cell stays empty; calendarsOf reads only the first three fields of a row back.
    return AddressRow{c.path, c.owner, c.displayName, QString()};
}

// Turns the chosen address rows back into calendar references, taking each row's userId, kind and
// domain, in that order, as the reference's first three members; an empty selection gives an empty
// list.
CalendarList calendarsOf(const AddressList& rows) {
    CalendarList out;
    for (const AddressRow& r : rows)
        out.append({r.userId, r.kind, r.domain});
    return out;
}

} // namespace

// Reads the server kind from the settings file on every call. Nothing is done when the kind is
// unchanged and the user list already has rows. Otherwise a CalDAV server refills the list from
// its stored calendars, and a switch back fills it with the users of the stored settings. Only a
// real switch of kind clears the search results and renames the captions.
void frmDef::showServerSelection() {
    const ProfileFile file(env_.settingsPath());
    const CalDavSettings server = LoadCalDavSettings(file);
    const bool calDav = server.kind == ServerKind::CalDAV;
    if (calDav == calDav_ && lvAdressen_->topLevelItemCount() > 0)
        return;
    const bool changed = calDav != calDav_;
    calDav_ = calDav;
    // Also reached with an unchanged CalDAV kind and an empty list, so the stored calendars are
    // shown again.
    if (calDav_) {
        AddressList rows;
        for (const CalendarRef& c : server.calendars)
            rows.append(rowOf(c));
        setAddressRows(lvAdressen_, rows);
    } else if (changed) {
        setAddressRows(lvAdressen_,
                       mv::LoadSettings(file, env_.today(), env_.systemCountryCode).users);
    }
    if (changed) {
        // The entries found so far belong to the other server kind, so they are removed.
        lstAddressBookEntries_->clear();
        applyServerWords();
    }
}

void frmDef::applyServerWords() {
    const bool english = currentLanguage_ == Language::English;
    // Any language other than English gets the German caption.
    for (const Caption& c : serverCaptions(calDav_))
        controls::setCaption(findChild<QObject*>(c.objectName), english ? c.english : c.german);
    // A calendar has no fourth cell; the column stays so that rows keep their shape.
    QStringList columns = calDav_ ? calendarColumnCaptions().in(currentLanguage_)
                                  : addressColumnCaptions().in(currentLanguage_);
    for (QTreeWidget* list : {lstAddressBookEntries_, lvAdressen_}) {
        list->setHeaderLabels(columns);
        // Column 3 is the fourth one; only CalDAV hides it, and it does so in both lists.
        list->setColumnHidden(3, calDav_);
    }
    // Object version, host path, TCP/IP address and port belong to a GroupWise login.
    if (auto* frame = findChild<QGroupBox*>(QStringLiteral("frmAnmeldeInfo")))
        frame->setVisible(!calDav_);
}

// Connects with the stored server settings, discovers the account's calendars and lists them,
// writable ones first and read-only ones after them. If the client cannot be created or discovery
// fails, the error text is shown and the list stays empty.
void frmDef::cmdListAdressen_CalDav() {
    WaitCursor wait;
    lstAddressBookEntries_->clear();
    const CalDavSettings server = LoadCalDavSettings(ProfileFile(env_.settingsPath()));
    Connection c{server.url, server.user, server.password, server.caFile};
    c.language = currentLanguage_;
    // The lambda lets a failed client creation return its failure as the same Result type that
    // discovery gives.
    const Result<Discovered> calendars = [&c]() -> Result<Discovered> {
        auto client = Client::create(c);
        if (!client)
            return client.failure();
        return discoverAll(**client);
    }();
    // The wait cursor ends before any notice is shown, so the message box does not appear under
    // it.
    wait.release();
    if (!calendars) {
        showNotice({calendars.error(), QString::fromLatin1(kAppTitle), Notice::Icon::Critical});
        return;
    }
    AddressList rows;
    for (const CalendarRef& cal : calendars->writable)
        rows.append(rowOf(cal));
    setAddressRows(lstAddressBookEntries_, rows);
    // Calendars the account may only read are shown, greyed, and cannot be chosen.
    const QString readOnly = currentLanguage_ == Language::German
                                 ? QStringLiteral("Nur lesbar: wird nicht beschrieben")
                                 : QStringLiteral("Read only: not written to");
    for (const CalendarRef& cal : calendars->readOnly) {
        appendAddressRow(lstAddressBookEntries_, rowOf(cal));
        // appendAddressRow adds at the end, so the last top-level item is the row just added.
        QTreeWidgetItem* item =
            lstAddressBookEntries_->topLevelItem(lstAddressBookEntries_->topLevelItemCount() - 1);
        // With no flags, Qt neither enables the row nor lets the user select it.
        item->setFlags(Qt::NoItemFlags);
        for (int col = 0; col < item->columnCount(); ++col)
            item->setToolTip(col, readOnly);
    }
}

// Replaces the stored calendar list with the current selection and keeps the rest of the stored
// CalDAV settings. Returns false after showing the save error, and true when the settings were
// saved.
bool frmDef::cmdBenutzerSpeichern_CalDav() {
    ProfileFile file(env_.settingsPath());
    CalDavSettings server = LoadCalDavSettings(file);
    server.calendars = calendarsOf(selectedAddresses());
    if (auto saved = SaveCalDavSettings(file, server, currentLanguage_); !saved) {
        box(QMessageBox::Critical, msg(Msg::TitleUserList), saved.error());
        return false;
    }
    return true;
}

} // namespace mv

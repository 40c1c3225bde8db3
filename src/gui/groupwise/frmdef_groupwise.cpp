// The calendar side of the main window: the address book, the runs on the chosen backend,
// the trusted application key.
#include "gui/app/frmdef.h"

#include "core/backends/registry.h"
#include "core/groupwise/addressbookread.h"
#include "core/groupwise/keyactions.h"
#include "core/groupwise/runs.h"
#include "core/settings/profilefile.h"
#include "gui/app/treerows.h"
#include "gui/app/waitcursor.h"
#include "gui/runs/planpreview.h"
#include "gui/runs/runview.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>

namespace mv {

namespace {

bool holdsUser(const AddressList& rows, const QString& userId) {
    return std::any_of(rows.begin(), rows.end(),
                       [&](const AddressRow& r) { return r.userId == userId; });
}

QMessageBox::Icon boxIcon(Notice::Icon icon) {
    switch (icon) {
    case Notice::Icon::Information:
        return QMessageBox::Information;
    case Notice::Icon::Exclamation:
        return QMessageBox::Warning;
    case Notice::Icon::Critical:
        return QMessageBox::Critical;
    case Notice::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// Calls a function whenever the watched widget gains the focus, once the focus has settled.
class FocusInWatch : public QObject {
public:
    FocusInWatch(QWidget* watched, std::function<void()> onFocusIn)
        : QObject(watched), onFocusIn_(std::move(onFocusIn)) {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn)
            QMetaObject::invokeMethod(this, onFocusIn_, Qt::QueuedConnection);
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> onFocusIn_;
};

} // namespace

// The write run processes window events, so every command that starts a GroupWise action
// could start a second one inside the first; they are locked until the action ends.
class frmDef::GroupWiseBusy {
public:
    explicit GroupWiseBusy(frmDef& window) : window_(window), focus_(window.focusWidget()) {
        window_.gwBusy_ = true;
        const QList<QPushButton*> list = buttons();
        // A disabled button would pass its focus on to the next control; keep it nowhere
        // instead and give it back at the end.
        ownFocus_ = focus_ && list.contains(focus_.data());
        if (ownFocus_)
            focus_->clearFocus();
        for (QPushButton* b : list) {
            wasEnabled_.append(b->isEnabled());
            b->setEnabled(false);
        }
    }
    ~GroupWiseBusy() {
        const QList<QPushButton*> list = buttons();
        for (qsizetype i = 0; i < list.size(); ++i)
            list[i]->setEnabled(wasEnabled_.value(i, true));
        window_.gwBusy_ = false;
        if (ownFocus_ && focus_ && !window_.focusWidget())
            focus_->setFocus();
        window_.groupWiseActionEnded();
    }
    GroupWiseBusy(const GroupWiseBusy&) = delete;
    GroupWiseBusy& operator=(const GroupWiseBusy&) = delete;

private:
    QList<QPushButton*> buttons() const {
        return {window_.cmdListAdressen_, window_.cmdEintragen_,    window_.cmdVorschau_,
                window_.cmddeleteall_,    window_.cmdTAppErzeugen_, window_.cmdTAppLöschen_,
                window_.cmdLöschen_};
    }

    frmDef& window_;
    QPointer<QWidget> focus_;
    bool ownFocus_ = false;
    QList<bool> wasEnabled_;
};

void frmDef::connectGroupWise() {
    new FocusInWatch(lvVerarbeitung_, [this] { lvVerarbeitung_GotFocus(); });
}

void frmDef::lvVerarbeitung_GotFocus() {
    if (lvVerarbeitung_->hasFocus())
        cmdDefinitionsDatei_->setFocus();
}

void frmDef::releaseGroupWise() {
    gwAccount_.reset();
    gwSession_.reset();
}

AddressList frmDef::selectedAddresses() const {
    return addressRows(lvAdressen_);
}

void frmDef::showNotice(const Notice& notice) {
    // A box shown in the middle of an action gets the normal pointer, not the hourglass.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    box(boxIcon(notice.icon), notice.title, notice.text);
    QApplication::restoreOverrideCursor();
}

void frmDef::noGroupWise(const Notice& notice) {
    // The program stays: unsaved work and the CalDAV choice are still there.
    showNotice(noGroupWiseHelp(notice));
}

void frmDef::cmdListAdressen_Click() {
    if (gwBusy_)
        return;
    GroupWiseBusy busy(*this);
    if (calDavChosen()) {
        cmdListAdressen_CalDav();
        return;
    }
    WaitCursor wait;
    lstAddressBookEntries_->clear();

    AddressBookReadInput in;
    in.programFolder = env_.programFolder;
    in.postOfficeAddress = postOfficeAddress_;
    in.postOfficePort = postOfficePort_;
    in.messages = messages_;
    if (debugMode_)
        in.debugMessage = [this](const QString& text) {
            showNotice({text, QString::fromLatin1(kAppTitle), Notice::Icon::None});
        };
    AddressBookReadResult r = ReadSystemAddressBook(in);

    if (r.status == AddressBookReadResult::Status::NoGroupWise) {
        wait.release();
        noGroupWise(*r.notice);
        return;
    }
    if (r.version)
        lblGWVersion_->setText(*r.version);
    if (r.pathToHost)
        lblPathToHost_->setText(*r.pathToHost);
    if (r.tcpipAddress)
        lblTCPIPAddress_->setText(*r.tcpipAddress);
    if (r.tcpipPort)
        lblTCPIPPort_->setText(*r.tcpipPort);
    setAddressRows(lstAddressBookEntries_, r.entries);
    // The account first: it was obtained through the session it replaces.
    gwAccount_ = std::move(r.account);
    gwSession_ = std::move(r.session);
    wait.release();
    if (r.notice)
        showNotice(*r.notice);
}

void frmDef::cmdAdresseWählen_Click() {
    for (int i = 0; i < lstAddressBookEntries_->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lstAddressBookEntries_->topLevelItem(i);
        const AddressRow row = addressRow(item);
        if (item->isSelected() && !addressRows(lvAdressen_).contains(row))
            appendAddressRow(lvAdressen_, row);
    }
}

void frmDef::cmdAlleAdressen_Click() {
    for (int i = 0; i < lstAddressBookEntries_->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lstAddressBookEntries_->topLevelItem(i);
        // A calendar the account may only read is listed but never chosen.
        if (!(item->flags() & Qt::ItemIsEnabled))
            continue;
        const AddressRow row = addressRow(item);
        if (!holdsUser(addressRows(lvAdressen_), row.userId))
            appendAddressRow(lvAdressen_, row);
    }
}

void frmDef::cmdAdresseEntfernen_Click() {
    for (int i = lvAdressen_->topLevelItemCount() - 1; i >= 0; --i)
        if (lvAdressen_->topLevelItem(i)->isSelected())
            delete lvAdressen_->topLevelItem(i);
}

void frmDef::cmdEintragen_Click() {
    if (gwBusy_)
        return;
    GroupWiseBusy busy(*this);
    WaitCursor wait;
    RunView view({lvVerarbeitung_, lblName_, lblDatum_, lblBezeichnung_}, messages_,
                 [this](const Notice& n) { showNotice(n); });
    view.setLanguage(currentLanguage_);
    RunProgress follow(view, runProgressWidgets());
    const RunRequest request = writeRequest();
    const RunResult r = runWrite(*chosenBackend(), request, follow);
    runEnded(r.logFilePath);
    wait.release();
    finishRun(r);
}

void frmDef::cmdVorschau_Click() {
    if (gwBusy_)
        return;
    GroupWiseBusy busy(*this);
    WaitCursor wait;
    const RunRequest request = writeRequest();
    // Warnings (no key, no target) as the write run shows them.
    class Warnings : public RunObserver {
    public:
        explicit Warnings(frmDef& w) : w_(w) {}
        void warning(Msg, const Notice& notice) override { w_.showNotice(notice); }

    private:
        frmDef& w_;
    } warnings(*this);
    const DryRunResult plan = runPlan(*chosenBackend(), request, warnings);
    wait.release();
    if (plan.startFailure)
        return finishRun(startFailed(*plan.startFailure));
    if (request.targets.isEmpty())
        return showNotice({messages_[Msg::NoUserSelected], QString::fromLatin1(kAppTitle),
                           Notice::Icon::Exclamation});
    showPlanPreview(this, plan, currentLanguage_);
}

void frmDef::chkBereinigen_Click() {
    ProfileFile file(env_.settingsPath());
    if (file.writeKey(QStringLiteral("Aktion"), QStringLiteral("Bereinigen"),
                      chkBereinigen_->isChecked() ? QStringLiteral("1") : QStringLiteral("0")) == 0)
        showNotice({messages_[Msg::SaveFailed], QString::fromLatin1(kAppTitle),
                    Notice::Icon::Exclamation});
}

void frmDef::cmddeleteall_Click() {
    if (gwBusy_)
        return;
    GroupWiseBusy busy(*this);
    // A refused year stops the command before the question.
    const auto year = checkedYear();
    if (!year)
        return;
    // No leaves everything as it was; not even an empty log file is written.
    if (!confirmDeleteAll(*year))
        return;
    WaitCursor wait;
    RunView view({lvVerarbeitung_, lblName_, lblDatum_, lblBezeichnung_}, messages_,
                 [this](const Notice& n) { showNotice(n); });
    RunProgress follow(view, runProgressWidgets());
    RunRequest request = runRequest();
    request.year = *year;
    const RunResult r = runDeleteAll(*chosenBackend(), request, follow);
    runEnded(r.logFilePath);
    wait.release();
    finishRun(r);
}

void frmDef::cmdTAppErzeugen_Click() {
    if (gwBusy_)
        return;
    GroupWiseBusy busy(*this);
    WaitCursor wait;
    const KeyActionResult r = CreateTrustedAppKey(env_, domainPath(), messages_, currentLanguage_);
    wait.release();
    showNotice(keyActionNotice(r));
}

void frmDef::cmdTAppLöschen_Click() {
    if (gwBusy_)
        return;
    GroupWiseBusy busy(*this);
    if (!confirmKeyDeletion())
        return;
    WaitCursor wait;
    const KeyActionResult r = DeleteTrustedAppKey(env_, domainPath(), messages_, currentLanguage_);
    wait.release();
    showNotice(keyActionNotice(r));
}

bool frmDef::cmdLöschen_GroupWise(const DayEntry& day) {
    // Not while another action works on the calendars; the further day stays.
    if (gwBusy_)
        return false;
    const AddressList users = selectedAddresses();
    // No calendar to search.
    if (users.isEmpty())
        return true;
    GroupWiseBusy busy(*this);
    // A refused year keeps the further day, so that the removal can be tried again.
    const auto year = checkedYear();
    if (!year)
        return false;
    WaitCursor wait;
    RunRequest request = runRequest();
    request.year = *year;
    const RemoveDayResult r = chosenBackend()->removeDay(request, day);
    wait.release();
    switch (r.status) {
    case RemoveDayResult::Status::Done:
        return true;
    case RemoveDayResult::Status::ClientMissing:
        noGroupWise({r.problem, QString::fromLatin1(kAppTitle), Notice::Icon::Critical});
        return false;
    case RemoveDayResult::Status::Failed:
        // The further day stays, so that the removal can be tried again.
        if (!r.problem.isEmpty())
            showNotice({r.problem, QString::fromLatin1(kAppTitle), Notice::Icon::Critical});
        break;
    }
    return false;
}

std::unique_ptr<CalendarBackend> frmDef::chosenBackend() const {
    return mv::chosenBackend(BackendSetup{env_, currentLanguage_},
                             ProfileFile(env_.settingsPath()));
}

RunRequest frmDef::writeRequest() {
    RunRequest request = runRequest();
    request.year = selectedYear_;
    request.prune = chkBereinigen_->isChecked();
    request.buildDayList = [this] {
        showDayList();
        return dayRows(lvListe_);
    };
    return request;
}

RunRequest frmDef::runRequest() const {
    RunRequest request;
    request.environment = env_;
    request.messages = messages_;
    request.language = currentLanguage_;
    for (const AddressRow& row : selectedAddresses())
        request.targets.append(RunTarget{row.userId, row.postOffice});
    return request;
}

void frmDef::finishRun(const RunResult& r) {
    if (r.status == RunStatus::ClientMissing)
        noGroupWise(*runEndNotice(r, messages_));
    else if (const auto notice = runEndNotice(r, messages_))
        showNotice(*notice);
}

} // namespace mv

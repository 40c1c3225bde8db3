// What a desktop program owes its user beyond the described behaviour: no work lost on
// closing, a domain folder to pick, the run log to open, Qt's own texts in the interface
// language.
#include "gui/app/frmdef.h"

#include "core/calendar/dates.h"
#include "core/groupwise/local.h"
#include "core/settings/settings.h"
#include "gui/app/treerows.h"
#include "gui/app/windowtexts.h"
#include "gui/calendar/monthcalendar.h"
#include "gui/days/appearanceswitches.h"
#include "gui/days/furtherdayseditor.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTranslator>
#include <QTreeWidget>
#include <QUrl>

namespace mv {

namespace wt = windowtexts;

namespace {

// Flattens the further days into one comparable text: the four fields of a row joined by character
// 7 and the rows joined by line feeds, so two rows give one string with a line feed between them.
QString joined(const DayList& rows) {
    QStringList out;
    for (const DayEntry& d : rows)
        out << QStringList{d.date, d.designation, d.time, d.place}.join(QChar(7));
    return out.join(QChar(10));
}

// The same flattening for the selected addresses, which fill entry 7 of the stored state.
QString joined(const AddressList& rows) {
    QStringList out;
    for (const AddressRow& r : rows)
        out << QStringList{r.userId, r.kind, r.domain, r.postOffice}.join(QChar(7));
    return out.join(QChar(10));
}

} // namespace

// Only the trimmed text is tested, but any other path comes back untouched, spaces included.
// "~/Mail" gives the home folder plus "/Mail" because mid(1) keeps the slash; "~user" is left as
// it is.
QString expandHome(const QString& path) {
    const QString trimmed = path.trimmed();
    if (trimmed == QLatin1String("~"))
        return QDir::homePath();
    if (trimmed.startsWith(QLatin1String("~/")))
        return QDir::homePath() + trimmed.mid(1);
    return path;
}

// The static pointer holds the one translator this function installed, so a language switch first
// removes the old one instead of stacking another on top.
void installQtTranslations(Language language) {
    static QTranslator* installed = nullptr;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
    }
    // Only German loads Qt's translation; any other language leaves Qt's built-in texts in place.
    if (language != Language::German)
        return;
    auto* translator = new QTranslator;
    if (translator->load(QStringLiteral("qtbase_de"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
        installed = translator;
    } else {
        delete translator;
    }
}

// ---------------------------------------------------------------- own captions

void frmDef::applyOwnCaptions(Language language) {
    // The Qt translation is swapped on every caption change, so the file dialogs and standard
    // buttons follow the interface language.
    installQtTranslations(language);
    cmdProtokoll_->setText(wt::kOpenRunLog.in(language));
    cmdProtokoll_->setToolTip(wt::kOpenRunLogTip.in(language));
    cmdDomainPfadWählen_->setToolTip(wt::kChooseDomainFolder.in(language));
    cmdDomainPfadWählen_->setAccessibleName(wt::kChooseDomainFolder.in(language));
}

void frmDef::connectDesktopHandlers() {
    connect(cmdDomainPfadWählen_, &QPushButton::clicked, this, &frmDef::cmdDomainPfadWählen_Click);
    connect(cmdProtokoll_, &QPushButton::clicked, this, &frmDef::cmdProtokoll_Click);
}

void frmDef::showDayToolTips() {
    QMap<QDate, QString> tips;
    // Builds the same day list as the list tab. Several days on one date are joined with line
    // feeds into a single tip, and rows whose date does not parse are skipped.
    for (const DayEntry& row : mv::BuildDayList(dayListInput())) {
        const QDate date = parseDate(row.date);
        if (!date.isValid())
            continue;
        QString& tip = tips[date];
        tip += (tip.isEmpty() ? QString() : QStringLiteral("\n")) + row.designation;
    }
    // Each month calendar gets only the dates of the month and year it shows. A calendar that is
    // not a MonthCalendar gets no tips.
    for (QCalendarWidget* cal : calKalender_) {
        if (auto* month = qobject_cast<MonthCalendar*>(cal)) {
            QMap<QDate, QString> own;
            for (auto it = tips.cbegin(); it != tips.cend(); ++it)
                if (it.key().month() == month->monthShown() &&
                    it.key().year() == month->yearShown())
                    own.insert(it.key(), it.value());
            month->setDayToolTips(own);
        }
    }
}

// ---------------------------------------------------------------- unsaved changes

frmDef::StoredState frmDef::currentState() const {
    // The entry order must match the StoredState comment and the names array in unsavedChanges.
    StoredState s;
    // The year is trimmed, so surrounding spaces do not count as a change.
    s[0] = txtJahr_->text().trimmed();
    s[1] = txtPfad_->text();
    // Entry 2 starts with twelve '0'/'1' characters, one for each holiday box in order.
    for (QCheckBox* box : chkFeiertage_)
        s[2] += box->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
    // The region's days beyond the twelve count as holidays, the region as the country.
    for (QCheckBox* box : chkRegionstage_)
        s[2] += QChar(7) + box->objectName() + (box->isChecked() ? u'1' : u'0');
    // The switches write into a fresh SettingsToSave only so that their values can be read back as
    // one text.
    SettingsToSave a;
    appearance_->save(a);
    s[3] = QStringList{QString::number(a.asNote),
                       a.standardFrom,
                       a.standardTo,
                       a.standardPlace,
                       a.holidayFrom,
                       a.holidayTo,
                       a.holidayPlace,
                       QString::number(a.holidayWholeDay),
                       QString::number(a.standardWholeDay),
                       QString::number(a.standardActive)}
               .join(QChar(7));
    s[4] = joined(furtherDays_->days());
    s[5] = storedText(currentLanguage_);
    // Country and region share one entry, so a changed region is reported as a changed country.
    s[6] = currentCountry_.storedText() + QChar(7) + region_.value_or(QString());
    s[7] = joined(selectedAddresses());
    return s;
}

void frmDef::markSettingsSaved() {
    const StoredState now = currentState();
    // Entries 0 to 6 only; the address selection (entry 7) has its own save and its own mark.
    for (int i = 0; i < 7; ++i)
        saved_[size_t(i)] = now[size_t(i)];
}

void frmDef::markUsersSaved() {
    saved_[7] = currentState()[7];
}

void frmDef::showStoredServerSelection() {
    // When showServerSelection changes the list, the new selection counts as the stored one, so
    // merely showing it is not reported as unsaved.
    const QString before = currentState()[7];
    showServerSelection();
    if (currentState()[7] != before)
        markUsersSaved();
}

QStringList frmDef::unsavedChanges() const {
    static constexpr const wt::Text* names[] = {&wt::kChangedYear,        &wt::kChangedPath,
                                                &wt::kChangedHolidays,    &wt::kChangedAppearance,
                                                &wt::kChangedFurtherDays, &wt::kChangedLanguage,
                                                &wt::kChangedCountry,     &wt::kChangedUsers};
    QStringList out;
    // Before the first activation nothing is reported.
    if (!activated_)
        return out;
    const StoredState now = currentState();
    for (size_t i = 0; i < now.size(); ++i)
        if (now[i] != saved_[i])
            out << names[i]->in(currentLanguage_);
    return out;
}

bool frmDef::mayClose() {
    // During a GroupWise action the window never closes at once. Yes only records the wish, and
    // groupWiseActionEnded closes the window afterwards.
    if (gwBusy_) {
        if (box(QMessageBox::Question, QString::fromLatin1(kAppTitle),
                wt::kRunGoingOn.in(currentLanguage_), QMessageBox::Yes | QMessageBox::No,
                QMessageBox::No) == QMessageBox::Yes)
            closeAfterRun_ = true;
        return false;
    }
    const QStringList changed = unsavedChanges();
    if (changed.isEmpty())
        return true;
    const int answer =
        box(QMessageBox::Question, QString::fromLatin1(kAppTitle),
            wt::kUnsavedChanges.in(currentLanguage_).arg(changed.join(QStringLiteral(", "))),
            QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    // Cancel, or a box closed without an answer, keeps the window open.
    if (answer == QMessageBox::Discard)
        return true;
    if (answer != QMessageBox::Save)
        return false;
    // The user entry is found by its text, which works because both texts come from
    // currentLanguage_. Only the entries other than the users need saveSettings: {year, users} has
    // size 2 > 1, so both saves run, while {users} alone runs only saveUserList.
    const bool users = changed.contains(wt::kChangedUsers.in(currentLanguage_));
    if (changed.size() > (users ? 1 : 0) && !saveSettings())
        return false;
    if (users && !saveUserList())
        return false;
    return true;
}

void frmDef::closeEvent(QCloseEvent* event) {
    // An ignored event keeps the window open, and Form_Unload runs only once closing is allowed.
    if (!mayClose()) {
        event->ignore();
        return;
    }
    Form_Unload();
    QMainWindow::closeEvent(event);
}

void frmDef::groupWiseActionEnded() {
    if (!closeAfterRun_)
        return;
    // The flag is cleared first, so a later action does not close the window again.
    closeAfterRun_ = false;
    // The close is queued, so it runs from the event loop after the ending action has returned,
    // not inside it.
    QMetaObject::invokeMethod(
        this, [this] { close(); }, Qt::QueuedConnection);
}

// ---------------------------------------------------------------- domain path

QString frmDef::domainPath() const {
    return expandHome(txtDomainPfad_->text());
}

void frmDef::cmdDomainPfadWählen_Click() {
    const QString title = wt::kChooseDomainFolder.in(currentLanguage_);
    QString start = domainPath();
    // A blank field starts the dialog at the local system's domain path.
    if (start.trimmed().isEmpty())
        start = gw::LocalSystem::domainPath(env_.programFolder);
    const QString chosen = folderDialog_ ? folderDialog_(title, start)
                                         : QFileDialog::getExistingDirectory(this, title, start);
    // A cancelled dialog leaves the typed path unchanged.
    if (!chosen.isEmpty())
        txtDomainPfad_->setText(QDir::toNativeSeparators(chosen));
    txtDomainPfad_->setFocus();
}

// ---------------------------------------------------------------- run log

RunProgress::Widgets frmDef::runProgressWidgets() const {
    // The order is list, target label, bar.
    return {lvVerarbeitung_, lblName_, prgVerarbeitung_};
}

void frmDef::runEnded(const QString& logFilePath) {
    prgVerarbeitung_->hide();
    // A run that wrote no log keeps the previous one, so the button stays usable for that older
    // log.
    if (!logFilePath.isEmpty())
        lastRunLog_ = logFilePath;
    cmdProtokoll_->setEnabled(!lastRunLog_.isEmpty());
}

void frmDef::cmdProtokoll_Click() {
    if (lastRunLog_.isEmpty())
        return;
    // An injected opener replaces the desktop viewer.
    const bool opened = openFile_ ? openFile_(lastRunLog_)
                                  : QDesktopServices::openUrl(QUrl::fromLocalFile(lastRunLog_));
    if (!opened)
        box(QMessageBox::Warning, QString::fromLatin1(kAppTitle),
            wt::kRunLogNotOpened.in(currentLanguage_).arg(lastRunLog_));
}

// ---------------------------------------------------------------- questions

Notice frmDef::noGroupWiseHelp(Notice notice) const {
    // Adds two paragraphs to the notice: where the system was looked for, then how to go on.
    notice.text +=
        QStringLiteral("\n\n") +
        wt::kNoGroupWiseWhere.in(currentLanguage_)
            .arg(QDir::toNativeSeparators(gw::LocalSystem::domainPath(env_.programFolder))) +
        QStringLiteral("\n\n") + wt::kNoGroupWiseHowOn.in(currentLanguage_);
    return notice;
}

bool frmDef::confirmKeyDeletion() {
    // No is the default, so pressing Enter deletes nothing.
    return box(QMessageBox::Question, msg(Msg::TitleConfirm),
               wt::kConfirmDeleteKey.in(currentLanguage_).arg(domainPath().trimmed()),
               QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

bool frmDef::confirmDeleteAll(int year) {
    // The count is the number of top-level rows in lvAdressen_, meaning every listed target and
    // not only the selected ones.
    const QString scope =
        wt::kDeleteAllScope.in(currentLanguage_).arg(year).arg(lvAdressen_->topLevelItemCount());
    return box(QMessageBox::NoIcon, msg(Msg::TitleConfirm),
               msg(Msg::ConfirmDeleteAll) + QStringLiteral("\n\n") + scope,
               QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

} // namespace mv

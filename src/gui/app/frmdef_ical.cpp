// The year as an iCalendar file, from the file menu.
#include "core/ical/icalendar.h"
#include "gui/app/frmdef.h"
#include "gui/app/treerows.h"
#include "gui/app/waitcursor.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTreeWidget>

namespace mv {

// Runs from the file menu: it checks the year field, asks where to save, builds the day list,
// writes the iCalendar file, and then shows the written path or the write error in a message box.
void frmDef::mnuICalendar_Click() {
    // A menu takes no focus, so a year still being typed has not been checked yet.
    txtJahr_LostFocus();
    bool ok = false;
    // The export goes ahead only when the field's trimmed text parses as a number equal to
    // selectedYear_. If the focus check left the field with another value, or with text that is
    // not a number, the click does nothing.
    if (txtJahr_->text().trimmed().toInt(&ok) != selectedYear_ || !ok)
        return;

    // The dialog title is the menu caption with every '&' and "..." removed, so "&iCalendar..."
    // becomes "iCalendar".
    const QString title =
        mnuICalendar_->text().remove(QLatin1Char('&')).remove(QStringLiteral("..."));
    // The dialog opens in the folder of the last successful export, or in the home folder before
    // the first one.
    const QString folder = iCalendarFolder_.isEmpty() ? QDir::homePath() : iCalendarFolder_;
    const QString suggested = QDir(folder).filePath(ical::calendarFileName(selectedYear_));
    // When saveFileDialog_ is set, it is called in place of the Qt save dialog and gets the same
    // title and suggested path.
    const QString path = saveFileDialog_
                             ? saveFileDialog_(title, suggested)
                             : QFileDialog::getSaveFileName(this, title, suggested,
                                                            QStringLiteral("iCalendar (*.ics)"));
    // An empty path means the dialog was cancelled, so nothing is built or written.
    if (path.isEmpty())
        return;

    WaitCursor wait;
    const DayList rows = mv::BuildDayList(dayListInput());
    ical::ExportOptions options;
    options.year = selectedYear_;
    options.stamp = env_.now();
    options.language = currentLanguage_;
    const Result<void> written = ical::writeCalendarFile(path, rows, options);
    // The wait cursor is released before either message box appears, so the boxes show the normal
    // cursor.
    wait.release();
    if (!written) {
        box(QMessageBox::Critical, QString::fromLatin1(kAppTitle), written.error());
        return;
    }
    // The list tab takes the exported rows only after a successful write; on failure the list
    // keeps its old rows.
    setDayRows(lvListe_, rows);
    // The folder is remembered only after a successful write, so a failed path is not offered
    // again.
    iCalendarFolder_ = QFileInfo(path).absolutePath();
    box(QMessageBox::Information, QString::fromLatin1(kAppTitle),
        msg(Msg::FileCreated) + QLatin1Char('"') + QDir::toNativeSeparators(path) +
            QLatin1Char('"'));
}

} // namespace mv

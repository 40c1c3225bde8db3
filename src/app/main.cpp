/*
 * Starts the window program. A runtime directory is prepared before the QApplication exists, and
 * the application gets its name, icon and desktop file name. The words after the program name are
 * parsed, and each resulting message is shown in its own box. The program folder is then resolved
 * and prepared; if that fails, the program ends with exit code 1. Otherwise an Environment built
 * from the folder and the locale's country code is handed to the main window.
 */
#include "core/ui/commandline.h"
#include "core/ui/environment.h"
#include "core/ui/messages.h"
#include "core/ui/programfolder.h"
#include "gui/app/frmdef.h"
#include "gui/app/programicon.h"
#include "gui/app/runtimedir.h"
#include "gui/ui/messagebox.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    mv::prepareRuntimeDir();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(mv::kAppTitle));
    QApplication::setWindowIcon(mv::programWindowIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("marvolingen"));

    // The words after the program name, as one command-line text.
    const QString text = QCoreApplication::arguments().mid(1).join(QLatin1Char(' '));
    // Parse messages are shown before the folder is resolved, so they still appear when folder
    // preparation fails below.
    const mv::CommandLineResult parsed = mv::ParseCommandLine(text);
    for (const QString& message : parsed.messages)
        mv::showMessageBox(nullptr, {message, QString::fromLatin1(mv::kAppTitle),
                                     QMessageBox::NoIcon, QMessageBox::Ok});

    const mv::ProgramFolder folder =
        mv::resolveProgramFolder(mv::ProgramFolderInput::fromProcess());
    // Without its folder the program could neither load nor keep anything.
    if (const mv::Result<void> prepared = mv::prepareProgramFolder(folder); !prepared) {
        mv::showMessageBox(
            nullptr, {QStringLiteral("Der Programmordner %1 kann nicht angelegt werden: %2")
                          .arg(folder.path, prepared.error()),
                      QString::fromLatin1(mv::kAppTitle), QMessageBox::Critical, QMessageBox::Ok});
        return 1;
    }

    mv::Environment env;
    env.programFolder = folder.path;
    env.systemCountryCode = mv::Environment::systemCountryCodeFromLocale();

    mv::frmDef window(env);
    // Debug mode is set before show(), so the window has it from its first display.
    window.setDebugMode(parsed.debugMode);
    window.show();
    return app.exec();
}

// Renders every tab of the main window and each dialog in German and English to PNG files
// in the folder given as the only argument, so layouts can be checked by eye.
#include "core/caldav/caldavsettings.h"
#include "core/settings/codepage.h"
#include "core/settings/profilefile.h"
#include "gui/app/frmdef.h"
#include "gui/ui/dialogframe.h"
#include "gui/ui/frmabout.h"
#include "gui/ui/frmeinstellungen.h"
#include "gui/ui/frmlanguage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

// Shows the widget, then runs three rounds of pending events so its layout and painting are done
// before grab. Prints the path and size, marks a failed save, and returns whether the PNG was
// written.
bool save(QWidget* w, const QString& path) {
    w->show();
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    const bool ok = w->grab().save(path);
    QTextStream(stdout) << path << " " << w->width() << "x" << w->height() << (ok ? "" : " FAILED")
                        << Qt::endl;
    return ok;
}

} // namespace

// Exits with 2 when the output folder argument is missing or there are extra arguments, and with 1
// when the settings file cannot be written or any screenshot fails.
int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (QCoreApplication::arguments().size() != 2) {
        QTextStream(stderr) << "usage: marvolingen-screenshots OUTPUT-FOLDER" << Qt::endl;
        return 2;
    }
    const QString out = QCoreApplication::arguments().at(1);
    QDir().mkpath(out);
    bool ok = true;

    // One rendering pass: stored language and country names, the suffix for its file names, and an
    // optional holiday region.
    struct Run {
        QString language, country, suffix;
        QString region; // a region run renders only the options tab and the dialog
    };
    // Two full passes, German and English, and a third German pass with region DE-SN that renders
    // only the options tab and the language dialog.
    for (const Run& run : {Run{u"Deutsch"_s, u"Deutschland"_s, u"de"_s, QString()},
                           Run{u"English"_s, u"USA"_s, u"en"_s, QString()},
                           Run{u"Deutsch"_s, u"Deutschland"_s, u"region-de"_s, u"DE-SN"_s}}) {
        // Each pass gets a fresh temporary folder as program folder, so settings saved in one pass
        // do not reach the next.
        QTemporaryDir dir;
        QFile ini(dir.path() + u"/Feiertage.ini"_s);
        if (!ini.open(QIODevice::WriteOnly))
            return 1;
        if (!run.region.isEmpty())
            ini.write(mv::toCp1252(u"[Feiertage]\r\nRegion="_s + run.region + u"\r\n"_s));
        // The settings file is written in code page 1252 with CR LF line ends; in list sections
        // the fields of one entry are separated by the \a character.
        ini.write(mv::toCp1252(u"[Einstellungen]\r\nSprache="_s + run.language + u"\r\nLand="_s +
                               run.country +
                               u"\r\nStandard aktiv=1\r\nStandardtermin Zeit Von=08:00\r\n"_s
                               u"Standardtermin Zeit Bis=17:00\r\n"_s
                               u"[Weitere Tage]\r\n24.12.*\aHeiligabend\aNote\a\r\n"_s
                               u"31.12.*\aSilvester\a08:00 - 12:00\aBüro\r\n"_s
                               u"[User]\r\nanna\aUser\aDomain1\aPostOffice1\r\n"_s
                               u"raum1\aResource\aDomain1\aPostOffice1\r\n"_s));
        ini.close();

        mv::Environment env;
        env.programFolder = dir.path();
        env.systemCountryCode = u"49"_s;
        // A fixed clock keeps date-dependent content the same in every pass.
        env.now = [] { return QDateTime(QDate(2011, 6, 15), QTime(10, 0)); };
        // The message callback answers Ok to every request, so no message box waits for input.
        mv::frmDef window(env, [](const mv::MessageRequest&) { return int(QMessageBox::Ok); });
        window.show();
        auto* tabs = window.findChild<QTabWidget*>(u"Tab1"_s);
        for (int i = 0; i < tabs->count(); ++i) {
            // In the region pass only tab index 2 is saved.
            if (!run.region.isEmpty() && i != 2)
                continue;
            tabs->setCurrentIndex(i);
            ok &= save(&window, u"%1/frmDef-tab%2-%3.png"_s.arg(out).arg(i).arg(run.suffix));
        }

        // the address lists holding the calendars of a CalDAV server
        {
            // Saves CalDAV settings with two calendars, opens a second window that loads them, and
            // grabs tabs 3 and 4. The kind is then saved back as GroupWise, so the settings dialog
            // opened later in this pass starts with that kind.
            mv::ProfileFile file(env.settingsPath());
            mv::caldav::CalDavSettings server;
            server.kind = mv::caldav::ServerKind::CalDAV;
            server.url = u"https://kalender.example.org/dav/"_s;
            server.user = u"marvolingen"_s;
            server.calendars = {{u"/anna/kalender/"_s, u"anna"_s, u"Anna"_s},
                                {u"/raum1/belegung/"_s, u"raum1"_s, u"Raum 1"_s}};
            ok &= mv::caldav::SaveCalDavSettings(file, server, mv::languageFromStored(run.language))
                      .ok();
            mv::frmDef calDavWindow(env,
                                    [](const mv::MessageRequest&) { return int(QMessageBox::Ok); });
            calDavWindow.show();
            calDavWindow.findChild<QTabWidget*>(u"Tab1"_s)->setCurrentIndex(3);
            ok &= save(&calDavWindow, u"%1/frmDef-tab3-caldav-%2.png"_s.arg(out, run.suffix));
            calDavWindow.findChild<QTabWidget*>(u"Tab1"_s)->setCurrentIndex(4);
            ok &= save(&calDavWindow, u"%1/frmDef-tab4-caldav-%2.png"_s.arg(out, run.suffix));
            calDavWindow.hide();
            server.kind = mv::caldav::ServerKind::GroupWise;
            ok &= mv::caldav::SaveCalDavSettings(file, server, mv::languageFromStored(run.language))
                      .ok();
        }

        // The language dialog gets the built-in holiday regions with the pass's region
        // preselected; the region pass ends after saving it.
        mv::frmlanguage language(&window, window.messages(), mv::languageFromStored(run.language),
                                 mv::Country::fromStored(run.country));
        language.setRegions(mv::builtinHolidayRules().regions(), run.region);
        mv::frameDialog(language);
        ok &= save(&language, u"%1/frmlanguage-%2.png"_s.arg(out, run.suffix));
        language.hide();
        if (!run.region.isEmpty())
            continue;
        mv::ProfileFile profile(env.settingsPath());
        // The dialog receives the address and port strings as named variables rather than
        // literals.
        QString address = u"192.168.0.1"_s, port = u"1677"_s;
        mv::frmEinstellungen settings(&window, profile, address, port, window.messages(),
                                      mv::languageFromStored(run.language));
        mv::frameDialog(settings);
        ok &= save(&settings, u"%1/frmEinstellungen-%2.png"_s.arg(out, run.suffix));
        // the same dialog with a CalDAV server chosen
        if (auto* calDav = settings.findChild<QRadioButton*>(u"optServerart_1"_s)) {
            calDav->click();
            for (const auto& [name, text] :
                 {std::pair{u"txtCalDavUrl"_s, u"https://kalender.example.org/dav/"_s},
                  std::pair{u"txtCalDavBenutzer"_s, u"marvolingen"_s},
                  std::pair{u"txtCalDavPasswort"_s, u"geheim"_s}})
                if (auto* field = settings.findChild<QLineEdit*>(name))
                    field->setText(text);
            ok &= save(&settings, u"%1/frmEinstellungen-caldav-%2.png"_s.arg(out, run.suffix));
        }
        settings.hide();
        mv::frmAbout about(&window);
        mv::frameDialog(about);
        ok &= save(&about, u"%1/frmAbout-%2.png"_s.arg(out, run.suffix));
        about.hide();
    }
    // ok stays true only if every save and both settings writes succeeded.
    return ok ? 0 : 1;
}

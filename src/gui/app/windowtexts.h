#pragma once

#include "core/ui/language.h"

#include <QString>

// Texts of the window's own questions and helpers, beyond the message table.
namespace mv::windowtexts {

// Holds a fixed pair of text pointers to UTF-16 literals, so every constant below can be built at
// compile time.
struct Text {
    const char16_t* german;
    const char16_t* english;
    QString in(Language language) const {
        // Returns the English text only for Language::English; every other language gets German.
        return QString::fromUtf16(language == Language::English ? english : german);
    }
};

inline constexpr Text kOpenRunLog{u"Protokoll öffnen", u"Open run log"};
inline constexpr Text kOpenRunLogTip{u"Das Protokoll des letzten Laufs öffnen",
                                     u"Open the log of the last run"};
// %1 is a placeholder to fill with QString::arg, like the other %1 and %2 texts below.
inline constexpr Text kRunLogNotOpened{u"Das Protokoll %1 konnte nicht geöffnet werden.",
                                       u"Can`t open the run log %1."};
inline constexpr Text kChooseDomainFolder{u"Ordner der Domain-Datenbank wählen",
                                          u"Choose the folder of the domain database"};

// closing
inline constexpr Text kUnsavedChanges{
    u"Nicht gespeicherte Änderungen: %1.\n\nSollen sie vor dem Beenden gespeichert werden?",
    u"Changes not saved: %1.\n\nSave them before quitting?"};
// These short names are lowercase in English so they read well in the middle of a sentence, such
// as after "Changes not saved:".
inline constexpr Text kChangedYear{u"Jahr", u"year"};
inline constexpr Text kChangedPath{u"Definition speichern unter", u"save definition under"};
inline constexpr Text kChangedHolidays{u"Feiertage", u"holidays"};
inline constexpr Text kChangedAppearance{u"Darstellung", u"view"};
inline constexpr Text kChangedFurtherDays{u"Weitere Tage", u"other days"};
inline constexpr Text kChangedLanguage{u"Sprache", u"language"};
inline constexpr Text kChangedCountry{u"Land", u"country"};
inline constexpr Text kChangedUsers{u"Gewählte Adressen", u"selected addresses"};
// Adjacent literals join into one text; "\n\n" leaves a blank line between the statement and the
// question.
inline constexpr Text kRunGoingOn{
    u"Ein Lauf ist noch nicht beendet. Ein Abbruch mitten im Lauf ließe Kalender halb "
    u"beschrieben.\n\nSoll das Programm nach dem Ende des Laufs beendet werden?",
    u"A run has not ended yet. Stopping it halfway would leave calendars half written.\n\n"
    u"Quit the program when the run has ended?"};

// removing a further day
inline constexpr Text kRemoveListAndCalendars{u"Aus Liste und Kalendern", u"List and calendars"};
// This pair gives the two answers when removing a further day: remove it from both the list and
// the calendars, or from the list only.
inline constexpr Text kRemoveListOnly{u"Nur aus der Liste", u"List only"};

// the trusted application key
inline constexpr Text kConfirmDeleteKey{
    u"Soll der Anwendungsschlüssel \"QTXMarvolingen\" aus der GroupWise-Datenbank \"%1\" "
    u"gelöscht werden?\n\nOhne ihn kann Marvolingen nicht mehr in die Kalender schreiben, "
    u"bis ein neuer Schlüssel erzeugt ist.",
    u"Delete the application key \"QTXMarvolingen\" from the GroupWise database \"%1\"?\n\n"
    u"Without it Marvolingen can no longer write into the calendars until a new key is "
    u"created."};

// deleting all entries of a year
inline constexpr Text kDeleteAllScope{u"Jahr: %1\nKalender: %2", u"Year: %1\nCalendars: %2"};

// no GroupWise system
inline constexpr Text kNoGroupWiseWhere{u"Gesucht in: %1", u"Looked in: %1"};
// This text has one line per step, and the choices are each marked with "- ".
inline constexpr Text kNoGroupWiseHowOn{
    u"So geht es weiter:\n"
    u"- ein Demo-System anlegen: marvolingen-cli groupwise init --demo\n"
    u"- oder unter Datei > Einstellungen einen CalDAV-Server wählen.\n"
    u"Das Programm bleibt geöffnet; nichts ist verloren.",
    u"How to go on:\n"
    u"- create a demo system: marvolingen-cli groupwise init --demo\n"
    u"- or choose a CalDAV server under File > Einstellungen.\n"
    u"The program stays open; nothing is lost."};

} // namespace mv::windowtexts

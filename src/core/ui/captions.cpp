/*
 * Holds the fixed caption texts of the main window in several forms. There are tables that pair an
 * object name with German and English texts for the language switch, and a table of the German
 * texts that controls carry before any language is applied. CaptionList pairs cover tabs, list
 * columns, weekdays and months. Each table is a function-local static, built on the first call and
 * returned by reference afterwards. serverCaptions alone builds a new list on each non-CalDAV
 * call, drawing its entries from mainWindowCaptions.
 */
#include "core/ui/captions.h"

namespace mv {

namespace {
// Reads each literal as UTF-8, so names and texts with umlauts such as "mnuÜber" or "Über" keep
// their characters.
QString u(const char* s) {
    return QString::fromUtf8(s);
}
} // namespace

const QList<Caption>& mainWindowCaptions() {
    // Each row gives an object name, then its German and English caption. Labels that share a
    // text, such as "Von:" for lblStandardVon and lblfeiertagevon, still need a row each, because
    // captions are matched by name.
    static const QList<Caption> table = {
        {u("mnuDatei"), u("Datei"), u("File")},
        {u("mnuEnde"), u("Ende"), u("Quit")},
        {u("mnuICalendar"), u("iCalendar-Datei speichern..."), u("Save iCalendar file...")},
        {u("mnulanguage"), u("Land/Sprache Einstellungen"), u("Language/Country settings")},
        {u("mnuÜber"), u("Über"), u("About")},
        {u("frmListederTage"), u("Liste der Tage"), u("List of days")},
        {u("frmDaten"), u("Daten"), u("Datas")},
        {u("lblJahr"), u("Jahr"), u("Year")},
        {u("lblDefinitionSpeichern"), u("Definition speichern unter"), u("Save definition under")},
        {u("frmVerbürgteAnwendung"), u("Verbürgte Anwendung"), u("Trusted Application")},
        {u("cmdTAppErzeugen"), u("Erzeugen"), u("Create")},
        {u("cmdTAppLöschen"), u("Löschen"), u("Delete")},
        {u("cmdSpeichern"), u("Einstellungen speichern"), u("Save settings")},
        {u("frmFeiertage"), u("Feiertage"), u("Holidays")},
        {u("frmDarstellungFeiertage"), u("Darstellung"), u("View")},
        {u("frmDarstellungTermin"), u("Darstellung"), u("View")},
        {u("frmWeitereTage"), u("Weitere Tage"), u("Other days")},
        {u("chkGanztägig"), u("Ganztägig"), u("Whole day")},
        {u("chkGanztägigTermin"), u("Ganztägig"), u("Whole day")},
        {u("chkStandartAkt"), u("Als Standard"), u("Use as standard")},
        {u("lblTerminVon"), u("Von"), u("From")},
        {u("lblStandardVon"), u("Von:"), u("From:")},
        {u("lblfeiertagevon"), u("Von:"), u("From:")},
        {u("lblTerminBis"), u("Bis"), u("To")},
        {u("lblStandardBis"), u("Bis:"), u("To:")},
        {u("lblfeiertagebis"), u("Bis:"), u("To:")},
        {u("lblTerminOrt"), u("Ort"), u("Place")},
        {u("lblStandardOrt"), u("Ort:"), u("Place:")},
        {u("lblfeiertageort"), u("Ort:"), u("Place:")},
        {u("lblTerminDatum"), u("Datum"), u("Date")},
        {u("lblTerminBezeichnung"), u("Bezeichnung"), u("Designation")},
        {u("lblPfadZurDatenbank"), u("Pfad zur Domain-Datenbank"), u("Path to domain-database")},
        {u("lbluhr_0"), u("Uhr"), u("o`clock")},
        {u("lbluhr_1"), u("Uhr"), u("o`clock")},
        {u("lbluhr_2"), u("Uhr"), u("o`clock")},
        {u("lbluhr_3"), u("Uhr"), u("o`clock")},
        {u("cmdListAdressen"), u("System-Adressbuch auslesen"), u("Read System-Addressbook")},
        {u("lblSystemAdressbuchEinträge"), u("System-Adressbuch Einträge"),
         u("System-Addressbook entrys")},
        {u("lblGewählteAdressen"), u("Gewählte Adressen"), u("Selected addresses")},
        {u("cmdAlleAdressen"), u("Alles wählen"), u("Take all")},
        {u("cmdBenutzerSpeichern"), u("Benutzerliste speichern"), u("Save userlist")},
        {u("frmAnmeldeInfo"), u("Anmelde Informationen"), u("Login information")},
        {u("lblTCPIP"), u("TCP/IP Adresse:"), u("TCP/IP adress:")},
        {u("lblPfadZumHost"), u("Pfad zum Host:"), u("Path to host:")},
        {u("cmdEintragen"), u("Eintragen"), u("Write into calender")},
        {u("cmdVorschau"), u("Vorschau"), u("Preview")},
        {u("chkBereinigen"), u("Veraltete Einträge entfernen"), u("Remove stale entries")},
        {u("cmddeleteall"), u("Marvolingen Termine löschen"), u("Delete Marvolingen dates")},
        {u("cmdDefinitionsDatei"), u("Datei erzeugen"), u("Create file")},
        {u("frmdefinitionsdatei"), u("Definitionsdatei"), u("Definitionfile")},
        {u("frmTermineLöschen"), u("Löschen"), u("Delete")},
        {u("frmeintragen"), u("Feiertage für ausgewählte Benutzer eintragen"),
         u("Write holidays for selected users/resources into GroupWise calender")},
        {u("frmverarbeitung"), u("Verarbeitung"), u("Processing")},
        {u("lblDefinitionsdatei"), u("Definitionsdatei für Remote User"),
         u("Definitionfile for remote user")},
        {u("lblTermineLöschen"), u("Alle Termine die von Marvolingen eingetragen wurden löschen."),
         u("Delete all dates defined by Marvolingen")},
    };
    return table;
}

QList<Caption> serverCaptions(bool calDav) {
    // The five names whose captions differ for a CalDAV server. The function returns a list by
    // value, so this static table is handed out as a copy.
    static const QList<Caption> calDavTable = {
        {u("cmdListAdressen"), u("Kalender vom Server lesen"), u("Read calendars from server")},
        {u("lblSystemAdressbuchEinträge"), u("Kalender auf dem Server"),
         u("Calendars on the server")},
        {u("lblGewählteAdressen"), u("Gewählte Kalender"), u("Selected calendars")},
        {u("cmdBenutzerSpeichern"), u("Kalenderliste speichern"), u("Save calendar list")},
        {u("frmeintragen"),
         u("Feiertage in die ausgewählten Kalender des CalDAV-Servers eintragen"),
         u("Write holidays into the selected calendars of the CalDAV server")},
    };
    if (calDav)
        return calDavTable;
    QList<Caption> groupWise;
    // Each CalDAV name is looked up among the main-window rows. Every one of the five names
    // appears there exactly once, so the result holds the same five names in the same order with
    // their main-window texts; applying it undoes a previous CalDAV switch.
    for (const Caption& c : calDavTable)
        for (const Caption& own : mainWindowCaptions())
            if (own.objectName == c.objectName)
                groupWise.append(own);
    return groupWise;
}

const CaptionList& calendarColumnCaptions() {
    // German row first, English second; in() picks one of the three columns, for example Besitzer
    // or Owner.
    static const CaptionList list{{u("Pfad"), u("Besitzer"), u("Name")},
                                  {u("Path"), u("Owner"), u("Name")}};
    return list;
}

const QList<DesignedCaption>& mainWindowDesignedCaptions() {
    // German texts as designed. Menu entries carry "&" before their access key, as in "&Datei".
    // Names without a runtime row, such as chkFeiertageAlsNotiz, optEintragenIn_0 and the twelve
    // holiday boxes chkFeiertage_0 to chkFeiertage_11, get their text only from this table.
    static const QList<DesignedCaption> table = {
        {u("frmDef"), u("Feiertage festlegen")},
        {u("mnuDatei"), u("&Datei")},
        {u("mnulanguage"), u("&Sprache/Land")},
        {u("mnuEinstellungen"), u("&Einstellungen")},
        {u("mnuICalendar"), u("iCalendar-Datei speichern...")},
        {u("mnutrennstrich"), u("-")},
        {u("mnuEnde"), u("&Ende")},
        {u("mnuHilfe"), u("?")},
        {u("mnuÜber"), u("Über")},
        {u("frmListederTage"), u("Liste der Tage")},
        {u("frmDaten"), u("Daten")},
        {u("lblJahr"), u("Jahr")},
        {u("lblDefinitionSpeichern"), u("Definition speichern unter")},
        {u("cmdSpeichern"), u("Einstellungen Speichern")},
        {u("frmFeiertage"), u("Feiertage")},
        {u("frmDarstellungFeiertage"), u("Darstellung")},
        {u("chkFeiertageAlsNotiz"), u("als Notiz")},
        {u("lblfeiertagevon"), u("Von:")},
        {u("lblfeiertagebis"), u("Bis:")},
        {u("lblfeiertageort"), u("Ort:")},
        {u("chkGanztägig"), u("Ganztägig")},
        {u("lbluhr_0"), u("Uhr")},
        {u("lbluhr_1"), u("Uhr")},
        {u("lbluhr_2"), u("Uhr")},
        {u("lbluhr_3"), u("Uhr")},
        {u("frmDarstellungTermin"), u("Darstellung")},
        {u("lblStandardVon"), u("Von:")},
        {u("lblStandardBis"), u("Bis:")},
        {u("lblStandardOrt"), u("Ort:")},
        {u("chkGanztägigTermin"), u("Ganztägig")},
        {u("chkStandartAkt"), u("Als Standard")},
        {u("frmWeitereTage"), u("Weitere Tage")},
        {u("lblTerminDatum"), u("Datum")},
        {u("lblTerminBezeichnung"), u("Bezeichnung")},
        {u("optEintragenIn_0"), u("Termin")},
        {u("optEintragenIn_1"), u("Notiz")},
        {u("lblTerminVon"), u("Von")},
        {u("lblTerminBis"), u("Bis")},
        {u("lblTerminOrt"), u("Ort")},
        {u("frmVerbürgteAnwendung"), u("verbürgte Anwendung")},
        {u("cmdTAppErzeugen"), u("Erzeugen")},
        {u("cmdTAppLöschen"), u("Löschen")},
        {u("lblPfadZurDatenbank"), u("Pfad zur Domain-Datenbank")},
        {u("cmdListAdressen"), u("System-Adressbuch auslesen")},
        {u("lblSystemAdressbuchEinträge"), u("System-Addressbuch Einträge")},
        {u("cmdAdresseWählen"), u("-->")},
        {u("cmdAdresseEntfernen"), u("<--")},
        {u("cmdAlleAdressen"), u("Alle wählen")},
        {u("lblGewählteAdressen"), u("Gewählte Adressen")},
        {u("cmdBenutzerSpeichern"), u("Benutzerliste speichern")},
        {u("frmAnmeldeInfo"), u("Anmelde Information")},
        {u("Label1"), u("Object:")},
        {u("lblPfadZumHost"), u("Pfad zum Host:")},
        {u("lblTCPIP"), u("TCP/IP Addresse:")},
        {u("lblPort"), u("TCP/IP Port:")},
        {u("frmeintragen"), u("Feiertage für ausgewählte Benutzer eintragen")},
        {u("cmdEintragen"), u("Eintragen")},
        {u("cmdVorschau"), u("Vorschau")},
        {u("chkBereinigen"), u("Veraltete Einträge entfernen")},
        {u("frmverarbeitung"), u("Verarbeitung")},
        {u("lblName"), u("Name")},
        {u("lblDatum"), u("Datum")},
        {u("lblBezeichnung"), u("Bezeichnung")},
        {u("frmdefinitionsdatei"), u("Definitionsdatei")},
        {u("lblDefinitionsdatei"), u("Definitionsdatei für Remote User")},
        {u("cmdDefinitionsDatei"), u("Datei erzeugen")},
        {u("frmTermineLöschen"), u("Löschen")},
        {u("lblTermineLöschen"), u("Alle Termine die von Marvolingen eingetragen wurden löschen.")},
        {u("cmddeleteall"), u("Marvolingen Termine löschen")},
        {u("chkFeiertage_0"), u("Neujahr")},
        {u("chkFeiertage_1"), u("Karfreitag")},
        {u("chkFeiertage_2"), u("Ostersonntag")},
        {u("chkFeiertage_3"), u("Ostermontag")},
        {u("chkFeiertage_4"), u("Tag der Arbeit")},
        {u("chkFeiertage_5"), u("Christi Himmelfahrt")},
        {u("chkFeiertage_6"), u("Pfingstsonntag")},
        {u("chkFeiertage_7"), u("Pfingstmontag")},
        {u("chkFeiertage_8"), u("Fronleichnam")},
        {u("chkFeiertage_9"), u("Tag der Deutschen Einheit")},
        {u("chkFeiertage_10"), u("1. Weihnachtstag")},
        {u("chkFeiertage_11"), u("2. Weihnachstag")},
    };
    return table;
}

const CaptionList& tabCaptions() {
    // Five entries per language in the same order, so a tab index picks the matching text in
    // either row.
    static const CaptionList list{
        {u("Liste"), u("Jahresüberblick"), u("Einstellungen"), u("Benutzer"), u("Aktion")},
        {u("List"), u("Year overview"), u("Options"), u("User"), u("Action")}};
    return list;
}

const CaptionList& dayColumnCaptions() {
    // Four columns in the same order as the field names that SaveSettings uses in its messages:
    // date, designation, time, place.
    static const CaptionList list{{u("Datum"), u("Bezeichnung"), u("Zeit"), u("Ort")},
                                  {u("Date"), u("Designation"), u("Time"), u("Place")}};
    return list;
}

const CaptionList& addressColumnCaptions() {
    // Only the second column differs between the languages: "Typ" or "Type".
    static const CaptionList list{{u("Name"), u("Typ"), u("Domain"), u("PostOffice")},
                                  {u("Name"), u("Type"), u("Domain"), u("PostOffice")}};
    return list;
}

const CaptionList& processingColumnCaptions() {
    // Only the third column differs: "Eintrag" or "Entry".
    static const CaptionList list{{u("UserID"), u("Login"), u("Eintrag")},
                                  {u("UserID"), u("Login"), u("Entry")}};
    return list;
}

const CaptionList& weekdayInitials() {
    // Splitting on spaces yields seven one-letter entries with Sunday first. Letters repeat, so
    // only an entry's place tells the day.
    static const CaptionList list{QString::fromUtf8("S M D M D F S").split(QLatin1Char(' ')),
                                  QString::fromUtf8("S M T W T F S").split(QLatin1Char(' '))};
    return list;
}

const CaptionList& monthNames() {
    // Each text splits on single spaces into twelve names. The English literal is two adjacent
    // pieces, and the space after "November" keeps the last two names apart once the pieces are
    // joined.
    static const CaptionList list{
        u("Januar Februar März April Mai Juni Juli August September Oktober November Dezember")
            .split(QLatin1Char(' ')),
        u("January February March April May June July August September October November "
          "December")
            .split(QLatin1Char(' '))};
    return list;
}

const QStringList& designedFurtherDayColumns() {
    // Compared with dayColumnCaptions().german, only the third entry differs.
    static const QStringList list{u("Datum"), u("Bezeichnung"), u("Uhrzeit"), u("Ort")};
    return list;
}

QString windowCaption(Language language) {
    // Any language other than English gets the German caption.
    return language == Language::English ? u("Define holidays") : u("Feiertage festlegen");
}

QString windowCaptionWithYear(Language language, const QString& year) {
    // The year text is put between the parentheses as given, so "X" gives "Feiertage festlegen
    // (X)".
    return (language == Language::English ? u("Define Holidays (") : u("Feiertage festlegen (")) +
           year + u(")");
}

} // namespace mv

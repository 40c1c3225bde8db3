#pragma once

#include "core/calendar/dayentry.h"
#include "core/calendar/holidayrules.h"
#include "core/calendar/holidaytables.h"
#include "core/settings/addressrow.h"
#include "core/settings/codepage.h"
#include "core/ui/language.h"
#include "core/ui/result.h"

#include <QDate>
#include <QStringList>
#include <memory>
#include <optional>

namespace mv {

class ProfileFile;

inline constexpr const char* kPassPhrase = "kav51KAV51";

// Everything the settings load puts into the program, with the defaults applied.
struct Settings {
    QString postOfficeAddress;
    QString postOfficePort;
    QString yearText;     // "Jahr" as read (caption and year field)
    int selectedYear = 0; // yearText as a whole number
    QString definitionPath;
    QString standardFrom, standardTo, standardPlace;
    QString holidayFrom, holidayTo, holidayPlace;
    bool holidayWholeDay = true; // "Darstellung 24h"
    bool standardWholeDay = false;
    bool standardActive = true;
    Language language = Language::German;
    Country country;
    DayList furtherDays;
    HolidayTables holidays = HolidayTables::withNames();
    QString storedMask; // "Definition" as read with the country's default
    bool asNote = false;
    AddressList users;
    // "Region" and "Regionstage" of section "Feiertage"; none when the file has no such key.
    std::optional<QString> region;
    std::optional<QStringList> regionDays;
    // The built-in rules and the program folder's Feiertage.rules, with its broken lines.
    std::shared_ptr<const HolidayRuleSet> rules;
    QList<RuleFileError> ruleErrors;

    // The stored region when the rules know it, else empty (the day list as without one).
    QString knownRegion() const;
    // A stored region the rules do not know: kept and saved back as it is.
    bool regionUnknown() const;
    // Chooses a region for this run: the country follows it (DE-* Deutschland, US USA, AT
    // Östereich), and a region other than the stored one starts from its statutory days.
    void chooseRegion(const QString& code);
};

// The region's statutory check boxes as a stored mask.
QString regionMask(const HolidayRuleSet& rules, const QString& region);

// Reads Feiertage.ini. A year that is no number counts as missing (today's year). A
// language other than "Deutsch" and "English" becomes "Deutsch"; a country without a
// table of its own keeps its stored mask (HolidayTables::loadFlags).
// "Darstellung 24h" = "1" sets the holiday times to "00:00" and "24:00" as its
// click does; "Standard 24h" likewise for the default appointment.
Settings LoadSettings(const ProfileFile& file, const QDate& today,
                      const QString& systemCountryCode);

// The values "Einstellungen speichern" writes, as texts from the controls.
struct SettingsToSave {
    QString yearText;
    QString mask; // 12 digits
    bool asNote = false;
    QString definitionPath;
    QString standardFrom, standardTo, standardPlace;
    QString holidayFrom, holidayTo, holidayPlace;
    bool holidayWholeDay = false, standardWholeDay = false, standardActive = false;
    Language language = Language::German;
    Country country;
    DayList furtherDays;
    // Written only when set, so a file without them stays as it was.
    std::optional<QString> region;
    std::optional<QStringList> regionDays;
};

// A save of the settings file that did not get through.
struct SaveFailure {
    int code = 0; // the failing write's return value; 0 when a text was refused
    QString key;  // key (or section) of the failing write or of the refused text
    // A text the file's code page cannot hold: nothing was written; row is its row in the
    // section (0-based, else -1).
    std::optional<Unstorable> unstorable = std::nullopt;
    int row = -1;
    QString cause = QString(); // the file and why it could not be written (full disk ...)
};

// "Can`t save settings! (code)" with the cause on a line of its own when there is one.
QString saveFailureText(const QString& saveFailedMessage, const SaveFailure& failure);

using SaveResult = Result<void, SaveFailure>;

// Both saves refuse a text that Windows-1252 cannot hold before they write anything,
// naming the field in the language given.
SaveResult SaveSettings(ProfileFile& file, const SettingsToSave& s);
SaveResult SaveUsers(ProfileFile& file, const AddressList& users,
                     Language language = Language::German);

// Section blocks as stored: lines joined by BEL, each followed by NUL, then one NUL.
QString furtherDaysBlock(const DayList& rows);
QString usersBlock(const AddressList& rows);
AddressList usersFromBlock(const QString& block);

} // namespace mv

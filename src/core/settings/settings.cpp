/*
 * Reads the profile's settings into a Settings value with its defaults applied, and writes them
 * back. Section blocks are texts in which each line ends in NUL and the fields of a user row are
 * split by BEL, so user fields are cleaned before they are stored. Both saves check every typed
 * text first and refuse before anything is written. They then write key by key and stop at the
 * first write that does not return 1, so the keys before it stay written. chooseRegion keeps
 * region, country, stored mask and holiday flags in step for one run.
 */
#include "core/settings/settings.h"

#include "core/calendar/holidayrules.h"
#include "core/days/furtherday.h"
#include "core/settings/gwsettings.h"
#include "core/settings/profilefile.h"

#include <QDir>
#include <QFileInfo>

namespace mv {

namespace {

// Separator between the four fields of a user row in the User section block.
constexpr QChar kBel(7);
// Ends each line of a section block; a second NUL after the last line ends the block.
constexpr QChar kNul(0);

// Section names as they appear in the file; kFurtherDays and kUsers also serve as the key of a
// SaveFailure when a section fails.
const QString kHolidays = QStringLiteral("Feiertage");
const QString kSettings = QStringLiteral("Einstellungen");
const QString kFurtherDays = QStringLiteral("Weitere Tage");
const QString kUsers = QStringLiteral("User");

// Stored form of a check box. The loads compare against "1", so any other stored text reads as
// unticked.
QString onOff(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// Fields of a user row go into one stored line: a BEL, line break or NUL inside a
// field would shift the fields or cut the section.
QString storable(const QString& field) {
    // Works on a copy and puts a space in place of each such character, so "a\nb" is stored as "a
    // b" and the row keeps exactly four fields.
    QString text = field;
    for (QChar& ch : text) {
        if (ch == kBel || ch == kNul || ch == u'\r' || ch == u'\n')
            ch = u' ';
    }
    return text;
}

bool isEnglish(Language language) {
    return language == Language::English;
}

// The name the user knows a stored text field by.
QString fieldName(const char* key, Language language) {
    // Maps a stored key to the caption the user sees, so a refused text names the field as its
    // label does; for example, "Darstellung Von" becomes "Holidays From" in English.
    struct Name {
        const char* key;
        const char* german;
        const char* english;
    };
    static constexpr Name kNames[] = {
        {"Jahr", "Jahr", "Year"},
        {"Definition speichern unter", "Definition speichern unter", "Save definition under"},
        {"Standardtermin Zeit Von", "Standardtermin Von", "Default appointment From"},
        {"Standardtermin Zeit Bis", "Standardtermin Bis", "Default appointment To"},
        {"Standardtermin Ort", "Standardtermin Ort", "Default appointment Place"},
        {"Darstellung Von", "Feiertage Von", "Holidays From"},
        {"Darstellung Bis", "Feiertage Bis", "Holidays To"},
        {"Darstellung Ort", "Feiertage Ort", "Holidays Place"},
        {"Sprache", "Sprache", "Language"},
        {"Land", "Land", "Country"},
    };
    // Linear search by C-string comparison. A key not in the table comes back as it is, so
    // "Region" stays "Region".
    for (const Name& n : kNames) {
        if (qstrcmp(n.key, key) == 0)
            return QString::fromUtf8(isEnglish(language) ? n.english : n.german);
    }
    return QString::fromUtf8(key);
}

// "<list>, row n" in the language.
QString rowName(const char* german, const char* english, int row, Language language) {
    // Rows are 0-based in the code and 1-based for the user: row 0 with "Other days, row %1" gives
    // "Other days, row 1".
    return QString::fromUtf8(isEnglish(language) ? english : german).arg(row + 1);
}

// Lines of a section block up to the first empty one.
QStringList blockLines(const QString& block) {
    // For example, "a\0b\0\0c" splits into "a", "b", "", "c". The empty entry at index 2 cuts the
    // list to "a", "b", so anything after the closing double NUL is dropped. An empty block yields
    // no lines.
    QStringList lines = block.split(kNul);
    const qsizetype empty = lines.indexOf(QString());
    if (empty >= 0)
        lines.resize(empty);
    return lines;
}

} // namespace

Settings LoadSettings(const ProfileFile& file, const QDate& today,
                      const QString& systemCountryCode) {
    // Each read takes at most the stored length of its key (buffer size = length + 1).
    auto read = [&file](const QString& section, const char* key, const QString& def, int max) {
        return file.readKey(section, QString::fromUtf8(key), def, max + 1);
    };
    Settings s;
    // Post office address and port come from the shared connection reader in its load-time mode,
    // not from the keys read below.
    const GroupWiseConnection connection = readGroupWiseConnection(file, kConnectionAtLoad);
    s.postOfficeAddress = connection.address;
    s.postOfficePort = connection.port;

    const QString currentYear = QString::number(today.year());
    s.yearText = read(kHolidays, "Jahr", currentYear, 4);
    bool isNumber = false;
    // Trimmed only for the number. A text such as "abc" fails, and then both yearText and
    // selectedYear fall back to today's year; a valid number keeps yearText as it was read.
    s.selectedYear = s.yearText.trimmed().toInt(&isNumber);
    if (!isNumber) {
        s.yearText = currentYear;
        s.selectedYear = today.year();
    }

    s.definitionPath =
        read(kHolidays, "Definition speichern unter", QStringLiteral("Pfad eingeben"), 256);
    // Times default to "00:00"; a read length of 5 fits "HH:MM".
    const QString zero = QStringLiteral("00:00");
    s.standardFrom = read(kSettings, "Standardtermin Zeit Von", zero, 5);
    s.standardTo = read(kSettings, "Standardtermin Zeit Bis", zero, 5);
    s.standardPlace = read(kSettings, "Standardtermin Ort", QString(), 59);
    s.holidayFrom = read(kSettings, "Darstellung Von", zero, 5);
    s.holidayTo = read(kSettings, "Darstellung Bis", zero, 5);
    s.holidayPlace = read(kSettings, "Darstellung Ort", QString(), 99);

    // A ticked whole-day box runs its click: the times become the whole day.
    s.holidayWholeDay = read(kSettings, "Darstellung 24h", QStringLiteral("1"), 1) == u"1";
    // Runs after the times are read, so the stored From and To are replaced. Holiday rows default
    // to whole day ("1"), the default appointment to not ("0").
    if (s.holidayWholeDay) {
        s.holidayFrom = zero;
        s.holidayTo = QStringLiteral("24:00");
    }
    s.standardWholeDay = read(kSettings, "Standard 24h", QStringLiteral("0"), 1) == u"1";
    if (s.standardWholeDay) {
        s.standardFrom = zero;
        s.standardTo = QStringLiteral("24:00");
    }
    s.standardActive = read(kSettings, "Standard aktiv", QStringLiteral("1"), 1) == u"1";

    // Decides language and country when they are missing. "49" (after trimming) picks German and
    // Germany; anything else, including a non-number that toInt turns into 0, picks English and
    // the USA.
    const bool german = systemCountryCode.trimmed().toInt() == 49;
    const QString language = read(kSettings, "Sprache", QString(), 299);
    if (language.isEmpty())
        s.language = german ? Language::German : Language::English;
    else
        s.language = languageFromStored(language);
    const QString country = read(kSettings, "Land", QString(), 299);
    if (country.isEmpty())
        s.country = german ? Country::germany() : Country::usa();
    else
        s.country = Country::fromStored(country);

    // Only lines up to the first empty one are parsed, and a line that furtherDayFromLine cannot
    // read is skipped.
    for (const QString& line : blockLines(file.readSection(kFurtherDays))) {
        if (auto row = furtherDayFromLine(line))
            s.furtherDays.append(*row);
    }

    // The own rules file is looked for in the folder of the profile file. Its errors are copied
    // into ruleErrors, and the load goes on with the rules it has.
    LoadedRules rules = loadHolidayRules(
        QFileInfo(file.path()).dir().filePath(QString::fromUtf8(kOwnRulesFileName)));
    s.rules = rules.rules;
    s.ruleErrors = rules.errors;
    // A BEL cannot come from a key the program wrote: it tells a missing key from an empty one.
    const QString missing = QStringLiteral("\a");
    // A stored empty text still sets region to an empty value, which differs from a missing key
    // that leaves region unset; the text is trimmed.
    if (const QString region = read(kHolidays, "Region", missing, 299); region != missing)
        s.region = region.trimmed();
    // Empty items are skipped, so "a,,b" becomes "a", "b".
    if (const QString days = read(kHolidays, "Regionstage", missing, 4000); days != missing)
        s.regionDays = days.split(u',', Qt::SkipEmptyParts);

    // Without a stored selection a known region starts from its statutory boxes.
    const QString mask = read(kHolidays, "Definition", missing, 12);
    // A stored mask wins even when it is empty. Otherwise a region the rules know supplies its
    // statutory boxes, and else the country's default mask is used.
    if (mask != missing)
        s.storedMask = mask;
    else if (!s.knownRegion().isEmpty())
        s.storedMask = regionMask(*s.rules, s.knownRegion());
    else
        s.storedMask = defaultMask(s.country);
    // Runs once the mask is settled, so the holiday flags match the choice made above.
    s.holidays.loadFlags(s.country, s.storedMask);

    s.asNote = read(kHolidays, "alsNotiz", QStringLiteral("0"), 1) == u"1";
    s.users = usersFromBlock(file.readSection(kUsers));
    return s;
}

QString Settings::knownRegion() const {
    // Empty unless all of these hold: a region is set, it is non-empty, rules are loaded, and they
    // contain it.
    if (!region || region->isEmpty() || !rules || !rules->hasRegion(*region))
        return QString();
    return *region;
}

bool Settings::regionUnknown() const {
    // True only for a set, non-empty region that knownRegion rejects, which includes the case
    // where no rules are loaded.
    return region && !region->isEmpty() && knownRegion().isEmpty();
}

QString regionMask(const HolidayRuleSet& rules, const QString& region) {
    // One character per box, in boxesStatutory's order: true, false, true gives "101".
    QString mask;
    for (bool on : rules.boxesStatutory(region))
        mask += on ? u'1' : u'0';
    return mask;
}

void Settings::chooseRegion(const QString& code) {
    // Choosing the current region again returns at once, so its mask and region days are not
    // reset.
    if (region && *region == code)
        return;
    region = code;
    // Region days belong to the previous region. Once unset they are not written on save.
    regionDays.reset();
    // Prefix matching: "DE" and "DE-XX" both select Germany. Any other code, or an empty one,
    // leaves the country as it was.
    if (code == u"US" || code.startsWith(QLatin1String("US-")))
        country = Country::usa();
    else if (code == u"DE" || code.startsWith(QLatin1String("DE-")))
        country = Country::germany();
    else if (code == u"AT" || code.startsWith(QLatin1String("AT-")))
        country = Country::austria();
    // An empty code or missing rules fall back to the country's default mask. The flags are then
    // reloaded from the new mask.
    storedMask = code.isEmpty() || !rules ? defaultMask(country) : regionMask(*rules, code);
    holidays.loadFlags(country, storedMask);
}

SaveResult SaveSettings(ProfileFile& file, const SettingsToSave& s) {
    // section refers to the file-level constants, which outlive the array.
    struct Item {
        const QString& section;
        const char* key;
        QString value;
        bool text; // typed by the user or read from the file
    };
    const Item items[] = {
        {kHolidays, "Jahr", s.yearText, true},
        {kHolidays, "Definition", s.mask, false},
        {kHolidays, "alsNotiz", onOff(s.asNote), false},
        {kHolidays, "Definition speichern unter", s.definitionPath, true},
        {kSettings, "Standardtermin Zeit Von", s.standardFrom, true},
        {kSettings, "Standardtermin Zeit Bis", s.standardTo, true},
        {kSettings, "Standardtermin Ort", s.standardPlace, true},
        {kSettings, "Darstellung Von", s.holidayFrom, true},
        {kSettings, "Darstellung Bis", s.holidayTo, true},
        {kSettings, "Darstellung Ort", s.holidayPlace, true},
        {kSettings, "Darstellung 24h", onOff(s.holidayWholeDay), false},
        {kSettings, "Standard 24h", onOff(s.standardWholeDay), false},
        {kSettings, "Standard aktiv", onOff(s.standardActive), false},
        {kSettings, "Sprache", storedText(s.language), true},
        {kSettings, "Land", s.country.storedText(), true},
    };

    // Refused before the first write: a "?" in place of a character is a silent change.
    for (const Item& item : items) {
        // Only typed or read texts are checked; the flags and the mask consist of digits.
        if (!item.text)
            continue;
        // Each text is checked on its own under its field name in the save language. The first
        // refused one returns with code 0, and nothing has been written yet.
        if (auto u = findUnstorable({{fieldName(item.key, s.language), item.value}}))
            return SaveFailure{0, QString::fromUtf8(item.key), u};
    }
    // Column names used only in messages, in the order the fields are listed below: date,
    // designation, time, place.
    const QStringList cells =
        isEnglish(s.language) ? QStringList{QStringLiteral("Date"), QStringLiteral("Designation"),
                                            QStringLiteral("Time"), QStringLiteral("Place")}
                              : QStringList{QStringLiteral("Datum"), QStringLiteral("Bezeichnung"),
                                            QStringLiteral("Zeit"), QStringLiteral("Ort")};
    for (int i = 0; i < s.furtherDays.size(); ++i) {
        const DayEntry& d = s.furtherDays[i];
        const QString row = rowName("Weitere Tage, Zeile %1", "Other days, row %1", i, s.language) +
                            QStringLiteral(": ");
        const QList<StoredField> fields{{row + cells[0], d.date},
                                        {row + cells[1], d.designation},
                                        {row + cells[2], d.time},
                                        {row + cells[3], d.place}};
        // i is the 0-based row that SaveFailure reports; rowName has already shown it 1-based.
        if (auto u = findUnstorable(fields))
            return SaveFailure{0, kFurtherDays, u, i};
    }

    // Writes in table order. A return other than 1 stops the save, and the keys before it stay
    // written.
    for (const Item& item : items) {
        const QString key = QString::fromUtf8(item.key);
        const int code = file.writeKey(item.section, key, item.value);
        if (code != 1)
            return SaveFailure{code, key, std::nullopt, -1, file.lastError()};
    }
    // The region keys are written only when set, so a file without them gains none. Region days
    // are joined with commas, which the load splits again, dropping empty items.
    const std::pair<const char*, std::optional<QString>> regionItems[] = {
        {"Region", s.region},
        {"Regionstage",
         s.regionDays ? std::optional<QString>(s.regionDays->join(u',')) : std::nullopt},
    };
    for (const auto& [key, value] : regionItems) {
        if (!value)
            continue;
        const int code = file.writeKey(kHolidays, QString::fromUtf8(key), *value);
        if (code != 1)
            return SaveFailure{code, QString::fromUtf8(key)};
    }
    // The further days go last, as one whole block that replaces the section.
    const int code = file.replaceSection(kFurtherDays, furtherDaysBlock(s.furtherDays));
    if (code != 1)
        return SaveFailure{code, kFurtherDays, std::nullopt, -1, file.lastError()};
    return {};
}

SaveResult SaveUsers(ProfileFile& file, const AddressList& users, Language language) {
    // The four fields are checked as one joined text, so a refused character in any field names
    // the whole row.
    for (int i = 0; i < users.size(); ++i) {
        const AddressRow& u = users[i];
        const QString name =
            rowName("Gewählte Adressen, Zeile %1", "Selected addresses, row %1", i, language);
        if (auto bad = findUnstorable({{name, u.userId + u.kind + u.domain + u.postOffice}}))
            return SaveFailure{0, kUsers, bad, i};
    }
    // usersBlock also turns BEL, NUL and line breaks into spaces; the check above ran on the texts
    // before that.
    const int code = file.replaceSection(kUsers, usersBlock(users));
    if (code != 1)
        return SaveFailure{code, kUsers, std::nullopt, -1, file.lastError()};
    return {};
}

QString saveFailureText(const QString& saveFailedMessage, const SaveFailure& failure) {
    // For example, message "M", code 0 and no cause give "M (0)"; a cause goes on a second line.
    QString text = saveFailedMessage + QStringLiteral(" (") + QString::number(failure.code) + u')';
    if (!failure.cause.isEmpty())
        text += u'\n' + failure.cause;
    return text;
}

QString furtherDaysBlock(const DayList& rows) {
    // Two rows give "r1\0r2\0\0"; an empty list gives a single NUL, which blockLines reads as no
    // lines.
    QString block;
    for (const DayEntry& row : rows) {
        block += furtherDayToLine(row);
        block += kNul;
    }
    block += kNul;
    return block;
}

QString usersBlock(const AddressList& rows) {
    QString block;
    for (const AddressRow& row : rows) {
        // Always four fields joined by three BELs, even when some are empty.
        block += storable(row.userId) + kBel + storable(row.kind) + kBel + storable(row.domain) +
                 kBel + storable(row.postOffice);
        block += kNul;
    }
    block += kNul;
    return block;
}

AddressList usersFromBlock(const QString& block) {
    QStringList lines = block.split(kNul);
    // Drops one trailing empty entry left by the final NUL. "x\0\0" splits into "x", "", "" and
    // keeps "x" and "". That empty line has one field and is skipped below.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    AddressList users;
    for (const QString& line : lines) {
        // A two-field line gets an empty domain and post office; fields past the fourth are
        // ignored.
        const QStringList f = line.split(kBel);
        // One or three fields cannot fill a row; such hand-made lines are left out.
        if (f.size() == 2)
            users.append({f[0], f[1], QString(), QString()});
        else if (f.size() >= 4)
            users.append({f[0], f[1], f[2], f[3]});
    }
    return users;
}

} // namespace mv

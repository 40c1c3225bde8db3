/*
 * Tests LoadSettings, SaveSettings, SaveUsers and the block helpers, which map the sections and
 * keys of a ProfileFile to a Settings value and back. Each test writes raw bytes to a file in a
 * temporary folder and loads it with the fixed kToday and a code string that picks first-start
 * defaults. It then compares fields directly, through describe or flags, or saves through toSave
 * and checks the file's bytes. Saving is checked for order, partial failure, refusal before
 * writing, and keeping hand-made lines and unknown values unchanged. init removes the shared file
 * before every test function and data row.
 */
#include "core/settings/profilefile.h"
#include "core/settings/settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace mv;
using namespace Qt::StringLiterals;

namespace {

// Ends each line of a section block; a second one closes the block.
const QChar kNul(0);
// A fixed day, so a missing or unusable stored year always falls back to the same year, 2026.
const QDate kToday(2026, 5, 17);

QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Joins the first 12 flags of a table, with "_" for an empty one, so a four-flag mask shows as
// "1010________".
QString flags(const HolidayTable& t) {
    QString s;
    for (int i = 0; i < 12; ++i)
        s += t[i].flag.isEmpty() ? QStringLiteral("_") : t[i].flag;
    return s;
}

// Everything the load yields, as comparable text.
QStringList describe(const Settings& s) {
    QStringList d{s.postOfficeAddress,
                  s.postOfficePort,
                  s.yearText,
                  QString::number(s.selectedYear),
                  s.definitionPath,
                  s.standardFrom,
                  s.standardTo,
                  s.standardPlace,
                  s.holidayFrom,
                  s.holidayTo,
                  s.holidayPlace,
                  QString::number(s.holidayWholeDay),
                  QString::number(s.standardWholeDay),
                  QString::number(s.standardActive),
                  storedText(s.language),
                  s.country.storedText(),
                  s.storedMask,
                  QString::number(s.asNote),
                  flags(s.holidays.de),
                  flags(s.holidays.us),
                  flags(s.holidays.at)};
    // One entry per further day and per user, fields joined by '|', so row order and empty fields
    // both count.
    for (const DayEntry& r : s.furtherDays)
        d << r.date + u'|' + r.designation + u'|' + r.time + u'|' + r.place;
    for (const AddressRow& u : s.users)
        d << u.userId + u'|' + u.kind + u'|' + u.domain + u'|' + u.postOffice;
    return d;
}

// Turns a load result into save input; users are saved separately through SaveUsers, and the post
// office address and port are not copied.
SettingsToSave toSave(const Settings& s) {
    SettingsToSave t;
    t.yearText = s.yearText;
    t.mask = s.storedMask;
    t.asNote = s.asNote;
    t.definitionPath = s.definitionPath;
    t.standardFrom = s.standardFrom;
    t.standardTo = s.standardTo;
    t.standardPlace = s.standardPlace;
    t.holidayFrom = s.holidayFrom;
    t.holidayTo = s.holidayTo;
    t.holidayPlace = s.holidayPlace;
    t.holidayWholeDay = s.holidayWholeDay;
    t.standardWholeDay = s.standardWholeDay;
    t.standardActive = s.standardActive;
    t.language = s.language;
    t.country = s.country;
    t.furtherDays = s.furtherDays;
    t.region = s.region;
    t.regionDays = s.regionDays;
    return t;
}

} // namespace

class TestSettings : public QObject {
    Q_OBJECT
private slots:
    void init();
    void firstStartDefaults_data();
    void firstStartDefaults();
    void fullFixture();
    void roundTripThroughSave();
    void year_data();
    void year();
    void maskOfCurrentCountryOnly_data();
    void maskOfCurrentCountryOnly();
    void wholeDaySwitches_data();
    void wholeDaySwitches();
    void valuesCutToMax();
    void unknownLanguageFallsBackToGerman_data();
    void unknownLanguageFallsBackToGerman();
    void languageAndCountrySurviveLoadAndSave_data();
    void languageAndCountrySurviveLoadAndSave();
    void furtherDayLineShapes();
    void userLineShapes();
    void emptyFurtherDaysLeaveEmptySection();
    void saveStopsAtFirstFailure();
    void saveRefusesUnstorableText_data();
    void saveRefusesUnstorableText();
    void saveIntoMissingFolder();
    void saveUsers();
    void blocks();
    void regionKeys_data();
    void regionKeys();

private:
    QTemporaryDir dir_;
    QString path_;
};

void TestSettings::init() {
    path_ = dir_.filePath(QStringLiteral("Feiertage.ini"));
    QFile::remove(path_);
}

// Only "49" gives German and Germany; "43" and an empty code both fall back to English and USA.
void TestSettings::firstStartDefaults_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("country");
    QTest::newRow("Germany") << "49"
                             << "Deutsch"
                             << "Deutschland";
    QTest::newRow("USA") << "1"
                         << "English"
                         << "USA";
    QTest::newRow("Austria is not 49") << "43"
                                       << "English"
                                       << "USA";
    QTest::newRow("unknown") << ""
                             << "English"
                             << "USA";
}

// With no file every field takes its first-start value, and the mask is the default of the chosen
// country.
void TestSettings::firstStartDefaults() {
    QFETCH(QString, code);
    QFETCH(QString, language);
    QFETCH(QString, country);
    const Settings s = LoadSettings(ProfileFile(path_), kToday, code);
    QCOMPARE(s.yearText, QStringLiteral("2026"));
    QCOMPARE(s.selectedYear, 2026);
    QCOMPARE(s.postOfficeAddress, QString());
    QCOMPARE(s.postOfficePort, QString());
    QCOMPARE(s.definitionPath, QStringLiteral("Pfad eingeben"));
    QCOMPARE(s.standardFrom, QStringLiteral("00:00"));
    QCOMPARE(s.standardTo, QStringLiteral("00:00"));
    QCOMPARE(s.standardPlace, QString());
    // Holidays whole-day by default: the switch locks the whole day.
    QVERIFY(s.holidayWholeDay);
    QCOMPARE(s.holidayFrom, QStringLiteral("00:00"));
    QCOMPARE(s.holidayTo, QStringLiteral("24:00"));
    QCOMPARE(s.holidayPlace, QString());
    QVERIFY(!s.standardWholeDay);
    QVERIFY(s.standardActive);
    QVERIFY(!s.asNote);
    QCOMPARE(storedText(s.language), language);
    QCOMPARE(s.country.storedText(), country);
    QCOMPARE(s.storedMask, defaultMask(Country::fromStored(country)));
    QCOMPARE(flags(s.holidays.de), QString::fromLatin1(kMaskDE));
    QCOMPARE(flags(s.holidays.us), QString::fromLatin1(kMaskUS));
    QVERIFY(s.furtherDays.isEmpty());
    QVERIFY(s.users.isEmpty());
    // Loading only reads, so the file must still be missing afterwards.
    QVERIFY(!QFile::exists(path_)); // loading never creates the file
}

// Loaded straight from the fixtures folder; the file's own language and country override the "49"
// defaults.
void TestSettings::fullFixture() {
    const Settings s =
        LoadSettings(ProfileFile(QStringLiteral(MV_FIXTURES "/full.ini")), kToday, u"49"_s);
    const QStringList expected{
        u"10.0.0.5"_s, u"1677"_s, u"2011"_s, u"2011"_s, u"/srv/remote/"_s, u"07:30"_s, u"16:45"_s,
        u"Büro Süd"_s, u"08:00"_s, u"12:00"_s, u"Überall"_s, u"0"_s, u"0"_s, u"0"_s, u"English"_s,
        u"Östereich"_s, u"110011001100"_s, u"1"_s,
        // Östereich keeps the stored mask in its own table; the others take defaults.
        QString::fromLatin1(kMaskDE), QString::fromLatin1(kMaskUS), u"110011001100"_s,
        u"24.12.*|Heiligabend|00:00 - 24:00|"_s, u"15.08.2011|Mariä Himmelfahrt|Note|"_s,
        u"31.12.*|Silvester|18:00 - 23:59|Festsaal"_s, u"mueller|User|DOM1|PO1"_s,
        u"beamer|Resource|DOM1|PO2"_s};
    QCOMPARE(describe(s), expected);
}

// Loading and saving unchanged settings must leave the file identical byte for byte.
void TestSettings::roundTripThroughSave() {
    const QByteArray fixture = readBytes(QStringLiteral(MV_FIXTURES "/full.ini"));
    writeBytes(path_, fixture);
    ProfileFile file(path_);
    const Settings first = LoadSettings(file, kToday, u"1"_s);
    QVERIFY(SaveSettings(file, toSave(first)).ok());
    QVERIFY(SaveUsers(file, first.users).ok());
    QCOMPARE(describe(LoadSettings(file, kToday, u"1"_s)), describe(first));
    // Saving what was loaded changes nothing in the file, hand-made lines included.
    QCOMPARE(readBytes(path_), fixture);

    // The same through a new file, which then holds everything in Windows-1252.
    ProfileFile fresh(dir_.filePath(u"neu.ini"_s));
    QVERIFY(SaveSettings(fresh, toSave(first)).ok());
    QVERIFY(SaveUsers(fresh, first.users).ok());
    // The connection keys are not part of these saves.
    QCOMPARE(describe(LoadSettings(fresh, kToday, u"1"_s)).mid(2), describe(first).mid(2));
    // Without a byte order mark the new file stores umlauts as single Windows-1252 bytes.
    const QByteArray bytes = readBytes(fresh.path());
    QVERIFY(bytes.contains("Land=\xD6stereich\r\n"));
    QVERIFY(bytes.contains("Mari\xE4 Himmelfahrt"));
}

// The stored year is cut to four characters and must then be all digits; years below 1583 are
// kept, anything else falls back to kToday's year.
void TestSettings::year_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("yearText");
    QTest::addColumn<int>("year");
    QTest::newRow("number") << QByteArray("Jahr=2011") << "2011" << 2011;
    QTest::newRow("below 1583 taken") << QByteArray("Jahr=1200") << "1200" << 1200;
    QTest::newRow("cut to four characters") << QByteArray("Jahr=20115") << "2011" << 2011;
    QTest::newRow("no number counts as missing") << QByteArray("Jahr=abcd") << "2026" << 2026;
    QTest::newRow("number with junk counts as missing")
        << QByteArray("Jahr=20x1") << "2026" << 2026;
    QTest::newRow("empty counts as missing") << QByteArray("Jahr=") << "2026" << 2026;
    QTest::newRow("missing key") << QByteArray("Andere=1") << "2026" << 2026;
}

void TestSettings::year() {
    QFETCH(QByteArray, stored);
    QFETCH(QString, yearText);
    QFETCH(int, year);
    // The key goes into [Feiertage], where the year is read.
    writeBytes(path_, "[Feiertage]\r\n" + stored + "\r\n");
    const Settings s = LoadSettings(ProfileFile(path_), kToday, u"49"_s);
    QCOMPARE(s.yearText, yearText);
    QCOMPARE(s.selectedYear, year);
}

// The stored mask fills only the table of the stored country; the other tables keep their default
// masks.
void TestSettings::maskOfCurrentCountryOnly_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("de");
    QTest::addColumn<QString>("us");
    QTest::addColumn<QString>("at");
    const QString dm = QString::fromLatin1(kMaskDE), um = QString::fromLatin1(kMaskUS);
    QTest::newRow("only the last day, Germany")
        << QByteArray("Land=Deutschland\r\n[Feiertage]\r\nDefinition=000000000001")
        << "000000000001" << um << dm;
    QTest::newRow("restart as USA: US defaults")
        << QByteArray("Land=USA\r\n[Feiertage]\r\n") << dm << um << dm;
    // A four-character mask fills four flags and leaves the other eight empty.
    QTest::newRow("short mask leaves empty flags")
        << QByteArray("Land=USA\r\n[Feiertage]\r\nDefinition=1010") << dm << "1010________" << dm;
    QTest::newRow("long mask cut to 12")
        << QByteArray("Land=Deutschland\r\n[Feiertage]\r\nDefinition=0000000000001111")
        << "000000000000" << um << dm;
    // For an unknown country the third table gets the stored mask, while the German and US tables
    // stay at their defaults.
    QTest::newRow("unknown country keeps the stored mask")
        << QByteArray("Land=Frankreich\r\n[Feiertage]\r\nDefinition=000000000000") << dm << um
        << "000000000000";
}

void TestSettings::maskOfCurrentCountryOnly() {
    QFETCH(QByteArray, stored);
    QFETCH(QString, de);
    QFETCH(QString, us);
    QFETCH(QString, at);
    // The country sits in [Einstellungen]; rows that carry a mask add their own [Feiertage]
    // section after it.
    writeBytes(path_, "[Einstellungen]\r\n" + stored + "\r\n");
    const Settings s = LoadSettings(ProfileFile(path_), kToday, u"49"_s);
    QCOMPARE(flags(s.holidays.de), de);
    QCOMPARE(flags(s.holidays.us), us);
    QCOMPARE(flags(s.holidays.at), at);
}

// A switch counts as on only for exactly "1"; when on, its times read as 00:00 to 24:00 whatever
// the file stores.
void TestSettings::wholeDaySwitches_data() {
    QTest::addColumn<QByteArray>("holiday24");
    QTest::addColumn<QByteArray>("standard24");
    QTest::addColumn<QStringList>("times"); // holiday from, to, default from, to
    QTest::newRow("both off") << QByteArray("0") << QByteArray("0")
                              << QStringList{u"08:00"_s, u"12:00"_s, u"07:30"_s, u"16:45"_s};
    QTest::newRow("holidays whole day")
        << QByteArray("1") << QByteArray("0")
        << QStringList{u"00:00"_s, u"24:00"_s, u"07:30"_s, u"16:45"_s};
    QTest::newRow("default whole day")
        << QByteArray("0") << QByteArray("1")
        << QStringList{u"08:00"_s, u"12:00"_s, u"00:00"_s, u"24:00"_s};
    QTest::newRow("not exactly 1 is off")
        << QByteArray("ja") << QByteArray("2")
        << QStringList{u"08:00"_s, u"12:00"_s, u"07:30"_s, u"16:45"_s};
}

void TestSettings::wholeDaySwitches() {
    QFETCH(QByteArray, holiday24);
    QFETCH(QByteArray, standard24);
    QFETCH(QStringList, times);
    writeBytes(path_, "[Einstellungen]\r\nStandardtermin Zeit Von=07:30\r\n"
                      "Standardtermin Zeit Bis=16:45\r\nDarstellung Von=08:00\r\n"
                      "Darstellung Bis=12:00\r\nDarstellung 24h=" +
                          holiday24 + "\r\nStandard 24h=" + standard24 + "\r\n");
    const Settings s = LoadSettings(ProfileFile(path_), kToday, u"49"_s);
    QCOMPARE((QStringList{s.holidayFrom, s.holidayTo, s.standardFrom, s.standardTo}), times);
    QCOMPARE(s.holidayWholeDay, holiday24 == "1");
    QCOMPARE(s.standardWholeDay, standard24 == "1");
}

// Each key has its own maximum: the 60-, 100- and 300-character values come back as 59, 99 and 299
// characters.
void TestSettings::valuesCutToMax() {
    const QByteArray p60(60, 'p'), p100(100, 'q'), p300(300, 's');
    writeBytes(path_, "[Einstellungen]\r\nStandardtermin Ort=" + p60 +
                          "\r\nDarstellung Ort=" + p100 + "\r\nLand=" + p300 +
                          "\r\nStandardtermin Zeit Von=07:30:00\r\n[GroupWise]\r\nIPAdresse=" +
                          QByteArray(300, '1') + "\r\n");
    const Settings s = LoadSettings(ProfileFile(path_), kToday, u"49"_s);
    QCOMPARE(s.standardPlace.size(), 59);
    QCOMPARE(s.holidayPlace.size(), 99);
    QCOMPARE(s.country.storedText().size(), 299);
    QCOMPARE(s.standardFrom, QStringLiteral("07:30"));
    // The 300-digit address comes back with 256 digits, and the 8-character time "07:30:00" with
    // 5.
    QCOMPARE(s.postOfficeAddress.size(), 256);
}

void TestSettings::unknownLanguageFallsBackToGerman_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("lower case") << QByteArray("english");
    // Split into two literals because 'a' is a hex digit and would otherwise be read as part of
    // the \xE7 escape.
    QTest::newRow("another language") << QByteArray("Fran\xE7"
                                                    "ais");
}

// A language the program does not speak would leave every message and caption empty.
void TestSettings::unknownLanguageFallsBackToGerman() {
    QFETCH(QByteArray, stored);
    writeBytes(path_, "[Einstellungen]\r\nSprache=" + stored + "\r\n");
    ProfileFile file(path_);
    const Settings s = LoadSettings(file, kToday, u"1"_s);
    QCOMPARE(storedText(s.language), QStringLiteral("Deutsch"));
    QVERIFY(SaveSettings(file, toSave(s)).ok());
    QCOMPARE(file.readKey(u"Einstellungen"_s, u"Sprache"_s, u""_s, 300), QStringLiteral("Deutsch"));
}

// The country text must go back unchanged, whether known, unknown or a Windows-1252 byte; only an
// unknown language is rewritten as Deutsch.
void TestSettings::languageAndCountrySurviveLoadAndSave_data() {
    QTest::addColumn<QByteArray>("language");
    QTest::addColumn<QByteArray>("country");
    QTest::addColumn<QByteArray>("savedLanguage");
    QTest::newRow("German, Germany")
        << QByteArray("Deutsch") << QByteArray("Deutschland") << QByteArray("Deutsch");
    QTest::newRow("English, USA") << QByteArray("English") << QByteArray("USA")
                                  << QByteArray("English");
    QTest::newRow("Östereich") << QByteArray("English") << QByteArray("\xD6stereich")
                               << QByteArray("English");
    QTest::newRow("hand-edited country")
        << QByteArray("Deutsch") << QByteArray("Frankreich") << QByteArray("Deutsch");
    QTest::newRow("unknown language, right spelling")
        << QByteArray("english") << QByteArray("\xD6sterreich") << QByteArray("Deutsch");
}

// The country text goes back to the file byte for byte; an unknown language as German.
void TestSettings::languageAndCountrySurviveLoadAndSave() {
    QFETCH(QByteArray, language);
    QFETCH(QByteArray, country);
    QFETCH(QByteArray, savedLanguage);
    writeBytes(path_, "[Einstellungen]\r\nSprache=" + language + "\r\nLand=" + country + "\r\n");
    ProfileFile file(path_);
    QVERIFY(SaveSettings(file, toSave(LoadSettings(file, kToday, u"1"_s))).ok());
    const QByteArray saved = readBytes(path_);
    // Matching with CR LF on both sides checks a whole line, not the end of some other key's line.
    QVERIFY2(saved.contains(QByteArray("\r\nSprache=" + savedLanguage + "\r\n")),
             saved.constData());
    QVERIFY2(saved.contains(QByteArray("\r\nLand=" + country + "\r\n")), saved.constData());
}

// A line without kBel is dropped; two fields get the time "07:00-20:00" and an empty place, an
// empty date is kept, and beyond four fields the rest stays in the place.
void TestSettings::furtherDayLineShapes() {
    writeBytes(path_, "[Weitere Tage]\r\n"
                      "24.12.*\aHeiligabend\r\n"
                      "kein Trenner\r\n"
                      "01.05.2011\aMaifeier\a10:00 - 12:00\r\n"
                      "\aNotiz ohne Datum\aNote\a\r\n"
                      "31.12.*\aSilvester\a18:00 - 23:59\aSaal\amit\aBEL\r\n");
    const Settings s = LoadSettings(ProfileFile(path_), kToday, u"49"_s);
    const DayList expected{{u"24.12.*"_s, u"Heiligabend"_s, u"07:00-20:00"_s, u""_s},
                           {u"01.05.2011"_s, u"Maifeier"_s, u"10:00 - 12:00"_s, u""_s},
                           {u""_s, u"Notiz ohne Datum"_s, u"Note"_s, u""_s},
                           {u"31.12.*"_s, u"Silvester"_s, u"18:00 - 23:59"_s, u"Saal\amit\aBEL"_s}};
    QCOMPARE(s.furtherDays, expected);
}

// The test expects lines with two or four fields to load, one and three to be dropped, and a fifth
// field to be cut off.
void TestSettings::userLineShapes() {
    writeBytes(path_, "[User]\r\n"
                      "zwei\aUser\r\n"
                      "eins\r\n"
                      "drei\aUser\aDOM\r\n"
                      "vier\aResource\aDOM\aPO\r\n"
                      "fuenf\aUser\aDOM\aPO\aextra\r\n");
    const Settings s = LoadSettings(ProfileFile(path_), kToday, u"49"_s);
    const AddressList expected{{u"zwei"_s, u"User"_s, u""_s, u""_s},
                               {u"vier"_s, u"Resource"_s, u"DOM"_s, u"PO"_s},
                               {u"fuenf"_s, u"User"_s, u"DOM"_s, u"PO"_s}};
    QCOMPARE(s.users, expected);
}

// With no further days the header stays and is followed by the blank line before [Feiertage].
void TestSettings::emptyFurtherDaysLeaveEmptySection() {
    writeBytes(path_, "[Weitere Tage]\r\n24.12.*\aHeiligabend\r\n");
    ProfileFile file(path_);
    Settings s = LoadSettings(file, kToday, u"49"_s);
    s.furtherDays.clear();
    QVERIFY(SaveSettings(file, toSave(s)).ok());
    const QByteArray bytes = readBytes(path_);
    // The section keeps its place, now without lines.
    QVERIFY(bytes.startsWith("[Weitere Tage]\r\n\r\n[Feiertage]\r\n"));
    QVERIFY(!bytes.contains("Heiligabend"));
    QVERIFY(LoadSettings(file, kToday, u"49"_s).furtherDays.isEmpty());
}

// Saves go key by key: the year comes before the place that cannot be stored, and everything after
// it stays as loaded.
void TestSettings::saveStopsAtFirstFailure() {
    writeBytes(path_, "[Einstellungen]\r\nDarstellung Von=alt\r\nSprache=alt\r\n"
                      "[Weitere Tage]\r\nalt\aalt\r\n");
    ProfileFile file(path_);
    Settings s = LoadSettings(file, kToday, u"49"_s);
    SettingsToSave t = toSave(s);
    t.yearText = u"2012"_s;
    t.standardPlace = u"Zeile\nbruch"_s; // cannot be stored as one line
    t.holidayFrom = u"neu"_s;
    t.language = Language::English;
    t.furtherDays = {{u"24.12.*u"_s, u"_sneu"_s, u"Note"_s, u""_s}};
    const SaveResult r = SaveSettings(file, t);
    QVERIFY(!r.ok());
    // The failure names the key whose write failed, and the year written before it stays in the
    // file.
    QCOMPARE(r.failure().code, 0);
    QCOMPARE(r.failure().key, QStringLiteral("Standardtermin Ort"));
    QCOMPARE(file.readKey(u"Feiertage"_s, u"Jahr"_s, u""_s, 5), QStringLiteral("2012"));
    QCOMPARE(file.readKey(u"Einstellungen"_s, u"Darstellung Von"_s, u""_s, 6),
             QStringLiteral("alt"));
    QCOMPARE(file.readKey(u"Einstellungen"_s, u"Sprache"_s, u""_s, 6), QStringLiteral("alt"));
    // The further days come later in the save and keep their old line.
    QCOMPARE(file.readSection(u"Weitere Tage"_s), QStringLiteral("alt\aalt") + kNul);
}

// A character Windows-1252 cannot hold would be stored as "?" without a word: the save
// refuses before it writes anything and names the field.
void TestSettings::saveRefusesUnstorableText_data() {
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("failedKey");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("character");
    // Each row reports the first character that cannot be stored and names the field in the chosen
    // language; the further-day rows count from 1, so the second day is row 2.
    QTest::newRow("designation") << "designation"
                                 << "Σ Ωmega € Ä"
                                 << "Deutsch"
                                 << "Weitere Tage"
                                 << "Weitere Tage, Zeile 2: Bezeichnung"
                                 << "Σ";
    QTest::newRow("place of a further day") << "place"
                                            << "Straße ☃"
                                            << "English"
                                            << "Weitere Tage"
                                            << "Other days, row 2: Place"
                                            << "☃";
    QTest::newRow("holiday place") << "holidayPlace"
                                   << "Łódź 東京"
                                   << "Deutsch"
                                   << "Darstellung Ort"
                                   << "Feiertage Ort"
                                   << "Ł";
    QTest::newRow("definition folder") << "definitionPath"
                                       << "/srv/東京"
                                       << "English"
                                       << "Definition speichern unter"
                                       << "Save definition under"
                                       << "東";
}

// Unlike a line break, a character that cannot be stored is found before anything is written: even
// the changed year never reaches the file.
void TestSettings::saveRefusesUnstorableText() {
    QFETCH(QString, what);
    QFETCH(QString, text);
    QFETCH(QString, language);
    QFETCH(QString, failedKey);
    QFETCH(QString, field);
    QFETCH(QString, character);
    const QByteArray before = "[Feiertage]\r\nJahr=2011\r\n[Weitere Tage]\r\nalt\aalt\r\n";
    writeBytes(path_, before);
    ProfileFile file(path_);
    SettingsToSave t = toSave(LoadSettings(file, kToday, u"49"_s));
    t.yearText = u"2012"_s;
    t.language = languageFromStored(language);
    // Two further days, so the text goes into the second and the reported row is 2.
    t.furtherDays = {{u"24.12.*u"_s, u"_sHeiligabend"_s, u"Note"_s, u"u"_s},
                     {u"_s01.05.2012"_s, u"Fest"_s, u"Note"_s, u""_s}};
    if (what == u"designation"_s)
        t.furtherDays[1].designation = text;
    else if (what == u"place"_s)
        t.furtherDays[1].place = text;
    else if (what == u"holidayPlace"_s)
        t.holidayPlace = text;
    else
        t.definitionPath = text;
    const SaveResult r = SaveSettings(file, t);
    QVERIFY(!r.ok());
    const SaveFailure& f = r.failure();
    QCOMPARE(f.code, 0);
    QCOMPARE(f.key, failedKey);
    QVERIFY(f.unstorable);
    QCOMPARE(f.unstorable->field, field);
    QCOMPARE(f.unstorable->character, character);
    QCOMPARE(readBytes(path_), before);
}

// In a missing folder the year, the first key written, fails, and SaveUsers fails on the User
// section.
void TestSettings::saveIntoMissingFolder() {
    ProfileFile file(dir_.filePath(u"fehlt/Feiertage.ini"_s));
    const SaveResult r = SaveSettings(file, toSave(LoadSettings(file, kToday, u"49"_s)));
    QVERIFY(!r.ok());
    QCOMPARE(r.failure().code, 0);
    QCOMPARE(r.failure().key, QStringLiteral("Jahr"));
    const SaveResult u = SaveUsers(file, {{u"a"_s, u"User"_s, u"D"_s, u"P"_s}});
    QVERIFY(!u.ok());
    QCOMPARE(u.failure().code, 0);
    QCOMPARE(u.failure().key, QStringLiteral("User"));
}

// SaveUsers replaces only the User section; the other sections keep their values.
void TestSettings::saveUsers() {
    writeBytes(path_, "[User]\r\nalt\aUser\r\n[Feiertage]\r\nJahr=2011\r\n");
    ProfileFile file(path_);
    const AddressList users{
        {u"müller"_s, u"User"_s, u"DOM"_s, u"PO"_s},
        {u"raum\a1"_s, u"Resource"_s, u""_s, u""_s}, // a BEL must not shift the fields
        {u"x"_s, u"User"_s, u"D"_s, u"P"_s}};
    QVERIFY(SaveUsers(file, users).ok());
    // The kBel inside a user id was stored as a blank, so the fields keep their positions.
    const AddressList expected{{u"müller"_s, u"User"_s, u"DOM"_s, u"PO"_s},
                               {u"raum 1"_s, u"Resource"_s, u""_s, u""_s},
                               {u"x"_s, u"User"_s, u"D"_s, u"P"_s}};
    QCOMPARE(LoadSettings(file, kToday, u"49"_s).users, expected);
    QCOMPARE(file.readKey(u"Feiertage"_s, u"Jahr"_s, u""_s, 5), QStringLiteral("2011"));
    // An empty list keeps the header, and the section then loads as no users.
    QVERIFY(SaveUsers(file, {}).ok());
    QVERIFY(readBytes(path_).contains("[User]\r\n"));
    QVERIFY(LoadSettings(file, kToday, u"49"_s).users.isEmpty());
}

// An empty list gives a single kNul; each row joins its fields with kBel and ends with kNul, and a
// second kNul closes the block.
void TestSettings::blocks() {
    QCOMPARE(furtherDaysBlock({}), QString(kNul));
    QCOMPARE(usersBlock({}), QString(kNul));
    // Empty domain and post office still leave their separators, giving "b\aResource\a\a".
    QCOMPARE(
        usersBlock({{u"a"_s, u"User"_s, u"D"_s, u"P"_s}, {u"b"_s, u"Resource"_s, u""_s, u""_s}}),
        QStringLiteral("a\aUser\aD\aP") + kNul + u"b\aResource\a\a"_s + kNul + kNul);
    QCOMPARE(furtherDaysBlock({{u"24.12.*"_s, u"Heiligabend"_s, u"Note"_s, u""_s}}),
             QStringLiteral("24.12.*\aHeiligabend\aNote\a") + kNul + kNul);
    // usersFromBlock reads back what usersBlock writes.
    QCOMPARE(usersFromBlock(usersBlock({{u"a"_s, u"User"_s, u"D"_s, u"P"_s}})),
             (AddressList{{u"a"_s, u"User"_s, u"D"_s, u"P"_s}}));
}

void TestSettings::regionKeys_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("knownRegion");
    QTest::addColumn<bool>("unknown");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QByteArray>("savedLines");

    // Without region keys the default mask applies and no region line is saved.
    QTest::newRow("none") << QByteArray() << QString() << false << u"111111110111"_s
                          << QByteArray();
    // A known region without a stored mask gets a mask that differs from the default one.
    QTest::newRow("Sachsen without a mask") << QByteArray("Region=DE-SN\r\n") << u"DE-SN"_s << false
                                            << u"110111010111"_s << QByteArray("Region=DE-SN\r\n");
    // A stored mask overrides the region's, and an empty region-days key is saved again.
    QTest::newRow("stored mask counts")
        << QByteArray("Region=DE-SN\r\nDefinition=100000000000\r\nRegionstage=\r\n") << u"DE-SN"_s
        << false << u"100000000000"_s << QByteArray("Region=DE-SN\r\nRegionstage=\r\n");
    // An unknown region is not reported as known, uses the default mask and is saved back
    // unchanged.
    QTest::newRow("unknown kept") << QByteArray("Region=DE-ZZ\r\nRegionstage=a,b\r\n") << QString()
                                  << true << u"111111110111"_s
                                  << QByteArray("Region=DE-ZZ\r\nRegionstage=a,b\r\n");
}

// A file without the region keys is saved without them; unknown values come back unchanged.
void TestSettings::regionKeys() {
    QFETCH(QByteArray, stored);
    QFETCH(QString, knownRegion);
    QFETCH(bool, unknown);
    QFETCH(QString, mask);
    QFETCH(QByteArray, savedLines);
    // The stored lines come after the [Feiertage] header and before [Einstellungen], which sets
    // the country to Germany.
    writeBytes(path_, "[Feiertage]\r\n" + stored + "[Einstellungen]\r\nLand=Deutschland\r\n");
    ProfileFile file(path_);
    const Settings s = LoadSettings(file, kToday, u"49"_s);
    QCOMPARE(s.knownRegion(), knownRegion);
    QCOMPARE(s.regionUnknown(), unknown);
    QCOMPARE(s.storedMask, mask);
    // The file is removed first, so the saved bytes come only from SaveSettings and not from the
    // input.
    QFile::remove(path_);
    QVERIFY(SaveSettings(file, toSave(s)).ok());
    const QByteArray saved = readBytes(path_);
    // "Region" also matches the region-days key, so either key counts as a region line.
    QCOMPARE(saved.contains("Region"), !savedLines.isEmpty());
    // Splitting at '\n' leaves the CR on each piece and an empty final piece, which is skipped;
    // adding '\n' back rebuilds the full line.
    for (const QByteArray& line : savedLines.split('\n')) {
        if (!line.isEmpty())
            QVERIFY2(saved.contains(QByteArray(line + '\n')), saved.constData());
    }
}

// Runs every test slot without a GUI application; the moc include supplies the meta-object code
// for this file's class.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"

/*
 * Checks how a year's list of day rows and its per-month marks are built from a country, a year,
 * twelve holiday boxes and user-entered further days. It also checks the helpers that expand
 * yearly dates, build sort keys, sort rows, and hold the per-country holiday tables, masks and
 * stored country text. input() fills a DayListInput with a fixed time span and place, so every
 * holiday row can be checked against "08:00 - 17:00" and "Zentrale". dateAndName and dates flatten
 * rows into string lists, so a failing QCOMPARE prints the whole list.
 */
#include "core/calendar/dates.h"
#include "core/calendar/datesort.h"
#include "core/calendar/daylist.h"
#include "core/calendar/holidaytables.h"

#include <QTest>

using namespace mv;
using namespace Qt::StringLiterals;

namespace {

// Reads exactly twelve characters of the mask, so the caller must pass at least twelve. Only '1'
// sets a box; any other character clears it.
std::array<bool, 12> maskBoxes(const char* mask) {
    std::array<bool, 12> boxes{};
    for (size_t i = 0; i < 12; ++i)
        boxes[i] = mask[i] == '1';
    return boxes;
}

// yearText is derived from year here. A test that changes year afterwards sets yearText as well,
// as marksAustriaAndFurtherDays does.
DayListInput input(const Country& country, int year, const char* mask) {
    DayListInput in;
    in.country = country;
    in.year = year;
    in.yearText = QString::number(year);
    in.selected = maskBoxes(mask);
    in.holidayFrom = QStringLiteral("08:00");
    in.holidayTo = QStringLiteral("17:00");
    in.holidayPlace = QStringLiteral("Zentrale");
    return in;
}

// "date designation" per row: the comparison then shows the whole list on a failure.
QStringList dateAndName(const DayList& rows) {
    QStringList out;
    for (const DayEntry& row : rows)
        out << row.date + QLatin1Char(' ') + row.designation;
    return out;
}

QStringList dates(const DayList& rows) {
    QStringList out;
    for (const DayEntry& row : rows)
        out << row.date;
    return out;
}

// Builds a user-entered row. Its default time span differs from input()'s holiday span, and it has
// no place, so a further day can be told apart from a holiday row.
DayEntry further(const QString& date, const QString& name, const QString& time = u"07:00 - 20:00"_s,
                 const QString& place = QString()) {
    return DayEntry{date, name, time, place};
}

// These three stored texts are the ones that map to the Germany, Usa and Austria kinds, according
// to countryStoredText_data.
const Country kGermany = Country::fromStored(QStringLiteral("Deutschland"));
const Country kUsa = Country::fromStored(QStringLiteral("USA"));
const Country kAustria = Country::fromStored(QStringLiteral("Östereich"));

} // namespace

class TestDayList : public QObject {
    Q_OBJECT

private slots:
    void germany2011Default();
    void usa2010Default();
    void usaBoxClearedDropsObservedDay();
    void usaSundayHolidayAndObservedDay();
    void otherCountriesUseGermanRules_data();
    void otherCountriesUseGermanRules();
    void holidayAppearance();
    void emptySelection();
    void sameDateKeepsBothRows();
    void furtherDays();
    void furtherDayOnHolidayFollowsIt();
    void yearsOutsideRangeGiveNoHolidayRows_data();
    void yearsOutsideRangeGiveNoHolidayRows();

    void expandYearly_data();
    void expandYearly();
    void sortKey_data();
    void sortKey();
    void sortByDate();

    void marksGermany2011();
    void marksUsa2010();
    void marksAustriaAndFurtherDays();
    void marksOutsideRange();

    void tableNames();
    void loadFlags();
    void loadFlagsUnknownCountry();
    void forCountryAndDefaults();
    void countryStoredText_data();
    void countryStoredText();
    void boxesPerCountry_data();
    void boxesPerCountry();
};

void TestDayList::germany2011Default() {
    // Holidays come out in date order with their German names. Each row takes its time cell from
    // holidayFrom and holidayTo joined by " - ", and its place from holidayPlace.
    const DayList rows = BuildDayList(input(kGermany, 2011, kMaskDE));
    QCOMPARE(dateAndName(rows), (QStringList{
                                    u"01.01.2011 Neujahr"_s,
                                    u"22.04.2011 Karfreitag"_s,
                                    u"24.04.2011 Ostersonntag"_s,
                                    u"25.04.2011 Ostermontag"_s,
                                    u"01.05.2011 Tag der Arbeit"_s,
                                    u"02.06.2011 Himmelfahrt"_s,
                                    u"12.06.2011 Pfingstsonntag"_s,
                                    u"13.06.2011 Pfingstmontag"_s,
                                    u"03.10.2011 Tag der Deutschen Einheit"_s,
                                    u"25.12.2011 Erster Weihnachtstag"_s,
                                    u"26.12.2011 Zweiter Weihnachtstag"_s,
                                }));
    for (const DayEntry& row : rows) {
        QCOMPARE(row.time, QStringLiteral("08:00 - 17:00"));
        QCOMPARE(row.place, QStringLiteral("Zentrale"));
    }
}

void TestDayList::usa2010Default() {
    // In 2010, 4 July is a Sunday, so an observed row follows on Monday 5 July. 25 December is a
    // Saturday, so Christmas Day is listed on Friday 24 December. 1 January 2011 is also a
    // Saturday, so New Year is observed on Friday 31 December 2010.
    const DayList rows = BuildDayList(input(kUsa, 2010, kMaskUS));
    QCOMPARE(dateAndName(rows), (QStringList{
                                    u"01.01.2010 New Year`s Day"_s,
                                    u"15.02.2010 President`s Day"_s,
                                    u"31.05.2010 Memorial Day"_s,
                                    u"04.07.2010 Independence Day"_s,
                                    u"05.07.2010 Independenceday  (observed)"_s,
                                    u"06.09.2010 Labor Day"_s,
                                    u"11.11.2010 Veteran`s Day"_s,
                                    u"25.11.2010 Thanksgiving Day"_s,
                                    u"24.12.2010 Christmas Day"_s,
                                    u"31.12.2010 New Year (observed)"_s,
                                }));
}

void TestDayList::usaBoxClearedDropsObservedDay() {
    DayListInput in = input(kUsa, 2010, kMaskUS);
    // Clearing box 4 removes both 4 July and its observed row, which takes the list from ten rows
    // to eight.
    in.selected[4] = false;
    const QStringList rows = dateAndName(BuildDayList(in));
    QCOMPARE(rows.size(), 8);
    for (const QString& row : rows)
        QVERIFY2(!row.contains(QLatin1String("Independence")), qPrintable(row));

    // Clearing box 0 likewise removes New Year's Day together with the observed New Year row that
    // belongs to the next year.
    in.selected[0] = false;
    QVERIFY(!dateAndName(BuildDayList(in)).join(u'|').contains(QLatin1String("New Year")));
}

void TestDayList::usaSundayHolidayAndObservedDay() {
    // 25 December 2011 is a Sunday. The holiday stays on its own day, and an observed row is added
    // on Monday 26 December, which ends the list.
    const QStringList rows = dateAndName(BuildDayList(input(kUsa, 2011, "111111111100")));
    QVERIFY(rows.contains(u"25.12.2011 Christmas Day"_s));
    QVERIFY(rows.contains(u"26.12.2011 Christmasday (observed)"_s));
    QCOMPARE(rows.last(), QStringLiteral("26.12.2011 Christmasday (observed)"));
    // 1 January 2011 is a Saturday: it stays, and nothing is observed in 2011.
    QCOMPARE(rows.first(), QStringLiteral("01.01.2011 New Year`s Day"));
    QCOMPARE(rows.join(u'|').count(QLatin1String("New Year (observed)")), 0);

    // In 2012, 1 January and 11 November are Sundays, which adds observed rows on 2 January and 12
    // November. The ten selected holidays plus these two give twelve rows.
    const QStringList rows2012 = dateAndName(BuildDayList(input(kUsa, 2012, "111111111100")));
    QCOMPARE(rows2012.mid(0, 2),
             (QStringList{u"01.01.2012 New Year`s Day"_s, u"02.01.2012 New Year (observed)"_s}));
    QVERIFY(rows2012.contains(u"12.11.2012 Veteransday (observed)"_s));
    QCOMPARE(rows2012.size(), 12);
}

// Any country other than the USA builds exactly the German list, including Östereich, an unknown
// name and an empty text.
void TestDayList::otherCountriesUseGermanRules_data() {
    QTest::addColumn<QString>("country");
    QTest::newRow("Östereich") << kAustria.storedText();
    QTest::newRow("unknown country") << QStringLiteral("Frankreich");
    QTest::newRow("empty country") << QString();
}

void TestDayList::otherCountriesUseGermanRules() {
    QFETCH(QString, country);
    QCOMPARE(dateAndName(BuildDayList(input(Country::fromStored(country), 2011, kMaskDE))),
             dateAndName(BuildDayList(input(kGermany, 2011, kMaskDE))));
}

// With asNote set, the time cell reads "Note" and isNote() is true. Otherwise the time is "from -
// to", even for 00:00 - 24:00, and an empty place stays empty.
void TestDayList::holidayAppearance() {
    DayListInput in = input(kGermany, 2011, "100000000000");
    in.asNote = true;
    DayList rows = BuildDayList(in);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0], (DayEntry{u"01.01.2011"_s, u"Neujahr"_s, u"Note"_s, u"Zentrale"_s}));
    QVERIFY(rows[0].isNote());

    in.asNote = false;
    in.holidayFrom = QStringLiteral("00:00");
    in.holidayTo = QStringLiteral("24:00");
    in.holidayPlace.clear();
    rows = BuildDayList(in);
    QCOMPARE(rows[0], (DayEntry{u"01.01.2011"_s, u"Neujahr"_s, u"00:00 - 24:00"_s, u""_s}));
}

void TestDayList::emptySelection() {
    // With no boxes set and only a further day of another year, nothing is listed, under both
    // German and US rules.
    DayListInput in = input(kGermany, 2011, "000000000000");
    in.furtherDays = {further(u"24.12.2010"_s, u"Other year"_s)};
    QVERIFY(BuildDayList(in).isEmpty());
    in.country = kUsa;
    QVERIFY(BuildDayList(in).isEmpty());
}

void TestDayList::sameDateKeepsBothRows() {
    // In 2008 Himmelfahrt falls on 1 May, the same day as Tag der Arbeit. Both rows are kept, with
    // Tag der Arbeit first.
    const DayList rows = BuildDayList(input(kGermany, 2008, "000011100000"));
    QCOMPARE(dateAndName(rows),
             (QStringList{u"01.05.2008 Tag der Arbeit"_s, u"01.05.2008 Himmelfahrt"_s,
                          u"11.05.2008 Pfingstsonntag"_s}));
}

void TestDayList::furtherDays() {
    // Only further days that fall in the list's year are kept: "24.12.*" becomes 24.12.2011. A
    // fixed date of 2010, an empty or unparsable date, and "29.02.*" in a year without a leap day
    // are all dropped. The rows are sorted by date, but a kept row keeps the date text it was
    // entered with, as "1.5.2011" shows.
    DayListInput in = input(kGermany, 2011, "000000000000");
    in.furtherDays = {
        further(u"24.12.*"_s, u"Heiligabend"_s, u"12:00 - 24:00"_s, u"Büro"_s),
        further(u"24.12.2010"_s, u"Only 2010"_s),
        further(u"1.5.2011"_s, u"Short form"_s, u"Note"_s),
        further(u"31.12.2011"_s, u"Silvester"_s),
        further(u"29.02.*"_s, u"Leap day"_s),
        further(u""_s, u"Empty date"_s, u"Note"_s),
        further(u"garbage"_s, u"No date"_s),
        further(u"15.03.2011"_s, u"Mid March"_s),
    };
    DayList rows = BuildDayList(in);
    QCOMPARE(dateAndName(rows),
             (QStringList{u"15.03.2011 Mid March"_s, u"1.5.2011 Short form"_s,
                          u"24.12.2011 Heiligabend"_s, u"31.12.2011 Silvester"_s}));
    // The further day keeps its own cells; only a yearly date is rewritten.
    QCOMPARE(rows[1].time, QStringLiteral("Note"));
    QCOMPARE(rows[2], (DayEntry{u"24.12.2011"_s, u"Heiligabend"_s, u"12:00 - 24:00"_s, u"Büro"_s}));

    in = input(kGermany, 2010, "000000000000");
    // A yearly date and a fixed date on the same day are both listed, so equal dates are not
    // merged.
    in.furtherDays = {further(u"24.12.*"_s, u"Heiligabend"_s),
                      further(u"24.12.2010"_s, u"Only 2010"_s)};
    QCOMPARE(dates(BuildDayList(in)), (QStringList{u"24.12.2010"_s, u"24.12.2010"_s}));

    in = input(kGermany, 2012, "000000000000");
    // In a leap year, "29.02.*" does expand and is listed.
    in.furtherDays = {further(u"29.02.*"_s, u"Leap day"_s)};
    QCOMPARE(dates(BuildDayList(in)), QStringList{u"29.02.2012"_s});
}

void TestDayList::furtherDayOnHolidayFollowsIt() {
    // A further day on a holiday's date comes right after the holiday row. A further day on a date
    // whose holiday box is cleared is still listed.
    DayListInput in = input(kGermany, 2011, "000000000011");
    in.furtherDays = {further(u"25.12.*"_s, u"Feier"_s),
                      further(u"01.01.2011"_s, u"Neujahrsempfang"_s)};
    QCOMPARE(dateAndName(BuildDayList(in)),
             (QStringList{u"01.01.2011 Neujahrsempfang"_s, u"25.12.2011 Erster Weihnachtstag"_s,
                          u"25.12.2011 Feier"_s, u"26.12.2011 Zweiter Weihnachtstag"_s}));
}

void TestDayList::yearsOutsideRangeGiveNoHolidayRows_data() {
    QTest::addColumn<QString>("country");
    QTest::addColumn<int>("year");
    QTest::newRow("Germany 1582") << kGermany.storedText() << 1582;
    QTest::newRow("Germany 8203") << kGermany.storedText() << 8203;
    QTest::newRow("USA 1582") << kUsa.storedText() << 1582;
    QTest::newRow("USA 8203") << kUsa.storedText() << 8203;
}

// Outside the years 1583..8202 no holiday row is built. Even then, any row that does come out must
// not parse to zeroDate().
void TestDayList::yearsOutsideRangeGiveNoHolidayRows() {
    QFETCH(QString, country);
    QFETCH(int, year);
    DayListInput in = input(Country::fromStored(country), year, "111111111111");
    QVERIFY(BuildDayList(in).isEmpty());
    in.furtherDays = {further(u"30.12.1899"_s, u"Zero date"_s)};
    for (const DayEntry& row : BuildDayList(in))
        QVERIFY(parseDate(row.date) != zeroDate());
}

// In these rows, text is rewritten only when a star follows a point. Every "*" is then replaced by
// the year, even one at the start, so "*4.12.*" becomes "20114.12.2011". A star with no point
// before it, or a star alone, is left as it is.
void TestDayList::expandYearly_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("yearly") << "24.12.*"
                            << "24.12.2011";
    QTest::newRow("short yearly") << "1.5.*"
                                  << "1.5.2011";
    QTest::newRow("every star replaced") << "*4.12.*"
                                         << "20114.12.2011";
    QTest::newRow("star without point") << "24.12*"
                                        << "24.12*";
    QTest::newRow("full date") << "24.12.2010"
                               << "24.12.2010";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("star only") << "*"
                               << "*";
}

void TestDayList::expandYearly() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(mv::expandYearly(text, QStringLiteral("2011")), expected);
}

// The key is yyyy.MM.dd with month and day padded to two digits, so plain string order is date
// order. Yearly dates take the given year. Any text that yields no valid date gives an empty key,
// for example "29.02.*" in 2011.
void TestDayList::sortKey_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("full date") << "03.10.2011"
                               << "2011.10.03";
    QTest::newRow("short date") << "1.5.2010"
                                << "2010.05.01";
    QTest::newRow("yearly") << "24.12.*"
                            << "2011.12.24";
    QTest::newRow("short yearly") << "1.5.*"
                                  << "2011.05.01";
    QTest::newRow("leap day in other year") << "29.02.*"
                                            << "";
    QTest::newRow("no date") << "garbage"
                             << "";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("star only") << "*"
                               << "";
}

void TestDayList::sortKey() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(dateSortKey(text, QStringLiteral("2011")), expected);
}

void TestDayList::sortByDate() {
    // The empty key of "no date" sorts before every date, so "e" comes first. 01.01.2011 and
    // 1.1.2011 share a key and keep their input order b, d, f. "24.12.*" sorts as 2011.12.24 but
    // its text stays unexpanded.
    DayList rows = {further(u"03.10.2011"_s, u"a"_s), further(u"01.01.2011"_s, u"b"_s),
                    further(u"24.12.*"_s, u"c"_s),    further(u"1.1.2011"_s, u"d"_s),
                    further(u"no date"_s, u"e"_s),    further(u"01.01.2011"_s, u"f"_s),
                    further(u"31.12.2010"_s, u"g"_s)};
    mv::sortByDate(rows, QStringLiteral("2011"));
    QStringList names;
    for (const DayEntry& row : rows)
        names << row.designation;
    // Equal dates keep their order; a text that is no date goes first.
    QCOMPARE(names, (QStringList{u"e"_s, u"g"_s, u"b"_s, u"d"_s, u"f"_s, u"a"_s, u"c"_s}));
    QCOMPARE(rows[6].date, QStringLiteral("24.12.*"));

    DayList empty;
    // Sorting an empty list is allowed and leaves it empty.
    mv::sortByDate(empty, QStringLiteral("2011"));
    QVERIFY(empty.isEmpty());
}

void TestDayList::marksGermany2011() {
    // The marks hold one list per month, with one entry per day of that month in 2011. A listed
    // holiday is marked 2 even on a weekend, a weekend day without one is marked 1, and any other
    // day is marked 0.
    const YearMarks marks = BuildYearMarks(input(kGermany, 2011, kMaskDE));
    const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int m = 0; m < 12; ++m)
        QCOMPARE(marks[size_t(m)].size(), lengths[m]);
    QCOMPARE(marks[0][0], 2);   // 1 January, a Saturday
    QCOMPARE(marks[0][1], 1);   // 2 January, a Sunday
    QCOMPARE(marks[0][2], 0);   // Monday
    QCOMPARE(marks[3][21], 2);  // Good Friday 22 April
    QCOMPARE(marks[5][22], 0);  // Corpus Christi 23 June, box cleared
    QCOMPARE(marks[11][24], 2); // 25 December, a Sunday
    QCOMPARE(marks[11][25], 2); // 26 December
    QCOMPARE(marks[11][30], 1); // 31 December, a Saturday

    // The eleven rows of the 2011 German list fall on eleven different days, so exactly eleven
    // days carry a 2.
    int listed = 0;
    for (const QList<int>& month : marks)
        listed += month.count(2);
    QCOMPARE(listed, 11);
}

void TestDayList::marksUsa2010() {
    DayListInput in = input(kUsa, 2010, kMaskUS);
    // Observed days are marked like holidays, and the moved Christmas is marked on Friday 24
    // December. Saturday 25 December falls back to a plain weekend mark.
    YearMarks marks = BuildYearMarks(in);
    QCOMPARE(marks[6][3], 2);   // 4 July
    QCOMPARE(marks[6][4], 2);   // 5 July, observed
    QCOMPARE(marks[11][23], 2); // Christmas moved to Friday 24 December
    QCOMPARE(marks[11][24], 1); // 25 December is only a Saturday
    QCOMPARE(marks[11][30], 2); // 31 December, observed New Year
    QCOMPARE(marks[0][17], 0);  // Martin Luther King Day, box cleared

    // Clearing box 4 drops both the holiday and its observed day: 4 July becomes a plain Sunday
    // and 5 July an ordinary Monday.
    in.selected[4] = false;
    marks = BuildYearMarks(in);
    QCOMPARE(marks[6][3], 1); // a Sunday
    QCOMPARE(marks[6][4], 0);
}

void TestDayList::marksAustriaAndFurtherDays() {
    DayListInput in = input(kAustria, 2011, kMaskDE);
    in.furtherDays = {further(u"24.12.*"_s, u"Heiligabend"_s),
                      further(u"15.03.2010"_s, u"Other year"_s),
                      further(u"1.6.2011"_s, u"Short form"_s), further(u"garbage"_s, u"No date"_s)};
    // Unlike the list, the Austrian marks show no holidays even with kMaskDE. Only further days of
    // the year are marked 2: the yearly one, and "1.6.2011" written in the short form. The 2010
    // day and the unparsable text are skipped.
    const YearMarks marks = BuildYearMarks(in);
    QCOMPARE(marks[0][0], 1);   // 1 January, only a weekend
    QCOMPARE(marks[3][24], 0);  // Easter Monday not marked
    QCOMPARE(marks[11][23], 2); // yearly further day
    QCOMPARE(marks[2][14], 0);  // further day of 2010
    QCOMPARE(marks[5][0], 2);

    // year and yearText are set together, as input() does, and the yearly further day is then
    // marked in 2012 as well.
    in.year = 2012;
    in.yearText = QStringLiteral("2012");
    QCOMPARE(BuildYearMarks(in)[11][23], 2);
}

void TestDayList::marksOutsideRange() {
    // The zero date must not leak in as 30 December.
    for (const Country& country : {kGermany, kUsa}) {
        // Every box is set, yet the year 1582 must give no holiday mark in any month.
        const YearMarks marks = BuildYearMarks(input(country, 1582, "111111111111"));
        for (const QList<int>& month : marks)
            QVERIFY(!month.contains(2));
    }
}

void TestDayList::tableNames() {
    // Each table has thirteen rows. The German table names twelve holidays and the US table ten,
    // the thirteenth row has no name, and the Austrian table has neither names nor flags.
    const HolidayTables tables = HolidayTables::withNames();
    QCOMPARE(tables.de[0].name, QStringLiteral("Neujahr"));
    QCOMPARE(tables.de[5].name, QStringLiteral("Christi Himmelfahrt"));
    QCOMPARE(tables.de[11].name, QStringLiteral("2. Weinachtstag"));
    QCOMPARE(tables.us[0].name, QStringLiteral("New Year`s Day"));
    QCOMPARE(tables.us[9].name, QStringLiteral("Christmas Day"));
    QVERIFY(tables.us[10].name.isEmpty() && tables.us[11].name.isEmpty());
    QVERIFY(tables.de[12].name.isEmpty() && tables.us[12].name.isEmpty());
    for (const HolidayRow& row : tables.at)
        QVERIFY(row.name.isEmpty() && row.flag.isEmpty());
}

// Writes one character per row, with '_' for an empty flag, so a table's flags compare as a single
// string.
static QString flags(const HolidayTable& table) {
    QString out;
    for (const HolidayRow& row : table)
        out += row.flag.isEmpty() ? QStringLiteral("_") : row.flag;
    return out;
}

void TestDayList::loadFlags() {
    HolidayTables tables = HolidayTables::withNames();
    // Loading a mask for one country sets that table's flags from it and puts the other tables
    // back to their default masks. The thirteenth row stays empty.
    tables.loadFlags(kUsa, QStringLiteral("111111111111"));
    QCOMPARE(flags(tables.us), QStringLiteral("111111111111_"));
    QCOMPARE(flags(tables.de), QStringLiteral("111111110111_"));
    QCOMPARE(flags(tables.at), QStringLiteral("111111110111_"));
    QCOMPARE(tables.us[0].name, QStringLiteral("New Year`s Day"));

    // A short mask leaves empty flags; the other tables go back to their defaults.
    tables.loadFlags(kGermany, QStringLiteral("1010"));
    QCOMPARE(flags(tables.de), QStringLiteral("1010_________"));
    QCOMPARE(flags(tables.us), QStringLiteral("101111011100_"));

    // Characters past the twelfth are ignored, and the thirteenth row still stays empty.
    tables.loadFlags(kAustria, QStringLiteral("0000000000001111"));
    QCOMPARE(flags(tables.at), QStringLiteral("000000000000_"));
    QCOMPARE(flags(tables.de), QStringLiteral("111111110111_"));
}

void TestDayList::loadFlagsUnknownCountry() {
    // A hand-edited country keeps its stored mask as "Östereich" does.
    HolidayTables tables = HolidayTables::withNames();
    // A country without a table of its own loads its mask into the Austrian table, the one
    // forCountry returns for it.
    tables.loadFlags(Country::fromStored(QStringLiteral("Frankreich")),
                     QStringLiteral("100000000001"));
    QCOMPARE(flags(tables.de), QStringLiteral("111111110111_"));
    QCOMPARE(flags(tables.us), QStringLiteral("101111011100_"));
    QCOMPARE(flags(tables.at), QStringLiteral("100000000001_"));
}

void TestDayList::forCountryAndDefaults() {
    // Only the exact German and US texts pick their own tables. Every other country, including
    // "Österreich" and lower-case "usa", shares the Austrian table. A const table set returns the
    // same addresses.
    HolidayTables tables;
    QCOMPARE(tables.forCountry(kGermany), &tables.de);
    QCOMPARE(tables.forCountry(kUsa), &tables.us);
    QCOMPARE(tables.forCountry(kAustria), &tables.at);
    QCOMPARE(tables.forCountry(Country::fromStored(QStringLiteral("Österreich"))), &tables.at);
    QCOMPARE(tables.forCountry(Country::fromStored(QStringLiteral("usa"))), &tables.at);
    const HolidayTables& constTables = tables;
    QCOMPARE(constTables.forCountry(kUsa), &tables.us);

    // The Austrian default mask is the same as the German one.
    QCOMPARE(defaultMask(kUsa), QStringLiteral("101111011100"));
    QCOMPARE(defaultMask(kGermany), QStringLiteral("111111110111"));
    QCOMPARE(defaultMask(kAustria), QStringLiteral("111111110111"));
}

void TestDayList::countryStoredText_data() {
    // Matching is exact: a change of case, a trailing blank or another spelling gives Other.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    QTest::newRow("Deutschland") << "Deutschland" << int(Country::Kind::Germany);
    QTest::newRow("USA") << "USA" << int(Country::Kind::Usa);
    QTest::newRow("Östereich") << "Östereich" << int(Country::Kind::Austria);
    QTest::newRow("lower case") << "usa" << int(Country::Kind::Other);
    QTest::newRow("blank behind") << "Deutschland " << int(Country::Kind::Other);
    QTest::newRow("spelt right") << "Österreich" << int(Country::Kind::Other);
    QTest::newRow("hand-edited") << "Frankreich" << int(Country::Kind::Other);
    QTest::newRow("empty") << "" << int(Country::Kind::Other);
}

// Every text comes back byte-exact, so a save writes back what was loaded.
void TestDayList::countryStoredText() {
    QFETCH(QString, text);
    QFETCH(int, kind);
    const Country country = Country::fromStored(text);
    QCOMPARE(int(country.kind()), kind);
    QCOMPARE(country.storedText(), text);
    // A country rebuilt from its own stored text compares equal to the original.
    QCOMPARE(Country::fromStored(country.storedText()), country);
}

void TestDayList::boxesPerCountry_data() {
    // The boxes of the loaded country come from its stored mask, except that the USA clears its
    // two unnamed boxes and a short mask is filled up with cleared boxes. Switching to Germany or
    // the USA takes that country's default mask. Switching to a country without a table of its own
    // keeps the boxes already shown.
    QTest::addColumn<QString>("loaded");
    QTest::addColumn<QString>("storedMask");
    QTest::addColumn<QString>("applied");
    QTest::addColumn<QString>("boxes");
    QTest::newRow("Germany") << "Deutschland"
                             << "100000000001"
                             << "Deutschland"
                             << "100000000001";
    QTest::newRow("USA clears the unnamed boxes") << "USA"
                                                  << "111111111111"
                                                  << "USA"
                                                  << "111111111100";
    QTest::newRow("Östereich shows its stored flags") << "Östereich"
                                                      << "000000000011"
                                                      << "Östereich"
                                                      << "000000000011";
    QTest::newRow("hand-edited country, short mask") << "Frankreich"
                                                     << "10"
                                                     << "Frankreich"
                                                     << "100000000000";
    QTest::newRow("switch to the USA takes its default") << "Deutschland"
                                                         << "100000000001"
                                                         << "USA"
                                                         << "101111011100";
    QTest::newRow("switch to Germany takes its default") << "USA"
                                                         << "000000000000"
                                                         << "Deutschland"
                                                         << "111111110111";
    QTest::newRow("switch to Östereich keeps the boxes") << "Deutschland"
                                                         << "100000000001"
                                                         << "Östereich"
                                                         << "100000000001";
    QTest::newRow("switch between countries without a table") << "Östereich"
                                                              << "000000000011"
                                                              << "Frankreich"
                                                              << "000000000011";
}

void TestDayList::boxesPerCountry() {
    QFETCH(QString, loaded);
    QFETCH(QString, storedMask);
    QFETCH(QString, applied);
    QFETCH(QString, boxes);
    HolidayTables tables = HolidayTables::withNames();
    tables.loadFlags(Country::fromStored(loaded), storedMask);
    // boxesFor is given both the country whose mask was loaded and the one now applied. The boxes
    // are then written as a 0/1 string to compare with the row.
    const HolidayBoxes shown =
        boxesFor(tables, Country::fromStored(loaded), Country::fromStored(applied));
    QString text;
    for (bool box : shown)
        text += box ? QLatin1Char('1') : QLatin1Char('0');
    QCOMPARE(text, boxes);
}

QTEST_GUILESS_MAIN(TestDayList)
#include "tst_daylist.moc"

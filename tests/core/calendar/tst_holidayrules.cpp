/*
 * Tests the rule-file holiday engine against the program's own holiday tables and against lists
 * written from the holiday laws. The built-in rule files must load without error, give the
 * computed German and US days in every supported year, and give the expected default box masks and
 * day lists for each region. The same files must also follow each law change, evaluate every date
 * expression form, and reject each kind of malformed line with exactly one error naming line and
 * reason. Helpers turn a 12-flag mask into a string, build a region's default day list through
 * BuildDayList, and parse rule text against the built-in regions. Own rule files are written to a
 * temporary directory and loaded, and a merged rule set drives BuildYearMarks to check the per-day
 * marks.
 */
#include "core/calendar/dates.h"
#include "core/calendar/daylist.h"
#include "core/calendar/holidayrules.h"
#include "core/calendar/holidays.h"
#include "core/calendar/holidaytables.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace mv;
using namespace Qt::StringLiterals;

namespace {

// Renders a 12-flag box mask as '1'/'0' characters in box order, so a whole mask compares in one
// QCOMPARE; boxes 0, 1 and 3 set give "110100000000".
QString maskText(const std::array<bool, 12>& boxes) {
    QString text;
    for (bool b : boxes)
        text += b ? u'1' : u'0';
    return text;
}

// "dd.MM Designation" of every holiday row of the region's default selection.
QStringList regionList(const QString& region, int year) {
    DayListInput in;
    // A region code starting with "US" uses the US country; every other code, AT and CH ones
    // included, uses the German one.
    in.country = region.startsWith(u"US") ? Country::usa() : Country::germany();
    in.year = year;
    in.yearText = QString::number(year);
    in.region = region;
    // The selection is the region's statutory mask from the built-in rules, so each list holds the
    // days the region has by default and no chosen extras.
    in.selected = builtinHolidayRules().boxesStatutory(region);
    // A full-day holiday span is passed; rows are compared only by date and designation, never by
    // time.
    in.holidayFrom = QStringLiteral("00:00");
    in.holidayTo = QStringLiteral("24:00");
    QStringList out;
    // Only the first five characters of each row's "dd.MM.yyyy" date are kept, so the expected
    // lists carry no year.
    for (const DayEntry& row : BuildDayList(in))
        out << row.date.left(5) + u' ' + row.designation;
    return out;
}

// Every error text starts with "test.rules:" plus the line number, as brokenLines expects; in=
// codes are checked against the built-in regions, so a line may only name regions the built-in
// files declare.
HolidayRuleSet::Parsed parse(const QString& text) {
    return HolidayRuleSet::parse(text, QStringLiteral("test.rules"),
                                 builtinHolidayRules().regions());
}

} // namespace

// Qt Test class whose private slots each run as one test; for a pair x and x_data, Qt Test calls x
// once per row added by x_data, and QFETCH reads that row's columns by name.
class TestHolidayRules : public QObject {
    Q_OBJECT

private slots:
    void builtinFilesRead();
    void twelveBoxesAndUsDaysAsAlwaysInEveryYear();
    void defaultMasksFromTheRules();
    void regionLists_data();
    void regionLists();
    void lawChanges_data();
    void lawChanges();
    void dateSteps_data();
    void dateSteps();
    void brokenLines_data();
    void brokenLines();
    void ownFileKeepsGoodLines();
    void regionMatching();
    void yearMarks();
};

// Each error of the built-in files is printed before the check fails, so a broken built-in line
// shows its own message instead of just a failed QVERIFY.
void TestHolidayRules::builtinFilesRead() {
    const QList<RuleFileError> errors = builtinHolidayRuleErrors();
    for (const RuleFileError& e : errors)
        qWarning("%s", qPrintable(e.text()));
    QVERIFY(errors.isEmpty());
    const HolidayRuleSet& rules = builtinHolidayRules();
    QStringList de, ch;
    // The anchored patterns count only two-letter subregions, so three-part codes like
    // DE-BY-AUGSBURG stay out of the 16 German and 26 Swiss counts.
    for (const HolidayRegion& r : rules.regions()) {
        if (QRegularExpression(QStringLiteral("^DE-[A-Z]{2}$")).match(r.code).hasMatch())
            de << r.code;
        if (QRegularExpression(QStringLiteral("^CH-[A-Z]{2}$")).match(r.code).hasMatch())
            ch << r.code;
    }
    QCOMPARE(de.size(), 16);
    QCOMPARE(ch.size(), 26);
    // QVERIFY2 reports the missing code itself as the failure message.
    for (const char* code : {"DE", "AT", "CH", "US", "DE-BY-AUGSBURG"})
        QVERIFY2(rules.hasRegion(QLatin1String(code)), code);
    // Region names come from the files in the region's own language, such as Italian for Ticino.
    QCOMPARE(rules.regionName(QStringLiteral("DE-SN")), QStringLiteral("Sachsen"));
    QCOMPARE(rules.regionName(QStringLiteral("CH-TI")), QStringLiteral("Ticino"));
}

// Without a region the rule files give exactly the days of the program's own computation.
void TestHolidayRules::twelveBoxesAndUsDaysAsAlwaysInEveryYear() {
    const HolidayRuleSet& rules = builtinHolidayRules();
    // A mismatch fails with just the year instead of printing both lists, which keeps the output
    // short across the whole range.
    for (int year = kFirstYear; year <= kLastYear; ++year) {
        QList<QPair<QDate, QString>> expected, actual;
        const GermanHolidayDates de = ComputeGermanHolidays(year);
        // The German expectation is the twelve computed dates in table order, each paired with the
        // designation of the same index; daysOf with an empty region must return them in exactly
        // this order.
        for (int i = 0; i < 12; ++i)
            expected.append({de[size_t(i)], germanDesignations().at(i)});
        for (const RegionDay& d : rules.daysOf(QString(), year, QStringLiteral("DE")))
            actual.append({d.date, d.designation});
        if (actual != expected)
            QFAIL(qPrintable(QStringLiteral("German days differ in %1").arg(year)));

        expected.clear();
        actual.clear();
        // The US expectation is the ten holiday slots, then the observed days in usObservedOrder
        // order, leaving out any slot holding zeroDate(), which marks an observed day that does
        // not occur that year.
        const UsHolidayDates us = ComputeUsHolidays(year);
        for (int i = 0; i < 10; ++i)
            expected.append({us[size_t(i)], usDesignations().at(i)});
        for (const ObservedDay& o : usObservedOrder()) {
            if (us[size_t(o.index)] != zeroDate())
                expected.append({us[size_t(o.index)], usDesignations().at(o.index)});
        }
        // Boxes are collected alongside so that each observed row can be checked for the box of
        // its holiday.
        QList<int> boxes;
        for (const RegionDay& d : rules.daysOf(QString(), year, QStringLiteral("US"))) {
            actual.append({d.date, d.designation});
            boxes << d.box;
        }
        if (actual != expected)
            QFAIL(qPrintable(QStringLiteral("US days differ in %1").arg(year)));
        // Rows from index 10 on are observed days, matched back to their usObservedOrder entry by
        // designation; slots 10 and 14 share one designation, but both have box 0, so the first
        // match still gives the right box.
        for (qsizetype i = 10; i < boxes.size(); ++i) {
            const auto it = std::find_if(
                usObservedOrder().begin(), usObservedOrder().end(), [&](const ObservedDay& o) {
                    return usDesignations().at(o.index) == actual[i].second;
                });
            QVERIFY(it != usObservedOrder().end());
            QCOMPARE(boxes[i], it->box);
        }
    }
    // 1582 and 8203 lie just outside 1583..8202, the year range from= accepts, and give no days at
    // all.
    QVERIFY(rules.daysOf(QString(), 1582, QStringLiteral("DE")).isEmpty());
    QVERIFY(rules.daysOf(QString(), 8203, QStringLiteral("US")).isEmpty());
}

// Masks are read box by box. DE-SN offers all twelve boxes, but its statutory mask has 0s at
// positions 2, 6 and 8; the Sachsen 2027 list below lacks Ostersonntag, Pfingstsonntag and
// Fronleichnam, which the germany2011 table places at indexes 2, 6 and 8. DE-BB keeps only the 0
// at position 8, matching its Brandenburg list, which has both Sundays but no Fronleichnam. AT
// offers no box. The US offers its first ten boxes.
void TestHolidayRules::defaultMasksFromTheRules() {
    const HolidayRuleSet& rules = builtinHolidayRules();
    QCOMPARE(maskText(rules.boxesStatutory(QStringLiteral("DE"))), QLatin1String(kMaskDE));
    QCOMPARE(maskText(rules.boxesStatutory(QStringLiteral("US"))), QLatin1String(kMaskUS));
    QCOMPARE(maskText(rules.boxesOffered(QStringLiteral("DE-SN"))), QStringLiteral("111111111111"));
    QCOMPARE(maskText(rules.boxesStatutory(QStringLiteral("DE-SN"))),
             QStringLiteral("110111010111"));
    QCOMPARE(maskText(rules.boxesStatutory(QStringLiteral("DE-BB"))),
             QStringLiteral("111111110111"));
    QCOMPARE(maskText(rules.boxesOffered(QStringLiteral("AT"))), QStringLiteral("000000000000"));
    QCOMPARE(maskText(rules.boxesOffered(QStringLiteral("US"))), QStringLiteral("111111111100"));
}

// Written from the holiday laws, one year of each kind.
void TestHolidayRules::regionLists_data() {
    QTest::addColumn<QString>("region");
    QTest::addColumn<int>("year");
    QTest::addColumn<QStringList>("expected");

    // Sachsen 2027 adds Reformationstag and Buß- und Bettag, which are not among the twelve
    // computed German days; 17 November 2027 is the Wednesday before 23 November.
    QTest::newRow("Sachsen 2027") << u"DE-SN"_s << 2027
                                  << QStringList{u"01.01 Neujahr"_s,
                                                 u"26.03 Karfreitag"_s,
                                                 u"29.03 Ostermontag"_s,
                                                 u"01.05 Tag der Arbeit"_s,
                                                 u"06.05 Himmelfahrt"_s,
                                                 u"17.05 Pfingstmontag"_s,
                                                 u"03.10 Tag der Deutschen Einheit"_s,
                                                 u"31.10 Reformationstag"_s,
                                                 u"17.11 Buß- und Bettag"_s,
                                                 u"25.12 Erster Weihnachtstag"_s,
                                                 u"26.12 Zweiter Weihnachtstag"_s};
    // Bayern 2017 lists Reformationstag, which lawChanges shows gone again in 2018.
    QTest::newRow("Bayern 2017") << u"DE-BY"_s << 2017
                                 << QStringList{u"01.01 Neujahr"_s,
                                                u"06.01 Heilige Drei Könige"_s,
                                                u"14.04 Karfreitag"_s,
                                                u"17.04 Ostermontag"_s,
                                                u"01.05 Tag der Arbeit"_s,
                                                u"25.05 Himmelfahrt"_s,
                                                u"05.06 Pfingstmontag"_s,
                                                u"15.06 Fronleichnam"_s,
                                                u"03.10 Tag der Deutschen Einheit"_s,
                                                u"31.10 Reformationstag"_s,
                                                u"01.11 Allerheiligen"_s,
                                                u"25.12 Erster Weihnachtstag"_s,
                                                u"26.12 Zweiter Weihnachtstag"_s};
    // Berlin 2020 lists both Internationaler Frauentag and Tag der Befreiung; lawChanges shows Tag
    // der Befreiung absent in 2021 and present again in 2025.
    QTest::newRow("Berlin 2020") << u"DE-BE"_s << 2020
                                 << QStringList{u"01.01 Neujahr"_s,
                                                u"08.03 Internationaler Frauentag"_s,
                                                u"10.04 Karfreitag"_s,
                                                u"13.04 Ostermontag"_s,
                                                u"01.05 Tag der Arbeit"_s,
                                                u"08.05 Tag der Befreiung"_s,
                                                u"21.05 Himmelfahrt"_s,
                                                u"01.06 Pfingstmontag"_s,
                                                u"03.10 Tag der Deutschen Einheit"_s,
                                                u"25.12 Erster Weihnachtstag"_s,
                                                u"26.12 Zweiter Weihnachtstag"_s};
    // Brandenburg has Ostersonntag and Pfingstsonntag but no Fronleichnam, the single 0 of its
    // statutory mask.
    QTest::newRow("Brandenburg 2026")
        << u"DE-BB"_s << 2026 << QStringList{u"01.01 Neujahr"_s,
                                             u"03.04 Karfreitag"_s,
                                             u"05.04 Ostersonntag"_s,
                                             u"06.04 Ostermontag"_s,
                                             u"01.05 Tag der Arbeit"_s,
                                             u"14.05 Himmelfahrt"_s,
                                             u"24.05 Pfingstsonntag"_s,
                                             u"25.05 Pfingstmontag"_s,
                                             u"03.10 Tag der Deutschen Einheit"_s,
                                             u"31.10 Reformationstag"_s,
                                             u"25.12 Erster Weihnachtstag"_s,
                                             u"26.12 Zweiter Weihnachtstag"_s};
    // Austria gets fifteen rows with its own designations, such as Staatsfeiertag, Christtag and
    // Stefanitag, and no Karfreitag, although AT offers none of the twelve boxes.
    QTest::newRow("Österreich 2019")
        << u"AT"_s << 2019
        << QStringList{u"01.01 Neujahr"_s,          u"06.01 Heilige Drei Könige"_s,
                       u"21.04 Ostersonntag"_s,     u"22.04 Ostermontag"_s,
                       u"01.05 Staatsfeiertag"_s,   u"30.05 Christi Himmelfahrt"_s,
                       u"09.06 Pfingstsonntag"_s,   u"10.06 Pfingstmontag"_s,
                       u"20.06 Fronleichnam"_s,     u"15.08 Mariä Himmelfahrt"_s,
                       u"26.10 Nationalfeiertag"_s, u"01.11 Allerheiligen"_s,
                       u"08.12 Mariä Empfängnis"_s, u"25.12 Christtag"_s,
                       u"26.12 Stefanitag"_s};
    // Jeûne genevois 2026 is the Thursday after the first Sunday of September, 6 September, giving
    // 10 September as in the matching dateSteps row.
    QTest::newRow("Genève 2026") << u"CH-GE"_s << 2026
                                 << QStringList{u"01.01 Nouvel An"_s,
                                                u"03.04 Vendredi saint"_s,
                                                u"06.04 Lundi de Pâques"_s,
                                                u"14.05 Ascension"_s,
                                                u"25.05 Lundi de Pentecôte"_s,
                                                u"01.08 Fête nationale"_s,
                                                u"10.09 Jeûne genevois"_s,
                                                u"25.12 Noël"_s,
                                                u"31.12 Restauration de la République"_s};
    // Juneteenth and Christmas 2022 fall on Sundays, so each is followed by an observed Monday
    // row. New Year has no observed row: 1 January 2022 is a Saturday, whose Friday lies in 2021,
    // and 1 January 2023 is a Sunday, observed in 2023.
    QTest::newRow("USA 2022") << u"US"_s << 2022
                              << QStringList{
                                     u"01.01 New Year`s Day"_s,
                                     u"21.02 President`s Day"_s,
                                     u"30.05 Memorial Day"_s,
                                     u"19.06 Juneteenth National Independence Day"_s,
                                     u"20.06 Juneteenth National Independence Day (observed)"_s,
                                     u"04.07 Independence Day"_s,
                                     u"05.09 Labor Day"_s,
                                     u"11.11 Veteran`s Day"_s,
                                     u"24.11 Thanksgiving Day"_s,
                                     u"25.12 Christmas Day"_s,
                                     u"26.12 Christmasday (observed)"_s};
}

void TestHolidayRules::regionLists() {
    QFETCH(QString, region);
    QFETCH(int, year);
    QFETCH(QStringList, expected);
    // The whole list is compared, so count, order and spelling of every row all matter.
    QCOMPARE(regionList(region, year), expected);
}

// Each change of the laws since 1990, the year before and the year of the change.
void TestHolidayRules::lawChanges_data() {
    QTest::addColumn<QString>("region");
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("row");
    QTest::addColumn<bool>("listed");

    // Hessen lists Buß- und Bettag in 1994 but not in 1995, while Sachsen keeps it in 1995.
    QTest::newRow("Buß- und Bettag Hessen 1994")
        << u"DE-HE"_s << 1994 << u"16.11 Buß- und Bettag"_s << true;
    QTest::newRow("Buß- und Bettag Hessen 1995")
        << u"DE-HE"_s << 1995 << u"22.11 Buß- und Bettag"_s << false;
    QTest::newRow("Buß- und Bettag Sachsen 1995")
        << u"DE-SN"_s << 1995 << u"22.11 Buß- und Bettag"_s << true;
    // The city region keeps Buß- und Bettag in 1990.
    QTest::newRow("Buß- und Bettag Augsburg 1990")
        << u"DE-BY-AUGSBURG"_s << 1990 << u"21.11 Buß- und Bettag"_s << true;
    // Bayern has Reformationstag in 2017 but not in 2018, while Niedersachsen gains it in 2017 and
    // Hamburg has it in 2018.
    QTest::newRow("Reformationstag Bayern 2017")
        << u"DE-BY"_s << 2017 << u"31.10 Reformationstag"_s << true;
    QTest::newRow("Reformationstag Bayern 2018")
        << u"DE-BY"_s << 2018 << u"31.10 Reformationstag"_s << false;
    QTest::newRow("Reformationstag Niedersachsen 2016")
        << u"DE-NI"_s << 2016 << u"31.10 Reformationstag"_s << false;
    QTest::newRow("Reformationstag Niedersachsen 2017")
        << u"DE-NI"_s << 2017 << u"31.10 Reformationstag"_s << true;
    QTest::newRow("Reformationstag Hamburg 2018")
        << u"DE-HH"_s << 2018 << u"31.10 Reformationstag"_s << true;
    QTest::newRow("Reformationstag Sachsen 1990")
        << u"DE-SN"_s << 1990 << u"31.10 Reformationstag"_s << true;
    QTest::newRow("Frauentag Berlin 2018")
        << u"DE-BE"_s << 2018 << u"08.03 Internationaler Frauentag"_s << false;
    QTest::newRow("Frauentag Berlin 2019")
        << u"DE-BE"_s << 2019 << u"08.03 Internationaler Frauentag"_s << true;
    QTest::newRow("Frauentag MV 2022")
        << u"DE-MV"_s << 2022 << u"08.03 Internationaler Frauentag"_s << false;
    QTest::newRow("Frauentag MV 2023")
        << u"DE-MV"_s << 2023 << u"08.03 Internationaler Frauentag"_s << true;
    QTest::newRow("Weltkindertag Thüringen 2018")
        << u"DE-TH"_s << 2018 << u"20.09 Weltkindertag"_s << false;
    QTest::newRow("Weltkindertag Thüringen 2019")
        << u"DE-TH"_s << 2019 << u"20.09 Weltkindertag"_s << true;
    QTest::newRow("Tag der Befreiung Berlin 2021")
        << u"DE-BE"_s << 2021 << u"08.05 Tag der Befreiung"_s << false;
    QTest::newRow("Tag der Befreiung Berlin 2025")
        << u"DE-BE"_s << 2025 << u"08.05 Tag der Befreiung"_s << true;
    // The Friedensfest is listed for DE-BY-AUGSBURG but not for DE-BY, so a subregion can have a
    // day its parent region lacks.
    QTest::newRow("Friedensfest Augsburg")
        << u"DE-BY-AUGSBURG"_s << 2026 << u"08.08 Augsburger Hohes Friedensfest"_s << true;
    QTest::newRow("Friedensfest not Bayern")
        << u"DE-BY"_s << 2026 << u"08.08 Augsburger Hohes Friedensfest"_s << false;
    // Juneteenth is absent in 2020. In 2021, 19 June is a Saturday and the listed row is Friday 18
    // June.
    QTest::newRow("Juneteenth 2020")
        << u"US"_s << 2020 << u"19.06 Juneteenth National Independence Day"_s << false;
    QTest::newRow("Juneteenth 2021 on Friday")
        << u"US"_s << 2021 << u"18.06 Juneteenth National Independence Day"_s << true;
    // Lundi de Nouvel An appears in 2023, when 1 January is a Sunday, and not in 2026, when it is
    // a Thursday.
    QTest::newRow("Neuchâtel 2023 Monday")
        << u"CH-NE"_s << 2023 << u"02.01 Lundi de Nouvel An"_s << true;
    QTest::newRow("Neuchâtel 2022 Boxing Day")
        << u"CH-NE"_s << 2022 << u"26.12 Lendemain de Noël"_s << true;
    QTest::newRow("Neuchâtel 2026 no Monday")
        << u"CH-NE"_s << 2026 << u"02.01 Lundi de Nouvel An"_s << false;
    QTest::newRow("Neuchâtel 1 May") << u"CH-NE"_s << 2026 << u"01.05 Fête du travail"_s << true;
    QTest::newRow("Vaud Lundi du Jeûne")
        << u"CH-VD"_s << 2026 << u"21.09 Lundi du Jeûne fédéral"_s << true;
    QTest::newRow("Glarus Näfelser Fahrt")
        << u"CH-GL"_s << 2026 << u"02.04 Näfelser Fahrt"_s << true;
    QTest::newRow("Ticino San Giuseppe") << u"CH-TI"_s << 2026 << u"19.03 San Giuseppe"_s << true;
    QTest::newRow("Obwalden Bruder Klaus") << u"CH-OW"_s << 2026 << u"25.09 Bruder Klaus"_s << true;
    QTest::newRow("Bundesfeiertag Schweiz") << u"CH"_s << 2026 << u"01.08 Bundesfeiertag"_s << true;
    // Karfreitag is not a statutory default for AT, so regionList leaves it out even in 2018, when
    // yearMarks shows it marked once it is chosen.
    QTest::newRow("Karfreitag Österreich not by default")
        << u"AT"_s << 2018 << u"30.03 Karfreitag"_s << false;
}

void TestHolidayRules::lawChanges() {
    QFETCH(QString, region);
    QFETCH(int, year);
    QFETCH(QString, row);
    QFETCH(bool, listed);
    // Only membership of this one row is checked, so other rows of the year may change without
    // failing the case.
    QCOMPARE(regionList(region, year).contains(row), listed);
}

void TestHolidayRules::dateSteps_data() {
    // Expressions seen here: "MM-DD" for a fixed day; "easter,N" for an offset from Easter;
    // "dow#n/MM" for the nth weekday of a month, with #last for the last one; comma steps "<",
    // "<=", ">", ">=" for the weekday strictly before, on or before, after, or on or after;
    // "sat:-1" to shift only a Saturday; "if-sun" to keep only a Sunday; "@+1" to take the
    // following year's date.
    QTest::addColumn<QString>("date");
    QTest::addColumn<int>("year");
    QTest::addColumn<QDate>("expected");

    QTest::newRow("fixed") << u"02-29"_s << 2024 << QDate(2024, 2, 29);
    QTest::newRow("fixed, no such day") << u"02-29"_s << 2023 << QDate();
    // Easter 2027 is 28 March; 48 days earlier is 8 February.
    QTest::newRow("Rosenmontag") << u"easter,-48"_s << 2027 << QDate(2027, 2, 8);
    // 1 March 2027 is a Monday, so the Tuesdays are the 2nd and 9th. February 2027 starts on a
    // Monday and has only four Mondays.
    QTest::newRow("second Tuesday of March") << u"tue#2/03"_s << 2027 << QDate(2027, 3, 9);
    QTest::newRow("fifth Monday missing") << u"mon#5/02"_s << 2027 << QDate();
    QTest::newRow("last Monday") << u"mon#last/05"_s << 2027 << QDate(2027, 5, 31);
    // 23 November 1994 is itself a Wednesday, so "<" goes back a week to the 16th, while "<="
    // keeps the 23rd.
    QTest::newRow("Wednesday before, on Wednesday")
        << u"11-23,wed<"_s << 1994 << QDate(1994, 11, 16);
    QTest::newRow("Wednesday on or before") << u"11-23,wed<="_s << 1994 << QDate(1994, 11, 23);
    // The first Sunday of September 2026 is the 6th, and the Thursday after it is the 10th; 19
    // June 2026 is already a Friday, so ">=" keeps it.
    QTest::newRow("Thursday after") << u"sun#1/09,thu>"_s << 2026 << QDate(2026, 9, 10);
    QTest::newRow("Friday on or after") << u"06-19,fri>="_s << 2026 << QDate(2026, 6, 19);
    // 4 July is a Saturday in 2026 and is shifted to 3 July; in 2027 it is a Sunday and stays
    // where it is.
    QTest::newRow("shift on Saturday") << u"07-04,sat:-1"_s << 2026 << QDate(2026, 7, 3);
    QTest::newRow("no shift on Sunday") << u"07-04,sat:-1"_s << 2027 << QDate(2027, 7, 4);
    // 4 July 2027 is a Sunday, so the day is kept and moved to 5 July; in 2026 it is a Saturday,
    // so there is no day.
    QTest::newRow("only on Sunday, kept") << u"07-04,if-sun,+1"_s << 2027 << QDate(2027, 7, 5);
    QTest::newRow("only on Sunday, dropped") << u"07-04,if-sun,+1"_s << 2026 << QDate();
    // 1 January 2022 is a Saturday, so the day before, 31 December 2021, belongs to 2021.
    QTest::newRow("next year's day") << u"01-01@+1,if-sat,-1"_s << 2021 << QDate(2021, 12, 31);
    // 1 January 2026 minus one day leaves 2026, so there is no day.
    QTest::newRow("moved out of the year") << u"01-01,-1"_s << 2026 << QDate();
    QTest::newRow("outside the year range") << u"01-01"_s << 1582 << QDate();
}

void TestHolidayRules::dateSteps() {
    QFETCH(QString, date);
    QFETCH(int, year);
    QFETCH(QDate, expected);
    // Wraps the expression into a minimal valid day line, so only date= varies; an empty optional
    // from dateIn becomes an invalid QDate, matching the rows' QDate().
    const auto parsed = parse(u"day x date="_s + date + u" in=* \"X\""_s);
    QVERIFY(parsed.errors.isEmpty());
    QCOMPARE(parsed.set.rules().size(), 1);
    QCOMPARE(parsed.set.rules().first().dateIn(year).value_or(QDate()), expected);
}

void TestHolidayRules::brokenLines_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("reason");

    // Each line has exactly one fault, so the single-error check in brokenLines pins the reason to
    // it.
    QTest::newRow("unknown kind") << u"holiday x"_s << u"unknown line kind: holiday"_s;
    QTest::newRow("no date") << u"day x in=DE \"X\""_s << u"a day without date="_s;
    QTest::newRow("bad date") << u"day x date=13-01 in=DE \"X\""_s << u"bad date start: 13-01"_s;
    QTest::newRow("bad step") << u"day x date=easter,+1000 in=DE \"X\""_s
                              << u"bad date step: +1000"_s;
    QTest::newRow("no name") << u"day x date=01-01 in=DE"_s
                             << u"a day without a designation in quotes"_s;
    QTest::newRow("open quote") << u"day x date=01-01 in=DE \"X"_s
                                << u"a quote that is not closed"_s;
    QTest::newRow("unknown region")
        << u"day x date=01-01 in=XX \"X\""_s << u"region not declared: XX"_s;
    // Region codes are case-sensitive: lower-case "de" is a malformed code, while well-formed "XX"
    // is only undeclared.
    QTest::newRow("bad region") << u"day x date=01-01 in=de \"X\""_s << u"bad region: de"_s;
    QTest::newRow("no regions") << u"day x date=01-01 \"X\""_s << u"a day without in= or offer="_s;
    // Box numbers run 0 to 11, one per mask position.
    QTest::newRow("box 12") << u"day x date=01-01 in=DE box=12 \"X\""_s
                            << u"box= needs a number from 0 to 11"_s;
    QTest::newRow("year out of range")
        << u"day x date=01-01 in=DE from=1500 \"X\""_s << u"from= needs a year from 1583 to 8202"_s;
    QTest::newRow("from after until")
        << u"day x date=01-01 in=DE from=2020 until=2019 \"X\""_s << u"from= is after until="_s;
    QTest::newRow("twice") << u"day x date=01-01 date=01-02 in=DE \"X\""_s
                           << u"date= given twice"_s;
    QTest::newRow("unknown key") << u"day x date=01-01 in=DE colour=red \"X\""_s
                                 << u"unknown name: colour="_s;
    // DE is already declared by the built-in regions passed to parse, so declaring it again in the
    // own text fails.
    QTest::newRow("region twice") << u"region DE \"Deutschland\""_s
                                  << u"region declared twice: DE"_s;
    // The upper-case id X breaks the id form, and the message restates that form.
    QTest::newRow("bad id") << u"day X date=01-01 in=DE \"X\""_s
                            << u"a day line starts with: day ID (small letters, digits, -)"_s;
}

void TestHolidayRules::brokenLines() {
    QFETCH(QString, line);
    QFETCH(QString, reason);
    const auto parsed = parse(u"# own days\n\n"_s + line + u"\n"_s);
    QCOMPARE(parsed.errors.size(), 1);
    QCOMPARE(parsed.errors.first().text(), u"test.rules:3: "_s + reason);
    QVERIFY(parsed.set.rules().isEmpty());
}

void TestHolidayRules::ownFileKeepsGoodLines() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QLatin1String(kOwnRulesFileName));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The lines are an offered Rosenmontag, a statutory day on the second Tuesday of March ending
    // in CRLF, a designation without quotes, and a Sachsen day with escaped quotes and a trailing
    // # comment.
    f.write("day rosenmontag date=easter,-48 offer=* \"Rosenmontag\"\n"
            "day betriebsversammlung date=tue#2/03 in=* \"Betriebsversammlung\"\r\n"
            "day kaputt date=easter,-48 offer=* Rosenmontag\n"
            "day sachsen-tag date=06-01 in=DE-SN \"Tag \\\"Sachsen\\\"\" # comment\n");
    f.close();
    const LoadedRules loaded = loadHolidayRules(path);
    QCOMPARE(loaded.errors.size(), 1);
    QCOMPARE(loaded.errors.first().text(), path + u":3: unknown word: Rosenmontag"_s);

    // For an empty region two days come back, the offer= one first and not statutory, the in=* one
    // statutory; the DE-SN day is not among them.
    const QList<OfferedDay> offered = loaded.rules->offeredDays(QString());
    QCOMPARE(offered.size(), 2);
    QCOMPARE(offered[0].id, u"rosenmontag"_s);
    QVERIFY(!offered[0].statutory);
    QVERIFY(offered[1].statutory);

    DayListInput in;
    in.country = Country::germany();
    in.year = 2027;
    in.yearText = u"2027"_s;
    in.rules = loaded.rules;
    in.holidayFrom = u"00:00"_s;
    in.holidayTo = u"24:00"_s;
    // With no boxes selected and no region, 2027 yields one row: the statutory second Tuesday of
    // March, 9 March 2027. The offered Rosenmontag is not listed.
    DayList rows = BuildDayList(in);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].date, u"09.03.2027"_s);
    // Once regionDays names rosenmontag, the list holds one row, Rosenmontag, and no longer the
    // Betriebsversammlung.
    in.regionDays = QStringList{u"rosenmontag"_s};
    rows = BuildDayList(in);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].designation, u"Rosenmontag"_s);
    // With region DE-SN the Sachsen day can be chosen, and its designation has the escaped quotes
    // resolved.
    in.region = u"DE-SN"_s;
    in.regionDays = QStringList{u"sachsen-tag"_s};
    rows = BuildDayList(in);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].designation, u"Tag \"Sachsen\""_s);

    // A rule file that does not exist loads without any error.
    QVERIFY(loadHolidayRules(dir.filePath(u"missing.rules"_s)).errors.isEmpty());
}

void TestHolidayRules::regionMatching() {
    // A plain code matches only itself. "X-*" matches every code under "X-" at any depth, but
    // neither X itself nor a longer code that merely begins with X's letters. "*" matches any
    // non-empty code but not the empty one.
    QVERIFY(regionMatches(u"DE"_s, u"DE"_s));
    QVERIFY(!regionMatches(u"DE"_s, u"DE-SN"_s));
    QVERIFY(regionMatches(u"DE-*"_s, u"DE-SN"_s));
    QVERIFY(regionMatches(u"DE-*"_s, u"DE-BY-AUGSBURG"_s));
    QVERIFY(!regionMatches(u"DE-*"_s, u"DE"_s));
    QVERIFY(!regionMatches(u"DE-*"_s, u"DEU"_s));
    QVERIFY(regionMatches(u"*"_s, u"US"_s));
    QVERIFY(!regionMatches(u"*"_s, QString()));
}

// A region marks every chosen day; without one "Östereich" still marks no box day, but the
// days of an own rule file like further days.
void TestHolidayRules::yearMarks() {
    auto parsed = parse(u"day rosenmontag date=easter,-48 in=* \"Rosenmontag\""_s);
    QVERIFY(parsed.errors.isEmpty());
    // Copies the built-in set into a shared one and appends the parsed Rosenmontag rule, the way
    // an own rule file is combined with the built-in days.
    auto rules = std::make_shared<HolidayRuleSet>(builtinHolidayRules());
    rules->append(parsed.set);

    DayListInput in;
    in.country = Country::austria();
    in.year = 2019;
    in.yearText = u"2019"_s;
    // The German statutory mask is selected while the country is Austria.
    in.selected = builtinHolidayRules().boxesStatutory(u"DE"_s);
    in.rules = rules;
    // Marks are indexed [month - 1][day - 1]; the values seen here are 0, 1 and 2.
    YearMarks marks = BuildYearMarks(in);
    QCOMPARE(marks[0][0], 0);  // Neujahr, a Tuesday, not marked
    QCOMPARE(marks[2][3], 2);  // Rosenmontag 4 March
    QCOMPARE(marks[9][25], 1); // 26 October, a Saturday

    // With region AT, 1 January and 26 October are marked 2; Karfreitag, 19 April 2019, stays 0.
    in.region = u"AT"_s;
    marks = BuildYearMarks(in);
    QCOMPARE(marks[0][0], 2);
    QCOMPARE(marks[9][25], 2); // Nationalfeiertag
    QCOMPARE(marks[3][18], 0); // Karfreitag only offered
    // Naming karfreitag in regionDays makes it the only chosen day, so 26 October drops back to
    // the 1 it had without a region.
    in.regionDays = QStringList{u"karfreitag"_s};
    marks = BuildYearMarks(in);
    QCOMPARE(marks[3][18], 0); // chosen, but no longer law in 2019
    QCOMPARE(marks[9][25], 1); // Nationalfeiertag not chosen
    // The same choice in 2018 marks Karfreitag, so the rule's year bounds, not the choice alone,
    // decide the mark.
    in.year = 2018;
    in.yearText = u"2018"_s;
    marks = BuildYearMarks(in);
    QCOMPARE(marks[2][29], 2); // Karfreitag 30 March 2018
}

// Runs the tests without a GUI application object; the .moc include supplies the meta-object code
// the Q_OBJECT class needs.
QTEST_GUILESS_MAIN(TestHolidayRules)
#include "tst_holidayrules.moc"

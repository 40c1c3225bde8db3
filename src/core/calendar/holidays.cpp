/*
 * Computes the German and US holiday dates of a year and holds the name lists that go with them.
 * Both compute functions fill a fixed array by slot index: German days come from Easter Sunday and
 * fixed dates, and US days from fixed dates, n-th or last weekdays and weekend rules. A year
 * outside isYearInRange leaves every slot at zeroDate(). The name lists keep the same slot order,
 * so one index picks both a date and its name.
 */
#include "core/calendar/holidays.h"

#include "core/calendar/dates.h"

namespace mv {

namespace {

// Sunday = 1 ... Saturday = 7.
int weekday(const QDate& date) {
    // Qt counts Monday 1 to Sunday 7; the shift turns Monday into 2 and Sunday into 7 % 7 + 1 = 1,
    // which the constants below use.
    return date.dayOfWeek() % 7 + 1;
}

constexpr int kMonday = 2;
constexpr int kThursday = 5;
constexpr int kSunday = 1;
constexpr int kSaturday = 7;

// Finds the first day of the month on the wanted weekday and adds n - 1 weeks, so n counts from 1
// only; for the third Monday of January 2024, the 1st is a Monday, giving 1 + 14 = 15.
QDate nthWeekday(int year, int month, int wanted, int n) {
    int d = 1;
    for (int day = 1, last = DaysInMonth(month, year); day <= last; ++day) {
        d = day;
        if (weekday(QDate(year, month, day)) == wanted)
            break;
    }
    return QDate(year, month, d + 7 * (n - 1));
}

// Walks back from the month's last day; May 2024 ends on a Friday, so the walk stops at the 27th.
QDate lastMonday(int year, int month) {
    int d = DaysInMonth(month, year);
    for (; d >= 1; --d) {
        if (weekday(QDate(year, month, d)) == kMonday)
            break;
    }
    return QDate(year, month, d);
}

} // namespace

QDate EasterSunday(int year) {
    if (!isYearInRange(year))
        return QDate();
    // Gauss's Easter formula for the Gregorian calendar; the year 2024 gives a = 10, M = 24, N =
    // 5, d = 4 and e = 5, so March 21 plus 10 days, the 31st.
    const int a = year % 19;
    const int b = year % 4;
    const int c = year % 7;
    const int k = year / 100;
    const int p = (8 * k + 13) / 25;
    const int q = year / 400;
    const int M = (15 + k - p - q) % 30;
    const int N = (4 + k - q) % 7;
    int d = (19 * a + M) % 30;
    // The two exceptions of Gauss's formula, applied to d before e is computed from it.
    if (d == 29)
        d = 28;
    else if (d == 28 && a > 10)
        d = 27;
    const int e = (2 * b + 4 * c + 6 * d + N) % 7;
    return QDate(year, 3, 21).addDays(1 + d + e);
}

// Slots follow germanCaptionNames and germanDesignations; Easter offsets are -2 Good Friday, +39
// Ascension, +49 and +50 Pentecost and its Monday, +60 Corpus Christi.
GermanHolidayDates ComputeGermanHolidays(int year) {
    GermanHolidayDates dates;
    dates.fill(zeroDate());
    if (!isYearInRange(year))
        return dates;
    const QDate easter = EasterSunday(year);
    dates[0] = QDate(year, 1, 1);
    dates[1] = easter.addDays(-2);
    dates[2] = easter;
    dates[3] = easter.addDays(1);
    dates[4] = QDate(year, 5, 1);
    dates[5] = easter.addDays(39);
    dates[6] = easter.addDays(49);
    dates[7] = easter.addDays(50);
    dates[8] = easter.addDays(60);
    dates[9] = QDate(year, 10, 3);
    dates[10] = QDate(year, 12, 25);
    dates[11] = QDate(year, 12, 26);
    return dates;
}

UsHolidayDates ComputeUsHolidays(int year) {
    UsHolidayDates dates;
    dates.fill(zeroDate());
    // Outside the Gregorian range the weekday rules mean nothing; like the German
    // record, the result then holds only zero dates.
    if (!isYearInRange(year))
        return dates;

    // Slots 10 to 14 hold observed days and keep zeroDate() unless a weekend shifts a day; New
    // Year on a Sunday adds January 2 in slot 10.
    dates[0] = QDate(year, 1, 1);
    if (weekday(dates[0]) == kSunday)
        dates[10] = QDate(year, 1, 2);

    dates[1] = nthWeekday(year, 1, kMonday, 3);
    dates[2] = nthWeekday(year, 2, kMonday, 3);
    dates[3] = lastMonday(year, 5);

    const QDate july4(year, 7, 4);
    dates[4] = july4;
    // A Saturday July 4 moves slot 4 itself to July 3, while a Sunday one keeps slot 4 and adds
    // July 5 in slot 11; Christmas below follows the same pattern with slots 9 and 13.
    if (weekday(july4) == kSaturday)
        dates[4] = QDate(year, 7, 3);
    else if (weekday(july4) == kSunday)
        dates[11] = QDate(year, 7, 5);

    dates[5] = nthWeekday(year, 9, kMonday, 1);
    dates[6] = nthWeekday(year, 10, kMonday, 2);

    dates[7] = QDate(year, 11, 11);
    // Veterans Day gets an observed day only for a Sunday; on a Saturday it stays as it is.
    if (weekday(dates[7]) == kSunday)
        dates[12] = QDate(year, 11, 12);

    dates[8] = nthWeekday(year, 11, kThursday, 4);

    const QDate christmas(year, 12, 25);
    dates[9] = christmas;
    if (weekday(christmas) == kSaturday)
        dates[9] = QDate(year, 12, 24);
    else if (weekday(christmas) == kSunday)
        dates[13] = QDate(year, 12, 26);

    // When next year's New Year falls on a Saturday, it is observed on December 31 of this year,
    // in slot 14.
    if (weekday(QDate(year + 1, 1, 1)) == kSaturday)
        dates[14] = QDate(year, 12, 31);
    return dates;
}

// Parses the first of the month, steps one month on and one day back, so February 2024 gives 29; a
// first day that does not parse gives 0.
int DaysInMonth(int month, int year) {
    const QDate first = parseDate(QStringLiteral("%1-%2-01").arg(year).arg(month));
    if (!first.isValid())
        return 0;
    const QDate last = first.addMonths(1).addDays(-1);
    return last.isValid() ? last.day() : 0;
}

// Captions in the slot order of ComputeGermanHolidays; HolidayTables::withNames puts them on the
// check boxes.
const QStringList& germanCaptionNames() {
    static const QStringList names = {
        QStringLiteral("Neujahr"),          QStringLiteral("Karfreitag"),
        QStringLiteral("Ostersonntag"),     QStringLiteral("Ostermontag"),
        QStringLiteral("Tag der Arbeit"),   QStringLiteral("Christi Himmelfahrt"),
        QStringLiteral("Pfingstsonntag"),   QStringLiteral("Pfingstmontag"),
        QStringLiteral("Fronleichnam"),     QStringLiteral("Tag der Deutschen Einheit"),
        QStringLiteral("1. Weihnachtstag"), QStringLiteral("2. Weinachtstag"),
    };
    return names;
}

const QStringList& germanDesignations() {
    static const QStringList names = {
        QStringLiteral("Neujahr"),
        QStringLiteral("Karfreitag"),
        QStringLiteral("Ostersonntag"),
        QStringLiteral("Ostermontag"),
        QStringLiteral("Tag der Arbeit"),
        QStringLiteral("Himmelfahrt"),
        QStringLiteral("Pfingstsonntag"),
        QStringLiteral("Pfingstmontag"),
        QStringLiteral("Fronleichnam"),
        QStringLiteral("Tag der Deutschen Einheit"),
        QStringLiteral("Erster Weihnachtstag"),
        QStringLiteral("Zweiter Weihnachtstag"),
    };
    return names;
}

// Fifteen names in the slot order of ComputeUsHolidays, slots 10 to 14 being the observed days;
// slots 10 and 14 share one name.
const QStringList& usDesignations() {
    static const QStringList names = {
        QStringLiteral("New Year`s Day"),         QStringLiteral("Martin Luther King jr. Day"),
        QStringLiteral("President`s Day"),        QStringLiteral("Memorial Day"),
        QStringLiteral("Independence Day"),       QStringLiteral("Labor Day"),
        QStringLiteral("Columbus Day"),           QStringLiteral("Veteran`s Day"),
        QStringLiteral("Thanksgiving Day"),       QStringLiteral("Christmas Day"),
        QStringLiteral("New Year (observed)"),    QStringLiteral("Independenceday  (observed)"),
        QStringLiteral("Veteransday (observed)"), QStringLiteral("Christmasday (observed)"),
        QStringLiteral("New Year (observed)"),
    };
    return names;
}

// Each pair takes an observed slot of ComputeUsHolidays first, then the slot of the day it is
// observed for: 14 and 10 go to 0, 13 to 9, 12 to 7 and 11 to 4.
const std::array<ObservedDay, 5>& usObservedOrder() {
    static const std::array<ObservedDay, 5> order = {{
        {14, 0},
        {10, 0},
        {13, 9},
        {12, 7},
        {11, 4},
    }};
    return order;
}

} // namespace mv

/*
 * Builds the rows of the day list and the marks of the year overview from one DayListInput. Both
 * draw on chosenDays, which picks the rule days of the year by check box, id list or statutory
 * flag, and on forFurtherDaysOfYear, which keeps the user's further days that fall in the chosen
 * year. The day list turns these into sorted rows. The year marks start from weekends and set each
 * chosen day to 2.
 */
#include "core/calendar/daylist.h"

#include "core/calendar/dates.h"
#include "core/calendar/datesort.h"
#include "core/calendar/holidayrules.h"

namespace mv {

namespace {

// A zero date (year outside the computed range, or an observed day that does not
// occur) is never listed or marked.
bool listable(const QDate& date) {
    // zeroDate is 30.12.1899.
    return date.isValid() && date != zeroDate();
}

DayEntry holidayRow(const DayListInput& input, const QDate& date, const QString& designation) {
    // The time column is "Note" when holidays are written as notes, else "from - to".
    const QString time = input.asNote ? QStringLiteral("Note")
                                      : input.holidayFrom + QStringLiteral(" - ") + input.holidayTo;
    return DayEntry{formatDate(date), designation, time, input.holidayPlace};
}

// The further days of the chosen year, each with its date and its yearly text expanded.
template <typename Visit> void forFurtherDaysOfYear(const DayListInput& input, Visit visit) {
    for (const DayEntry& day : input.furtherDays) {
        // Expanding first means "01.05.*" with year text "2024" becomes "01.05.2024". A row whose
        // date lands in a year other than input.year is dropped.
        const QString text = expandYearly(day.date, input.yearText);
        const QDate date = parseDate(text);
        if (date.isValid() && date.year() == input.year)
            visit(day, text, date);
    }
}

// The rule days of the year the input chooses, in the order of the rule files.
QList<RegionDay> chosenDays(const DayListInput& input) {
    QList<RegionDay> chosen;
    for (const RegionDay& day :
         rulesOf(input).daysOf(input.region, input.year, boxRegionOf(input.country))) {
        if (!listable(day.date))
            continue;
        // A box day follows its check box. Any other day follows the explicit id list when there
        // is one, else the rule's statutory flag. The parser keeps box within 0 to 11, matching
        // the twelve entries of selected.
        const bool on = day.box >= 0       ? input.selected[size_t(day.box)]
                        : input.regionDays ? input.regionDays->contains(day.id)
                                           : day.statutory;
        if (on)
            chosen.append(day);
    }
    return chosen;
}

} // namespace

const HolidayRuleSet& rulesOf(const DayListInput& input) {
    return input.rules ? *input.rules : builtinHolidayRules();
}

QString boxRegionOf(const Country& country) {
    return country.isUsa() ? QStringLiteral("US") : QStringLiteral("DE");
}

QString expandYearly(const QString& dateText, const QString& yearText) {
    // Only texts ending in ".*" are expanded, and replace changes every "*", so "1.5.*" becomes
    // "1.5.2024".
    if (!dateText.endsWith(QLatin1String(".*")))
        return dateText;
    QString text = dateText;
    return text.replace(QLatin1Char('*'), yearText);
}

DayList BuildDayList(const DayListInput& input) {
    DayList rows;
    // Rule days are appended before further days, and the sort is stable, so on equal dates the
    // rule rows stay first.
    for (const RegionDay& day : chosenDays(input))
        rows.append(holidayRow(input, day.date, day.designation));

    forFurtherDaysOfYear(input, [&](const DayEntry& day, const QString& text, const QDate&) {
        rows.append(DayEntry{text, day.designation, day.time, day.place});
    });

    if (!rows.isEmpty())
        sortByDate(rows, input.yearText);
    return rows;
}

YearMarks BuildYearMarks(const DayListInput& input) {
    YearMarks marks;
    for (int m = 0; m < 12; ++m) {
        const QDate first(input.year, m + 1, 1);
        // An invalid year such as 0 gives empty months.
        const int days = first.isValid() ? first.daysInMonth() : 0;
        QList<int>& month = marks[size_t(m)];
        month.reserve(days);
        for (int d = 1; d <= days; ++d) {
            const int dow = QDate(input.year, m + 1, d).dayOfWeek();
            // Qt counts Monday as 1, so 6 and 7 are Saturday and Sunday.
            month.append(dow == 6 || dow == 7 ? 1 : 0);
        }
    }

    auto mark = [&](const QDate& date) {
        if (!listable(date) || date.year() != input.year)
            return;
        QList<int>& month = marks[size_t(date.month() - 1)];
        // Days outside the month are ignored instead of written past the end of the list.
        if (date.day() <= month.size())
            month[date.day() - 1] = 2;
    };

    // Without a region, "Östereich" and other country texts mark no check-box day.
    const bool marksBoxes =
        !input.region.isEmpty() || input.country.isGermany() || input.country.isUsa();
    for (const RegionDay& day : chosenDays(input)) {
        // Days without a box are always marked; box days are marked only when marksBoxes holds.
        if (day.box < 0 || marksBoxes)
            mark(day.date);
    }

    forFurtherDaysOfYear(input,
                         [&](const DayEntry&, const QString&, const QDate& date) { mark(date); });
    return marks;
}

} // namespace mv

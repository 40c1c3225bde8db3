#pragma once

#include "core/calendar/country.h"
#include "core/calendar/dayentry.h"

#include <QDate>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>

namespace mv {

class HolidayRuleSet;

struct DayListInput {
    Country country;
    int year = 0;                    // SelectedYear
    QString yearText;                // replaces "*" of a yearly date
    std::array<bool, 12> selected{}; // holiday check boxes
    bool asNote = false;             // holidays written as notes
    QString holidayFrom;             // holiday appearance
    QString holidayTo;
    QString holidayPlace;
    DayList furtherDays; // rows of the further-days list
    // Empty: the twelve boxes of the country as they always were (and the days an
    // organisation's rule file offers everywhere).
    QString region;
    // The chosen days beyond the twelve boxes, by rule id; none: the region's statutory ones.
    std::optional<QStringList> regionDays;
    std::shared_ptr<const HolidayRuleSet> rules; // none: the built-in rules
};

// The rules a day list is built from.
const HolidayRuleSet& rulesOf(const DayListInput& input);
// The region whose box days count when no region is chosen: "US" for the USA, else "DE".
QString boxRegionOf(const Country& country);

// The rows of the day list, sorted by date. Never holds a row with the zero date.
DayList BuildDayList(const DayListInput& input);

// Year overview marks: for month 0..11 the marks of days 1..n (index 0 = day 1):
// 0 plain, 1 weekend, 2 listed day.
using YearMarks = std::array<QList<int>, 12>;
YearMarks BuildYearMarks(const DayListInput& input);

// Expands a yearly "dd.mm.*" text with the year text; other texts unchanged.
QString expandYearly(const QString& dateText, const QString& yearText);

} // namespace mv

/*
 * Turns loaded settings into the input of the day-list builder for one year. storedDayList calls
 * it with the stored country and the boxes taken from the loaded holiday flags, and passes the
 * result to BuildDayList.
 */
#include "core/settings/storeddaylist.h"

namespace mv {

DayListInput dayListInput(const Settings& settings, int year, const Country& country,
                          const HolidayBoxes& boxes) {
    DayListInput in;
    in.country = country;
    in.year = year;
    in.yearText = QString::number(year);
    in.selected = boxes;
    in.asNote = settings.asNote;
    in.holidayFrom = settings.holidayFrom;
    in.holidayTo = settings.holidayTo;
    in.holidayPlace = settings.holidayPlace;
    in.furtherDays = settings.furtherDays;
    // An unknown region comes through as empty, so the list is built as if no region were set.
    in.region = settings.knownRegion();
    in.regionDays = settings.regionDays;
    in.rules = settings.rules;
    return in;
}

DayList storedDayList(const Settings& settings, int year) {
    return BuildDayList(
        dayListInput(settings, year, settings.country,
                     boxesFor(settings.holidays, settings.country, settings.country)));
}

} // namespace mv

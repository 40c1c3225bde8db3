// Feeds arbitrary bytes as a holiday rule file: every line is read or reported with its
// line number, and every rule that was read gives a date inside its own year or none.
#include "core/calendar/holidayrules.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype lines = text.count(QLatin1Char('\n')) + 1;
    const auto parsed = mv::HolidayRuleSet::parse(text, QStringLiteral("fuzz.rules"),
                                                  mv::builtinHolidayRules().regions());
    for (const mv::RuleFileError& e : parsed.errors) {
        if (e.line < 1 || e.line > lines || e.reason.isEmpty())
            std::abort();
    }
    for (const mv::HolidayRule& rule : parsed.set.rules()) {
        if (rule.designation.trimmed().isEmpty() || rule.steps.isEmpty())
            std::abort();
        for (int year : {1583, 1994, 2027, 8202}) {
            if (const auto date = rule.dateIn(year); date && date->year() != year)
                std::abort();
        }
    }
    for (const QString& region : {QStringLiteral("DE-SN"), QString()}) {
        for (const mv::RegionDay& day : parsed.set.daysOf(region, 2027, QStringLiteral("DE"))) {
            if (day.date.year() != 2027)
                std::abort();
        }
    }
    return 0;
}

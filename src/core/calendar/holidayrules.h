#pragma once

#include "core/ui/result.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>

namespace mv {

// One step of a date rule: the first step gives a date of the year, the others move it,
// drop it, or move it only on one weekday (the rule file format is in the README).
struct DateStep {
    enum class Kind {
        Fixed,          // month, day; years: the year offset (@+1)
        Easter,         // Easter Sunday
        NthWeekday,     // n-th (n = -1: last) weekday of month
        Offset,         // days
        WeekdayBefore,  // weekday; orSame: on or before
        WeekdayAfter,   // weekday; orSame: on or after
        ShiftOnWeekday, // on weekday, move by days
        OnlyOnWeekday,  // keep the date only on weekday
    };
    Kind kind = Kind::Fixed;
    int month = 0;
    int day = 0;
    int years = 0;
    int n = 0;
    int weekday = 0; // Qt's 1 = Monday ... 7 = Sunday
    int days = 0;
    bool orSame = false;
};

struct HolidayRule {
    QString id;
    QList<DateStep> steps;
    QStringList in;    // region patterns where the day is statutory (selected by default)
    QStringList offer; // region patterns where it can be chosen but is not selected
    int from = 0;      // 0: no bound
    int until = 0;
    QList<int> years; // empty: every year
    int box = -1;     // one of the twelve check boxes, or -1
    QString designation;
    QString file;
    int line = 0;

    std::optional<QDate> dateIn(int year) const;
    bool inForce(int year) const;
};

struct HolidayRegion {
    QString code;
    QString name;
};

struct RuleFileError {
    QString file;
    int line = 0;
    QString reason;
    QString text() const; // "file:line: reason"
};

// A day of one year for one region, in the order of the rule files.
struct RegionDay {
    QDate date;
    QString id;
    QString designation;
    int box = -1;
    bool statutory = false;
};

// A day that can be chosen beyond the check boxes: its id, first designation and default.
struct OfferedDay {
    QString id;
    QString designation;
    bool statutory = false;
};

class HolidayRuleSet {
public:
    // Reads one rule file. Every line that cannot be read is reported; the lines that
    // can are kept. Region codes must be declared in this file or in `known`.
    struct Parsed;
    static Parsed parse(const QString& text, const QString& fileName,
                        const QList<HolidayRegion>& known = {});

    const QList<HolidayRegion>& regions() const { return regions_; }
    const QList<HolidayRule>& rules() const { return rules_; }
    bool hasRegion(const QString& code) const;
    QString regionName(const QString& code) const;
    void append(const HolidayRuleSet& other);

    // Days of the year. With an empty region only check-box days of `boxRegion` ("DE" or
    // "US") and days offered everywhere ("*") count, as without regions.
    QList<RegionDay> daysOf(const QString& region, int year,
                            const QString& boxRegion = QString()) const;
    // The days beyond the check boxes a region offers, one per id, in file order.
    QList<OfferedDay> offeredDays(const QString& region) const;
    // The twelve check boxes: named for the region (in or offer) and statutory (in).
    std::array<bool, 12> boxesOffered(const QString& region) const;
    std::array<bool, 12> boxesStatutory(const QString& region) const;

private:
    QList<HolidayRegion> regions_;
    QList<HolidayRule> rules_;
};

struct HolidayRuleSet::Parsed {
    HolidayRuleSet set;
    QList<RuleFileError> errors;
};

// Whether a region pattern ("DE", "DE-*", "*") covers a region: the code itself, its
// sub-regions (DE-BY covers DE-BY-AUGSBURG), or every region below a "-*".
bool regionMatches(const QString& pattern, const QString& region);

// The rule files compiled into the program (de, at, ch, us). Parsed once; a broken file
// there is a build fault and fails the test of the rule files.
const HolidayRuleSet& builtinHolidayRules();
QList<RuleFileError> builtinHolidayRuleErrors();

// The built-in rules plus an organisation's own file (when it exists): its broken lines are
// reported, the rest is used.
struct LoadedRules {
    std::shared_ptr<const HolidayRuleSet> rules;
    QList<RuleFileError> errors;
};
LoadedRules loadHolidayRules(const QString& ownFilePath);

inline constexpr const char* kOwnRulesFileName = "Feiertage.rules";

} // namespace mv

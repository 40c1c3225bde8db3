/*
 * Reads holiday rule files into declared regions and day rules, works out each rule's date in a
 * year, and answers which days, boxes and offers a region has. parse splits every line into
 * tokens, accepts "region" and "day" lines, and records at most one error per faulty line while
 * skipping it. dateIn runs a rule's steps in order: one base, then modifiers. The built-in set is
 * parsed once from four resource files, each seeing the regions of the earlier ones.
 * loadHolidayRules copies that set and appends one further file. daysOf, offeredDays and the box
 * queries match the rules' region patterns against a region code.
 */
#include "core/calendar/holidayrules.h"

#include "core/calendar/dates.h"
#include "core/calendar/holidays.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>

namespace mv {

namespace {

const QStringList& weekdayNames() {
    // The names follow Qt's dayOfWeek order, so index plus one gives 1 for Monday to 7 for Sunday.
    static const QStringList names = {
        QStringLiteral("mon"), QStringLiteral("tue"), QStringLiteral("wed"), QStringLiteral("thu"),
        QStringLiteral("fri"), QStringLiteral("sat"), QStringLiteral("sun"),
    };
    return names;
}

int weekdayOf(const QString& name) {
    // indexOf gives -1 for an unknown name, which becomes 0 and never equals a dayOfWeek result.
    return int(weekdayNames().indexOf(name)) + 1; // 0 when unknown
}

// The group has no anchors; each pattern that uses it adds its own.
const QString kWeekdays = QStringLiteral("(mon|tue|wed|thu|fri|sat|sun)");

// A word with "=" splits into key and value: "in=DE" gives key "in" and value "DE", while "day"
// gives an empty key and value "day".
struct Token {
    QString key; // empty for a bare word or a bare quoted text
    QString value;
    bool quoted = false;
};

// Splits a line into words; a double-quoted part keeps its blanks, \" and \\ escape.
// A # outside quotes starts a comment.
std::optional<QList<Token>> tokenize(const QString& line, QString& reason) {
    QList<Token> tokens;
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n) {
        while (i < n && line[i].isSpace())
            ++i;
        if (i >= n || line[i] == u'#')
            break;
        Token t;
        QString word;
        bool inQuotes = false;
        bool sawEquals = false;
        // Inside quotes blanks belong to the word; outside quotes the first blank ends it.
        while (i < n && (inQuotes || !line[i].isSpace())) {
            const QChar c = line[i];
            if (inQuotes) {
                if (c == u'\\' && i + 1 < n && (line[i + 1] == u'"' || line[i + 1] == u'\\')) {
                    word += line[i + 1];
                    i += 2;
                    continue;
                }
                if (c == u'"') {
                    inQuotes = false;
                    ++i;
                    // A closing quote must end the word, so "x"y is refused.
                    if (i < n && !line[i].isSpace()) {
                        reason = QStringLiteral("text after a closing quote");
                        return std::nullopt;
                    }
                    continue;
                }
                word += c;
                ++i;
                continue;
            }
            if (c == u'"') {
                if (t.quoted) {
                    reason = QStringLiteral("a second quoted text in one word");
                    return std::nullopt;
                }
                // A quote may only open a word or follow "=" directly: name="A B" is accepted,
                // while ab"c and k=v"x" are refused.
                if (!word.isEmpty() && !sawEquals) {
                    reason = QStringLiteral("a quote inside a word");
                    return std::nullopt;
                }
                if (sawEquals && !word.isEmpty()) {
                    reason = QStringLiteral("a quote inside a value");
                    return std::nullopt;
                }
                inQuotes = true;
                t.quoted = true;
                ++i;
                continue;
            }
            // Only the first "=" splits, so "a=b=c" gives key "a" and value "b=c".
            if (c == u'=' && !sawEquals) {
                sawEquals = true;
                t.key = word;
                word.clear();
                if (t.key.isEmpty()) {
                    reason = QStringLiteral("\"=\" without a name");
                    return std::nullopt;
                }
                ++i;
                continue;
            }
            word += c;
            ++i;
        }
        if (inQuotes) {
            reason = QStringLiteral("a quote that is not closed");
            return std::nullopt;
        }
        // An empty quoted text "" still gives a token, with quoted set and an empty value.
        t.value = word;
        tokens.append(t);
    }
    return tokens;
}

bool validCode(const QString& code) {
    // Two capital letters, then any number of dash parts made of capitals or digits: "DE-BY"
    // passes, "de" and "DE-" fail.
    static const QRegularExpression form(QStringLiteral("^[A-Z]{2}(-[A-Z0-9]+)*$"));
    return form.match(code).hasMatch();
}

bool validPattern(const QString& pattern) {
    // A pattern is "*", a code followed by "-*", or a plain code.
    if (pattern == u"*")
        return true;
    if (pattern.endsWith(QLatin1String("-*")))
        return validCode(pattern.chopped(2));
    return validCode(pattern);
}

std::optional<int> yearNumber(const QString& text) {
    // A leading zero passes the pattern, but the range check rejects every such year.
    static const QRegularExpression form(QStringLiteral("^[0-9]{4}$"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    const int year = text.toInt();
    if (!isYearInRange(year))
        return std::nullopt;
    return year;
}

// The bases are "easter", "MM-DD" with an optional year shift such as "@-1", and "wkd#n/MM", where
// n is 1 to 5 or "last".
std::optional<DateStep> parseBase(const QString& text) {
    DateStep s;
    if (text == u"easter") {
        s.kind = DateStep::Kind::Easter;
        return s;
    }
    static const QRegularExpression fixed(
        QStringLiteral("^([0-9]{2})-([0-9]{2})(?:@([+-][1-9]))?$"));
    if (const auto m = fixed.match(text); m.hasMatch()) {
        s.kind = DateStep::Kind::Fixed;
        s.month = m.captured(1).toInt();
        s.day = m.captured(2).toInt();
        s.years = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
        // The check uses the leap year 2000, so "02-29" is accepted; in other years dateIn finds
        // the date invalid and gives no day.
        if (!QDate(2000, s.month, s.day).isValid())
            return std::nullopt;
        return s;
    }
    static const QRegularExpression nth(kWeekdays + QStringLiteral("#([1-5]|last)/([0-9]{2})$"));
    // The pattern has no ^, so requiring the match to start at 0 refuses text in front of the
    // weekday.
    if (const auto m = nth.match(text); m.hasMatch() && m.capturedStart() == 0) {
        s.kind = DateStep::Kind::NthWeekday;
        s.weekday = weekdayOf(m.captured(1));
        s.n = m.captured(2) == u"last" ? -1 : m.captured(2).toInt();
        s.month = m.captured(3).toInt();
        if (s.month < 1 || s.month > 12)
            return std::nullopt;
        return s;
    }
    return std::nullopt;
}

std::optional<DateStep> parseStep(const QString& text) {
    DateStep s;
    // Offsets move the date by up to 999 days either way.
    static const QRegularExpression offset(QStringLiteral("^[+-][0-9]{1,3}$"));
    if (offset.match(text).hasMatch()) {
        s.kind = DateStep::Kind::Offset;
        s.days = text.toInt();
        return s;
    }
    static const QRegularExpression around(QStringLiteral("^") + kWeekdays +
                                           QStringLiteral("(<=|>=|<|>)$"));
    if (const auto m = around.match(text); m.hasMatch()) {
        const QString op = m.captured(2);
        // "<" and ">" look strictly before or after the date; "<=" and ">=" keep it when it
        // already falls on that weekday.
        s.kind = op.startsWith(u'<') ? DateStep::Kind::WeekdayBefore : DateStep::Kind::WeekdayAfter;
        s.weekday = weekdayOf(m.captured(1));
        s.orSame = op.size() == 2;
        return s;
    }
    // A shift moves the date only when it falls on the weekday: "sat:+2" moves a Saturday to
    // Monday and leaves other days alone.
    static const QRegularExpression shift(QStringLiteral("^") + kWeekdays +
                                          QStringLiteral(":([+-][0-9]{1,2})$"));
    if (const auto m = shift.match(text); m.hasMatch()) {
        s.kind = DateStep::Kind::ShiftOnWeekday;
        s.weekday = weekdayOf(m.captured(1));
        s.days = m.captured(2).toInt();
        return s;
    }
    // "if-mon" gives the rule no day in years where the date is not a Monday.
    static const QRegularExpression only(QStringLiteral("^if-") + kWeekdays + QStringLiteral("$"));
    if (const auto m = only.match(text); m.hasMatch()) {
        s.kind = DateStep::Kind::OnlyOnWeekday;
        s.weekday = weekdayOf(m.captured(1));
        return s;
    }
    return std::nullopt;
}

QDate nthWeekdayOf(int year, int month, int weekday, int n) {
    const QDate first(year, month, 1);
    if (!first.isValid())
        return QDate();
    if (n < 0) {
        QDate d(year, month, first.daysInMonth());
        while (d.dayOfWeek() != weekday)
            d = d.addDays(-1);
        return d;
    }
    // For May 2024, whose first day is a Wednesday (3), the second Monday is 1 + (1 - 3 + 7) % 7 +
    // 7 = day 13.
    const QDate d = first.addDays((weekday - first.dayOfWeek() + 7) % 7 + 7 * (n - 1));
    // A fifth weekday that runs into the next month gives an invalid date.
    return d.month() == month ? d : QDate();
}

std::optional<QList<int>> yearList(const QString& text) {
    QList<int> years;
    // An empty part, as in "2024,,2025" or after a trailing comma, makes the whole list fail.
    for (const QString& part : text.split(u',')) {
        const auto y = yearNumber(part);
        if (!y)
            return std::nullopt;
        years.append(*y);
    }
    return years;
}

bool anyMatches(const QStringList& patterns, const QString& region) {
    for (const QString& p : patterns) {
        if (regionMatches(p, region))
            return true;
    }
    return false;
}

} // namespace

QString RuleFileError::text() const {
    return QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(reason);
}

bool regionMatches(const QString& pattern, const QString& region) {
    // An empty region matches no pattern, not even "*".
    if (region.isEmpty())
        return false;
    if (pattern == u"*")
        return true;
    if (pattern.endsWith(QLatin1String("-*")))
        return region.startsWith(pattern.chopped(1));
    return region == pattern;
}

bool HolidayRule::inForce(int year) const {
    // A zero from or until means the bound is not set; parse only stores years from 1583. A years
    // list restricts further.
    if (from && year < from)
        return false;
    if (until && year > until)
        return false;
    return years.isEmpty() || years.contains(year);
}

std::optional<QDate> HolidayRule::dateIn(int year) const {
    if (!isYearInRange(year) || !inForce(year))
        return std::nullopt;
    QDate date;
    for (const DateStep& s : steps) {
        switch (s.kind) {
        case DateStep::Kind::Fixed:
            // The year shift lets a base lie in a neighbouring year: "12-31@-1" with step "+1"
            // gives 1 January of the year itself.
            date = QDate(year + s.years, s.month, s.day);
            break;
        case DateStep::Kind::Easter:
            date = EasterSunday(year);
            break;
        case DateStep::Kind::NthWeekday:
            date = nthWeekdayOf(year, s.month, s.weekday, s.n);
            break;
        case DateStep::Kind::Offset:
            date = date.addDays(s.days);
            break;
        case DateStep::Kind::WeekdayBefore:
            // Without orSame the search starts one day away, so the date itself is never chosen.
            date = s.orSame ? date : date.addDays(-1);
            while (date.isValid() && date.dayOfWeek() != s.weekday)
                date = date.addDays(-1);
            break;
        case DateStep::Kind::WeekdayAfter:
            date = s.orSame ? date : date.addDays(1);
            while (date.isValid() && date.dayOfWeek() != s.weekday)
                date = date.addDays(1);
            break;
        case DateStep::Kind::ShiftOnWeekday:
            if (date.dayOfWeek() == s.weekday)
                date = date.addDays(s.days);
            break;
        case DateStep::Kind::OnlyOnWeekday:
            if (date.dayOfWeek() != s.weekday)
                return std::nullopt;
            break;
        }
        // An invalid date after any step ends the computation with no day.
        if (!date.isValid())
            return std::nullopt;
    }
    // A date that the steps moved into another year does not count for this year.
    if (!date.isValid() || date.year() != year)
        return std::nullopt;
    return date;
}

HolidayRuleSet::Parsed HolidayRuleSet::parse(const QString& text, const QString& fileName,
                                             const QList<HolidayRegion>& known) {
    Parsed out;
    QStringList declared;
    // Known regions count as declared, so a file may refer to them but must not declare them
    // again.
    for (const HolidayRegion& r : known)
        declared << r.code;
    const QStringList lines = text.split(u'\n');
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const int lineNo = int(index) + 1;
        QString line = lines[index];
        // Files with CRLF line ends read the same as LF files.
        if (line.endsWith(u'\r'))
            line.chop(1);
        auto error = [&](const QString& reason) {
            out.errors.append(RuleFileError{fileName, lineNo, reason});
        };
        QString reason;
        const auto tokens = tokenize(line, reason);
        if (!tokens) {
            error(reason);
            continue;
        }
        if (tokens->isEmpty())
            continue;
        const Token& head = tokens->first();
        if (!head.key.isEmpty() || head.quoted) {
            error(QStringLiteral("a line starts with \"region\" or \"day\""));
            continue;
        }
        if (head.value == u"region") {
            // A region line is exactly three tokens: a bare code and a quoted, non-blank name.
            if (tokens->size() != 3 || !(*tokens)[1].key.isEmpty() || (*tokens)[1].quoted ||
                !(*tokens)[2].key.isEmpty() || !(*tokens)[2].quoted) {
                error(QStringLiteral("a region line is: region CODE \"Name\""));
                continue;
            }
            const QString code = (*tokens)[1].value;
            if (!validCode(code)) {
                error(QStringLiteral("bad region code: %1").arg(code));
                continue;
            }
            if (declared.contains(code)) {
                error(QStringLiteral("region declared twice: %1").arg(code));
                continue;
            }
            if ((*tokens)[2].value.trimmed().isEmpty()) {
                error(QStringLiteral("region without a name: %1").arg(code));
                continue;
            }
            declared << code;
            out.set.regions_.append(HolidayRegion{code, (*tokens)[2].value});
            continue;
        }
        if (head.value != u"day") {
            error(QStringLiteral("unknown line kind: %1").arg(head.value));
            continue;
        }
        HolidayRule rule;
        rule.file = fileName;
        rule.line = lineNo;
        static const QRegularExpression idForm(QStringLiteral("^[a-z0-9][a-z0-9-]*$"));
        if (tokens->size() < 2 || !(*tokens)[1].key.isEmpty() || (*tokens)[1].quoted ||
            !idForm.match((*tokens)[1].value).hasMatch()) {
            error(QStringLiteral("a day line starts with: day ID (small letters, digits, -)"));
            continue;
        }
        rule.id = (*tokens)[1].value;
        bool bad = false;
        bool hasDate = false, hasName = false;
        QStringList seen;
        // The loop stops at the first fault, so each rejected day line reports a single error.
        for (qsizetype t = 2; t < tokens->size() && !bad; ++t) {
            const Token& tok = (*tokens)[t];
            if (tok.key.isEmpty()) {
                if (!tok.quoted) {
                    error(QStringLiteral("unknown word: %1").arg(tok.value));
                    bad = true;
                } else if (hasName) {
                    error(QStringLiteral("a second designation"));
                    bad = true;
                } else if (tok.value.trimmed().isEmpty()) {
                    error(QStringLiteral("an empty designation"));
                    bad = true;
                } else {
                    rule.designation = tok.value;
                    hasName = true;
                }
                continue;
            }
            // Each key may appear only once per line.
            if (seen.contains(tok.key)) {
                error(QStringLiteral("%1= given twice").arg(tok.key));
                bad = true;
                continue;
            }
            seen << tok.key;
            if (tok.key == u"date") {
                // The value is a base followed by comma-separated steps, applied in order:
                // "easter,+39" is Easter Sunday plus 39 days.
                const QStringList parts = tok.value.split(u',');
                const auto base = parseBase(parts.first());
                if (!base) {
                    error(QStringLiteral("bad date start: %1").arg(parts.first()));
                    bad = true;
                    continue;
                }
                rule.steps.append(*base);
                for (qsizetype p = 1; p < parts.size(); ++p) {
                    const auto step = parseStep(parts[p]);
                    if (!step) {
                        error(QStringLiteral("bad date step: %1").arg(parts[p]));
                        bad = true;
                        break;
                    }
                    rule.steps.append(*step);
                }
                hasDate = true;
            } else if (tok.key == u"in" || tok.key == u"offer") {
                QStringList& list = tok.key == u"in" ? rule.in : rule.offer;
                for (const QString& p : tok.value.split(u',')) {
                    if (!validPattern(p)) {
                        error(QStringLiteral("bad region: %1").arg(p));
                        bad = true;
                        break;
                    }
                    const QString code = p.endsWith(QLatin1String("-*")) ? p.chopped(2) : p;
                    // "DE-*" needs "DE" to be declared, while "*" needs no declaration.
                    if (p != u"*" && !p.endsWith(QLatin1String("-*")) && !declared.contains(code)) {
                        error(QStringLiteral("region not declared: %1").arg(p));
                        bad = true;
                        break;
                    }
                    list << p;
                }
            } else if (tok.key == u"from" || tok.key == u"until") {
                const auto y = yearNumber(tok.value);
                if (!y) {
                    error(QStringLiteral("%1= needs a year from 1583 to 8202").arg(tok.key));
                    bad = true;
                    continue;
                }
                (tok.key == u"from" ? rule.from : rule.until) = *y;
            } else if (tok.key == u"years") {
                const auto ys = yearList(tok.value);
                if (!ys) {
                    error(QStringLiteral("years= needs years from 1583 to 8202, comma-separated"));
                    bad = true;
                    continue;
                }
                rule.years = *ys;
            } else if (tok.key == u"box") {
                // Only 0 to 11 without a leading zero are accepted, one for each of the twelve
                // check boxes.
                static const QRegularExpression boxForm(QStringLiteral("^([0-9]|1[01])$"));
                if (!boxForm.match(tok.value).hasMatch()) {
                    error(QStringLiteral("box= needs a number from 0 to 11"));
                    bad = true;
                    continue;
                }
                rule.box = tok.value.toInt();
            } else {
                error(QStringLiteral("unknown name: %1=").arg(tok.key));
                bad = true;
            }
        }
        if (bad)
            continue;
        if (!hasDate) {
            error(QStringLiteral("a day without date="));
            continue;
        }
        if (!hasName) {
            error(QStringLiteral("a day without a designation in quotes"));
            continue;
        }
        // A day must reach at least one region, either as statutory or as offered.
        if (rule.in.isEmpty() && rule.offer.isEmpty()) {
            error(QStringLiteral("a day without in= or offer="));
            continue;
        }
        if (rule.from && rule.until && rule.from > rule.until) {
            error(QStringLiteral("from= is after until="));
            continue;
        }
        // Rules keep their file order, which daysOf and chosenDays keep as well.
        out.set.rules_.append(rule);
    }
    return out;
}

bool HolidayRuleSet::hasRegion(const QString& code) const {
    for (const HolidayRegion& r : regions_) {
        if (r.code == code)
            return true;
    }
    return false;
}

QString HolidayRuleSet::regionName(const QString& code) const {
    for (const HolidayRegion& r : regions_) {
        if (r.code == code)
            return r.name;
    }
    return QString();
}

void HolidayRuleSet::append(const HolidayRuleSet& other) {
    // Nothing here removes duplicates; parse refuses only repeated region declarations, and rule
    // ids may repeat.
    regions_ += other.regions_;
    rules_ += other.rules_;
}

QList<RegionDay> HolidayRuleSet::daysOf(const QString& region, int year,
                                        const QString& boxRegion) const {
    QList<RegionDay> days;
    for (const HolidayRule& rule : rules_) {
        bool offered = false;
        bool statutory = false;
        // With a region, the in and offer patterns are matched. Without one, a box rule counts
        // only if boxRegion is listed literally, so "DE-*" or "*" do not count. Any other rule
        // counts only when "*" is listed literally.
        if (!region.isEmpty()) {
            statutory = anyMatches(rule.in, region);
            offered = statutory || anyMatches(rule.offer, region);
        } else if (rule.box >= 0) {
            statutory = rule.in.contains(boxRegion);
            offered = statutory || rule.offer.contains(boxRegion);
        } else {
            statutory = rule.in.contains(QStringLiteral("*"));
            offered = statutory || rule.offer.contains(QStringLiteral("*"));
        }
        if (!offered)
            continue;
        // An offered rule with no date in the year gives no row.
        if (const auto date = rule.dateIn(year))
            days.append(RegionDay{*date, rule.id, rule.designation, rule.box, statutory});
    }
    return days;
}

QList<OfferedDay> HolidayRuleSet::offeredDays(const QString& region) const {
    QList<OfferedDay> days;
    for (const HolidayRule& rule : rules_) {
        if (rule.box >= 0)
            continue;
        const QString key = region.isEmpty() ? QStringLiteral("*") : region;
        const bool statutory = region.isEmpty() ? rule.in.contains(key) : anyMatches(rule.in, key);
        const bool offered = statutory || (region.isEmpty() ? rule.offer.contains(key)
                                                            : anyMatches(rule.offer, key));
        if (!offered)
            continue;
        // When several rules share an id, the first designation is kept and statutory holds if any
        // of them is statutory.
        auto it = std::find_if(days.begin(), days.end(),
                               [&](const OfferedDay& d) { return d.id == rule.id; });
        if (it == days.end())
            days.append(OfferedDay{rule.id, rule.designation, statutory});
        else
            it->statutory = it->statutory || statutory;
    }
    return days;
}

std::array<bool, 12> HolidayRuleSet::boxesOffered(const QString& region) const {
    std::array<bool, 12> boxes{};
    for (const HolidayRule& rule : rules_) {
        // An empty region matches no pattern, so every box stays false.
        if (rule.box >= 0 && (anyMatches(rule.in, region) || anyMatches(rule.offer, region)))
            boxes[size_t(rule.box)] = true;
    }
    return boxes;
}

std::array<bool, 12> HolidayRuleSet::boxesStatutory(const QString& region) const {
    std::array<bool, 12> boxes{};
    for (const HolidayRule& rule : rules_) {
        if (rule.box >= 0 && anyMatches(rule.in, region))
            boxes[size_t(rule.box)] = true;
    }
    return boxes;
}

namespace {

struct Builtin {
    HolidayRuleSet set;
    QList<RuleFileError> errors;
};

const Builtin& builtin() {
    // A function-local static is initialised once, on the first call; the language makes that
    // initialisation thread-safe.
    static const Builtin loaded = [] {
        Builtin b;
        // The order matters: each file is parsed against the regions of the files before it, so
        // later files may use those regions.
        for (const char* name : {"de", "at", "ch", "us"}) {
            const QString path = QStringLiteral(":/holidays/%1.rules").arg(QLatin1String(name));
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly)) {
                b.errors.append(RuleFileError{path, 0, QStringLiteral("cannot be read")});
                continue;
            }
            auto parsed =
                HolidayRuleSet::parse(QString::fromUtf8(f.readAll()), path, b.set.regions());
            b.errors += parsed.errors;
            b.set.append(parsed.set);
        }
        return b;
    }();
    return loaded;
}

} // namespace

const HolidayRuleSet& builtinHolidayRules() {
    return builtin().set;
}

QList<RuleFileError> builtinHolidayRuleErrors() {
    // Returns a copy of the errors collected at the first load.
    return builtin().errors;
}

LoadedRules loadHolidayRules(const QString& ownFilePath) {
    LoadedRules loaded;
    QFile f(ownFilePath);
    // With no path, or no file at that path, the result is the built-in set with no errors.
    if (ownFilePath.isEmpty() || !f.exists()) {
        loaded.rules =
            std::shared_ptr<const HolidayRuleSet>(std::shared_ptr<void>(), &builtinHolidayRules());
        return loaded;
    }
    // A copy of the built-in set, so the own rules come after the built-in ones and the own file
    // sees the built-in regions.
    auto own = std::make_shared<HolidayRuleSet>(builtinHolidayRules());
    if (!f.open(QIODevice::ReadOnly)) {
        // An unreadable file leaves the unchanged copy and one error.
        loaded.errors.append(RuleFileError{ownFilePath, 0, f.errorString()});
    } else {
        auto parsed = HolidayRuleSet::parse(QString::fromUtf8(f.readAll()), ownFilePath,
                                            builtinHolidayRules().regions());
        // Errors are reported, but the lines that parsed are still added.
        loaded.errors = parsed.errors;
        own->append(parsed.set);
    }
    loaded.rules = own;
    return loaded;
}

} // namespace mv

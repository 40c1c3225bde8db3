/*
 * Builds GroupWise Find filters for one day or one year and parses such filters back into
 * FilterTerm lists. A filter is one or more parenthesised terms joined by blanks and AND. Each
 * term is either START_DATE with >= or < and a y/m/d AT hh:mm:ss stamp, or SUBJECT or FROM with
 * Matches and a quoted text whose inner quotes are doubled. Parser reads the string once through a
 * single position. Each failed check throws kErrBadFilter naming what was expected and the 1-based
 * position.
 */
#include "core/groupwise/filter.h"

#include "core/groupwise/groupwise.h"
#include "core/groupwise/localerrors.h"

namespace mv::gw {

namespace {

// Doubles every double quote and wraps the result in quotes, the form text() reads back: Say "Hi"
// becomes "Say ""Hi""".
QString quoted(const QString& text) {
    QString doubled = text;
    doubled.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

class Parser {
public:
    explicit Parser(const QString& text) : s_(text) {}

    // Terms need at least one blank between them, but any number is allowed. Trailing blanks are
    // handled by rewinding to before them and letting the final blanks() consume them again. Two
    // terms with no blank between them fail the end-of-filter check.
    QList<FilterTerm> parse() {
        QList<FilterTerm> terms;
        blanks();
        terms.append(term());
        while (true) {
            const qsizetype before = pos_;
            if (blanks() == 0)
                break;
            if (atEnd()) {
                pos_ = before;
                break;
            }
            word(QStringLiteral("AND"));
            need(blanks() > 0, "a blank after AND");
            terms.append(term());
        }
        blanks();
        need(atEnd(), "the end of the filter");
        return terms;
    }

private:
    FilterTerm term() {
        literal(QLatin1Char('('));
        blanks();
        FilterTerm t;
        // START_DATE is tried first; any other word must be SUBJECT or FROM, so an unknown field
        // fails with "FROM" expected.
        if (peekWord(QStringLiteral("START_DATE"))) {
            word(QStringLiteral("START_DATE"));
            t.field = FilterTerm::Field::StartDate;
            need(blanks() > 0, "a blank");
            // Only >= and < exist: "<=" is read as < and then fails for lack of a blank before
            // "=", and ">" alone fails here.
            if (s_.mid(pos_, 2) == QLatin1String(">=")) {
                pos_ += 2;
                t.op = FilterTerm::Op::AtLeast;
            } else if (s_.mid(pos_, 1) == QLatin1String("<")) {
                pos_ += 1;
                t.op = FilterTerm::Op::Before;
            } else {
                fail(QStringLiteral("\">=\" or \"<\""));
            }
            need(blanks() > 0, "a blank");
            t.when = dateTime();
        } else {
            if (peekWord(QStringLiteral("SUBJECT"))) {
                word(QStringLiteral("SUBJECT"));
                t.field = FilterTerm::Field::Subject;
            } else {
                word(QStringLiteral("FROM"));
                t.field = FilterTerm::Field::From;
            }
            need(blanks() > 0, "a blank");
            word(QStringLiteral("Matches"));
            need(blanks() > 0, "a blank");
            t.op = FilterTerm::Op::Matches;
            t.text = text();
        }
        blanks();
        literal(QLatin1Char(')'));
        return t;
    }

    QDateTime dateTime() {
        // The year takes 1 to 6 digits, month and day 1 or 2, and each time part exactly 2, so
        // 2011/3/14 AT 10:00:00 parses but AT 9:30:00 does not.
        const int y = number(1, 6);
        literal(QLatin1Char('/'));
        const int m = number(1, 2);
        literal(QLatin1Char('/'));
        const int d = number(1, 2);
        need(blanks() > 0, "a blank");
        word(QStringLiteral("AT"));
        need(blanks() > 0, "a blank");
        const int hh = number(2, 2);
        literal(QLatin1Char(':'));
        const int mm = number(2, 2);
        literal(QLatin1Char(':'));
        const int ss = number(2, 2);
        const QDate date(y, m, d);
        // Range checks run only after the whole stamp is read, so an impossible date such as
        // 2011/2/30 is reported at the position after the seconds.
        need(y >= 1 && date.isValid(), "a valid date");
        need(hh < 24 && mm < 60 && ss < 60, "a valid time");
        return QDateTime(date, QTime(hh, mm, ss));
    }

    // A doubled quote adds one quote to the text; the first single quote ends it. Reaching the end
    // of the filter first fails.
    QString text() {
        literal(QLatin1Char('"'));
        QString out;
        while (true) {
            need(!atEnd(), "a closing double quote");
            const QChar c = s_.at(pos_++);
            if (c != QLatin1Char('"')) {
                out.append(c);
            } else if (!atEnd() && s_.at(pos_) == QLatin1Char('"')) {
                out.append(c);
                ++pos_;
            } else {
                return out;
            }
        }
    }

    // Reads at most maxDigits digits. A further digit right after them fails instead of being left
    // for the next token, so month 123 is refused rather than read as 12.
    int number(int minDigits, int maxDigits) {
        int value = 0;
        int digits = 0;
        while (!atEnd() && digits < maxDigits && s_.at(pos_).unicode() >= '0' &&
               s_.at(pos_).unicode() <= '9') {
            value = value * 10 + (s_.at(pos_).unicode() - '0');
            ++pos_;
            ++digits;
        }
        need(digits >= minDigits, "a number");
        need(atEnd() || s_.at(pos_).unicode() < '0' || s_.at(pos_).unicode() > '9',
             "a shorter number");
        return value;
    }

    int blanks() {
        int n = 0;
        while (!atEnd() && s_.at(pos_) == QLatin1Char(' ')) {
            ++pos_;
            ++n;
        }
        return n;
    }

    // A keyword matches only as a whole word with exact case: FROMX does not match FROM, because
    // the next character is a letter, digit or underscore.
    bool peekWord(const QString& w) const {
        if (s_.mid(pos_, w.size()) != w)
            return false;
        const qsizetype after = pos_ + w.size();
        return after >= s_.size() || !isWordChar(s_.at(after));
    }
    void word(const QString& w) {
        if (!peekWord(w))
            fail(QLatin1Char('"') + w + QLatin1Char('"'));
        pos_ += w.size();
    }
    static bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

    void literal(QChar c) {
        if (atEnd() || s_.at(pos_) != c)
            fail(QString(QLatin1Char('"')) + c + QLatin1Char('"'));
        ++pos_;
    }
    void need(bool ok, const char* what) const {
        if (!ok)
            fail(QString::fromLatin1(what));
    }
    [[noreturn]] void fail(const QString& what) const {
        throw Error(
            kErrBadFilter,
            QStringLiteral("Invalid filter: expected %1 at position %2").arg(what).arg(pos_ + 1));
    }
    bool atEnd() const { return pos_ >= s_.size(); }

    // s_ refers to the caller's string, so a Parser must not outlive it; parseFilter creates and
    // uses it within one expression.
    const QString& s_;
    qsizetype pos_ = 0;
};

} // namespace

// Numbers are not padded: 2011-03-04 gives 2011/3/4, which number() accepts. The sender must match
// Marvolingen.
QString dayFilter(const QDate& date, const QString& subject) {
    const QString day =
        QStringLiteral("%1/%2/%3").arg(date.year()).arg(date.month()).arg(date.day());
    return QStringLiteral("(START_DATE >= %1 AT 00:00:00) AND (START_DATE < %1 AT 23:59:59) AND "
                          "(SUBJECT Matches %2) AND (FROM Matches \"Marvolingen\")")
        .arg(day, quoted(subject));
}

// For 2011 the range runs from 2010/12/31 23:59:59 inclusive to before 2012/01/01 00:00:00. The
// doubled blanks after >= and < pass, because the parser takes any number of blanks.
QString yearFilter(int year) {
    return QStringLiteral("(START_DATE >=  %1/12/31 AT 23:59:59) AND (START_DATE <  %2/01/01 AT "
                          "00:00:00) AND (FROM Matches \"Marvolingen\")")
        .arg(year - 1)
        .arg(year + 1);
}

QList<FilterTerm> parseFilter(const QString& filter) {
    return Parser(filter).parse();
}

} // namespace mv::gw

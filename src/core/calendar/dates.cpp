/*
 * Reads dates in the two accepted forms, writes them as dd.MM.yyyy, checks year texts, reads
 * numbers the way the runtime's Val does and rounds them into the 16-bit integer range. Each
 * function stands alone except valOf, which strips blanks and then hands over to leadingNumber.
 */
#include "core/calendar/dates.h"

#include <QRegularExpression>

#include <cmath>
#include <string>

namespace mv {

QDate parseDate(const QString& text) {
    // ASCII digits only: \d would also accept digits of other scripts.
    static const QRegularExpression dmy(
        QStringLiteral("^([0-9]{1,2})\\.([0-9]{1,2})\\.([0-9]{4})$"));
    static const QRegularExpression ymd(QStringLiteral("^([0-9]{4})-([0-9]{1,2})-([0-9]{1,2})$"));
    const QString t = text.trimmed();
    // The two patterns can never both match, so the order does not matter. "1.5.2024" becomes
    // QDate(2024, 5, 1), while "31.02.2024" matches but QDate gives an invalid date.
    if (const auto m = dmy.match(t); m.hasMatch())
        return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (const auto m = ymd.match(t); m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    return QDate();
}

std::optional<int> parseYear(const QString& text) {
    static const QRegularExpression form(QStringLiteral("^[1-9][0-9]{3}$"));
    const QString t = text.trimmed();
    // The pattern rejects signs and leading zeros, so "+2024" and "0999" fail; the range check
    // then rejects 1000 to 1582 and 8203 to 9999.
    if (!form.match(t).hasMatch())
        return std::nullopt;
    const int year = t.toInt();
    if (!isYearInRange(year))
        return std::nullopt;
    return year;
}

QString formatDate(const QDate& date) {
    if (!date.isValid())
        return QString();
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

double valOf(QString text) {
    // Blanks are removed everywhere, not only at the start, so "1 234" reads as 1234.
    text.remove(QLatin1Char(' '));
    text.remove(QLatin1Char('\t'));
    text.remove(QLatin1Char('\n'));
    text.remove(QLatin1Char('\r'));
    return leadingNumber(text);
}

double leadingNumber(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    // at gives 0 past the end, so the digit and point tests below stop there without bounds checks
    // of their own.
    auto at = [&](qsizetype k) { return k < n ? text.at(k).unicode() : char16_t(0); };
    while (i < n && (at(i) == u' ' || at(i) == u'\t' || at(i) == u'\n' || at(i) == u'\r'))
        ++i;
    std::string number;
    if (at(i) == u'+' || at(i) == u'-')
        number += char(at(i++));
    bool digits = false;
    while (at(i) >= u'0' && at(i) <= u'9') {
        number += char(at(i++));
        digits = true;
    }
    // A point is accepted even with no digits before it: "-.5" gives -0.5, but "." alone gives 0
    // because no digit was seen.
    if (at(i) == u'.') {
        number += '.';
        ++i;
        while (at(i) >= u'0' && at(i) <= u'9') {
            number += char(at(i++));
            digits = true;
        }
    }
    if (!digits)
        return 0.0;
    // QString::toDouble reads the C locale, so the machine's number format cannot interfere.
    return QString::fromLatin1(number.c_str()).toDouble();
}

int roundToInt16(double value) {
    if (std::isnan(value))
        return 0;
    if (value <= -32768.0)
        return -32768;
    if (value >= 32767.0)
        return 32767;
    const double lower = std::floor(value);
    const double fraction = value - lower;
    double result = lower;
    // Half to even: 2.5 has fraction .5 and an even floor, so it stays 2; 3.5 goes to 4; for -2.5
    // the floor is -3, which is odd, so the result is -2.
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(lower, 2.0) != 0.0))
        result = lower + 1.0;
    return static_cast<int>(result);
}

} // namespace mv

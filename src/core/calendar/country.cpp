/*
 * Converts a country to the text it is stored as and back. Each of the three known countries has
 * one fixed text, compared exactly, with case and accents as written. Any other text goes into
 * other_ of a default-made Country, and storedText returns other_ for the Other kind.
 */
#include "core/calendar/country.h"

namespace mv {

namespace {

// Constant-initialised: countries are made during static initialisation elsewhere.
constexpr QStringView kGermany = u"Deutschland";
constexpr QStringView kUsa = u"USA";
constexpr QStringView kAustria = u"Östereich";

} // namespace

Country Country::fromStored(const QString& text) {
    if (text == kGermany)
        return germany();
    if (text == kUsa)
        return usa();
    if (text == kAustria)
        return austria();
    Country other;
    other.other_ = text;
    return other;
}

QString Country::storedText() const {
    switch (kind_) {
    case Kind::Germany:
        return kGermany.toString();
    case Kind::Usa:
        return kUsa.toString();
    case Kind::Austria:
        return kAustria.toString();
    case Kind::Other:
        break;
    }
    return other_;
}

} // namespace mv

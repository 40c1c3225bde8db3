/*
 * Holds the localized texts for DavMsg as a table of German and English pairs, indexed by the
 * enum's numeric value. davText picks the English text for Language::English, otherwise the German
 * text, and returns it as a QString decoded from the UTF-8 literal. Callers fill the %1, %2 and %3
 * placeholders with QString::arg in number order.
 */
#include "core/caldav/davmessages.h"

#include <iterator>

namespace mv::caldav {

namespace {

// One entry per DavMsg; both texts of an entry use the same placeholders.
struct Texts {
    const char* german;
    const char* english;
};

// Order follows enum DavMsg.
constexpr Texts kTexts[] = {
    {"Antwort des Servers größer als %1 MB, abgebrochen",
     "The server's answer exceeds %1 MB; cut off"},
    {"Kalenderliste des Servers größer als die Grenze von %1 MB, abgebrochen",
     "The server's calendar listing exceeds the limit of %1 MB; cut off"},
    {"Zeitüberschreitung: keine vollständige Antwort in %1 Sekunden",
     "Timeout: no complete answer within %1 seconds"},
    {"Antwort des Servers nicht zu entpacken (Content-Encoding %1): %2",
     "The server's answer cannot be decompressed (Content-Encoding %1): %2"},
    {"Antwort des Servers entpackt sich ins Übermaß (Content-Encoding %1, Kompressionsbombe), "
     "abgebrochen",
     "The server's answer decompresses beyond measure (Content-Encoding %1, compression bomb); "
     "cut off"},
    {"vom Server abgelehnt: Bedingung %1 verletzt", "refused by the server: precondition %1"},
    {"Mehrfachantwort mit Status %1", "multi-status answer with status %1"},
    {"Der Server verlangt ein Anmeldeverfahren, das Marvolingen nicht beherrscht: %1",
     "The server asks for a login scheme Marvolingen cannot speak: %1"},
    {"Server ausgelastet (HTTP %2), warte %1 s wie verlangt: %3",
     "Server busy (HTTP %2), waiting %1 s as asked: %3"},
    {"Serverfehler (HTTP %2), neuer Versuch in %1 s: %3",
     "Server error (HTTP %2), trying again in %1 s: %3"},
    {"Server verlangt %1 s Wartezeit (HTTP %2), mehr als erlaubt; nicht wiederholt: %3",
     "Server asks to wait %1 s (HTTP %2), longer than allowed; not repeated: %3"},
    {"Adresse außerhalb des Kalenders übergangen: %1",
     "Address outside the calendar passed over: %1"},
    {"Fremdes Objekt übergangen: %1", "Foreign object passed over: %1"},
    {"Ein fremder Termin trägt dieselbe UID; er bleibt unverändert",
     "A foreign entry carries the same UID; it stays unchanged"},
    {"Server nennt kein ETag; nicht ersetzt", "The server gives no ETag; not replaced"},
    {"nur lesbar", "read only"},
    {"Antwort des Servers nicht lesbar (XML: %1)", "The server's answer cannot be read (XML: %1)"},
    {"Antwort des Servers nach Status %1 abgebrochen: %2",
     "The server's answer broke off after status %1: %2"},
    {"%1 von %2 Bytes erhalten", "%1 of %2 bytes received"},
};
// Adding an enum value without a text fails to compile, but a wrong order within the table is not
// caught.
static_assert(std::size(kTexts) == static_cast<size_t>(DavMsg::Count_));

} // namespace

QString davText(Language language, DavMsg message) {
    // No bounds check: message must be below DavMsg::Count_.
    const Texts& t = kTexts[static_cast<int>(message)];
    // Every language other than English gets the German text.
    return QString::fromUtf8(language == Language::English ? t.english : t.german);
}

} // namespace mv::caldav

/*
 * Reads and writes the CalDAV section of the profile file. The section arrives as NUL-separated
 * key=value lines: LoadCalDavSettings parses it once into a case-folded map, and
 * SaveCalDavSettings rebuilds the whole section and replaces it in one call. Calendars are stored
 * under numbered keys, each holding path, owner and display name joined by BEL. That is why
 * storable turns BEL, NUL and line breaks in saved fields into blanks. The password is stored
 * encrypted with the built-in pass phrase.
 */
#include "core/caldav/caldavsettings.h"

#include "core/settings/cipher.h"
#include "core/settings/codepage.h"
#include "core/settings/profilefile.h"
#include "core/settings/settings.h"
#include "core/ui/messages.h"

#include <QHash>
#include <QUrl>
#include <algorithm>

namespace mv::caldav {

namespace {

const QString kSection = QStringLiteral("CalDAV");
constexpr QChar kBel(7);
constexpr QChar kNul(0);
constexpr int kLong = 4096;

QString storable(const QString& field) {
    QString text = field;
    for (QChar& ch : text) {
        if (ch == kBel || ch == kNul || ch == u'\r' || ch == u'\n')
            ch = u' ';
    }
    return text;
}

QString calendarKey(qsizetype index) {
    // Keys count from 1, so index 0 is "Kalender1".
    return QStringLiteral("Kalender") + QString::number(index + 1);
}

// As the profile file trims names and values: blanks and ASCII line controls only.
QString trimBlanks(const QString& s) {
    auto blank = [](QChar c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); };
    qsizetype b = 0, e = s.size();
    while (b < e && blank(s[b]))
        ++b;
    while (e > b && blank(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

int portOf(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.port(scheme == u"https" ? 443 : scheme == u"http" ? 80 : -1);
}

} // namespace

Result<void> checkNoCredentialsInUrl(const QString& url, Language language) {
    const QUrl parsed(url.trimmed());
    if (parsed.userInfo().isEmpty() && !url.section(u'/', 2, 2).contains(u'@'))
        return {};
    return fail(language == Language::German
                    ? QStringLiteral("Die URL darf keinen Benutzer und kein Passwort enthalten; "
                                     "sie wurde nicht gespeichert.")
                    : QStringLiteral("The URL must not hold a user name or password; it was "
                                     "not stored."));
}

bool sameServer(const QString& urlA, const QString& urlB) {
    const QUrl a(urlA.trimmed());
    const QUrl b(urlB.trimmed());
    return a.isValid() && b.isValid() && a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && portOf(a) == portOf(b);
}

CalDavSettings LoadCalDavSettings(const ProfileFile& file) {
    // One read of the section: a read per key would read the whole file for every calendar.
    QHash<QString, QString> values;
    for (const QString& line : file.readSection(kSection).split(kNul, Qt::SkipEmptyParts)) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString name = trimBlanks(line.left(eq)).toCaseFolded();
        if (!values.contains(name)) // the first of duplicate keys counts
            values.insert(name, trimBlanks(line.mid(eq + 1)).left(kLong - 1));
    }
    auto read = [&values](const QString& key) { return values.value(key.toCaseFolded()); };
    CalDavSettings s;
    s.url = read(QStringLiteral("URL"));
    s.user = read(QStringLiteral("Benutzer"));
    const QString cipher = read(QStringLiteral("Passwort"));
    // An empty value leaves the password empty without decrypting.
    if (!cipher.isEmpty())
        s.password = DecryptText(cipher, QString::fromLatin1(kPassPhrase));
    s.caFile = read(QStringLiteral("CA-Datei"));
    // Any value other than CalDAV, a missing key included, gives the other server kind.
    s.kind = read(QStringLiteral("Serverart")).compare(u"CalDAV", Qt::CaseInsensitive) == 0
                 ? ServerKind::CalDAV
                 : ServerKind::GroupWise;
    bool numeric = false;
    const int inFlight = read(QStringLiteral("Anfragen")).trimmed().toInt(&numeric);
    // Text that is not a number keeps the default bound. A number is clamped to 1..kMaxInFlight.
    if (numeric)
        s.maxInFlight = std::clamp(inFlight, 1, kMaxInFlight);
    // Reading stops at the first missing or empty key. For example, without Kalender2 the
    // calendars from Kalender3 on are not loaded. Missing fields become empty strings.
    for (int i = 0;; ++i) {
        const QString line = read(calendarKey(i));
        if (line.isEmpty())
            break;
        const QStringList f = line.split(kBel);
        s.calendars.append({f.value(0), f.value(1), f.value(2)});
    }
    return s;
}

Result<void> SaveCalDavSettings(ProfileFile& file, const CalDavSettings& s, Language language) {
    if (auto clean = checkNoCredentialsInUrl(s.url, language); !clean)
        return clean;
    const QString pass = QString::fromLatin1(kPassPhrase);
    const QString cipher = s.password.isEmpty() ? QString() : EncryptText(s.password, pass);
    // The password must survive the Cp1252 round trip and encryption followed by decryption.
    // Otherwise nothing is written and the error is returned.
    if (fromCp1252(toCp1252(s.password)) != s.password || DecryptText(cipher, pass) != s.password)
        return fail(MessageTable::in(language, Msg::CalDavPasswordUnstorable));
    QStringList lines;
    auto add = [&lines](const QString& key, const QString& value) {
        lines.append(key + u'=' + value);
    };
    add(QStringLiteral("Serverart"),
        s.kind == ServerKind::CalDAV ? QStringLiteral("CalDAV") : QStringLiteral("GroupWise"));
    add(QStringLiteral("URL"), storable(s.url.trimmed()));
    add(QStringLiteral("Benutzer"), storable(s.user.trimmed()));
    add(QStringLiteral("Passwort"), cipher);
    add(QStringLiteral("CA-Datei"), storable(s.caFile.trimmed()));
    // The default bound is not written, and loading falls back to it.
    if (s.maxInFlight != kDefaultInFlight)
        add(QStringLiteral("Anfragen"), QString::number(s.maxInFlight));
    for (qsizetype i = 0; i < s.calendars.size(); ++i) {
        const CalendarRef& c = s.calendars[i];
        add(calendarKey(i),
            storable(c.path) + kBel + storable(c.owner) + kBel + storable(c.displayName));
    }
    QString block;
    // Each line ends in NUL, and one more NUL closes the block.
    for (const QString& line : lines)
        block += line + kNul;
    block += kNul;
    const int code = file.replaceSection(kSection, block);
    // Any code other than 1 is reported together with the file's last error.
    if (code != 1)
        return fail(
            saveFailureText(MessageTable::in(language, Msg::SaveFailed),
                            SaveFailure{code, kSection, std::nullopt, -1, file.lastError()}));
    return {};
}

} // namespace mv::caldav

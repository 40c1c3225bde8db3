/*
 * Creates and deletes the program's trusted-application key on two sides: the domain, through
 * gw::CreateTrustedAppObject and DeleteTrustedAppObject, and the settings file, as encrypted text.
 * Creation fills a key area from the library, trims it, encrypts it with kPassPhrase and writes
 * it. Deletion reads and decrypts the stored key, passes it to the library, and removes it from
 * the file only after the library accepted it. A nonzero library code becomes a KeyActionFailure
 * whose notice quotes a reason from one of two tables, in German or English. A failed file write
 * becomes a failure carrying the save's code.
 */
#include "core/groupwise/keyactions.h"

#include "core/files/safefile.h"
#include "core/groupwise/groupwise.h"
#include "core/groupwise/runs.h"
#include "core/settings/cipher.h"
#include "core/settings/codepage.h"
#include "core/settings/gwsettings.h"
#include "core/settings/profilefile.h"

namespace mv {

namespace {

struct Reason {
    const char* german;
    const char* english;
};

// Index = code; codes 1 to 5 are shared by both functions.
constexpr Reason kCreateReasons[] = {
    {"", ""},
    {"Initialisierungsfehler", "Intializing error"},
    {"Verbindungsfehler", "Connectionerror"},
    {"Daten konnten nicht angelegt werden", "Can`t create datas"},
    {"Datenfeld Fehler", "Datafield error"},
    {"Schlüssel konnte nicht gelesen werden", "Can`t read key"},
    {"Anwendung bereits vorhanden", "Application still there"},
    {"Schlüssel konnte nicht überschrieben werden", "Can`t overwrite key"},
    {"Schlüssel-ID konnte nicht gelesen werden", "Can`t read key-id"},
    {"", ""},
    {"", ""},
    {"Programm konnte sich nicht bei GroupWise anmelden", "Can`t login in GroupWise"},
};

// Deletion has its own texts for codes 8, 10 and 11 and empty rows for 6, 7 and 9.
constexpr Reason kDeleteReasons[] = {
    {"", ""},
    {"Initialisierungsfehler", "Intializing error"},
    {"Verbindungsfehler", "Connectionerror"},
    {"Daten konnten nicht angelegt werden", "Can`t create datas"},
    {"Datenfeld Fehler", "Datafield error"},
    {"Schlüssel konnte nicht gelesen werden", "Can`t read key"},
    {"", ""},
    {"", ""},
    {"Eingegebener Schlüssel ist nicht korrekt", "Entered key is not correct"},
    {"", ""},
    {"Schlüssel konnte nicht gelöscht werden", "Can`t delete key"},
    {"Schlüssel konnte nicht gelöscht werden, Anmeldung nicht möglich", "Can`t delete key"},
};

// Codes below 1 or above 11 give an empty string without reading the table, and rows holding ""
// also give one. The texts are read as UTF-8 so that the German umlauts come through.
QString reason(const Reason (&table)[12], int code, bool german) {
    if (code < 1 || code > 11)
        return QString();
    return QString::fromUtf8(german ? table[code].german : table[code].english);
}

QString appTitle() {
    return QString::fromLatin1(kAppTitle);
}

} // namespace

// The German sentence comes from the message table; the English one is fixed. Both end in the
// quoted reason: English creation with code 6 gives Can`t create key, "Application still there".
Notice keyFailureNotice(bool creation, int code, const MessageTable& messages, Language language) {
    const QChar quote(u'"');
    if (language == Language::German) {
        const QString sentence = messages[creation ? Msg::KeyNotCreated : Msg::KeyNotDeleted];
        const QString why = creation ? createKeyReason(code, true) : deleteKeyReason(code, true);
        return Notice{sentence + QStringLiteral(", ") + quote + why + quote, appTitle(),
                      Notice::Icon::None};
    }
    const QString head =
        creation ? QStringLiteral("Can`t create key, ") : QStringLiteral("Can`t delete key, ");
    const QString why = creation ? createKeyReason(code, false) : deleteKeyReason(code, false);
    return Notice{head + quote + why + quote, appTitle(), Notice::Icon::None};
}

namespace {

// A save failure carries 0 as its first number and the save's own code second, with the title
// Schlüssel and a critical icon.
KeyActionFailure saveFailed(const MessageTable& messages, const SaveFailure& failure) {
    return KeyActionFailure{0, failure.code,
                            Notice{saveFailureText(messages[Msg::SaveFailed], failure),
                                   QStringLiteral("Schlüssel"), Notice::Icon::Critical}};
}

KeyActionFailure libraryFailed(bool creation, int code, const MessageTable& messages,
                               Language language) {
    // A library failure carries the library code first and 1 second.
    return KeyActionFailure{code, 1, keyFailureNotice(creation, code, messages, language)};
}

// The library's key area as the program holds it: blanks trimmed at both ends, the NUL
// that ends the key and whatever follows it kept.
QByteArray keyText(const QByteArray& area) {
    // The area is cut or padded with NULs to exactly kKeyAreaSize bytes before trimming, so the
    // library's shorter key comes back followed by zero bytes.
    QByteArray text = area.left(kKeyAreaSize);
    if (text.size() < kKeyAreaSize)
        text.append(QByteArray(kKeyAreaSize - text.size(), '\0'));
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == ' ')
        ++begin;
    while (end > begin && text.at(end - 1) == ' ')
        --end;
    return text.mid(begin, end - begin);
}

// The library code for an application already present in the domain; its reason is "Anwendung
// bereits vorhanden".
constexpr int kCodeApplicationThere = 6;

// The settings file has no key: a key made earlier is lost (a crash between the domain and
// the file, a deleted or replaced file).
bool holdsKey(const Environment& environment) {
    // kNoKey, the deleted-key marker and an all-blank value each count as no key.
    const QString stored = readStoredKey(ProfileFile(environment.settingsPath()));
    return stored != QLatin1String(kNoKey) && stored != QLatin1String(kKeyDeletedValue) &&
           !stored.trimmed().isEmpty();
}

QString lostKeyHint(const Environment& environment, Language language) {
    const QString command = QStringLiteral("marvolingen-cli groupwise remove-application %1 --yes")
                                .arg(QString::fromLatin1(kTrustedAppName));
    if (language == Language::German)
        return QStringLiteral("Die Domäne kennt die Anwendung, aber %1 enthält ihren Schlüssel "
                              "nicht. Entfernen Sie sie mit \"%2\" und erzeugen Sie den "
                              "Schlüssel neu.")
            .arg(environment.settingsPath(), command);
    return QStringLiteral("The domain has the application but %1 holds no key for it. Remove "
                          "it with \"%2\" and create the key again.")
        .arg(environment.settingsPath(), command);
}

} // namespace

QString createKeyReason(int code, bool german) {
    return reason(kCreateReasons, code, german);
}

QString deleteKeyReason(int code, bool german) {
    return reason(kDeleteReasons, code, german);
}

// A successful result is itself the notice to show; a failure shows the notice it carries.
Notice keyActionNotice(const KeyActionResult& result) {
    if (result)
        return *result;
    return result.failure().notice;
}

KeyActionResult CreateTrustedAppKey(const Environment& environment, const QString& domainPath,
                                    const MessageTable& messages, Language language) {
    QByteArray area(kKeyAreaSize, '\0');
    const int code = gw::CreateTrustedAppObject(domainPath, QString::fromLatin1(kTrustedAppName),
                                                QString::fromLatin1(kTrustedAppDescription),
                                                QString(), 0, 0, 0, 0, 0, area);
    if (code != 0) {
        KeyActionFailure failure = libraryFailed(true, code, messages, language);
        // The remove-and-recreate hint is added only when the domain already has the application
        // and the settings file holds no key. With a stored key, only the plain reason is shown.
        if (code == kCodeApplicationThere && !holdsKey(environment))
            failure.notice.text += u'\n' + lostKeyHint(environment, language);
        return failure;
    }
    crashPoint("key: in the domain");
    // The trimmed area, including its NUL padding, is encrypted with the fixed passphrase and
    // stored as Latin-1 text.
    const QByteArray stored = EncryptText(keyText(area), QByteArray(kPassPhrase));
    ProfileFile profile(environment.settingsPath());
    if (const SaveResult saved = writeStoredKey(profile, QString::fromLatin1(stored)); !saved) {
        KeyActionFailure failure = saveFailed(messages, saved.failure());
        // Here the domain holds the new key but the file does not, so the hint to remove and
        // recreate the application is added.
        failure.notice.text += u'\n' + lostKeyHint(environment, language);
        return failure;
    }
    return Notice{messages[Msg::KeyCreated], appTitle(), Notice::Icon::Information};
}

KeyActionResult DeleteTrustedAppKey(const Environment& environment, const QString& domainPath,
                                    const MessageTable& messages, Language language) {
    ProfileFile profile(environment.settingsPath());
    // The stored text is turned into code page 1252 bytes before decryption. Any trailing NULs in
    // the result do not matter, because DeleteTrustedAppObject compares keys only up to the first
    // NUL.
    const QByteArray key = DecryptText(toCp1252(readStoredKey(profile)), QByteArray(kPassPhrase));
    const int code =
        gw::DeleteTrustedAppObject(domainPath, QString::fromLatin1(kTrustedAppName), key);
    if (code != 0)
        return libraryFailed(false, code, messages, language);
    // The stored key is removed only after the domain deleted the application, so a refused
    // deletion leaves both sides as they were.
    if (const SaveResult saved = removeStoredKey(profile); !saved)
        return saveFailed(messages, saved.failure());
    // A full stop is appended to the KeyDeleted message here.
    return Notice{messages[Msg::KeyDeleted] + QStringLiteral("."), appTitle(),
                  Notice::Icon::Information};
}

} // namespace mv

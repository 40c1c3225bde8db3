/*
 * Tests ProfileFile, a reader and writer for bracketed sections with key=value and free-form
 * lines, against files written byte for byte into a temporary folder. Each test writes raw bytes
 * with writeBytes and opens a ProfileFile on that path. It then calls readKey, readSection,
 * writeKey, replaceSection, writeSection, deleteSection or checkReadable, and compares the results
 * or the raw bytes that readBytes returns afterwards. init runs before every test function and
 * every data row, so each test starts without a file; dir_ stays for the whole run. Some tests
 * also lock folders, limit file size or widen modes, and restore them before comparing.
 */
#include "core/settings/codepage.h"
#include "core/settings/profilefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace mv;
using namespace Qt::StringLiterals;

namespace {

// In section blocks each line ends with kNul, and a second kNul right after the last line closes
// the block; readSection returns lines with their single kNul.
const QChar kNul(0);
// kBel separates fields inside section lines; ProfileFile passes it through as ordinary text,
// trailing ones included.
const QChar kBel(7);

// An unopenable file yields an empty array, so a missing file and an empty one compare the same;
// tests that must tell them apart also call QFile::exists.
QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Truncate makes each call replace the whole file, so every data row starts from exactly the bytes
// given.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

} // namespace

// Each private slot is one QTest test function; a slot ending in _data fills the table of rows for
// the slot of the same name.
class TestProfileFile : public QObject {
    Q_OBJECT
private slots:
    void init();
    void replaceSectionKeepsOtherSections();
    void readKey_data();
    void readKey();
    void readKeyCutsToNMinusOne_data();
    void readKeyCutsToNMinusOne();
    void missingFileGivesDefaults();
    void readSectionLinesEndWithNul();
    void readSectionWhole();
    void utf8BomFile();
    void writeKeyCreatesFileAndSectionWithCrLf();
    void writeKeyReplacesKeepingOtherLines();
    void writeKeyCp1252Umlauts();
    void writeRefusesWhatWouldNotReadBack_data();
    void writeRefusesWhatWouldNotReadBack();
    void deleteSection();
    void replaceSectionInOneWrite();
    void writeSectionKeepsPosition();
    void emptyBlockLeavesEmptySection();
    void writeIntoMissingFolderFails();
    void readOnlyFolderKeepsOldFile();
    void failedWriteKeepsOldFile();
    void malformedFixture();
    void noTextFileIsNeverWritten_data();
    void noTextFileIsNeverWritten();
    void secretMakesFileOwnerOnly_data();
    void secretMakesFileOwnerOnly();

private:
    // Created once for the test object and removed with it; every file the tests make lies in this
    // folder.
    QTemporaryDir dir_;
    QString path_;
};

// Removing the file here lets tests that expect creation, or a missing file, start clean for every
// row.
void TestProfileFile::init() {
    path_ = dir_.filePath(QStringLiteral("Feiertage.ini"));
    QFile::remove(path_);
}

// A small file with the shapes the platform accepts: LF and CR LF, blanks around names
// and values, case differences, duplicates.
void TestProfileFile::readKey_data() {
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    QTest::newRow("exact") << "GroupWise"
                           << "Version"
                           << "GW65";
    QTest::newRow("section case") << "groupwise"
                                  << "Version"
                                  << "GW65";
    QTest::newRow("key case") << "GROUPWISE"
                              << "VERSION"
                              << "GW65";
    // The file stores this key as a single non-UTF-8 byte for the umlaut; the lookup must decode
    // it and still ignore case for a non-ASCII letter.
    QTest::newRow("umlaut key, other case") << "GroupWise"
                                            << "SCHLÜSSEL"
                                            << "abc;xyz";
    // The header has blanks inside the brackets and the line has blanks and a trailing tab; names
    // and values are trimmed before comparing and returning.
    QTest::newRow("blanks around name and value") << "Einstellungen"
                                                  << "Standardtermin Ort"
                                                  << "Raum 1";
    // "Sprache=" exists with an empty value, so the result is "" and not "def".
    QTest::newRow("empty value is not the default") << "Einstellungen"
                                                    << "Sprache"
                                                    << "";
    // "Jahr" and "JAHR" both sit in the first section; the first match, 2011, is returned.
    QTest::newRow("first duplicate key wins") << "Feiertage"
                                              << "Jahr"
                                              << "2011";
    // alsNotiz is 1 in [Feiertage] and 0 in the later [feiertage]; only the first copy of a
    // section is searched.
    QTest::newRow("first duplicate section wins") << "Feiertage"
                                                  << "alsNotiz"
                                                  << "1";
    // Land=USA exists only in the second copy, yet the default comes back, confirming later copies
    // are never read.
    QTest::newRow("key only in second duplicate section") << "Feiertage"
                                                          << "Land"
                                                          << "def";
    QTest::newRow("line without = is no key") << "Feiertage"
                                              << "nur Text"
                                              << "def";
    // A line starting with ';' is a comment, even though the rest looks like a key.
    QTest::newRow("commented key") << "Feiertage"
                                   << "Definition"
                                   << "def";
    QTest::newRow("missing section") << "Nirgends"
                                     << "Jahr"
                                     << "def";
    QTest::newRow("missing key") << "GroupWise"
                                 << "IPPort"
                                 << "def";
    // The value is split at the first '=' only, so "IPAdresse=a=b" gives "a=b".
    QTest::newRow("value with = inside") << "GroupWise"
                                         << "IPAdresse"
                                         << "a=b";
    QTest::newRow("last line without line end") << "Ende"
                                                << "Letzte"
                                                << "zuletzt";
}

void TestProfileFile::readKey() {
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    // The content mixes LF and CR LF endings and lacks a final line end, so one file covers every
    // row.
    writeBytes(path_, "[GroupWise]\r\n"
                      "Version=GW65\n"
                      "Schl\xFCssel=abc;xyz\r\n"
                      "IPAdresse=a=b\r\n"
                      "  [ Einstellungen ]  \r\n"
                      "  Standardtermin Ort  =  Raum 1 \t\r\n"
                      "Sprache=\r\n"
                      "[Feiertage]\r\n"
                      "Jahr=2011\r\n"
                      "JAHR=2012\r\n"
                      "alsNotiz=1\r\n"
                      "nur Text\r\n"
                      ";Definition=000000000000\r\n"
                      "[feiertage]\r\n"
                      "alsNotiz=0\r\n"
                      "Land=USA\r\n"
                      "[Ende]\r\n"
                      "Letzte=zuletzt");
    // n = 300 exceeds every value here, so no row is cut.
    QCOMPARE(ProfileFile(path_).readKey(section, key, QStringLiteral("def"), 300), expected);
}

// n counts a terminator, so results keep at most n - 1 characters; "201199" with n = 5 gives
// "2011", and the default "default" with n = 3 gives "de".
void TestProfileFile::readKeyCutsToNMinusOne_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("expected");
    QTest::newRow("stored value cut") << "Jahr" << 5 << "2011";
    QTest::newRow("stored value fits") << "Kurz" << 5 << "ab";
    QTest::newRow("default cut as well") << "Fehlt" << 3 << "de";
    // Any n of 1 or less leaves no room for a character and yields an empty string.
    QTest::newRow("n = 1 gives empty") << "Jahr" << 1 << "";
    QTest::newRow("n = 0 gives empty") << "Jahr" << 0 << "";
    QTest::newRow("negative n gives empty") << "Jahr" << -5 << "";
}

void TestProfileFile::readKeyCutsToNMinusOne() {
    QFETCH(QString, key);
    QFETCH(int, n);
    QFETCH(QString, expected);
    writeBytes(path_, "[Feiertage]\r\nJahr=201199\r\nKurz=ab\r\n");
    QCOMPARE(ProfileFile(path_).readKey(u"Feiertage"_s, key, u"default"_s, n), expected);
}

// A missing file is not an error for reads: keys give the default, sections a null string, and
// deleting a section reports 1.
void TestProfileFile::missingFileGivesDefaults() {
    ProfileFile f(dir_.filePath(u"nope.ini"_s));
    QCOMPARE(f.readKey(u"GroupWise"_s, u"Version"_s, u"GW702"_s, 257), QStringLiteral("GW702"));
    QCOMPARE(f.readSection(u"User"_s), QString());
    QCOMPARE(f.deleteSection(u"User"_s), 1);
    QVERIFY(!QFile::exists(dir_.filePath(u"nope.ini"_s))); // deleting nothing creates nothing
}

// readSection drops blank and ';' lines, trims each remaining line and ends it with kNul; inner
// blanks and trailing kBel characters stay.
void TestProfileFile::readSectionLinesEndWithNul() {
    writeBytes(path_, "[Weitere Tage]\r\n"
                      "24.12.*\aHeiligabend\a07:00 - 20:00\a\r\n"
                      "\r\n"
                      "; comment\r\n"
                      "31.12.2011\aSilvester\aNote\a\a\n"
                      " key = value \r\n"
                      "[User]\r\n"
                      "u1\aUser\r\n");
    // "key = value" stays one line: readSection does not split or reformat key lines, it only
    // trims the outer blanks.
    const QString expected = QStringLiteral("24.12.*") + kBel + u"Heiligabend"_s + kBel +
                             u"07:00 - 20:00"_s + kBel + kNul + u"31.12.2011"_s + kBel +
                             u"Silvester"_s + kBel + u"Note"_s + kBel + kBel + kNul +
                             u"key = value"_s + kNul;
    // Section lookup ignores case, and lines ending in LF only come back like CR LF lines.
    QCOMPARE(ProfileFile(path_).readSection(u"weitere tage"_s), expected);
    QCOMPARE(ProfileFile(path_).readSection(u"USER"_s),
             QStringLiteral("u1") + kBel + u"User"_s + kNul);
    // A missing section gives a null string, the same as a missing file.
    QCOMPARE(ProfileFile(path_).readSection(u"Nirgends"_s), QString());
}

void TestProfileFile::readSectionWhole() {
    // 20,000 short rows and a few rows of 9,000 characters: far beyond the platform's
    // 32,000-character buffer, and every one of them must come back.
    QByteArray content = "[User]\r\n";
    QString expected;
    // Numbers start at 10000 so every line is "NNNNN" plus "\aUser\aDom\aPO": 17 characters plus
    // kNul, 18 each, 360,000 in all.
    for (int i = 0; i < 20000; ++i) {
        const QByteArray line = QByteArray::number(10000 + i) + "\aUser\aDom\aPO";
        content += line + "\r\n";
        expected += QString::fromLatin1(line) + kNul;
    }
    content += "[Weitere Tage]\r\n";
    QString long9k;
    // Each of the 8 lines is "24.12.*\a" plus 9,000 copies of its own letter, 9,008 characters, so
    // a lost or repeated line changes the result.
    for (int i = 0; i < 8; ++i) {
        const QByteArray line = "24.12.*\a" + QByteArray(9000, char('a' + i));
        content += line + "\r\n";
        long9k += QString::fromLatin1(line) + kNul;
    }
    writeBytes(path_, content);
    QCOMPARE(ProfileFile(path_).readSection(u"User"_s), expected);
    QCOMPARE(ProfileFile(path_).readSection(u"Weitere Tage"_s), long9k);
}

// The file begins with a UTF-8 byte order mark, so key and value decode as UTF-8, including
// characters Windows-1252 lacks.
void TestProfileFile::utf8BomFile() {
    writeBytes(path_,
               "\xEF\xBB\xBF[GroupWise]\r\nSchl\xC3\xBCssel=\xE2\x82\xAC\xD0\x96\r\nA=b\r\n");
    ProfileFile f(path_);
    QCOMPARE(f.readKey(u"GroupWise"_s, u"Schlüssel"_s, u""_s, 10), QStringLiteral("€Ж"));
    // A write keeps the file UTF-8 and keeps what Windows-1252 could not hold.
    QCOMPARE(f.writeKey(u"GroupWise"_s, u"A"_s, u"ä"_s), 1);
    QCOMPARE(readBytes(path_), QByteArray("\xEF\xBB\xBF[GroupWise]\r\nSchl\xC3\xBCssel=\xE2\x82\xAC"
                                          "\xD0\x96\r\nA=\xC3\xA4\r\n"));
}

// A missing file is created; a new section is appended after a blank line, and a key added to an
// existing section goes after its last line, before that blank line.
void TestProfileFile::writeKeyCreatesFileAndSectionWithCrLf() {
    ProfileFile f(path_);
    QCOMPARE(f.writeKey(u"Feiertage"_s, u"Jahr"_s, u"2011"_s), 1);
    QCOMPARE(f.writeKey(u"Einstellungen"_s, u"Sprache"_s, u"Deutsch"_s), 1);
    QCOMPARE(f.writeKey(u"Feiertage"_s, u"alsNotiz"_s, u"0"_s), 1);
    QCOMPARE(readBytes(path_), QByteArray("[Feiertage]\r\nJahr=2011\r\nalsNotiz=0\r\n\r\n"
                                          "[Einstellungen]\r\nSprache=Deutsch\r\n"));
    // Only the group and other read bits are checked: a newly created file must be unreadable to
    // anyone but its owner.
    QCOMPARE(QFile::permissions(path_) & (QFile::ReadOther | QFile::ReadGroup),
             QFileDevice::Permissions());
}

// Lines before the first section, unknown keys with trailing blanks, bytes that decode to nothing
// readable and blank lines must all survive byte for byte.
void TestProfileFile::writeKeyReplacesKeepingOtherLines() {
    const QByteArray before = "; Kopf\r\n"
                              "lose Zeile\r\n"
                              "[Feiertage]\r\n"
                              "  jahr = 1999\r\n"
                              "Unbekannt=bleibt \r\n"
                              "\xA0\x81 Junk \x8D\r\n"
                              "\r\n"
                              "[User]\r\n"
                              "u\aUser\r\n";
    writeBytes(path_, before);
    ProfileFile f(path_);
    // The section is named in other case; the header keeps its spelling, while the replaced line "
    // jahr = 1999" becomes "Jahr=2011" in the caller's spelling without blanks.
    QCOMPARE(f.writeKey(u"FEIERTAGE"_s, u"Jahr"_s, u"2011"_s), 1);
    // The new key lands after the last non-blank line of the section, and its value is written
    // with its blanks.
    QCOMPARE(f.writeKey(u"Feiertage"_s, u"Neu"_s, u" x "_s), 1);
    QCOMPARE(readBytes(path_), QByteArray("; Kopf\r\n"
                                          "lose Zeile\r\n"
                                          "[Feiertage]\r\n"
                                          "Jahr=2011\r\n"
                                          "Unbekannt=bleibt \r\n"
                                          "\xA0\x81 Junk \x8D\r\n"
                                          "Neu= x \r\n"
                                          "\r\n"
                                          "[User]\r\n"
                                          "u\aUser\r\n"));
    // Reading trims the stored " x " back to "x", and the key lookup ignores case.
    QCOMPARE(f.readKey(u"Feiertage"_s, u"neu"_s, u""_s, 10), QStringLiteral("x"));
}

// In a new file without a byte order mark text is stored as Windows-1252, one byte per umlaut, and
// read back the same way.
void TestProfileFile::writeKeyCp1252Umlauts() {
    ProfileFile f(path_);
    QCOMPARE(f.writeKey(u"GroupWise"_s, u"Schlüssel"_s, u"Anwendung nicht definiert"_s), 1);
    QCOMPARE(f.writeKey(u"Einstellungen"_s, u"Land"_s, u"Östereich"_s), 1);
    const QByteArray bytes = readBytes(path_);
    QVERIFY(bytes.contains("Schl\xFCssel=Anwendung nicht definiert\r\n"));
    QVERIFY(bytes.contains("Land=\xD6stereich\r\n"));
    QCOMPARE(f.readKey(u"groupwise"_s, u"SCHLÜSSEL"_s, u"12345"_s, 249),
             QStringLiteral("Anwendung nicht definiert"));
    QCOMPARE(f.readKey(u"Einstellungen"_s, u"Land"_s, u""_s, 300), QStringLiteral("Östereich"));
}

void TestProfileFile::writeRefusesWhatWouldNotReadBack_data() {
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    // A CR, LF or NUL inside a value would split the stored line, so each of these rows must be
    // refused.
    QTest::newRow("line feed in value") << "Feiertage"
                                        << "Jahr"
                                        << "2011\n[GroupWise]";
    QTest::newRow("carriage return in value") << "Feiertage"
                                              << "Jahr"
                                              << "20\r11";
    QTest::newRow("NUL in value") << "Feiertage"
                                  << "Jahr" << u"20"_s + kNul + u"11"_s;
    // '=' in a key would move the split point on reading, a blank key trims to nothing, and a key
    // starting with ';' would read as a comment.
    QTest::newRow("= in key") << "Feiertage"
                              << "a=b"
                              << "x";
    QTest::newRow("empty key") << "Feiertage"
                               << " "
                               << "x";
    QTest::newRow("comment key") << "Feiertage"
                                 << ";x"
                                 << "x";
    // ']' would end the header early, and an empty name gives a header that names no section.
    QTest::newRow("] in section") << "Fei]ertage"
                                  << "Jahr"
                                  << "x";
    QTest::newRow("empty section") << ""
                                   << "Jahr"
                                   << "x";
}

// Every refused call must return 0 and leave the file byte for byte unchanged.
void TestProfileFile::writeRefusesWhatWouldNotReadBack() {
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    const QByteArray before = "[Feiertage]\r\nJahr=1999\r\n";
    writeBytes(path_, before);
    ProfileFile f(path_);
    QCOMPARE(f.writeKey(section, key, value), 0);
    QCOMPARE(readBytes(path_), before);
    // Section lines: line breaks and lines that read as headers or comments.
    for (const QString& bad : {QStringLiteral("a\nb"), QStringLiteral("[x]y"),
                               QStringLiteral(" ;c"), QStringLiteral("  ")}) {
        QCOMPARE(f.replaceSection(u"User"_s, bad + kNul + kNul), 0);
        QCOMPARE(f.writeSection(u"User"_s, bad + kNul + kNul), 0);
    }
    QCOMPARE(readBytes(path_), before);
}

// Both [User] and [user] are removed with their lines, along with the blank line after the first
// copy, so only the other section is left.
void TestProfileFile::deleteSection() {
    writeBytes(path_, "[User]\r\na\ab\r\n\r\n[Feiertage]\r\nJahr=2011\r\n[user]\r\nc\ad\r\n");
    ProfileFile f(path_);
    QCOMPARE(f.deleteSection(u"User"_s), 1);
    QCOMPARE(readBytes(path_), QByteArray("[Feiertage]\r\nJahr=2011\r\n"));
    QCOMPARE(f.readSection(u"User"_s), QString());
}

// The first copy is filled in place with the new lines and keeps its header spelling and following
// blank line; the later [weitere tage] copy is dropped whole.
void TestProfileFile::replaceSectionInOneWrite() {
    writeBytes(path_, "[Weitere Tage]\r\nalt1\ax\r\nalt2\ax\r\n\r\n[Feiertage]\r\nJahr=2011\r\n"
                      "[weitere tage]\r\ndoppelt\ax\r\n");
    ProfileFile f(path_);
    const QString block = QStringLiteral("neu1\ay") + kNul + u"neu2\ay"_s + kNul + kNul;
    QCOMPARE(f.replaceSection(u"Weitere Tage"_s, block), 1);
    QCOMPARE(readBytes(path_), QByteArray("[Weitere Tage]\r\nneu1\ay\r\nneu2\ay\r\n\r\n"
                                          "[Feiertage]\r\nJahr=2011\r\n"));
    // readSection ends each line with kNul but does not add the block's closing kNul, hence
    // chopped(1).
    QCOMPARE(f.readSection(u"Weitere Tage"_s), block.chopped(1));
    // Everything after the closing NUL is not part of the block.
    QCOMPARE(f.replaceSection(u"Weitere Tage"_s, QStringLiteral("a\ab") + kNul + kNul + u"junk"_s),
             1);
    QCOMPARE(f.readSection(u"Weitere Tage"_s), QStringLiteral("a\ab") + kNul);
}

// writeSection finds the section regardless of case and keeps its header spelling; a missing
// section is appended.
void TestProfileFile::writeSectionKeepsPosition() {
    writeBytes(path_, "[User]\r\nalt\ax\r\n[Feiertage]\r\nJahr=2011\r\n");
    ProfileFile f(path_);
    QCOMPARE(f.writeSection(u"user"_s, QStringLiteral("u\aUser") + kNul + kNul), 1);
    QCOMPARE(readBytes(path_), QByteArray("[User]\r\nu\aUser\r\n[Feiertage]\r\nJahr=2011\r\n"));
    // Block lines may be key=value lines, which readKey then finds.
    QCOMPARE(f.writeSection(u"Neu"_s, QStringLiteral("k=v") + kNul + kNul), 1);
    QCOMPARE(f.readKey(u"Neu"_s, u"k"_s, u""_s, 5), QStringLiteral("v"));
}

// A block of a single kNul holds no lines: the header stays and the section reads as empty.
void TestProfileFile::emptyBlockLeavesEmptySection() {
    writeBytes(path_, "[Weitere Tage]\r\na\ab\r\n");
    ProfileFile f(path_);
    QCOMPARE(f.replaceSection(u"Weitere Tage"_s, QString(kNul)), 1);
    QCOMPARE(readBytes(path_), QByteArray("[Weitere Tage]\r\n"));
    QCOMPARE(f.readSection(u"Weitere Tage"_s), QString());
}

// No folder is created; every write reports 0.
void TestProfileFile::writeIntoMissingFolderFails() {
    ProfileFile f(dir_.filePath(u"fehlt/Feiertage.ini"_s));
    QCOMPARE(f.writeKey(u"Feiertage"_s, u"Jahr"_s, u"2011"_s), 0);
    QCOMPARE(f.replaceSection(u"User"_s, QString(kNul)), 0);
    QCOMPARE(f.writeSection(u"User"_s, QString(kNul)), 0);
}

// Root ignores folder permissions, so the test would not show a failure.
void TestProfileFile::readOnlyFolderKeepsOldFile() {
    if (geteuid() == 0)
        QSKIP("root may write into a read-only folder");
    QTemporaryDir ro;
    const QString path = ro.filePath(u"Feiertage.ini"_s);
    const QByteArray before = "[Feiertage]\r\nJahr=1999\r\n";
    writeBytes(path, before);
    // Only read and search stay on the folder; the file keeps its own write bits, and both writes
    // must still fail without touching it.
    QVERIFY(QFile::setPermissions(ro.path(), QFile::ReadOwner | QFile::ExeOwner));
    ProfileFile f(path);
    const int key = f.writeKey(u"Feiertage"_s, u"Jahr"_s, u"2011"_s);
    const int section = f.replaceSection(u"User"_s, QString(kNul));
    // Restored before comparing, because a failed QCOMPARE returns at once and QTemporaryDir could
    // not clean up a locked folder.
    QFile::setPermissions(ro.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(key, 0);
    QCOMPARE(section, 0);
    QCOMPARE(readBytes(path), before);
}

// The file-size limit makes any write that grows the file fail partway; the old bytes must remain
// and no extra file may be left beside it.
void TestProfileFile::failedWriteKeepsOldFile() {
    QByteArray before = "[Feiertage]\r\nJahr=1999\r\n";
    writeBytes(path_, before);
    struct rlimit saved {};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process when a write passes the limit; ignoring it makes the
    // write fail with an error instead.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // The file is 24 bytes, so the limit is 32; a 200-character value or a 300-character line
    // cannot fit.
    small.rlim_cur = before.size() + 8;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    ProfileFile f(path_);
    const int key = f.writeKey(u"Feiertage"_s, u"Definition speichern unter"_s, QString(200, u'x'));
    const int section = f.replaceSection(u"User"_s, QString(300, u'u') + kNul + kNul);
    // Restored before any comparison so a failure cannot leave the limit or handler on for later
    // tests.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    QCOMPARE(key, 0);
    QCOMPARE(section, 0);
    QCOMPARE(readBytes(path_), before);
    // Hidden is included so a leftover dot file would show up too.
    QCOMPARE(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{u"Feiertage.ini"_s});
}

// Found by fuzzing: a damaged file with sections twice and stray control bytes. Dropping the
// duplicate section would leave a shorter file made mostly of those bytes, one this program
// refuses to read: the write is refused and the file stays as it was.
void TestProfileFile::replaceSectionKeepsOtherSections() {
    // The fixture is copied first so the shared fixture never changes.
    writeBytes(path_, readBytes(QStringLiteral(MV_FIXTURES "/duplicates.ini")));
    ProfileFile f(path_);
    QVERIFY(f.checkReadable().ok());
    // Changing one key in this file still succeeds; its bytes become the baseline for the refused
    // section write.
    QCOMPARE(f.writeKey(u"Feiertage"_s, u"Jahr"_s, u"2011"_s), 1);
    const QByteArray before = readBytes(path_);
    const QString block = u"u1\aUser\aDOM\aPO"_s + kNul + u"u2\aResource"_s + kNul + kNul;
    QCOMPARE(f.replaceSection(u"User"_s, block), 0);
    // The refusal is reported through lastError, and afterwards the file is still readable with
    // the written key.
    QVERIFY(f.lastError().contains(u"no text file"_s));
    QCOMPARE(readBytes(path_), before);
    QVERIFY(f.checkReadable().ok());
    QCOMPARE(f.readKey(u"Feiertage"_s, u"Jahr"_s, QString(), 5), u"2011"_s);
}

// The fixture is copied and read with small limits; n = 5 still fits the four-digit year.
void TestProfileFile::malformedFixture() {
    const QString fixture = QStringLiteral(MV_FIXTURES "/malformed.ini");
    const QByteArray original = readBytes(fixture);
    QVERIFY(!original.isEmpty());
    writeBytes(path_, original);
    ProfileFile f(path_);
    QCOMPARE(f.readKey(u"Feiertage"_s, u"Jahr"_s, u"x"_s, 5), QStringLiteral("2011"));
    QCOMPARE(f.readKey(u"GroupWise"_s, u"Version"_s, u"x"_s, 257), QStringLiteral("GW65"));
    // A section name starting with '[' matches nothing, so the default comes back.
    QCOMPARE(f.readKey(u"[kaputt"_s, u"a"_s, u"x"_s, 5), QStringLiteral("x"));
    const QString users = f.readSection(u"User"_s);
    QVERIFY(users.startsWith(QStringLiteral("u1\aUser\aDom\aPO") + kNul));
    QVERIFY(users.endsWith(kNul));
    // A write changes its one line; every other byte stays, line ends become CR LF.
    QCOMPARE(f.writeKey(u"Feiertage"_s, u"Jahr"_s, u"2012"_s), 1);
    QByteArray expected = original;
    // Turning CR LF into LF first and then every LF into CR LF avoids doubled CR; a missing final
    // line end is added.
    expected.replace("\r\n", "\n").replace("\n", "\r\n");
    if (!expected.endsWith("\r\n"))
        expected += "\r\n";
    // Apart from line ends, the only change expected is the one rewritten line.
    expected.replace("Jahr = 2011", "Jahr=2012");
    QCOMPARE(readBytes(path_), expected);
}

// A file that is no profile is named with its cause, read as empty and never written over.
void TestProfileFile::noTextFileIsNeverWritten_data() {
    QTest::addColumn<QByteArray>("bytes"); // empty: a folder in place of the file
    QTest::addColumn<QString>("cause");
    QTest::newRow("folder") << QByteArray() << "it is a folder";
    // The size is given because the literal holds NUL bytes that would otherwise end it early.
    QTest::newRow("binary") << QByteArray("PK\x03\x04\x14\0\0\0\x08\0[User]\r\nx=1\r\n", 20)
                            << "it is no text file";
    QTest::newRow("UTF-16 with BOM")
        << QByteArray("\xFF\xFE[\0U\0]\0\r\0\n\0", 12) << "it is UTF-16 text";
    // ASCII text interleaved with NUL bytes and without a byte order mark is rejected as no text
    // at all.
    QTest::newRow("UTF-16 without BOM")
        << QByteArray("[\0F\0]\0\r\0\n\0J\0=\0\x31\0\r\0\n\0", 20) << "it is no text file";
}

// An empty row makes a folder at the file's path; other rows write their bytes.
void TestProfileFile::noTextFileIsNeverWritten() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, cause);
    if (bytes.isEmpty())
        QVERIFY(QDir().mkpath(path_));
    else
        writeBytes(path_, bytes);
    ProfileFile f(path_);
    const auto readable = f.checkReadable();
    QVERIFY(!readable.ok());
    // The message starts with the path and then the row's cause, which checkReadable and lastError
    // both carry.
    QVERIFY2(
        readable.error().startsWith(u"cannot read the settings file "_s + path_ + u": "_s + cause),
        qPrintable(readable.error()));
    QCOMPARE(f.readKey(u"User"_s, u"x"_s, u"def"_s, 10), u"def"_s);
    QCOMPARE(f.writeKey(u"Feiertage"_s, u"Jahr"_s, u"2012"_s), 0);
    QVERIFY2(f.lastError().contains(cause), qPrintable(f.lastError()));
    QCOMPARE(f.replaceSection(u"User"_s, u"a\ab"_s + kNul + kNul), 0);
    // Unlike a missing file, which reports 1, deleting from an unreadable one reports 0.
    QCOMPARE(f.deleteSection(u"User"_s), 0);
    if (bytes.isEmpty()) {
        QVERIFY(QFileInfo(path_).isDir());
        // init only removes files, so the folder must go here or the next row would still find it.
        QVERIFY(QDir(path_).removeRecursively());
    } else {
        QCOMPARE(readBytes(path_), bytes);
    }
}

// Once the key or a password is in it, the file is its owner's only; before, an existing
// file keeps its mode.
void TestProfileFile::secretMakesFileOwnerOnly_data() {
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("secret");
    // Two rows name keys treated as secret and one an ordinary key, each written with the same
    // value.
    QTest::newRow("trusted application key") << "GroupWise"
                                             << "Schlüssel" << true;
    QTest::newRow("CalDAV password") << "caldav"
                                     << "passwort" << true;
    QTest::newRow("year") << "Feiertage"
                          << "Jahr" << false;
}

// The file is first made readable by group and others; only a secret key may strip those bits.
void TestProfileFile::secretMakesFileOwnerOnly() {
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(bool, secret);
    writeBytes(path_, "[Feiertage]\r\nJahr=2011\r\n");
    const auto wide = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser |
                      QFile::ReadGroup | QFile::ReadOther;
    QVERIFY(QFile::setPermissions(path_, wide));
    ProfileFile f(path_);
    QCOMPARE(f.writeKey(section, key, u"geheim"_s), 1);
    QCOMPARE(QFile::permissions(path_) & (QFile::ReadGroup | QFile::ReadOther),
             secret ? QFileDevice::Permissions() : (QFile::ReadGroup | QFile::ReadOther));
    QCOMPARE(f.readKey(section, key, QString(), 10), u"geheim"_s);
}

// Runs every test slot without a GUI application; the moc include supplies the meta-object code
// for this file's class.
QTEST_GUILESS_MAIN(TestProfileFile)
#include "tst_profilefile.moc"

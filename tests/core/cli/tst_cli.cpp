/*
 * Runs the built command-line program as a separate process, each test against its own fresh
 * temporary folder, and checks its exit code, standard output and standard error. Small helpers do
 * the setup and reading back: one writes a settings file in the stored form (CRLF line ends,
 * encoded by mv::toCp1252), one reloads the stored users through the settings loader, one collects
 * the command lines printed by --help, and one strips roff markup from the manual page.
 * Data-driven slots pair a _data table with a checker that fetches each row. The tests expect exit
 * 2 for usage errors and 1 for runs that could not do their work. Many tests chain calls, so later
 * commands see the files that earlier ones left in the folder.
 */
#include "core/settings/codepage.h"
#include "core/settings/profilefile.h"
#include "core/settings/settings.h"
#include "support/clirun.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Result = mvtest::CliRun;

// Every run goes through mvtest::runCli with the binary path fixed at build time by MV_CLI. The
// input bytes are empty by default; the cipher round trip is the test that passes data through
// them.
Result cli(const QString& folder, const QStringList& args, const QByteArray& input = {}) {
    return mvtest::runCli(QStringLiteral(MV_CLI), folder, args, input);
}

// Replaces Feiertage.ini. Each \n becomes \r\n first, and then the whole text is encoded by
// mv::toCp1252. On failure, QVERIFY returns only from this void helper, so the calling test
// carries on and fails later on the missing file.
void writeIni(const QString& folder, const QString& text) {
    QFile f(folder + u"/Feiertage.ini"_s);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(mv::toCp1252(QString(text).replace(u"\n"_s, u"\r\n"_s)));
}

// The stored users of a folder: user ID, kind, domain, post office.
QStringList storedUsers(const QString& folder) {
    // Reads the folder the way the program does, through mv::LoadSettings with a fixed date, so a
    // test compares what was stored rather than what was printed.
    const mv::Settings s =
        mv::LoadSettings(mv::ProfileFile(folder + u"/Feiertage.ini"_s), QDate(2026, 1, 1), u""_s);
    QStringList rows;
    // Each user becomes one tab-joined row, in the order the settings keep them, for example
    // mmueller, User, QTXDOM, PO-NORD joined by tabs. This is the form groupwiseSelect_data
    // expects.
    for (const mv::AddressRow& u : s.users)
        rows << QStringList{u.userId, u.kind, u.domain, u.postOffice}.join(u'\t');
    return rows;
}

// The command lines that --help lists.
QStringList listedCommands() {
    // Showing help writes nothing to its folder (the help test checks this), so the shared
    // temporary path is enough here.
    const Result r = cli(QDir::tempPath(), {u"--help"_s});
    QStringList commands;
    bool inList = false;
    // The list starts after a line that is exactly "Commands:" and ends at the next empty line.
    // Lines indented by six blanks are descriptions wrapped under a command and are skipped. Every
    // other line in the list counts as one command, with its leading blanks trimmed.
    for (const QString& line : r.out.split(u'\n')) {
        if (line == u"Commands:"_s)
            inList = true;
        else if (line.isEmpty())
            inList = false;
        else if (inList && !line.startsWith(u"      "_s))
            commands << line.trimmed();
    }
    return commands;
}

// A manual page's text as it reads: fonts, escapes and non-breaking marks taken out.
QString manualText(const QString& path) {
    QFile f(path);
    // A missing manual page gives an empty text, so commandsDocumented fails on its first command
    // rather than here.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(f.readAll());
    // Drops the roff font switches \fB, \fI, \fR and \fP; each doubled backslash in the pattern
    // matches one literal backslash. The regex is static, so it is built only once.
    static const QRegularExpression fonts(u"\\\\f[BIRP]"_s);
    text.remove(fonts);
    // \- becomes a plain hyphen, and the \& and \% marks are removed. A line such as \fBdays\fR
    // [\-\-year Y] thus reads days [--year Y], the same form --help prints.
    text.replace(u"\\-"_s, u"-"_s).remove(u"\\&"_s).remove(u"\\%"_s);
    return text;
}

} // namespace

class TestCli : public QObject {
    Q_OBJECT
private slots:
    void germanDefaultSelection() {
        QTemporaryDir dir;
        // Germany, 2011, with no stored settings, so the default selection applies. Eleven rows
        // run from Neujahr to Zweiter Weihnachtstag, and Fronleichnam must be absent. Each tsv row
        // holds date, name, time span and place; the place is empty here.
        const Result r = cli(dir.path(), {u"days"_s, u"--year"_s, u"2011"_s, u"--country"_s,
                                          u"Deutschland"_s, u"--format"_s, u"tsv"_s});
        QCOMPARE(r.code, 0);
        const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 11);
        QCOMPARE(lines.first(), u"01.01.2011\tNeujahr\t00:00 - 24:00\t"_s);
        QCOMPARE(lines.last(), u"26.12.2011\tZweiter Weihnachtstag\t00:00 - 24:00\t"_s);
        QVERIFY(!r.out.contains(u"Fronleichnam"_s));
    }

    void usaExampleInDateOrder() {
        QTemporaryDir dir;
        const Result r = cli(dir.path(), {u"days"_s, u"--year"_s, u"2010"_s, u"--country"_s,
                                          u"USA"_s, u"--format"_s, u"tsv"_s});
        QCOMPARE(r.code, 0);
        QStringList dates, names;
        for (const QString& line : r.out.split(u'\n', Qt::SkipEmptyParts)) {
            const QStringList f = line.split(u'\t');
            QCOMPARE(f.size(), 4);
            dates << f[0];
            names << f[1];
        }
        // The two observed days, 05.07 for Independenceday and 31.12 for New Year, appear in date
        // order among the real holidays rather than being added at the end. That gives ten rows in
        // total.
        QCOMPARE(dates,
                 (QStringList{u"01.01.2010"_s, u"15.02.2010"_s, u"31.05.2010"_s, u"04.07.2010"_s,
                              u"05.07.2010"_s, u"06.09.2010"_s, u"11.11.2010"_s, u"25.11.2010"_s,
                              u"24.12.2010"_s, u"31.12.2010"_s}));
        // The exact text is compared, double blank before "(observed)" included.
        QCOMPARE(names[4], u"Independenceday  (observed)"_s);
        QCOMPARE(names[9], u"New Year (observed)"_s);
    }

    void storedValuesAndOverrides() {
        QTemporaryDir dir;
        // Stores year 2011 and a mask with only its last position set. Darstellung 24h=0 makes
        // selected days print the stored Von-Bis span and Ort instead of 00:00 - 24:00. One
        // further day 24.12.* is added, its fields separated by \a: name, the text shown in the
        // time field, and an empty place.
        writeIni(dir.path(), u"[Feiertage]\nJahr=2011\nDefinition=000000000001\n"_s
                             u"[Einstellungen]\nSprache=Deutsch\nLand=Deutschland\n"_s
                             u"Darstellung 24h=0\nDarstellung Von=08:00\nDarstellung Bis=12:00\n"_s
                             u"Darstellung Ort=Büro\n"_s
                             u"[Weitere Tage]\n24.12.*\aHeiligabend\aNote\a\n"_s);
        Result r = cli(dir.path(), {u"days"_s, u"--format"_s, u"tsv"_s});
        QCOMPARE(r.code, 0);
        // Without --year, the stored year 2011 is used. The further day shows its own text Note,
        // and the only selected holiday takes the stored 08:00 - 12:00 and Büro. So the last mask
        // position selects Zweiter Weihnachtstag.
        QCOMPARE(r.out, QString(u"24.12.2011\tHeiligabend\tNote\t\n"_s
                                u"26.12.2011\tZweiter Weihnachtstag\t08:00 - 12:00\tBüro\n"_s));
        // --selection replaces the stored mask for this call only.
        r = cli(dir.path(), {u"days"_s, u"--year"_s, u"2012"_s, u"--selection"_s, u"100000000000"_s,
                             u"--format"_s, u"tsv"_s});
        QCOMPARE(r.code, 0);
        // Two rows: Neujahr from the first mask position, plus the further day 24.12.2012, which
        // the mask does not filter.
        QCOMPARE(r.out.split(u'\n', Qt::SkipEmptyParts).size(), 2);
        QVERIFY(r.out.startsWith(u"01.01.2012\tNeujahr\t"_s));
        // The USA gets its own selection from the load: the default mask.
        r = cli(dir.path(), {u"days"_s, u"--country"_s, u"USA"_s, u"--format"_s, u"tsv"_s});
        QCOMPARE(r.code, 0);
        QVERIFY(r.out.contains(u"Memorial Day"_s));
        QVERIFY(!r.out.contains(u"Columbus Day"_s));
    }

    // Tabs and line ends inside a field become blanks: every row keeps its four fields.
    void tsvKeepsFields() {
        QTemporaryDir dir;
        // The further day's name holds a tab, and its place holds a tab and a vertical tab (\v).
        // In the output each of these becomes a single blank.
        writeIni(dir.path(),
                 u"[Feiertage]\nDefinition=000000000000\n"_s
                 u"[Einstellungen]\nLand=Deutschland\n"_s
                 u"[Weitere Tage]\n24.12.*\aHeilig\tAbend\a08:00 - 12:00\aRaum\t1\v2\n"_s);
        const Result r =
            cli(dir.path(), {u"days"_s, u"--year"_s, u"2012"_s, u"--format"_s, u"tsv"_s});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, u"24.12.2012\tHeilig Abend\t08:00 - 12:00\tRaum 1 2\n"_s);
    }

    void usageErrors_data() {
        // Each row pairs bad arguments with a fragment that standard error must contain. The year
        // range is 1583..8202 inclusive: 1582 and 8203 fail, and so do text, a leading + and a
        // leading zero, so only plain digits are accepted. The last row shows that an option valid
        // for one command (--post-office for groupwise entries) is rejected for another.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("stderrText");
        QTest::newRow("year low") << QStringList{u"days"_s, u"--year"_s, u"1582"_s}
                                  << "The year must be one between 1583 and 8202";
        QTest::newRow("year high") << QStringList{u"days"_s, u"--year"_s, u"8203"_s}
                                   << "The year must be one between 1583 and 8202";
        QTest::newRow("year text") << QStringList{u"days"_s, u"--year"_s, u"zwei"_s}
                                   << "The year must be one between 1583 and 8202";
        QTest::newRow("year sign") << QStringList{u"days"_s, u"--year"_s, u"+2012"_s}
                                   << "The year must be one between 1583 and 8202";
        QTest::newRow("year leading zero")
            << QStringList{u"definition-file"_s, u"--year"_s, u"02012"_s}
            << "The year must be one between 1583 and 8202";
        QTest::newRow("country") << QStringList{u"days"_s, u"--country"_s, u"Frankreich"_s}
                                 << "--country";
        QTest::newRow("mask short")
            << QStringList{u"days"_s, u"--selection"_s, u"0101"_s} << "--selection";
        QTest::newRow("mask chars")
            << QStringList{u"days"_s, u"--selection"_s, u"1111111111x1"_s} << "--selection";
        QTest::newRow("option") << QStringList{u"days"_s, u"--colour"_s, u"red"_s}
                                << "unknown option";
        QTest::newRow("command") << QStringList{u"holidays"_s} << "unknown command";
        QTest::newRow("cipher verb") << QStringList{u"cipher"_s, u"rot13"_s} << "cipher";
        QTest::newRow("value missing")
            << QStringList{u"days"_s, u"--year"_s} << "option --year needs a value";
        QTest::newRow("argument left over")
            << QStringList{u"definition-file"_s, u"out"_s} << "unexpected argument: out";
        QTest::newRow("group alone")
            << QStringList{u"groupwise"_s}
            << "groupwise needs init, address-book, select, entries or remove-application";
        QTest::newRow("group command")
            << QStringList{u"caldav"_s, u"sync"_s} << "unknown caldav command: sync";
        QTest::newRow("required option")
            << QStringList{u"key"_s, u"create"_s} << "key needs --domain PATH";
        QTest::newRow("required options")
            << QStringList{u"caldav"_s, u"set"_s, u"--user"_s, u"svc"_s}
            << "caldav set needs --url URL and --user NAME";
        QTest::newRow("no user") << QStringList{u"groupwise"_s, u"select"_s}
                                 << "groupwise select needs at least one USER[@POSTOFFICE]";
        QTest::newRow("server no backend has")
            << QStringList{u"server"_s, u"Exchange"_s} << "server needs GroupWise or CalDAV";
        QTest::newRow("option of another command")
            << QStringList{u"write"_s, u"--post-office"_s, u"PO-NORD"_s}
            << "unknown option: --post-office";
    }
    // Every usage error must exit 2, explain itself on standard error and print nothing to
    // standard output. QVERIFY2 shows the whole standard error when the fragment is missing.
    void usageErrors() {
        QFETCH(QStringList, args);
        QFETCH(QString, stderrText);
        QTemporaryDir dir;
        const Result r = cli(dir.path(), args);
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.contains(stderrText), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
    }

    // Help from the declarations: on standard output, exit 0, before any option is checked,
    // with the command line and every option of the command.
    void help_data() {
        // start is the exact beginning of standard output; mentions are fragments that must each
        // appear somewhere in it. Option fragments begin with a newline and two blanks, so a match
        // cannot fall inside the usage line.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QStringList>("mentions");
        QTest::newRow("program")
            << QStringList{u"--help"_s} << u"usage: marvolingen-cli [--folder DIR] COMMAND"_s
            << QStringList{u"  groupwise remove-application NAME --yes\n"_s,
                           u"  groupwise entries USER [--year Y] [--post-office PO]\n"_s,
                           u"  groupwise select USER[@POSTOFFICE]...\n"_s,
                           u"  caldav delete-all [--year Y] --yes\n"_s, u"--folder DIR"_s};
        QTest::newRow("days") << QStringList{u"days"_s, u"--help"_s}
                              << u"usage: marvolingen-cli [--folder DIR] days [--year Y] "_s
                                 u"[--country C] [--selection MASK] [--format text|tsv] "_s
                                 u"[--region CODE]\n"_s
                              << QStringList{
                                     u"\n  --year Y "_s,         u"\n  --country C "_s,
                                     u"\n  --selection MASK "_s, u"\n  --format text|tsv "_s,
                                     u"\n  --region CODE "_s,    u"\n  --help, -h "_s};
        QTest::newRow("sub-command, short")
            << QStringList{u"caldav"_s, u"set"_s, u"-h"_s}
            << u"usage: marvolingen-cli [--folder DIR] caldav set --url URL --user NAME "_s
               u"[--password-stdin] [--ca-file FILE]\n"_s
            << QStringList{u"\n  --url URL "_s, u"\n  --password-stdin "_s,
                           u"\n  --ca-file FILE "_s};
        QTest::newRow("entries")
            << QStringList{u"groupwise"_s, u"entries"_s, u"--help"_s}
            << u"usage: marvolingen-cli [--folder DIR] groupwise entries USER "_s
            << QStringList{u"\nArguments:\n  USER "_s, u"\n  --post-office PO "_s};
        // The unknown --colour comes before --help here and must not turn the run into a usage
        // error. The mentions list is empty, so only the start of the output is checked.
        QTest::newRow("after a bad option")
            << QStringList{u"days"_s, u"--colour"_s, u"--help"_s}
            << u"usage: marvolingen-cli [--folder DIR] days "_s << QStringList{};
        QTest::newRow("group") << QStringList{u"groupwise"_s, u"--help"_s}
                               << u"usage: marvolingen-cli [--folder DIR] groupwise COMMAND"_s
                               << QStringList{u"  groupwise init [--demo] [--version 7.0|6.5]\n"_s,
                                              u"  groupwise remove-application NAME --yes\n"_s};
    }
    void help() {
        QFETCH(QStringList, args);
        QFETCH(QString, start);
        QFETCH(QStringList, mentions);
        QTemporaryDir dir;
        const Result r = cli(dir.path(), args);
        QCOMPARE(r.code, 0);
        QCOMPARE(r.err, QString());
        QVERIFY2(r.out.startsWith(start), qPrintable(r.out));
        for (const QString& text : mentions)
            QVERIFY2(r.out.contains(text), qPrintable(text));
        // The folder must still be empty afterwards: showing help creates no settings file or any
        // other entry.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{});
    }

    // The manual page and the README show every command as --help does.
    void commandsDocumented() {
        const QStringList commands = listedCommands();
        // Requiring more than ten commands keeps a broken parse of --help, one that finds almost
        // nothing, from passing with nothing checked.
        QVERIFY(commands.size() > 10);
        const QString manual =
            manualText(QStringLiteral(MV_SOURCE_DIR "/data/marvolingen-cli.1.in"));
        const QStringList manualLines = manual.split(u'\n');
        QFile readmeFile(QStringLiteral(MV_SOURCE_DIR "/README.md"));
        QVERIFY(readmeFile.open(QIODevice::ReadOnly));
        const QString readme = QString::fromUtf8(readmeFile.readAll());
        for (const QString& command : commands) {
            // The manual needs a line equal to the command once its markup has been stripped.
            QVERIFY2(manualLines.contains(command), qPrintable(u"manual page: "_s + command));
            // README lists each command in a table cell wrapped in backticks. A pipe inside the
            // command is escaped, so [--format text|tsv] has to appear there as [--format
            // text\|tsv], which keeps the table cell from splitting.
            const QString row = u"| `"_s + QString(command).replace(u"|"_s, u"\\|"_s) + u"` |"_s;
            QVERIFY2(readme.contains(row), qPrintable(u"README: "_s + row));
        }
    }

    void yearMessageInStoredLanguage() {
        QTemporaryDir dir;
        // With Sprache=Deutsch stored, even the message for an out-of-range year comes out in
        // German. The settings are therefore read before the year is rejected, and the exit code
        // stays 2.
        writeIni(dir.path(), u"[Einstellungen]\nSprache=Deutsch\n"_s);
        const Result r = cli(dir.path(), {u"days"_s, u"--year"_s, u"99999"_s});
        QCOMPARE(r.code, 2);
        QCOMPARE(r.err.trimmed(), u"Das Jahr darf nur zwischen 1583 und 8202 liegen."_s);
    }

    void definitionFile() {
        QTemporaryDir dir;
        QDir(dir.path()).mkdir(u"out"_s);
        Result r = cli(dir.path(), {u"definition-file"_s, u"--year"_s, u"2011"_s, u"--out"_s,
                                    dir.path() + u"/out"_s});
        QCOMPARE(r.code, 0);
        const QString path = dir.path() + u"/out/Marvolingen.txt"_s;
        // Standard output names the written file inside double quotes.
        QVERIFY(r.out.contains(u"\""_s + path + u"\""_s));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray content = f.readAll();
        // Default country here is the USA: nine holidays and one observed day in 2011.
        QVERIFY(content.startsWith("01.01.2011\aNew Year`s Day\r\n"));
        QVERIFY(content.endsWith("\r\n"));
        // The absence of "\n\n" means the file contains no empty line.
        QVERIFY(!content.contains("\n\n"));

        // The stored default path names no folder: a message, no file, non-zero exit.
        r = cli(dir.path(), {u"definition-file"_s});
        QVERIFY(r.code != 0);
        QCOMPARE(r.err.trimmed(), u"Can`t create file!"_s);
        // The program must not create the placeholder folder Pfad eingeben to make room for the
        // file.
        QVERIFY(!QFile::exists(dir.path() + u"/Pfad eingeben/Marvolingen.txt"_s));
    }

    void groupwiseRoundTrip() {
        QTemporaryDir dir;
        const QString f = dir.path();
        QCOMPARE(cli(f, {u"write"_s}).code, 1); // no GroupWise system yet
        // init --demo builds the address book used below, which holds at least one Group row and
        // one Resource row, each line with four tab-separated fields.
        QCOMPARE(cli(f, {u"groupwise"_s, u"init"_s, u"--demo"_s}).code, 0);
        QCOMPARE(cli(f, {u"groupwise"_s, u"init"_s}).code, 1); // never over an existing system

        const Result book = cli(f, {u"groupwise"_s, u"address-book"_s});
        QCOMPARE(book.code, 0);
        for (const QString& line : book.out.split(u'\n', Qt::SkipEmptyParts))
            QCOMPARE(line.split(u'\t').size(), 4);
        QVERIFY(book.out.contains(u"\tGroup\t"_s));
        QVERIFY(book.out.contains(u"\tResource\t"_s));

        QCOMPARE(cli(f, {u"key"_s, u"create"_s, u"--domain"_s, f + u"/GroupWise"_s}).code, 0);
        // A second key create on the same domain exits 1 and reports Application still there.
        const Result again = cli(f, {u"key"_s, u"create"_s, u"--domain"_s, f + u"/GroupWise"_s});
        QCOMPARE(again.code, 1);
        QVERIFY(again.err.contains(u"Application still there"_s));

        // Append users and a further day with a double quote in its designation.
        QFile ini(f + u"/Feiertage.ini"_s);
        QVERIFY(ini.open(QIODevice::Append));
        ini.write(
            mv::toCp1252(u"[User]\r\nmmueller\aUser\r\nniemand\aUser\r\n"_s
                         u"[Weitere Tage]\r\n24.12.*\aHeilig \"Abend\"\a08:00 - 12:00\aBüro\r\n"_s
                         u"30.12.*\aJahres\tende\a08:00 - 12:00\aRaum\t1\r\n"_s));
        ini.close();

        const QStringList before =
            cli(f, {u"groupwise"_s, u"entries"_s, u"mmueller"_s, u"--year"_s, u"2011"_s})
                .out.split(u'\n', Qt::SkipEmptyParts);
        Result w = cli(f, {u"write"_s, u"--year"_s, u"2011"_s});
        // Each result row reads user, login result, write result. niemand gets -- and an empty
        // write field, and that single failed user makes the exit code 1 even though mmueller was
        // written.
        QCOMPARE(w.code, 1); // one user cannot log in
        QVERIFY(w.out.contains(u"mmueller\tOK\tOK\n"_s));
        QVERIFY(w.out.contains(u"niemand\t--\t\n"_s));
        // The second write uses the same year; the count check below shows it adds no duplicate
        // entries.
        w = cli(f, {u"write"_s, u"--year"_s, u"2011"_s});
        const QStringList after =
            cli(f, {u"groupwise"_s, u"entries"_s, u"mmueller"_s, u"--year"_s, u"2011"_s})
                .out.split(u'\n', Qt::SkipEmptyParts);
        // USA default days and both further days of 2011, written once however often the run goes.
        QCOMPARE(after.size(), before.size() + 11);
        // A tab inside a subject or place must not add a field.
        QVERIFY(after.contains(u"30.12.2011 08:00:00\t0.166667\tGW.MESSAGE.APPOINTMENT\t"_s
                               u"Jahres ende\tRaum 1\tMarvolingen\t0"_s));
        for (const QString& line : after)
            QCOMPARE(line.split(u'\t').size(), 7);
        // The double quote stays in the subject unescaped.
        QVERIFY(after.contains(u"24.12.2011 08:00:00\t0.166667\tGW.MESSAGE.APPOINTMENT\t"_s
                               u"Heilig \"Abend\"\tBüro\tMarvolingen\t0"_s));

        // Without --yes nothing is deleted and no log is left.
        const int logs = int(QDir(f).entryList({u"PR-DEL-*"_s}).size());
        // delete-all without --yes is a usage error (exit 2) and touches nothing.
        QCOMPARE(cli(f, {u"delete-all"_s, u"--year"_s, u"2011"_s}).code, 2);
        QCOMPARE(int(QDir(f).entryList({u"PR-DEL-*"_s}).size()), logs);
        Result d = cli(f, {u"delete-all"_s, u"--year"_s, u"2011"_s, u"--yes"_s});
        // OK then DEL: mmueller logged in and the entries were deleted.
        QVERIFY(d.out.contains(u"mmueller\tOK\tDEL\n"_s));
        const QStringList left =
            cli(f, {u"groupwise"_s, u"entries"_s, u"mmueller"_s, u"--year"_s, u"2011"_s})
                .out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(left, before); // other senders' entries stay
        QCOMPARE(int(QDir(f).entryList({u"PR-DEL-*"_s}).size()), logs + 1);
    }

    // groupwise select stores rows of the address book as "Benutzerliste speichern" does;
    // a name it cannot place stores nothing and names the candidates.
    void groupwiseSelect_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("stored"); // after a selection of mmueller
        QTest::addColumn<QString>("inError");
        // Each stored row ends with domain QTXDOM and a post office; nord and sued are those two
        // row endings.
        const QString nord = u"\tQTXDOM\tPO-NORD"_s;
        const QString sued = u"\tQTXDOM\tPO-SUED"_s;
        // before is what stays stored after any failed selection: the earlier choice of mmueller
        // alone.
        const QStringList before{u"mmueller\tUser"_s + nord};
        QTest::newRow("users and resources")
            << QStringList{u"cweber"_s, u"raum1"_s, u"beamer"_s} << 0
            << QStringList{u"cweber\tUser"_s + sued, u"raum1\tResource"_s + nord,
                           u"beamer\tResource"_s + sued}
            << QString();
        // bschmidt exists at both post offices, so @po-sued picks one of them. Names match
        // regardless of case and are stored as in the address book, so AKELLER stores akeller.
        QTest::newRow("post office chooses, any case")
            << QStringList{u"bschmidt@po-sued"_s, u"AKELLER"_s} << 0
            << QStringList{u"bschmidt\tUser"_s + sued, u"akeller\tUser"_s + nord} << QString();
        // Naming one user twice, once bare and once with the post office, stores a single row.
        QTest::newRow("twice named, once stored")
            << QStringList{u"akeller"_s, u"akeller@PO-NORD"_s} << 0
            << QStringList{u"akeller\tUser"_s + nord} << QString();
        // A single unplaceable name makes the whole call store nothing, the valid cweber included,
        // and the error lists the candidates as USER@POSTOFFICE.
        QTest::newRow("ambiguous") << QStringList{u"cweber"_s, u"bschmidt"_s} << 1 << before
                                   << u"bschmidt@PO-NORD, bschmidt@PO-SUED"_s;
        QTest::newRow("wrong post office")
            << QStringList{u"cweber@PO-NORD"_s} << 1 << before << u"cweber@PO-SUED"_s;
        QTest::newRow("unknown") << QStringList{u"cweber"_s, u"niemand"_s} << 1 << before
                                 << u"\"niemand\""_s;
        QTest::newRow("group") << QStringList{u"alle"_s} << 1 << before << u"\"alle\""_s;
    }
    // Each row starts from a demo system with mmueller already selected. A successful select
    // replaces the stored users with exactly the named ones, so mmueller drops out, and prints
    // them one per line. A failed select keeps mmueller and prints nothing.
    void groupwiseSelect() {
        QFETCH(QStringList, names);
        QFETCH(int, code);
        QFETCH(QStringList, stored);
        QFETCH(QString, inError);
        QTemporaryDir dir;
        const QString f = dir.path();
        QCOMPARE(cli(f, {u"groupwise"_s, u"init"_s, u"--demo"_s}).code, 0);
        QCOMPARE(cli(f, {u"groupwise"_s, u"select"_s, u"mmueller"_s}).code, 0);
        const Result r = cli(f, QStringList{u"groupwise"_s, u"select"_s} + names);
        QCOMPARE(r.code, code);
        QCOMPARE(storedUsers(f), stored);
        // QString::contains with an empty string is true, so success rows put no constraint on
        // standard error.
        QVERIFY2(r.err.contains(inError), qPrintable(r.err));
        if (code == 0)
            QCOMPARE(r.out, stored.join(u'\n') + u'\n');
        else
            QVERIFY(r.out.isEmpty());
    }

    // The user chosen by post office is the one written to, and entries --post-office shows it.
    void selectedPostOfficeIsWritten() {
        QTemporaryDir dir;
        const QString f = dir.path();
        QCOMPARE(cli(f, {u"groupwise"_s, u"select"_s, u"mmueller"_s}).code, 1); // no system
        QCOMPARE(cli(f, {u"groupwise"_s, u"init"_s, u"--demo"_s}).code, 0);
        // write needs the key; without it write fails, as the no key case in tst_cli_failures
        // shows.
        QCOMPARE(cli(f, {u"key"_s, u"create"_s, u"--domain"_s, f + u"/GroupWise"_s}).code, 0);
        QCOMPARE(cli(f, {u"groupwise"_s, u"select"_s, u"bschmidt@PO-SUED"_s}).code, 0);
        // Counts the rows tagged Marvolingen that entries lists for bschmidt at one post office.
        const auto entries = [&f](const QString& postOffice) {
            return cli(f, {u"groupwise"_s, u"entries"_s, u"bschmidt"_s, u"--post-office"_s,
                           postOffice, u"--year"_s, u"2011"_s})
                .out.count(u"\tMarvolingen\t"_s);
        };
        const Result w = cli(f, {u"write"_s, u"--year"_s, u"2011"_s});
        QCOMPARE(w.code, 0);
        QVERIFY(w.out.startsWith(u"bschmidt\tOK\tOK\n"_s));
        // More than five tagged rows at PO-SUED and none at PO-NORD: the write reached only the
        // selected bschmidt.
        QVERIFY(entries(u"PO-SUED"_s) > 5);
        QCOMPARE(entries(u"PO-NORD"_s), 0);
        // Without --post-office the first bschmidt is listed, with a warning that says so.
        const Result first =
            cli(f, {u"groupwise"_s, u"entries"_s, u"bschmidt"_s, u"--year"_s, u"2011"_s});
        QCOMPARE(first.code, 0);
        QVERIFY(!first.out.contains(u"\tMarvolingen\t"_s));
        // The warning lists both candidates in the order PO-NORD, PO-SUED and points to
        // --post-office; the listing itself is of PO-NORD's bschmidt, who has no tagged rows.
        QVERIFY2(first.err.contains(u"bschmidt@PO-NORD, bschmidt@PO-SUED"_s) &&
                     first.err.contains(u"--post-office"_s),
                 qPrintable(first.err));
        // Once --post-office settles the choice, no warning is printed and standard error stays
        // empty.
        QCOMPARE(
            cli(f, {u"groupwise"_s, u"entries"_s, u"bschmidt"_s, u"--post-office"_s, u"PO-SUED"_s})
                .err,
            QString());
    }

    // The local system's failures reach standard error as the program's texts.
    void groupwiseFailures() {
        QTemporaryDir dir;
        // An empty folder has no local system: exit 1 with the program's fixed message.
        const Result none = cli(dir.path(), {u"groupwise"_s, u"address-book"_s});
        QCOMPARE(none.code, 1);
        QVERIFY(none.err.startsWith(
            u"Groupwise is not or not correct installed. Program is exiting."_s));
        // init without --demo also succeeds.
        QCOMPARE(cli(dir.path(), {u"groupwise"_s, u"init"_s}).code, 0);
        const Result twice = cli(dir.path(), {u"groupwise"_s, u"init"_s});
        QCOMPARE(twice.code, 1);
        // A second init reports "Error: " followed by the error number, written in decimal by arg,
        // then a comma.
        QVERIFY(twice.err.startsWith(QStringLiteral("Error: %1, ").arg(0xD10A)));
    }

    void cipherRoundTrip() {
        QTemporaryDir dir;
        QByteArray all;
        // The input covers all 256 byte values, so every value goes through the encoding.
        for (int c = 0; c < 256; ++c)
            all.append(char(c));
        const Result enc = cli(dir.path(), {u"cipher"_s, u"encrypt"_s}, all);
        QCOMPARE(enc.code, 0);
        for (char c : enc.rawOut)
            QVERIFY(c >= ';' && c <= 'z');
        // One extra character per three input bytes, rounded up: 256 + (256 + 2) / 3 = 256 + 86 =
        // 342.
        QCOMPARE(enc.rawOut.size(), qsizetype(256 + (256 + 2) / 3));
        const Result dec = cli(dir.path(), {u"cipher"_s, u"decrypt"_s}, enc.rawOut);
        QCOMPARE(dec.code, 0);
        // Decrypting with the default pass phrase gives back every byte unchanged.
        QCOMPARE(dec.rawOut, all);
        // Another pass phrase gives another text.
        const Result other =
            cli(dir.path(), {u"cipher"_s, u"encrypt"_s, u"--passphrase"_s, u"geheim"_s}, all);
        QVERIFY(other.rawOut != enc.rawOut);
        // Decrypting with the same pass phrase geheim gives back the original bytes.
        QCOMPARE(cli(dir.path(), {u"cipher"_s, u"decrypt"_s, u"--passphrase"_s, u"geheim"_s},
                     other.rawOut)
                     .rawOut,
                 all);
    }
};

// QTEST_GUILESS_MAIN builds main around a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"

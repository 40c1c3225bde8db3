/*
 * Implements the general commands of the command-line tool and the Context that the commands
 * share. A Context loads the settings file of the program folder once, when it is constructed. Its
 * helpers give a command the year (from --year or the stored one), the holiday boxes, the day-list
 * input and the chosen server. Each command reads its parsed Call and checks its options first,
 * returning the usage exit code when an option is bad. Results go to standard output and problems
 * to standard error. generalCommands binds each command to its words, arguments, options and
 * needs.
 */
#include "cli/commands.h"
#include "cli/context.h"

#include "core/backends/registry.h"
#include "core/calendar/dates.h"
#include "core/calendar/daylist.h"
#include "core/settings/cipher.h"
#include "core/settings/codepage.h"
#include "core/settings/definitionfile.h"
#include "core/settings/storeddaylist.h"

#include <QDir>
#include <QFile>
#include <cstdio>

namespace mv::cli {

using namespace Qt::StringLiterals;

// Writes the text as UTF-8 exactly as given, adding no line end; callers append '\n' themselves.
void print(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

// Unlike print, this always appends one '\n' and goes to standard error, so error texts are passed
// without a line end.
void printError(const QString& text) {
    const QByteArray bytes = (text + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

// The order matters: settingsPath() and the locale country code depend on env, so env is filled
// before the file is reopened at the settings path and before LoadSettings runs. The messages take
// the language from the loaded settings.
Context::Context(const QString& folder) : file(QString()), settings() {
    env.programFolder = folder;
    env.systemCountryCode = Environment::systemCountryCodeFromLocale();
    file = ProfileFile(env.settingsPath());
    settings = LoadSettings(file, env.today(), env.systemCountryCode);
    messages.fill(settings.language);
}

// Without --year, the stored selected year is turned into text and goes through the same parseYear
// check. On failure the range message is printed here, so callers only return the usage exit code.
std::optional<int> Context::yearFrom(const Options& o) const {
    const QString text =
        o.values.value(QStringLiteral("year"), QString::number(settings.selectedYear));
    const auto year = parseYear(text);
    if (!year)
        printError(messages.text(Msg::YearRange));
    return year;
}

// Joins the fields with tabs and ends the row with '\n'. Tab, line feed, vertical tab, form feed,
// carriage return, U+0085, U+2028 and U+2029 inside a field become spaces, so each field stays one
// column and each row one line. For example {"a\tb", "c"} gives "a b\tc\n". No quoting is done.
QString tsvRow(const QStringList& fields) {
    QString row;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            row += QLatin1Char('\t');
        QString field = fields[i];
        for (QChar& c : field) {
            const char16_t u = c.unicode();
            if (u == u'\t' || u == u'\n' || u == u'\v' || u == u'\f' || u == u'\r' || u == 0x85 ||
                u == 0x2028 || u == 0x2029)
                c = QLatin1Char(' ');
        }
        row += field;
    }
    return row + QLatin1Char('\n');
}

HolidayBoxes Context::boxesFor(const Country& country) const {
    // A country chosen here that has no boxes of its own ("Östereich") takes its own stored
    // or default mask, not the boxes of the stored country.
    if (!(country == settings.country) && !settings.holidays.shownTable(country)) {
        HolidayBoxes boxes{};
        const HolidayTable& own = *settings.holidays.forCountry(country);
        // A box is on exactly when the table's flag at the same index is the text "1"; any other
        // flag leaves it off.
        for (size_t i = 0; i < boxes.size(); ++i)
            boxes[i] = own[i].flag == QLatin1String("1");
        return boxes;
    }
    // The stored country, or a country with a shown table, is handled by the shared mv::boxesFor
    // with both countries.
    return mv::boxesFor(settings.holidays, settings.country, country);
}

DayListInput Context::dayListInput(int year, const Country& country,
                                   const HolidayBoxes& boxes) const {
    return mv::dayListInput(settings, year, country, boxes);
}

DayList Context::storedDayList(int year) const {
    return mv::storedDayList(settings, year);
}

QString Context::chosenServer() const {
    return chosenBackendId(file);
}

namespace {

int cmdDays(Call& call) {
    Context& ctx = call.ctx();
    const Options& o = call.options;
    const bool countryGiven = o.values.contains(QStringLiteral("country"));
    const Country country = countryGiven
                                ? Country::fromStored(o.values.value(QStringLiteral("country")))
                                : ctx.settings.country;
    // Country::fromStored yields Kind::Other for any text it does not recognize, and that is
    // refused as a usage error instead of printing an empty list.
    if (countryGiven && country.kind() == Country::Kind::Other)
        return usage(QStringLiteral("--country must be Deutschland, USA or Östereich"),
                     call.command);
    // The format is checked before the year is parsed, so a bad --format is reported even when
    // --year is also bad.
    const QString format = o.values.value(QStringLiteral("format"), QStringLiteral("text"));
    if (format != QLatin1String("text") && format != QLatin1String("tsv"))
        return usage(QStringLiteral("--format must be text or tsv"), call.command);
    HolidayBoxes boxes = ctx.boxesFor(country);
    // The mask replaces all twelve boxes by position. For example "100000000001" turns on only the
    // first and last box, whatever was stored.
    if (o.values.contains(QStringLiteral("selection"))) {
        const QString mask = o.values.value(QStringLiteral("selection"));
        static const QRegularExpression maskForm(QStringLiteral("^[01]{12}$"));
        if (!maskForm.match(mask).hasMatch())
            return usage(QStringLiteral("--selection must be 12 characters of 0 and 1"),
                         call.command);
        for (int i = 0; i < 12; ++i)
            boxes[size_t(i)] = mask[i] == QLatin1Char('1');
    }
    const auto year = ctx.yearFrom(o);
    if (!year)
        return kUsage;
    const DayList list = BuildDayList(ctx.dayListInput(*year, country, boxes));

    QString out;
    if (format == QLatin1String("tsv")) {
        for (const DayEntry& d : list)
            out += tsvRow({d.date, d.designation, d.time, d.place});
    } else {
        // The widths are the longest designation and time in the list, so the columns line up.
        // With "Neujahr" (7) and "Ostermontag" (11), w1 is 11 and "Neujahr" is padded with four
        // spaces.
        qsizetype w1 = 0, w2 = 0;
        for (const DayEntry& d : list) {
            w1 = std::max(w1, d.designation.size());
            w2 = std::max(w2, d.time.size());
        }
        for (const DayEntry& d : list) {
            QString line = d.date + QStringLiteral("  ") + d.designation.leftJustified(w1) +
                           QStringLiteral("  ") + d.time.leftJustified(w2) + QStringLiteral("  ") +
                           d.place;
            // trimmed() removes the padding left when place, or place and time, are empty, so no
            // line ends in spaces.
            out += line.trimmed() + QLatin1Char('\n');
        }
    }
    print(out);
    return kOk;
}

int cmdDefinitionFile(Call& call) {
    Context& ctx = call.ctx();
    const Options& o = call.options;
    const auto year = ctx.yearFrom(o);
    if (!year)
        return kUsage;
    // Without --out, the stored definition folder is used. The list is the stored day list of the
    // year, so this command takes no country or selection options.
    const QString folder = o.values.value(QStringLiteral("out"), ctx.settings.definitionPath);
    if (!writeDefinitionFile(folder, ctx.storedDayList(*year))) {
        printError(ctx.messages.text(Msg::FileNotCreated));
        return kFailure;
    }
    print(ctx.messages.text(Msg::FileCreated) + QLatin1Char('"') + definitionFilePath(folder) +
          QStringLiteral("\"\n"));
    return kOk;
}

int cmdCipher(Call& call) {
    const Options& o = call.options;
    // The pass phrase given on the command line is converted to code page 1252 bytes before it
    // reaches the cipher; without the option the program's own phrase is used.
    const QByteArray pass = o.values.contains(QStringLiteral("passphrase"))
                                ? toCp1252(o.values.value(QStringLiteral("passphrase")))
                                : QByteArray(kPassPhrase);
    QFile in;
    // If standard input cannot be opened, the command fails without printing a message.
    if (!in.open(stdin, QIODevice::ReadOnly))
        return kFailure;
    const QByteArray input = in.readAll();
    // The argument declaration allows only the words encrypt and decrypt; any word other than
    // encrypt deciphers. The output is written as raw bytes with no line end added.
    const QByteArray output = o.positional[0] == QLatin1String("encrypt")
                                  ? EncryptText(input, pass)
                                  : DecryptText(input, pass);
    std::fwrite(output.constData(), 1, size_t(output.size()), stdout);
    return kOk;
}

int cmdFolder(Call& call) {
    // The path is trimmed and made absolute against the current directory, then cleaned. For
    // example "/opt/mv/./sub/.." prints as "/opt/mv". This command needs only the folder, so no
    // settings are loaded.
    print(QDir::cleanPath(QDir(call.folder.path.trimmed()).absolutePath()) + QLatin1Char('\n'));
    return kOk;
}

// Serverart: the backend the runs act on, printed or chosen.
int cmdServer(Call& call) {
    Context& ctx = call.ctx();
    if (call.options.positional.isEmpty()) {
        print(ctx.chosenServer() + u'\n');
        return kOk;
    }
    // The argument is stored as Serverart in section [CalDAV]. Its declaration limits it to the
    // ids of serverIds(). Any return code other than 1 counts as failure and is printed in
    // parentheses.
    const int code =
        ctx.file.writeKey(u"CalDAV"_s, u"Serverart"_s, call.options.positional.first());
    if (code != 1) {
        printError(ctx.messages.text(Msg::SaveFailed) + u" ("_s + QString::number(code) + u')');
        return kFailure;
    }
    return kOk;
}

// Ids in registry order. They serve both as the argument's usage name, joined with '|', and as its
// only allowed words.
QStringList serverIds() {
    QStringList ids;
    for (const BackendEntry& backend : backendRegistry())
        ids << backend.id;
    return ids;
}

} // namespace

// The year and region options are built once and shared by the commands below. The list order is
// the help order of this part. Commands that give no Needs keep the default Needs::Settings, so
// only folder and cipher run without loaded settings.
QList<Command> generalCommands() {
    const OptionSpec year = yearOption();
    const OptionSpec region = regionOption();
    return {
        {u"folder"_s, u"prints the program folder in use"_s, {}, {}, cmdFolder, Needs::Folder},
        {u"days"_s,
         u"prints the day list of the year: date, designation, time, place"_s,
         {},
         {year,
          {u"country"_s, u"C"_s, u"Deutschland, USA or Östereich (default: the stored country)"_s},
          {u"selection"_s, u"MASK"_s,
           u"twelve characters of 0 and 1, one a holiday box (default: the stored ones)"_s},
          {u"format"_s, u"text|tsv"_s,
           u"aligned columns (default) or one row a line with four tab-separated fields"_s},
          region},
         cmdDays},
        {u"definition-file"_s,
         u"writes Marvolingen.txt for remote users"_s,
         {},
         {year,
          {u"out"_s, u"DIR"_s,
           u"the folder (default: the stored \"Definition speichern unter\")"_s},
          region},
         cmdDefinitionFile},
        {u"ics"_s,
         u"the year as an iCalendar file, as a write run would write it"_s,
         {},
         {year, {u"out"_s, u"FILE"_s, u"the file (default and -: standard output)"_s}, region},
         cmdIcs},
        {u"regions"_s,
         u"prints the holiday regions: code and name, tab-separated"_s,
         {},
         {},
         cmdRegions},
        {u"cipher"_s,
         u"the settings cipher from standard input to standard output"_s,
         {{u"encrypt|decrypt"_s, u"the direction"_s, {u"encrypt"_s, u"decrypt"_s}}},
         {{u"passphrase"_s, u"P"_s, u"the pass phrase (default: the program's own)"_s}},
         cmdCipher,
         Needs::Nothing},
        {u"write"_s,
         u"writes the year into the calendars of the chosen server (Serverart)"_s,
         {},
         {year, region, pruneOption(), dryRunOption()},
         writeOnChosen},
        {u"delete-all"_s,
         u"deletes every Marvolingen entry of the year from the chosen server"_s,
         {},
         {year, yesOption(u"the entries are to be deleted"_s), region},
         deleteAllOnChosen},
        {u"server"_s,
         u"prints the server that write and delete-all act on (Serverart), or chooses it"_s,
         {{serverIds().join(u'|'), u"the server to choose"_s, serverIds(),
           ArgumentSpec::Count::Optional}},
         {},
         cmdServer},
    };
}

} // namespace mv::cli

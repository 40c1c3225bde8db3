// The parser, the usage and the help of marvolingen-cli, built from the command table.
#include "cli/command.h"
#include "cli/commands.h"
#include "cli/context.h"

#include <QDir>
#include <QFileInfo>
#include <optional>

namespace mv::cli {

namespace {

const QString kProgram = QStringLiteral("marvolingen-cli");

bool isHelp(const QString& word) {
    return word == QLatin1String("--help") || word == QLatin1String("-h");
}

// The text before the first blank of the words, so "a b" gives "a"; words without a blank are
// returned whole.
QString groupOf(const Command& command) {
    return command.words.section(QLatin1Char(' '), 0, 0);
}

// A group has subcommands when any table entry in it has a blank in its words; run then reads a
// second word before it looks up the command.
bool hasSubcommands(const QString& group) {
    for (const Command& c : commandTable()) {
        if (groupOf(c) == group && c.words.contains(QLatin1Char(' ')))
            return true;
    }
    return false;
}

// section(' ', 1) takes everything after the first blank, so an entry whose words are just the
// group name adds an empty word.
QStringList subcommandWords(const QString& group) {
    QStringList words;
    for (const Command& c : commandTable()) {
        if (groupOf(c) == group)
            words << c.words.section(QLatin1Char(' '), 1);
    }
    return words;
}

// "a", "a or b", "a, b or c"
QString either(const QStringList& words, const QString& conjunction = QStringLiteral(" or ")) {
    // One word is returned alone, and none gives an empty string through value(0). For
    // {"a","b","c"} the first two are joined by a comma and the conjunction goes before "c".
    if (words.size() < 2)
        return words.value(0);
    return words.mid(0, words.size() - 1).join(QStringLiteral(", ")) + conjunction + words.last();
}

// Points into the command's own option list, which lives in the static table; nullptr for a name
// the command does not declare.
const OptionSpec* findOption(const Command& command, const QString& name) {
    for (const OptionSpec& o : command.options) {
        if (o.name == name)
            return &o;
    }
    return nullptr;
}

QString optionText(const OptionSpec& o) {
    const QString name = QStringLiteral("--") + o.name;
    return o.value.isEmpty() ? name : name + QLatin1Char(' ') + o.value;
}

QString argumentText(const ArgumentSpec& a) {
    switch (a.count) {
    case ArgumentSpec::Count::Optional:
        return QLatin1Char('[') + a.name + QLatin1Char(']');
    case ArgumentSpec::Count::OneOrMore:
        return a.name + QStringLiteral("...");
    case ArgumentSpec::Count::One:
        break;
    }
    return a.name;
}

// Two columns: the names padded to the longest, then the help line.
QString table(const QList<std::pair<QString, QString>>& rows) {
    // For the names "--a" and "--year Y" the width is 8. Each name is padded to 10 after two
    // leading blanks, so every help text starts at column 12.
    qsizetype width = 0;
    for (const auto& [name, help] : rows)
        width = std::max(width, name.size());
    QString out;
    for (const auto& [name, help] : rows)
        out += QStringLiteral("  ") + name.leftJustified(width + 2) + help + QLatin1Char('\n');
    return out;
}

// An empty group lists every command. Each entry is its synopsis on one line, with its help
// indented on the next.
QString commandList(const QString& group) {
    QString out;
    for (const Command& c : commandTable()) {
        if (!group.isEmpty() && groupOf(c) != group)
            continue;
        out += QStringLiteral("  ") + synopsis(c) + QLatin1Char('\n');
        out += QStringLiteral("      ") + c.help + QLatin1Char('\n');
    }
    return out;
}

QString programUsage() {
    return QStringLiteral("usage: marvolingen-cli [--folder DIR] COMMAND [options]\n"
                          "       marvolingen-cli COMMAND --help\n"
                          "       marvolingen-cli --help | --version\n");
}

// The checks every declaration allows: the number and words of the arguments, the options
// it requires.
QString declarationProblem(const Command& command, const Options& o) {
    const QList<ArgumentSpec>& args = command.arguments;
    const bool repeated = !args.isEmpty() && args.last().count == ArgumentSpec::Count::OneOrMore;
    // Extra positional words are an error only when the last argument does not repeat, and the
    // first surplus word is named.
    if (!repeated && o.positional.size() > args.size())
        return QStringLiteral("unexpected argument: ") + o.positional.value(args.size());
    for (qsizetype i = 0; i < args.size(); ++i) {
        const ArgumentSpec& a = args[i];
        const QString needs = command.words + QStringLiteral(" needs ");
        // A missing optional argument ends the check. A missing required one names its allowed
        // words, or else its name, prefixed with "at least one" when the declaration's last
        // argument repeats.
        if (i >= o.positional.size()) {
            if (a.count == ArgumentSpec::Count::Optional)
                break;
            if (!a.words.isEmpty())
                return needs + either(a.words);
            return needs + (repeated ? QStringLiteral("at least one ") : QString()) + a.name;
        }
        // Only arguments that declare words are checked against them. Positions past the declared
        // arguments, filled by a repeated last one, are not checked.
        if (!a.words.isEmpty() && !a.words.contains(o.positional[i]))
            return needs + either(a.words);
    }
    // All of them are named, also those given.
    QStringList required;
    bool missing = false;
    for (const OptionSpec& option : command.options) {
        if (option.use == OptionSpec::Use::Required) {
            required << optionText(option);
            // missing accumulates over all options, so the message appears unless every required
            // option is present.
            missing = missing || !o.values.contains(option.name);
        }
    }
    if (missing)
        return command.words + QStringLiteral(" needs ") +
               either(required, QStringLiteral(" and "));
    return {};
}

} // namespace

OptionSpec pruneOption() {
    return {QStringLiteral("prune"),
            {},
            QStringLiteral("also removes the year's own entries no row produces any more")};
}

OptionSpec dryRunOption() {
    return {QStringLiteral("dry-run"),
            {},
            QStringLiteral("prints the plan (target, date, designation, action) and changes "
                           "nothing")};
}

// An empty help text selects the default text.
OptionSpec yearOption(const QString& help) {
    return {QStringLiteral("year"), QStringLiteral("Y"),
            help.isEmpty() ? QStringLiteral("the year, 1583 to 8202 (default: the stored year)")
                           : help};
}

// Confirmation use keeps this option out of the required check, yet shows it without brackets in
// the synopsis, since only Optional options are bracketed there.
OptionSpec yesOption(const QString& what) {
    return {QStringLiteral("yes"),
            {},
            QStringLiteral("confirms that ") + what,
            OptionSpec::Use::Confirmation};
}

const QList<Command>& commandTable() {
    // Built once on first use by a function-local static. The order of the three lists is the
    // order of every help and usage listing.
    static const QList<Command> table = generalCommands() + groupWiseCommands() + calDavCommands();
    return table;
}

Options parseOptions(const QStringList& args, const Command& command) {
    Options o;
    // Only the first problem is kept; parsing goes on so that a later --help is still seen.
    const auto fail = [&o](const QString& problem) {
        if (o.error.isEmpty())
            o.error = problem;
    };
    for (qsizetype i = 0; i < args.size(); ++i) {
        QString a = args[i];
        if (isHelp(a)) {
            o.help = true;
            continue;
        }
        // A bare "--" and any word without a leading "--" are positional, including single-dash
        // words other than -h. "--" does not end option parsing.
        if (!a.startsWith(QLatin1String("--")) || a == QLatin1String("--")) {
            o.positional << a;
            continue;
        }
        QString value;
        bool inlineValue = false;
        // eq > 0 splits --name=value at the first "=". The value may be empty, as in "--out=".
        if (const qsizetype eq = a.indexOf(QLatin1Char('=')); eq > 0) {
            value = a.mid(eq + 1);
            a = a.left(eq);
            inlineValue = true;
        }
        const QString name = a.mid(2);
        const OptionSpec* option = findOption(command, name);
        // An option with a value name takes the inline value or the next word, even a word that
        // itself starts with "--".
        if (option && !option->value.isEmpty()) {
            if (!inlineValue) {
                if (i + 1 >= args.size()) {
                    fail(QStringLiteral("option --%1 needs a value").arg(name));
                    continue;
                }
                value = args[++i];
            }
            o.values.insert(name, value);
        } else if (option && !inlineValue) {
            o.flags << name;
        } else {
            // Read on: a --help further on still shows the help.
            fail(QStringLiteral("unknown option: %1").arg(args[i]));
        }
    }
    return o;
}

QString synopsis(const Command& command) {
    QString text = command.words;
    for (const ArgumentSpec& a : command.arguments)
        text += QLatin1Char(' ') + argumentText(a);
    for (const OptionSpec& o : command.options) {
        if (o.use == OptionSpec::Use::Optional)
            text += QStringLiteral(" [") + optionText(o) + QLatin1Char(']');
        else
            text += QLatin1Char(' ') + optionText(o);
    }
    return text;
}

QString programHelp() {
    return programUsage() + QStringLiteral("\nCommands:\n") + commandList(QString()) +
           QStringLiteral("\nOptions before the command:\n") +
           table({{QStringLiteral("--folder DIR"),
                   QStringLiteral("the program folder (default: see marvolingen-cli folder)")},
                  {QStringLiteral("--help, -h"), QStringLiteral("this help")},
                  {QStringLiteral("--version"), QStringLiteral("the program's version")}}) +
           QStringLiteral("\nExit codes: 0 success, 1 failure, 2 usage error.\n");
}

QString commandHelp(const Command& command) {
    QString out = QStringLiteral("usage: marvolingen-cli [--folder DIR] ") + synopsis(command) +
                  QLatin1Char('\n') + command.help + QLatin1Char('\n');
    if (!command.arguments.isEmpty()) {
        QList<std::pair<QString, QString>> rows;
        for (const ArgumentSpec& a : command.arguments)
            rows.append({argumentText(a), a.help});
        out += QStringLiteral("\nArguments:\n") + table(rows);
    }
    QList<std::pair<QString, QString>> rows;
    for (const OptionSpec& o : command.options)
        rows.append({optionText(o), o.help});
    rows.append({QStringLiteral("--help, -h"), QStringLiteral("this help")});
    return out + QStringLiteral("\nOptions:\n") + table(rows);
}

QString groupHelp(const QString& group) {
    return QStringLiteral("usage: marvolingen-cli [--folder DIR] ") + group +
           QStringLiteral(" COMMAND [options]\n       marvolingen-cli ") + group +
           QStringLiteral(" COMMAND --help\n\nCommands:\n") + commandList(group);
}

namespace {

// The problem, then the usage of the group's commands (all commands for an empty group).
int groupUsage(const QString& problem, const QString& group) {
    if (!problem.isEmpty())
        printError(problem);
    QString list = group.isEmpty() ? programUsage()
                                   : QStringLiteral("usage: marvolingen-cli [--folder DIR] ") +
                                         group + QStringLiteral(" COMMAND [options]\n");
    for (const Command& c : commandTable()) {
        if (group.isEmpty() || groupOf(c) == group)
            list += QStringLiteral("  ") + synopsis(c) + QLatin1Char('\n');
    }
    printError(list + QStringLiteral("(marvolingen-cli ") +
               (group.isEmpty() ? QString() : group + QLatin1Char(' ')) +
               QStringLiteral("--help tells more)"));
    return kUsage;
}

} // namespace

// Without a command, the usage of all commands is shown. The result is always kUsage, so callers
// can return it directly.
int usage(const QString& problem, const Command* command) {
    if (!command)
        return groupUsage(problem, QString());
    if (!problem.isEmpty())
        printError(problem);
    printError(QStringLiteral("usage: marvolingen-cli [--folder DIR] ") + synopsis(*command) +
               QStringLiteral("\n(marvolingen-cli ") + command->words +
               QStringLiteral(" --help tells more)"));
    return kUsage;
}

int run(const QStringList& argsIn, const ProgramFolder& defaultFolder) {
    QStringList args = argsIn;
    ProgramFolder folder = defaultFolder;
    // Only leading --folder options are read, and a later one replaces an earlier. Each is checked
    // at once, so a path that is not a directory ends with kFailure rather than a usage error.
    while (!args.isEmpty() && args.first().startsWith(QLatin1String("--folder"))) {
        if (args.first() == QLatin1String("--folder")) {
            if (args.size() < 2)
                return usage(QStringLiteral("--folder needs a value"));
            folder = {args[1], false};
            args = args.mid(2);
        } else if (args.first().startsWith(QLatin1String("--folder="))) {
            // mid(9) skips the nine characters of "--folder=".
            folder = {args.first().mid(9), false};
            args = args.mid(1);
        } else {
            // A word such as --folderx ends the loop and is then taken as the command.
            break;
        }
        // An empty folder would put every file into the root folder.
        if (folder.path.trimmed().isEmpty())
            return usage(QStringLiteral("--folder needs a value"));
        if (const QFileInfo chosen(folder.path); !chosen.isDir()) {
            printError(QStringLiteral("--folder %1: %2")
                           .arg(folder.path, chosen.exists() ? QStringLiteral("not a folder")
                                                             : QStringLiteral("no such folder")));
            return kFailure;
        }
    }
    if (args.isEmpty())
        return usage(QString());
    const QString group = args.takeFirst();
    if (isHelp(group)) {
        print(programHelp());
        return kOk;
    }
    if (group == QLatin1String("--version")) {
        print(QStringLiteral("marvolingen-cli " MV_VERSION "\n"));
        return kOk;
    }

    QString words = group;
    if (hasSubcommands(group)) {
        // A group with subcommands needs a second word: none gives a usage error listing them, and
        // a help word prints the group's help.
        if (args.isEmpty() || isHelp(args.first())) {
            if (args.isEmpty())
                return groupUsage(
                    group + QStringLiteral(" needs ") + either(subcommandWords(group)), group);
            print(groupHelp(group));
            return kOk;
        }
        words += QLatin1Char(' ') + args.takeFirst();
    }
    const Command* command = nullptr;
    // There is no break here, so if two entries shared the same words, the later one in the table
    // would be chosen.
    for (const Command& c : commandTable()) {
        if (c.words == words)
            command = &c;
    }
    if (!command) {
        // words equals group when the group has no subcommands, so the message names just that
        // word.
        if (words == group)
            return usage(QStringLiteral("unknown command: ") + group);
        return groupUsage(QStringLiteral("unknown ") + group + QStringLiteral(" command: ") +
                              words.section(u' ', 1),
                          group);
    }

    Call call;
    call.command = command;
    call.options = parseOptions(args, *command);
    // Help takes precedence over any parse or declaration problem, and over the folder and
    // settings steps below.
    if (call.options.help) {
        print(commandHelp(*command));
        return kOk;
    }
    QString problem = call.options.error;
    if (problem.isEmpty())
        problem = declarationProblem(*command, call.options);
    if (!problem.isEmpty())
        return usage(problem, command);

    call.folder = folder;
    // Commands that need nothing run without the program folder being prepared.
    if (command->needs != Needs::Nothing) {
        if (const Result<void> prepared = prepareProgramFolder(folder); !prepared) {
            printError(QStringLiteral("cannot create the program folder %1: %2")
                           .arg(folder.path, prepared.error()));
            return kFailure;
        }
    }
    std::optional<Context> context;
    // The context lives in this frame, so call.context stays valid throughout command->run.
    if (command->needs == Needs::Settings) {
        context.emplace(folder.path);
        call.context = &*context;
        // Defaults in place of settings that could not be read would act on the wrong days,
        // users or server; the local system's commands stay usable as the way out.
        if (!command->words.startsWith(QLatin1String("groupwise"))) {
            if (const Result<void> readable = context->file.checkReadable(); !readable) {
                printError(readable.error());
                return kFailure;
            }
        }
        // The rule warnings are printed before --region is applied, so they appear even when an
        // unknown --region then ends the call.
        warnAboutRules(*context);
        if (const auto exit = applyRegionOption(call))
            return *exit;
    }
    return command->run(call);
}

} // namespace mv::cli

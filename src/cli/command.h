#pragma once

#include "core/ui/programfolder.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <utility>

// A command of marvolingen-cli is one declaration: its words, arguments, options and help
// line. The parser, the usage, `--help` and `COMMAND --help` are all built from the
// declarations, so a command cannot exist without its help nor its help without it.
namespace mv::cli {

struct Context;

struct OptionSpec {
    enum class Use {
        Optional,
        Required,     // the parser refuses the command without it
        Confirmation, // shown without brackets; the command asks for it itself
    };
    QString name;  // without "--"
    QString value; // the value's name in the usage; empty: a switch without value
    QString help;  // one line
    Use use = Use::Optional;
};

struct ArgumentSpec {
    enum class Count { One, Optional, OneOrMore }; // only the last may be other than One
    ArgumentSpec(QString name_, QString help_, QStringList words_ = {}, Count count_ = Count::One)
        : name(std::move(name_)), help(std::move(help_)), words(std::move(words_)), count(count_) {}
    QString name;      // as the usage shows it: USER, PATH, encrypt|decrypt
    QString help;      // one line
    QStringList words; // the only words allowed; empty: any text
    Count count;
};

struct Options {
    QMap<QString, QString> values;
    QStringList flags;
    QStringList positional;
    QString error;
    bool help = false;
};

// What a command needs before it runs.
enum class Needs {
    Nothing,  // neither the program folder nor the settings
    Folder,   // the program folder prepared
    Settings, // the folder prepared and its Feiertage.ini loaded
};

struct Command;

struct Call {
    const Command* command = nullptr;
    Options options;
    ProgramFolder folder;
    Context* context = nullptr; // with Needs::Settings
    Context& ctx() const { return *context; }
};

struct Command {
    QString words; // "days", "groupwise init": the first word names the group
    QString help;  // one line
    QList<ArgumentSpec> arguments;
    QList<OptionSpec> options;
    int (*run)(Call&) = nullptr;
    Needs needs = Needs::Settings;
};

// Options several commands share.
OptionSpec yearOption(const QString& help = {});
OptionSpec yesOption(const QString& what);

// The declarations of each part of the program; commandTable() joins them in help order.
QList<Command> generalCommands();
QList<Command> groupWiseCommands();
QList<Command> calDavCommands();
const QList<Command>& commandTable();

// Reads the arguments after the command's words against its declaration; --help and -h
// set help wherever they stand as an option.
Options parseOptions(const QStringList& args, const Command& command);

// The command line of a command: words, arguments, options.
QString synopsis(const Command& command);
// The whole help (--help) and a command's own (COMMAND --help), each ending in a newline.
QString programHelp();
QString commandHelp(const Command& command);
QString groupHelp(const QString& group);

// Prints the problem and the usage of the command (or of the program when null) to standard
// error; returns the usage exit code.
int usage(const QString& problem, const Command* command = nullptr);

} // namespace mv::cli

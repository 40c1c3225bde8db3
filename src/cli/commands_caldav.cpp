/*
 * Implements the CalDAV commands of the command-line tool. "caldav set" checks the URL and the
 * client before it stores the connection, and it marks CalDAV as the chosen server. "caldav
 * calendars" lists what discovery on the stored connection finds. "caldav select" stores the
 * chosen calendar paths, enriched from discovery where possible. "caldav write" and "caldav
 * delete-all" run the general write and delete-all only while the stored Serverart is CalDAV.
 * Every command reads the CalDAV settings from the Context's settings file.
 */
#include "cli/context.h"

#include "core/caldav/caldavruns.h"
#include "core/caldav/caldavsettings.h"
#include "core/caldav/client.h"
#include "core/caldav/discovery.h"

#include <QFile>
#include <QSet>
#include <cstdio>

namespace mv::cli {

using namespace mv::caldav;
using namespace Qt::StringLiterals;

namespace {

// Builds a client connection from the stored CalDAV settings, with the program language taken from
// the general settings.
Connection connectionOf(const Context& ctx, const CalDavSettings& s) {
    Connection c;
    c.url = s.url;
    c.user = s.user;
    c.password = s.password;
    c.caFile = s.caFile;
    c.language = ctx.settings.language;
    return c;
}

QByteArray readStandardInput() {
    QFile in;
    // A standard input that cannot be opened yields empty bytes, which caldav set then stores as
    // an empty password.
    if (!in.open(stdin, QIODevice::ReadOnly))
        return {};
    return in.readAll();
}

int caldavSet(Call& call) {
    Context& ctx = call.ctx();
    const Options& o = call.options;
    CalDavSettings s = LoadCalDavSettings(ctx.file);
    const QString storedUrl = s.url;
    // URL and user are required options, so they always replace the stored values. The old URL is
    // kept to decide below whether the stored password may stay.
    s.url = o.values.value(QStringLiteral("url")).trimmed();
    if (auto clean = checkNoCredentialsInUrl(s.url, ctx.settings.language); !clean) {
        printError(clean.error());
        return kFailure;
    }
    s.user = o.values.value(QStringLiteral("user")).trimmed();
    if (o.values.contains(QStringLiteral("ca-file")))
        s.caFile = o.values.value(QStringLiteral("ca-file")).trimmed();
    if (o.flags.contains(QStringLiteral("password-stdin"))) {
        QByteArray bytes = readStandardInput();
        // Only one line end is removed, with '\n' first and then '\r'. So "secret\r\n" becomes
        // "secret", while "secret\n\n" keeps one '\n'.
        if (bytes.endsWith('\n'))
            bytes.chop(1);
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        s.password = QString::fromUtf8(bytes);
    } else if (!s.password.isEmpty() && !sameServer(storedUrl, s.url)) {
        // The password was given for another server; it is never sent anywhere else.
        s.password.clear();
        printError(QStringLiteral("The stored password belonged to another server and was "
                                  "removed; give it again with --password-stdin."));
    }
    // Setting the kind here makes the save choose CalDAV as the server.
    s.kind = ServerKind::CalDAV;
    // Refused before anything is stored: an unsafe address or an unreadable CA file.
    if (auto client = Client::create(connectionOf(ctx, s)); !client) {
        printError(client.error());
        return kFailure;
    }
    // The save happens only after the URL check and client creation have passed, so a refused
    // connection leaves the stored settings unchanged.
    if (auto saved = SaveCalDavSettings(ctx.file, s, ctx.settings.language); !saved) {
        printError(saved.error());
        return kFailure;
    }
    return kOk;
}

// A failure to create the client is passed on as the result's failure, so callers print one error
// either way.
Result<Discovered> discover(const Context& ctx, const CalDavSettings& s) {
    auto client = Client::create(connectionOf(ctx, s));
    if (!client)
        return client.failure();
    return discoverAll(**client);
}

int caldavCalendars(Call& call) {
    Context& ctx = call.ctx();
    const auto calendars = discover(ctx, LoadCalDavSettings(ctx.file));
    if (!calendars) {
        printError(calendars.error());
        return kFailure;
    }
    QString out;
    // Writable calendars go to standard output as rows of path, owner and display name. Read-only
    // calendars go only to standard error, so the output lists just what select can usefully take.
    for (const CalendarRef& c : calendars->writable)
        out += tsvRow({c.path, c.owner, c.displayName});
    print(out);
    // Calendars the account may only read are named, but not offered for writing.
    for (const CalendarRef& c : calendars->readOnly)
        printError(c.path + QStringLiteral(": read only, not offered for writing"));
    return kOk;
}

int caldavSelect(Call& call) {
    Context& ctx = call.ctx();
    const Options& o = call.options;
    CalDavSettings s = LoadCalDavSettings(ctx.file);
    // Owner and display name come from the server where it lists the path; a path typed
    // by hand that it does not list is kept as it is.
    const auto known = discover(ctx, s);
    // A failed discovery is only a warning here: the paths are still stored, without owner or
    // display name.
    if (!known)
        printError(QStringLiteral("warning: ") + known.error());
    s.calendars.clear();
    QSet<QString> seen;
    for (const QString& path : o.positional) {
        // Repeated paths are stored once, in the order first given.
        if (seen.contains(path))
            continue;
        seen.insert(path);
        CalendarRef ref{path, {}, {}};
        if (known) {
            // A listed writable calendar replaces the bare path with the server's owner and
            // display name.
            for (const CalendarRef& c : known->writable) {
                if (c.path == path)
                    ref = c;
            }
            // A read-only path is still stored; only the warning tells the user about it.
            for (const CalendarRef& c : known->readOnly) {
                if (c.path == path)
                    printError(QStringLiteral("warning: the account may only read ") + path);
            }
            if (ref.owner.isEmpty() && ref.displayName.isEmpty())
                printError(QStringLiteral("warning: the server does not list ") + path);
        }
        s.calendars.append(ref);
    }
    if (auto saved = SaveCalDavSettings(ctx.file, s, ctx.settings.language); !saved) {
        printError(saved.error());
        return kFailure;
    }
    return kOk;
}

// The spellings "caldav write" and "caldav delete-all" name the server; they never act on
// CalDAV while the settings choose GroupWise.
bool refusedUnlessChosen(const Call& call) {
    const Context& ctx = call.ctx();
    const QString server = ctx.chosenServer();
    if (server == u"CalDAV"_s)
        return false;
    // section(' ', 1) drops the group word, so "caldav write" is named "write" in the message, the
    // spelling that acts on the chosen server.
    const QString command = call.command->words.section(u' ', 1);
    // The refusal is printed in English or German according to the settings language.
    printError(ctx.settings.language == Language::English
                   ? u"The settings choose %1 (Serverart in section [CalDAV]): \"marvolingen-cli "_s
                     u"%2\" acts on %1, \"caldav set\" chooses CalDAV."_s.arg(server, command)
                   : u"Die Einstellungen wählen %1 (Serverart im Abschnitt [CalDAV]): "_s
                     u"\"marvolingen-cli %2\" wirkt auf %1, \"caldav set\" wählt CalDAV."_s.arg(
                         server, command));
    return true;
}

int caldavWrite(Call& call) {
    // On refusal nothing is run, not even the year check of writeOnChosen.
    return refusedUnlessChosen(call) ? kFailure : writeOnChosen(call);
}

int caldavDeleteAll(Call& call) {
    return refusedUnlessChosen(call) ? kFailure : deleteAllOnChosen(call);
}

} // namespace

QList<Command> calDavCommands() {
    const OptionSpec year = yearOption();
    return {
        {u"caldav set"_s,
         u"stores the CalDAV connection and chooses CalDAV (Serverart)"_s,
         {},
         {{u"url"_s, u"URL"_s, u"any URL of the server (https, or http to this machine)"_s,
           OptionSpec::Use::Required},
          {u"user"_s, u"NAME"_s, u"the service account"_s, OptionSpec::Use::Required},
          {u"password-stdin"_s,
           {},
           u"reads the password from standard input (without its line end)"_s},
          {u"ca-file"_s, u"FILE"_s, u"PEM file of a private certificate authority"_s}},
         caldavSet},
        {u"caldav calendars"_s,
         u"lists the calendars the account sees: path, owner, display name"_s,
         {},
         {},
         caldavCalendars},
        {u"caldav select"_s,
         u"replaces the selected calendars that write and delete-all act on"_s,
         {{u"PATH"_s,
           u"a calendar path as caldav calendars lists it"_s,
           {},
           ArgumentSpec::Count::OneOrMore}},
         {},
         caldavSelect},
        {u"caldav write"_s,
         u"write, while the settings choose CalDAV"_s,
         {},
         {year, pruneOption(), dryRunOption()},
         caldavWrite},
        {u"caldav delete-all"_s,
         u"delete-all, while the settings choose CalDAV"_s,
         {},
         {year, yesOption(u"the entries are to be deleted"_s)},
         caldavDeleteAll},
    };
}

} // namespace mv::cli

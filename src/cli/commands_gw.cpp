/*
 * Implements the GroupWise commands of the command-line tool, plus the write and delete-all runs
 * that the general and CalDAV commands share. Commands on the local GroupWise system go through
 * listSystem. It opens the system in the program folder, runs a function on it, prints what that
 * function returns and reports a failing system on standard error. The address-book helpers turn
 * entries into AddressRows. The address book is matched by user ID and post office without regard
 * to case, and select checks every name before it stores anything.
 */
#include "cli/context.h"

#include "core/groupwise/addressbookread.h"
#include "core/groupwise/keyactions.h"
#include "core/groupwise/local.h"
#include "core/groupwise/runs.h"
#include "core/settings/profilefile.h"
#include "core/settings/settings.h"

namespace mv::cli {

using namespace Qt::StringLiterals;

namespace {

// Critical and exclamation notices go to standard error, where printError adds the line end; all
// others go to standard output with an added '\n'.
void show(const Notice& notice) {
    if (notice.icon == Notice::Icon::Critical || notice.icon == Notice::Icon::Exclamation)
        printError(notice.text);
    else
        print(notice.text + QLatin1Char('\n'));
}

// One progress line per user: user ID, login column, entry column.
int cmdKey(Call& call) {
    Context& ctx = call.ctx();
    const Options& o = call.options;
    const QString verb = o.positional.first();
    const QString domain = o.values.value(QStringLiteral("domain"));
    // Any verb other than create deletes; the declaration allows only create and delete.
    const KeyActionResult r =
        verb == QLatin1String("create")
            ? CreateTrustedAppKey(ctx.env, domain, ctx.messages, ctx.settings.language)
            : DeleteTrustedAppKey(ctx.env, domain, ctx.messages, ctx.settings.language);
    Notice n = keyActionNotice(r);
    if (!r.ok())
        n.icon = Notice::Icon::Critical; // failures belong on standard error
    show(n);
    return r.ok() ? kOk : kFailure;
}

} // namespace

// write and delete-all act on the server that the settings choose, as the window does.
int writeOnChosen(Call& call) {
    Context& ctx = call.ctx();
    // Runs the chosen backend's write for the year. The backend comes from the settings through
    // runOnBackend, not from the command's own words.
    const auto year = ctx.yearFrom(call.options);
    if (!year)
        return kUsage;
    return runOnBackend(ctx, RunKind::Write, *year);
}

int deleteAllOnChosen(Call& call) {
    Context& ctx = call.ctx();
    const Options& o = call.options;
    // The year is checked before the confirmation, so a bad --year is reported even without --yes.
    const auto year = ctx.yearFrom(o);
    if (!year)
        return kUsage;
    if (!o.flags.contains(QStringLiteral("yes"))) {
        // Without --yes, the confirmation text is printed first, followed by the usage of the
        // command, and nothing is deleted.
        printError(ctx.messages.text(Msg::ConfirmDeleteAll));
        return usage(QStringLiteral("delete-all deletes only when confirmed with --yes"),
                     call.command);
    }
    return runOnBackend(ctx, RunKind::DeleteAll, *year);
}

namespace {

int gwInit(Call& call) {
    Context& ctx = call.ctx();
    const Options& o = call.options;
    // The version defaults to 7.0. "7" is accepted as 7.0, and only "6.5" picks the older version.
    const QString version = o.values.value(QStringLiteral("version"), QStringLiteral("7.0"));
    if (version != QLatin1String("7.0") && version != QLatin1String("7") &&
        version != QLatin1String("6.5"))
        return usage(QStringLiteral("--version must be 7.0 or 6.5"), call.command);
    const Result<void> created = gw::createLocalSystem(
        ctx.env.programFolder,
        version == QLatin1String("6.5") ? gw::SystemVersion::V6_5 : gw::SystemVersion::V7_0,
        o.flags.contains(QStringLiteral("demo")), ctx.env.today());
    if (!created) {
        printError(created.error());
        return kFailure;
    }
    // On success, the domain path of the new system is printed on one line.
    print(gw::LocalSystem::domainPath(ctx.env.programFolder) + QLatin1Char('\n'));
    return kOk;
}

// Runs a listing on the local system and prints its lines; a missing system or a failing
// store is reported on standard error.
template <typename List> int listSystem(const Context& ctx, List list) {
    // The listing runs inside withLocalSystem, and its result is printed there. A function that
    // returns an empty string prints nothing, which is how remove-application and select use this
    // for their side effects alone.
    const Result<void> listed =
        gw::withLocalSystem(ctx.env.programFolder, ctx.messages,
                            [&list](gw::LocalSystem& system) { print(list(system)); });
    if (!listed) {
        printError(listed.error());
        return kFailure;
    }
    return kOk;
}

int gwAddressBook(Call& call) {
    return listSystem(call.ctx(), [](const gw::LocalSystem& system) {
        // kinds.value gives an empty kind name for a kind outside the list instead of failing.
        const QStringList& kinds = entryTypeNames();
        QString out;
        for (const gw::AddressEntry& e : system.addressBook()) {
            out += tsvRow({e.field(gw::kFieldUserId), kinds.value(e.kind),
                           e.field(gw::kFieldDomain), e.field(gw::kFieldPostOffice)});
        }
        return out;
    });
}

QString addressName(const AddressRow& row) {
    // Gives "USER@PO", or only the user ID when the post office is empty, the same form that
    // select accepts.
    return row.postOffice.isEmpty() ? row.userId : row.userId + u'@' + row.postOffice;
}

QString addressNames(const AddressList& rows) {
    QStringList names;
    for (const AddressRow& row : rows)
        names << addressName(row);
    return names.join(u", "_s);
}

// The users and resources of the address book with that user ID, in address-book order,
// compared without regard to case as a login does.
AddressList withUserId(const gw::LocalSystem& system, const QString& user) {
    // An empty user matches nothing. compare() returns zero on equality, so any non-zero result
    // skips the entry. Rows that are equal in every field are listed once.
    AddressList rows;
    for (const gw::AddressEntry& e : system.addressBook()) {
        if (e.kind != gw::kKindUser && e.kind != gw::kKindResource)
            continue;
        if (user.isEmpty() || e.field(kFieldUserId).compare(user, Qt::CaseInsensitive))
            continue;
        const AddressRow row{e.field(kFieldUserId), entryTypeNames().value(e.kind),
                             e.field(kFieldDomain), e.field(kFieldPostOffice)};
        if (!rows.contains(row))
            rows << row;
    }
    return rows;
}

int gwEntries(Call& call) {
    Context& ctx = call.ctx();
    const Options& o = call.options;
    std::optional<int> year;
    // Without --year, year stays empty and every year's entries are listed, not only the stored
    // year's.
    if (o.values.contains(QStringLiteral("year"))) {
        year = ctx.yearFrom(o);
        if (!year)
            return kUsage;
    }
    const QString user = o.positional.first();
    const QString postOffice = o.values.value(QStringLiteral("post-office"));
    return listSystem(ctx, [&](const gw::LocalSystem& system) {
        // The first of several is not always the one a run wrote to.
        if (const AddressList same = withUserId(system, user);
            postOffice.isEmpty() && same.size() > 1) {
            printError(u"warning: several post offices have \"%1\" (%2); these are the entries "_s
                       u"of %3, --post-office chooses"_s.arg(user, addressNames(same),
                                                             addressName(same.first())));
        }
        QString out;
        for (const gw::CalendarEntry& e : system.entries(user, postOffice, year)) {
            // Each entry becomes one row of start date and time, duration in days with six
            // decimals (1 day gives "1.000000"), message class, subject, place, sender, and 1 or 0
            // for all-day.
            out += tsvRow({e.start.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")),
                           QString::number(e.durationDays, 'f', 6), e.messageClass, e.subject,
                           e.place, e.from, e.allDay ? QStringLiteral("1") : QStringLiteral("0")});
        }
        return out;
    });
}

// Removes a trusted application whose key is lost, so that a new key can be created.
int gwRemoveApplication(Call& call) {
    Context& ctx = call.ctx();
    const Options& o = call.options;
    const QString name = o.positional.first();
    // The confirmation is checked before the system is opened, so an unconfirmed call changes
    // nothing.
    if (!o.flags.contains(QStringLiteral("yes")))
        return usage(QStringLiteral("remove-application removes \"") + name +
                         QStringLiteral("\" from the domain only when confirmed with --yes"),
                     call.command);
    bool removed = false;
    const int rc = listSystem(ctx, [&](gw::LocalSystem& system) {
        removed = system.removeTrustedApp(name);
        return QString();
    });
    // A system that cannot be opened has already been reported by listSystem; its exit code is
    // passed on unchanged.
    if (rc != kOk)
        return rc;
    if (!removed) {
        printError(QStringLiteral("The domain has no trusted application \"") + name +
                   QStringLiteral("\""));
        return kFailure;
    }
    print(QStringLiteral("Removed the trusted application \"") + name + QStringLiteral("\"\n"));
    return kOk;
}

// USER or USER@POSTOFFICE of the address book, users and resources only, as "-->" takes them;
// user IDs and post offices compare without regard to case, as a login does. Every name
// is checked before anything is stored.
int gwSelect(Call& call) {
    Context& ctx = call.ctx();
    AddressList chosen;
    QStringList problems;
    const int listed = listSystem(ctx, [&](const gw::LocalSystem& system) {
        for (const QString& name : call.options.positional) {
            // A name is split at its first '@'; user and post office are trimmed, while the
            // problem texts quote the name as typed.
            const qsizetype at = name.indexOf(u'@');
            const QString user = (at < 0 ? name : name.left(at)).trimmed();
            const QString office = at < 0 ? QString() : name.mid(at + 1).trimmed();
            const AddressList sameId = withUserId(system, user);
            AddressList matches;
            for (const AddressRow& row : sameId) {
                // Without '@', every row with the user ID matches. With '@', only rows whose post
                // office equals the given one, ignoring case, match.
                if (at < 0 || !row.postOffice.compare(office, Qt::CaseInsensitive))
                    matches << row;
            }
            // Exactly one match is chosen, and a name that resolves to an already chosen row is
            // not added twice. For example, "anna" with Anna in PO1 and PO2 gives two matches and
            // an ambiguity problem, while "anna@po2" gives one.
            if (matches.size() == 1) {
                if (!chosen.contains(matches.first()))
                    chosen << matches.first();
            } else if (!matches.isEmpty()) {
                problems << u"\"%1\" is in more than one post office: %2; name one as "_s
                            u"USER@POSTOFFICE"_s.arg(name, addressNames(matches));
            } else if (!sameId.isEmpty()) {
                problems << u"\"%1\": post office %2 has no such user or resource; the address "_s
                            u"book has %3"_s.arg(name, office, addressNames(sameId));
            } else {
                problems << u"\"%1\": the address book has no such user or resource"_s.arg(name);
            }
        }
        return QString();
    });
    if (listed != kOk)
        return listed;
    // All problems are printed and nothing is saved, so one bad name keeps the valid ones from
    // being stored too.
    if (!problems.isEmpty()) {
        for (const QString& problem : problems)
            printError(problem);
        printError(u"Nothing was stored; groupwise address-book lists the address book."_s);
        return kFailure;
    }
    const SaveResult saved = SaveUsers(ctx.file, chosen, ctx.settings.language);
    if (!saved) {
        const SaveFailure& f = saved.failure();
        // A character that cannot be stored is named with its field; any other failure is shown
        // with its return code.
        printError(f.unstorable ? ctx.messages.text(Msg::Unstorable)
                                      .arg(f.unstorable->field, f.unstorable->character)
                                : ctx.messages.text(Msg::SaveFailed) + u" ("_s +
                                      QString::number(f.code) + u")"_s);
        return kFailure;
    }
    QString out;
    // The stored rows are echoed as user ID, kind, domain and post office.
    for (const AddressRow& row : chosen)
        out += tsvRow({row.userId, row.kind, row.domain, row.postOffice});
    print(out);
    // The users are stored even when another server is chosen; the warning tells the user that
    // runs will not use them then.
    if (const QString server = ctx.chosenServer(); server != u"GroupWise"_s)
        printError(u"warning: the settings choose %1 (Serverart); write and delete-all act "_s
                   u"on its calendars"_s.arg(server));
    return kOk;
}

} // namespace

QList<Command> groupWiseCommands() {
    // "key" has no group word, so it is a top-level command; the others share the group
    // "groupwise".
    return {
        {u"key"_s,
         u"creates or deletes the trusted application key and stores it"_s,
         {{u"create|delete"_s, u"the action"_s, {u"create"_s, u"delete"_s}}},
         {{u"domain"_s, u"PATH"_s, u"the GroupWise domain path"_s, OptionSpec::Use::Required}},
         cmdKey},
        {u"groupwise init"_s,
         u"creates the local GroupWise system in the program folder"_s,
         {},
         {{u"demo"_s,
           {},
           u"with demo users, resources, two post offices and other senders' "_s
           u"entries"_s},
          {u"version"_s, u"7.0|6.5"_s, u"the version the system reports (default: 7.0)"_s}},
         gwInit},
        {u"groupwise address-book"_s,
         u"lists the system address book: user ID, kind, domain, post office"_s,
         {},
         {},
         gwAddressBook},
        {u"groupwise select"_s,
         u"stores the users and resources that write and delete-all act on"_s,
         {{u"USER[@POSTOFFICE]"_s,
           u"a user or resource of the address book; the post office chooses when several "_s
           u"post offices have the user ID"_s,
           {},
           ArgumentSpec::Count::OneOrMore}},
         {},
         gwSelect},
        {u"groupwise entries"_s,
         u"lists the entries of a calendar in start order"_s,
         {{u"USER"_s, u"the user ID"_s}},
         {yearOption(u"only the entries that start in the year"_s),
          {u"post-office"_s, u"PO"_s,
           u"the post office of USER when several have the user ID (default: the first in "_s
           u"address-book order)"_s}},
         gwEntries},
        {u"groupwise remove-application"_s,
         u"removes a trusted application whose key is lost"_s,
         {{u"NAME"_s, u"the application (QTXMarvolingen is the program's own)"_s}},
         {yesOption(u"the application is to be removed"_s)},
         gwRemoveApplication},
    };
}

} // namespace mv::cli

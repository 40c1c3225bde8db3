/*
 * Logs in to GroupWise as the client's own user and lists the system address book's users and
 * resources as AddressRow entries. ReadSystemAddressBook runs in two phases. The first opens the
 * session, reads the version and logs in, writing each label text into the result as soon as its
 * step succeeds. The second walks the book's 1-based entries and reads the user ID, domain and
 * post office of each listed one through fieldValue. A gw::Error in the first phase ends the read
 * as NoGroupWise or Failed. One in the second ends it as FillFailed.
 */
#include "core/groupwise/addressbookread.h"

#include "core/groupwise/localerrors.h"

namespace mv {

namespace {

// The runtime's Trim: blanks only.
QString trimBlanks(const QString& text) {
    // Only the space character is trimmed, so tabs and other whitespace stay: " ab " gives begin 1
    // and end 3, so mid(1, 2) returns "ab".
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

// Fields are numbered from 1, so the loop runs from 1 to fieldCount and returns the first match,
// trimmed. It returns nullopt when no field has the ID; the caller turns that into an error for
// the user ID and into empty text for domain and post office.
std::optional<QString> fieldValue(gw::AddressBookEntry& entry, quint32 id) {
    const int n = entry.fieldCount();
    for (int i = 1; i <= n; ++i) {
        if (entry.fieldId(i) == id)
            return trimBlanks(entry.fieldValue(i));
    }
    return std::nullopt;
}

} // namespace

const QStringList& entryTypeNames() {
    static const QStringList names{QStringLiteral("Unknown"), QStringLiteral("User"),
                                   QStringLiteral("Company"), QStringLiteral("Resource"),
                                   QStringLiteral("Group")};
    return names;
}

QString addressBookLoginOptions(const QString& address, const QString& port) {
    QString options;
    if (!address.isEmpty())
        options = QStringLiteral(" /IPA ") + address;
    if (!port.isEmpty())
        options += QStringLiteral(" /IPP ") + port;
    return options;
}

AddressBookReadResult ReadSystemAddressBook(const AddressBookReadInput& input) {
    AddressBookReadResult result;
    const QString title = QString::fromLatin1(kAppTitle);
    try {
        result.session = openSession(input.createSession, input.programFolder);
        result.version = QStringLiteral(" ") + QString::number(result.session->majorVersion()) +
                         QStringLiteral(".") + QString::number(result.session->minorVersion());
        // The post office address and port from the input reach the login only through this
        // command line; the last argument is the prompt mode 2.
        result.account = result.session->login(
            QString(), addressBookLoginOptions(input.postOfficeAddress, input.postOfficePort),
            QString(), 2);
        result.pathToHost = result.account->pathToHost();
        result.tcpipAddress = result.account->tcpipAddress();
        result.tcpipPort = result.account->tcpipPort();
    } catch (const gw::Error& e) {
        // Error 429 means no GroupWise only while no session exists yet; a 429 thrown by the login
        // after the session opened falls through to the Failed notice.
        if (e.number() == gw::kErrNotInstalled && !result.session) {
            result.status = AddressBookReadResult::Status::NoGroupWise;
            result.notice = noGroupWiseNotice(input.messages, e.cause());
            return result;
        }
        // Whatever session, version, account or host texts were set before the throw stay in the
        // result for the window.
        result.status = AddressBookReadResult::Status::Failed;
        result.notice =
            Notice{QStringLiteral("Error: ") + QString::number(e.number()) + QStringLiteral(": ") +
                       e.description() + QStringLiteral("; ") + e.source(),
                   title, Notice::Icon::Critical};
        return result;
    }

    try {
        auto book = result.account->systemAddressBook();
        if (input.debugMessage)
            input.debugMessage(QStringLiteral("Adressbuch: ") + book->name());
        const int count = book->count();
        if (input.debugMessage)
            input.debugMessage(QStringLiteral("Anzahl Einträge: ") + QString::number(count));
        for (int i = 1; i <= count; ++i) {
            auto entry = book->item(i);
            const int kind = entry->kind();
            // Only users (1) and resources (3) are listed; companies, groups and unknown entries
            // are skipped.
            if (kind != 1 && kind != 3)
                continue;
            const auto userId = fieldValue(*entry, kFieldUserId);
            // An entry without a user ID field ends the listing through the same catch as a store
            // error.
            if (!userId)
                throw gw::Error(gw::kErrNoItem, QStringLiteral("No field with this ID"));
            // QStringList::value gives an empty type name when typeNames has no entry for the
            // kind.
            result.entries.append(AddressRow{*userId, input.typeNames.value(kind), {}, {}});
            AddressRow& row = result.entries.last();
            row.domain = fieldValue(*entry, kFieldDomain).value_or(QString());
            row.postOffice = fieldValue(*entry, kFieldPostOffice).value_or(QString());
        }
    } catch (const gw::Error& e) {
        // The notice is built from the SelectEntryFirst message and the error number only, with an
        // information icon.
        result.status = AddressBookReadResult::Status::FillFailed;
        result.notice = Notice{input.messages[Msg::SelectEntryFirst] + QStringLiteral(", ") +
                                   QString::number(e.number()),
                               title, Notice::Icon::Information};
    }
    return result;
}

} // namespace mv

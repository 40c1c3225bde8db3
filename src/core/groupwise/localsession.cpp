/*
 * Implements the session side of the local GroupWise system over a shared Store. A session checks
 * the trusted application and resolves the mailbox a login reaches. The resulting account hands
 * out the address book, the calendar messages and transactions, and each message reads or writes
 * one row of the messages table. SessionImpl reads the version from the meta table once and passes
 * the major version down to accounts, message collections and messages, where it gates whole-day
 * appointments. Found lists and the address book are snapshots, while a saved message goes back to
 * its row on each read or write. openSession is the entry point.
 */
#include "core/groupwise/filter.h"
#include "core/groupwise/localstore.h"

#include <QMap>

#include <cmath>

namespace mv::gw {

namespace {

// Cuts text at its first NUL character. For example, "abc\0\0" gives "abc", so a padded key
// compares equal to a stored key cut the same way in checkTrustedApplication.
QString untilNul(const QString& text) {
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

// The post offices a login command line names by " /ipa-ADDR", " /ipp-PORT", " /IPA ADDR",
// " /IPP PORT" (any case); other switches belong to the client and are passed over.
QList<qint64> postOfficesOfOptions(Store& store, const QString& commandLine) {
    // When a switch is repeated, the last value wins.
    QString address;
    QString port;
    const QStringList tokens = commandLine.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const QString& t = tokens[i];
        const QString lower = t.toLower();
        QString* target = nullptr;
        // Only the first four characters are matched. "/IPP 1677" takes the next token unless it
        // starts with '/', and "/ipp-1677" takes "1677". A longer word such as "/ipaX" has a rest
        // that is neither empty nor starts with '-', so it sets nothing.
        if (lower.startsWith(QLatin1String("/ipa")))
            target = &address;
        else if (lower.startsWith(QLatin1String("/ipp")))
            target = &port;
        else
            continue;
        // The value keeps its original case; only the switch name is compared in lower case.
        const QString rest = t.mid(4);
        if (rest.isEmpty()) {
            if (i + 1 < tokens.size() && !tokens[i + 1].startsWith(QLatin1Char('/')))
                *target = tokens[++i];
        } else if (rest.startsWith(QLatin1Char('-'))) {
            *target = rest.mid(1);
        }
    }
    // Without either switch the list is empty, so no post office restriction is applied.
    if (address.isEmpty() && port.isEmpty())
        return {};
    QList<qint64> allowed;
    // A post office has to match every value given. The address is compared to the trimmed stored
    // address ignoring case, and the port to the trimmed stored port exactly.
    for (const auto& po : loadPostOffices(store)) {
        if (!address.isEmpty() &&
            po.office.tcpipAddress.trimmed().compare(address, Qt::CaseInsensitive) != 0)
            continue;
        if (!port.isEmpty() && po.office.tcpipPort.trimmed() != port)
            continue;
        allowed.append(po.id);
    }
    // Switches that match no post office make the login fail instead of falling back to any
    // office.
    if (allowed.isEmpty())
        throw Error(kErrPostOffice,
                    QStringLiteral("No post office at TCP/IP address \"%1\", port \"%2\"")
                        .arg(address, port));
    return allowed;
}

// One calendar entry. An id_ of 0 means unsaved: its attributes then wait in pending_ until save()
// inserts them, and after that every setter updates its column at once. Once removed_ is set, by
// remove or by a write or delete that finds no row, every write, save and remove throws
// kErrEntryGone.
class MessageImpl : public Message {
public:
    MessageImpl(std::shared_ptr<Store> store, qint64 owner, qint64 id, QString messageClass,
                QString subject, int major)
        : store_(std::move(store)), owner_(owner), id_(id), class_(std::move(messageClass)),
          subject_(std::move(subject)), major_(major) {}

    QString subject() const override {
        // A saved entry re-reads its subject on each call, so changes made through another handle
        // show. The mutable cache answers when the row is gone.
        if (id_ != 0 && !removed_) {
            const auto rows =
                store_->select(QStringLiteral("SELECT subject FROM messages WHERE id=?"), {id_});
            if (!rows.isEmpty())
                subject_ = rows.first().value(0).toString();
        }
        // a deleted entry still answers with the subject it had
        return subject_;
    }
    void setSubject(const QString& subject) override {
        write("subject", subject);
        subject_ = subject;
    }
    void save() override {
        if (removed_)
            throw gone();
        // A saved entry has nothing left to store, because its setters already wrote to the row.
        if (id_ != 0)
            return;
        // The columns are owner and class, then the pending columns in QMap key order. The
        // placeholders are one "?" plus ", ?" for each further column, so three columns give "?,
        // ?, ?".
        QStringList columns{QStringLiteral("owner"), QStringLiteral("class")};
        QVariantList values{owner_, class_};
        for (auto it = pending_.cbegin(); it != pending_.cend(); ++it) {
            columns.append(it.key());
            values.append(it.value());
        }
        store_->exec(QStringLiteral("INSERT INTO messages(%1) VALUES(?%2)")
                         .arg(columns.join(QLatin1Char(',')),
                              QStringLiteral(", ?").repeated(columns.size() - 1)),
                     values);
        // From now on id_ is set, so later setters update this row directly.
        id_ = store_->lastInsertId();
        pending_.clear();
    }
    QDateTime start() const override {
        // An unsaved or removed entry, or a row that has vanished, answers with an invalid
        // QDateTime.
        if (id_ == 0 || removed_)
            return {};
        const auto rows =
            store_->select(QStringLiteral("SELECT start FROM messages WHERE id=?"), {id_});
        return rows.isEmpty() ? QDateTime() : fromStoredTime(rows.first().value(0).toLongLong());
    }
    void setStart(const QDateTime& start) override {
        if (!start.isValid())
            throw Error(kErrBadValue, QStringLiteral("Invalid start date"));
        // A note keeps only the date: a start at 14:30 is stored as midnight of that day.
        const QDateTime when =
            class_ == QLatin1String(kNote) ? QDateTime(start.date(), QTime(0, 0)) : start;
        write("start", toStoredTime(when));
    }
    void setDuration(double days) override {
        // NaN and the infinities are rejected; any finite value, including a negative one, is
        // written.
        if (!std::isfinite(days))
            throw Error(kErrBadValue, QStringLiteral("Invalid duration"));
        write("duration", days);
    }
    void setPlace(const QString& place) override { write("place", place); }
    void setFlag(bool on) override { write("flag", on ? 1 : 0); }
    void setNumber(int value) override { write("number", value); }
    void setFromText(const QString& from) override { write("sender", from); }
    void setAllDay(bool on) override {
        // Whole-day entries need major version 7; the check runs before anything is written or
        // queued.
        if (major_ < 7)
            throw Error(kErrNotSupported,
                        QStringLiteral("This GroupWise version has no whole-day appointments"));
        write("all_day", on ? 1 : 0);
    }
    void remove() override {
        if (removed_)
            throw gone();
        // Pending attributes are dropped first, so an unsaved entry leaves nothing behind.
        pending_.clear();
        // If deleting a saved entry removes no row, the entry was already deleted elsewhere: it is
        // still marked removed, and then kErrEntryGone is thrown.
        if (id_ != 0 &&
            store_->exec(QStringLiteral("DELETE FROM messages WHERE id=?"), {id_}) == 0) {
            removed_ = true;
            throw gone();
        }
        removed_ = true;
    }

private:
    // Returned rather than thrown, so that callers write "throw gone()".
    static Error gone() {
        return Error(kErrEntryGone, QStringLiteral("The entry does not exist any more"));
    }

    // A new entry keeps its attributes until save() stores them in one row, so no entry is
    // ever seen without its sender text.
    void write(const char* column, const QVariant& value) {
        if (removed_)
            throw gone();
        const QString col = QString::fromLatin1(column);
        if (id_ == 0) {
            pending_.insert(col, value);
            return;
        }
        // The column name goes into the SQL text while the value is bound. Every caller in this
        // class passes a fixed literal. An update that touches no row means the entry is gone.
        if (store_->exec(QStringLiteral("UPDATE messages SET %1=? WHERE id=?").arg(col),
                         {value, id_}) == 0) {
            removed_ = true;
            throw gone();
        }
    }

    std::shared_ptr<Store> store_;
    qint64 owner_;
    qint64 id_;
    QString class_;
    mutable QString subject_;
    int major_;
    bool removed_ = false;
    // Keyed by column, so calling a setter again overwrites the earlier value before save.
    QMap<QString, QVariant> pending_; // a new entry's attributes, by column
};

// One transaction of the store; each part a savepoint.
class WorkImpl : public Work {
public:
    // The transaction starts as soon as the work is made, that is, at Account::beginWork.
    explicit WorkImpl(std::shared_ptr<Store> store)
        : store_(std::move(store)), tx_(std::make_unique<Store::Transaction>(*store_)) {}
    ~WorkImpl() override { tx_.reset(); } // rolls back unless committed
    // Every part uses the savepoint name "part"; in SQLite, RELEASE and ROLLBACK TO act on the
    // most recent savepoint of that name.
    void beginPart() override { store_->exec(QStringLiteral("SAVEPOINT part")); }
    void endPart() override { store_->exec(QStringLiteral("RELEASE part")); }
    void undoPart() override {
        // ROLLBACK TO undoes the part but leaves its savepoint open, so RELEASE must follow.
        // Without it, the savepoint would stay on the stack under the next part.
        store_->exec(QStringLiteral("ROLLBACK TO part"));
        store_->exec(QStringLiteral("RELEASE part"));
    }
    void commit() override { tx_->commit(); }

private:
    std::shared_ptr<Store> store_;
    std::unique_ptr<Store::Transaction> tx_;
};

// The id, class and subject of a row as they were at find time, which is enough to build a
// MessageImpl without another query.
struct Found {
    qint64 id;
    QString messageClass;
    QString subject;
};

class MessageListImpl : public MessageList {
public:
    MessageListImpl(std::shared_ptr<Store> store, qint64 owner, QList<Found> found, int major)
        : store_(std::move(store)), owner_(owner), found_(std::move(found)), major_(major) {}
    int count() const override { return int(found_.size()); }
    std::unique_ptr<Message> item(int index) override {
        // Places are 1-based: with 3 results, index 0 or 4 throws kErrNoItem.
        if (index < 1 || index > found_.size())
            throw Error(kErrNoItem, QStringLiteral("No item %1 in the result").arg(index));
        const Found& f = found_[index - 1];
        return std::make_unique<MessageImpl>(store_, owner_, f.id, f.messageClass, f.subject,
                                             major_);
    }

private:
    std::shared_ptr<Store> store_;
    qint64 owner_;
    QList<Found> found_; // a snapshot: places stay when entries are deleted
    int major_;
};

class MessagesImpl : public Messages {
public:
    MessagesImpl(std::shared_ptr<Store> store, qint64 owner, int major)
        : store_(std::move(store)), owner_(owner), major_(major) {}

    // The mode is ignored. Only appointments and notes can be made, and the message stays unsaved
    // (id 0) until its save().
    std::unique_ptr<Message> add(const QString& messageClass, int mode) override {
        Q_UNUSED(mode);
        if (messageClass != QLatin1String(kAppointment) && messageClass != QLatin1String(kNote))
            throw Error(kErrBadValue, QStringLiteral("Unknown class \"%1\"").arg(messageClass));
        return std::make_unique<MessageImpl>(store_, owner_, 0, messageClass, QString(), major_);
    }

    std::unique_ptr<MessageList> find(const QString& filter) override {
        const QList<FilterTerm> terms = parseFilter(filter);
        QString sql = QStringLiteral("SELECT id, class, subject FROM messages WHERE owner=?");
        QVariantList binds{owner_};
        // Each term adds one condition joined with AND, and every value is bound. For the start
        // date, AtLeast gives start>=, while any other operator gives start<. Subject and sender
        // are compared exactly.
        for (const auto& t : terms) {
            switch (t.field) {
            case FilterTerm::Field::StartDate:
                sql += t.op == FilterTerm::Op::AtLeast ? QLatin1String(" AND start>=?")
                                                       : QLatin1String(" AND start<?");
                binds.append(toStoredTime(t.when));
                break;
            case FilterTerm::Field::Subject:
                sql += QLatin1String(" AND subject=?");
                binds.append(t.text);
                break;
            case FilterTerm::Field::From:
                sql += QLatin1String(" AND sender=?");
                binds.append(t.text);
                break;
            }
        }
        // Same order as LocalSystem::entries, so the places in the list follow start, then
        // insertion order.
        sql += QLatin1String(" ORDER BY start, id");
        QList<Found> found;
        for (const auto& r : store_->select(sql, binds))
            found.append({r[0].toLongLong(), r[1].toString(), r[2].toString()});
        return std::make_unique<MessageListImpl>(store_, owner_, std::move(found), major_);
    }

private:
    std::shared_ptr<Store> store_;
    qint64 owner_;
    int major_;
};

class AddressBookEntryImpl : public AddressBookEntry {
public:
    explicit AddressBookEntryImpl(AddressEntry entry) : entry_(std::move(entry)) {}
    int kind() const override { return entry_.kind; }
    int fieldCount() const override { return int(entry_.fields.size()); }
    quint32 fieldId(int index) const override { return at(index).id; }
    QString fieldValue(int index) const override { return at(index).value; }

private:
    const AddressField& at(int index) const {
        // Field places are 1-based, as in the other collections.
        if (index < 1 || index > entry_.fields.size())
            throw Error(kErrNoItem, QStringLiteral("No field %1 in the entry").arg(index));
        return entry_.fields[index - 1];
    }
    AddressEntry entry_;
};

class AddressBookImpl : public AddressBook {
public:
    // The rows are loaded once, when systemAddressBook is called; later additions are not seen
    // through this object.
    explicit AddressBookImpl(QList<AddressRowData> rows) : rows_(std::move(rows)) {}
    QString name() const override { return QStringLiteral("GroupWise Address Book"); }
    int count() const override { return int(rows_.size()); }
    std::unique_ptr<AddressBookEntry> item(int index) override {
        if (index < 1 || index > rows_.size())
            throw Error(kErrNoItem, QStringLiteral("No entry %1 in the address book").arg(index));
        return std::make_unique<AddressBookEntryImpl>(rows_[index - 1].entry);
    }

private:
    QList<AddressRowData> rows_;
};

class AccountImpl : public Account {
public:
    AccountImpl(std::shared_ptr<Store> store, Mailbox box, int major)
        : store_(std::move(store)), box_(std::move(box)), major_(major) {}
    // The post office details are those of the mailbox resolved at login.
    QString pathToHost() const override { return box_.office.pathToHost; }
    QString tcpipAddress() const override { return box_.office.tcpipAddress; }
    QString tcpipPort() const override { return box_.office.tcpipPort; }
    std::unique_ptr<AddressBook> systemAddressBook() override {
        // Each call loads the address book afresh from the store.
        return std::make_unique<AddressBookImpl>(loadAddressBook(*store_));
    }
    std::unique_ptr<Messages> calendarMessages() override {
        return std::make_unique<MessagesImpl>(store_, box_.owner, major_);
    }
    // Each call starts its own transaction on the shared store.
    std::unique_ptr<Work> beginWork() override { return std::make_unique<WorkImpl>(store_); }

private:
    std::shared_ptr<Store> store_;
    Mailbox box_;
    int major_;
};

class SessionImpl : public Session {
public:
    explicit SessionImpl(std::shared_ptr<Store> store) : store_(std::move(store)) {
        // The versions are read once, when the session is made; a missing meta value gives 0.
        major_ = store_->meta(QStringLiteral("major")).toInt();
        minor_ = store_->meta(QStringLiteral("minor")).toInt();
        try {
            store_->prepareIndexes();
        } catch (const Error&) {
            // a system that cannot be written still answers, only slower
        }
    }
    int majorVersion() const override { return major_; }
    int minorVersion() const override { return minor_; }
    // Only stored here. The name and key are checked at login, with the key cut at its first NUL.
    void setTrustedApplication(const QString& name, const QString& key) override {
        appName_ = name;
        appKey_ = untilNul(key);
        hasApp_ = true;
    }
    void setSwitch(bool on) override { switch_ = on; }

    std::unique_ptr<Account> loginAs(const QString& userId, const QString& commandLine,
                                     const QString& postOffice) override {
        // loginAs always needs a matching trusted application, whatever the user ID.
        checkTrustedApplication();
        return account(userId, commandLine, postOffice);
    }

    std::unique_ptr<Account> login(const QString& userId, const QString& commandLine,
                                   const QString& password, int promptMode) override {
        // Password and prompt mode play no part in the local login.
        Q_UNUSED(password);
        Q_UNUSED(promptMode);
        const QString own = store_->meta(QStringLiteral("client_user")).trimmed();
        // A blank user ID logs in as the client's own user without a trusted-application check. If
        // there is no such user, it fails with kErrNoClientUser.
        if (userId.trimmed().isEmpty()) {
            if (own.isEmpty())
                throw Error(kErrNoClientUser,
                            QStringLiteral("The GroupWise client has no user of its own"));
            return account(own, commandLine);
        }
        // Any other user than the client's own (compared ignoring case) needs the trusted
        // application.
        if (userId.trimmed().compare(own, Qt::CaseInsensitive) != 0)
            checkTrustedApplication();
        return account(userId, commandLine);
    }

private:
    std::unique_ptr<Account> account(const QString& userId, const QString& commandLine,
                                     const QString& postOffice = {}) {
        // The command-line switches are parsed even when a post office is named. A switch that
        // matches no office therefore still fails, but its list only restricts the unnamed case.
        const QList<qint64> allowed = postOfficesOfOptions(*store_, commandLine);
        if (postOffice.trimmed().isEmpty())
            return std::make_unique<AccountImpl>(store_, resolveMailbox(*store_, userId, allowed),
                                                 major_);
        // With a name, the first post office whose name matches, ignoring case, is used. If none
        // matches, the result is kErrPostOffice.
        for (const auto& po : loadPostOffices(*store_))
            if (po.office.name.compare(postOffice.trimmed(), Qt::CaseInsensitive) == 0)
                return std::make_unique<AccountImpl>(
                    store_, resolveMailbox(*store_, userId, {po.id}, true), major_);
        throw Error(kErrPostOffice, QStringLiteral("No post office \"%1\"").arg(postOffice));
    }

    // Three failures, all kErrTrustedApp: no application set, a name the domain does not know
    // (matched by SQL equality), or a different key. The stored key bytes are cut at their first
    // NUL and decoded as UTF-8, then compared exactly with the key that was set.
    void checkTrustedApplication() {
        if (!hasApp_)
            throw Error(kErrTrustedApp, QStringLiteral("No trusted application is set"));
        const auto rows =
            store_->select(QStringLiteral("SELECT key FROM trusted_apps WHERE name=?"), {appName_});
        if (rows.isEmpty())
            throw Error(kErrTrustedApp,
                        QStringLiteral("The trusted application \"%1\" is not known to the domain")
                            .arg(appName_));
        const QByteArray stored = rows.first().value(0).toByteArray();
        const qsizetype nul = stored.indexOf('\0');
        if (QString::fromUtf8(nul < 0 ? stored : stored.left(nul)) != appKey_)
            throw Error(kErrTrustedApp,
                        QStringLiteral("The key of the trusted application \"%1\" does not match")
                            .arg(appName_));
    }

    std::shared_ptr<Store> store_;
    int major_ = 0;
    int minor_ = 0;
    QString appName_;
    QString appKey_;
    bool hasApp_ = false;
    bool switch_ = false;
};

} // namespace

// The session shares the store it is given, and every account and message made from it shares the
// same store.
std::unique_ptr<Session> openSession(std::shared_ptr<Store> store) {
    return std::make_unique<SessionImpl>(std::move(store));
}

} // namespace mv::gw

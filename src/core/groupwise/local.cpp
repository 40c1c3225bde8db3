/*
 * Administers the local GroupWise system, a SQLite database at
 * <programFolder>/GroupWise/domain.db. It creates that database, opens it after checking that it
 * holds a domain, and reads or writes its post offices, address book, trusted applications and
 * calendar entries. LocalSystem holds one shared Store, and its instance methods work only through
 * that store's select, exec and meta calls. Writes of several rows are wrapped in a
 * Store::Transaction, which rolls back unless it is committed. create builds the database under a
 * temporary name, renames it into place and then goes through open. createLocalSystem and
 * withLocalSystem turn thrown Error values into failure texts.
 */
#include "core/groupwise/local.h"

#include "core/groupwise/runsnotice.h"

#include "core/files/safefile.h"
#include "core/groupwise/demo.h"
#include "core/groupwise/localstore.h"
#include "core/runs/run.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace mv::gw {

namespace {

// Removes the database and the journal, write-ahead-log and shared-memory files SQLite may keep
// beside it. QFile::remove just returns false for a file that is not there, so a database that was
// only partly made is handled the same way.
void removeDatabaseFiles(const QString& path) {
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

} // namespace

QString LocalSystem::domainPath(const QString& programFolder) {
    return QDir(programFolder).filePath(QStringLiteral("GroupWise"));
}

QString LocalSystem::databasePath(const QString& domainPath) {
    return QDir(domainPath).filePath(QStringLiteral("domain.db"));
}

// True only for a regular file at that path; a folder named domain.db counts as no system. Unlike
// open, this does not look inside the file.
bool LocalSystem::exists(const QString& programFolder) {
    return QFileInfo(databasePath(domainPath(programFolder))).isFile();
}

LocalSystem::LocalSystem(std::shared_ptr<Store> store) : store_(std::move(store)) {}
LocalSystem::LocalSystem(LocalSystem&&) noexcept = default;
LocalSystem& LocalSystem::operator=(LocalSystem&&) noexcept = default;
LocalSystem::~LocalSystem() = default;

LocalSystem LocalSystem::create(const QString& programFolder, SystemVersion version, bool demo,
                                const QDate& today, const QString& domainName) {
    const QString folder = domainPath(programFolder);
    const QString target = databasePath(folder);
    // Checked before anything is made, so an existing system, or anything else already at the
    // target path, is never touched.
    if (QFileInfo::exists(target))
        throw Error(kErrExists, QStringLiteral("A GroupWise system exists already in %1")
                                    .arg(QDir::toNativeSeparators(folder)));
    // mkpath also succeeds when the folder is already there.
    if (!QDir().mkpath(folder))
        throw Error(
            kErrStore,
            QStringLiteral("Cannot create the folder %1").arg(QDir::toNativeSeparators(folder)));
    // Built beside the target and renamed into place, so that a session never meets a
    // half-made domain.
    const QString temp =
        target + QStringLiteral(".new-%1").arg(QRandomGenerator::system()->generate(), 8, 16,
                                               QLatin1Char('0'));
    // Any throw from here on, including one from the store or from fillDemo, removes the temporary
    // files and is rethrown. So the target only ever receives a finished database.
    try {
        {
            // The store and the demo LocalSystem that shares it both live only in this inner
            // scope, which ends before the file is renamed.
            auto store = Store::open(temp, Store::Mode::Create);
            // A blank or whitespace-only name falls back to the demo domain name, or to "Domain"
            // for an empty system.
            QString name = domainName.trimmed();
            if (name.isEmpty())
                name = demo ? demoDomainName() : QStringLiteral("Domain");
            store->createSchema(version, name);
            // The demo data goes in through a LocalSystem that shares the new store, so fillDemo
            // can use the public methods. All of it is committed as one transaction.
            if (demo) {
                LocalSystem system(store);
                Store::Transaction tx(*store);
                fillDemo(system, today);
                tx.commit();
            }
            // The journal mode is set after the schema and data are written; SQLite keeps WAL mode
            // in the file, so later opens use it too.
            store->exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        }
        // QFile::rename fails when the target exists, so a system that appeared after the check
        // above is reported with the same kErrExists message.
        if (!QFile::rename(temp, target))
            throw Error(kErrExists, QStringLiteral("A GroupWise system exists already in %1")
                                        .arg(QDir::toNativeSeparators(folder)));
        syncFolder(folder);
    } catch (...) {
        removeDatabaseFiles(temp);
        throw;
    }
    // Reopened by path rather than reusing the build store, so the result passes the same domain
    // check as any later open.
    return open(programFolder);
}

LocalSystem LocalSystem::open(const QString& programFolder) {
    const QString path = databasePath(domainPath(programFolder));
    if (!QFileInfo(path).isFile())
        throw Error(kErrNotInstalled, QStringLiteral("No GroupWise system in %1")
                                          .arg(QDir::toNativeSeparators(programFolder)));
    std::shared_ptr<Store> store;
    // The Error for a missing domain is thrown inside this try, so it is caught and rewrapped too.
    // Every unusable database ends as kErrNotInstalled "damaged", carrying the inner cause, or the
    // inner description when the cause is empty.
    try {
        store = Store::open(path);
        if (!store->hasDomain())
            throw Error(kErrNotInstalled, QString(), QStringLiteral("GroupWise"),
                        QStringLiteral("The database holds no GroupWise domain"));
    } catch (const Error& e) {
        throw Error(kErrNotInstalled,
                    QStringLiteral("The GroupWise system in %1 is damaged")
                        .arg(QDir::toNativeSeparators(programFolder)),
                    QStringLiteral("GroupWise"), e.cause().isEmpty() ? e.description() : e.cause());
    }
    return LocalSystem(std::move(store));
}

// Versions and the domain name are meta text; QString::toInt gives 0 for a missing or non-numeric
// value.
int LocalSystem::majorVersion() const {
    return store_->meta(QStringLiteral("major")).toInt();
}
int LocalSystem::minorVersion() const {
    return store_->meta(QStringLiteral("minor")).toInt();
}
QString LocalSystem::domainName() const {
    return store_->meta(QStringLiteral("domain"));
}

void LocalSystem::addPostOffice(const PostOffice& po) {
    if (po.name.trimmed().isEmpty())
        throw Error(kErrBadValue, QStringLiteral("A post office needs a name"));
    // The existence check and the insert share one transaction; a throw before the commit leaves
    // it uncommitted.
    Store::Transaction tx(*store_);
    if (!store_
             ->select(QStringLiteral("SELECT 1 FROM post_offices WHERE name=?"),
                      {po.name.trimmed()})
             .isEmpty())
        throw Error(kErrExists,
                    QStringLiteral("The post office \"%1\" exists already").arg(po.name.trimmed()));
    // Name, address and port are stored trimmed; the path to the host is stored exactly as given.
    store_->exec(
        QStringLiteral("INSERT INTO post_offices(name, address, port, path) VALUES(?, ?, ?, ?)"),
        {po.name.trimmed(), po.tcpipAddress.trimmed(), po.tcpipPort.trimmed(), po.pathToHost});
    tx.commit();
}

QList<PostOffice> LocalSystem::postOffices() const {
    QList<PostOffice> out;
    // loadPostOffices rows also carry the row id, which is dropped here.
    for (const auto& row : loadPostOffices(*store_))
        out.append(row.office);
    return out;
}

int LocalSystem::addAddressEntry(int kind, const QList<AddressField>& fields) {
    // Only kinds 0 to 4 (kKindUnknown to kKindGroup) are accepted.
    if (kind < kKindUnknown || kind > kKindGroup)
        throw Error(kErrBadValue, QStringLiteral("Unknown address-book kind %1").arg(kind));
    Store::Transaction tx(*store_);
    // The new entry goes one past the highest position, and starts at 1 in an empty book.
    // Positions 1, 2 and 5 give 6.
    const int position =
        store_->select(QStringLiteral("SELECT coalesce(max(position), 0) + 1 FROM address_book"))
            .first()
            .value(0)
            .toInt();
    store_->exec(QStringLiteral("INSERT INTO address_book(position, kind) VALUES(?, ?)"),
                 {position, kind});
    const qint64 id = store_->lastInsertId();
    // Fields are numbered 1, 2, … in the order given, and their IDs are widened to qint64 for
    // binding.
    int place = 0;
    for (const auto& f : fields)
        store_->exec(QStringLiteral("INSERT INTO address_fields(entry, position, field_id, value)"
                                    " VALUES(?, ?, ?, ?)"),
                     {id, ++place, qint64(f.id), f.value});
    tx.commit();
    // Counted after the commit, so a first entry in an empty book returns 1.
    return int(store_->select(QStringLiteral("SELECT count(*) FROM address_book"))
                   .first()
                   .value(0)
                   .toInt());
}

int LocalSystem::addMember(int kind, const QString& userId, const QString& postOffice,
                           const QString& displayName) {
    // Fields go in the order user ID, display name (only when one is given), this system's domain
    // name, post office. The post office name is not checked against the post office table.
    QList<AddressField> fields{{kFieldUserId, userId}};
    if (!displayName.isEmpty())
        fields.append({kFieldDisplayName, displayName});
    fields.append({kFieldDomain, domainName()});
    fields.append({kFieldPostOffice, postOffice});
    return addAddressEntry(kind, fields);
}

QList<AddressEntry> LocalSystem::addressBook() const {
    QList<AddressEntry> out;
    for (const auto& row : loadAddressBook(*store_))
        out.append(row.entry);
    return out;
}

void LocalSystem::setClientUser(const QString& userId) {
    // Stored trimmed; SessionImpl::login uses this value when the user ID it gets is blank.
    store_->setMeta(QStringLiteral("client_user"), userId.trimmed());
}

QString LocalSystem::clientUser() const {
    return store_->meta(QStringLiteral("client_user"));
}

QList<TrustedApp> LocalSystem::trustedApps() const {
    QList<TrustedApp> out;
    for (const auto& r : store_->select(
             QStringLiteral("SELECT name, description, key FROM trusted_apps ORDER BY name")))
        out.append({r[0].toString(), r[1].toString(), r[2].toByteArray()});
    return out;
}

// True when at least one row was deleted. The name is trimmed and then matched by the SQL
// equality.
bool LocalSystem::removeTrustedApp(const QString& name) {
    return store_->exec(QStringLiteral("DELETE FROM trusted_apps WHERE name=?"), {name.trimmed()}) >
           0;
}

namespace {

// A blank name gives an empty list, which is passed to resolveMailbox as no chosen post office.
// Otherwise the first post office whose name matches, ignoring case, is used, and kErrPostOffice
// is thrown when none matches.
QList<qint64> officeNamed(Store& store, const QString& postOffice) {
    if (postOffice.trimmed().isEmpty())
        return {};
    for (const auto& row : loadPostOffices(store))
        if (row.office.name.compare(postOffice.trimmed(), Qt::CaseInsensitive) == 0)
            return {row.id};
    throw Error(kErrPostOffice, QStringLiteral("No post office \"%1\"").arg(postOffice));
}

} // namespace

QList<CalendarEntry> LocalSystem::entries(const QString& userId, const QString& postOffice,
                                          std::optional<int> year) const {
    const Mailbox box = resolveMailbox(*store_, userId, officeNamed(*store_, postOffice));
    QString sql = QStringLiteral("SELECT class, start, duration, subject, place, sender, all_day,"
                                 " flag, number FROM messages WHERE owner=?");
    QVariantList binds{box.owner};
    // Year Y keeps starts from 1 January Y 00:00 inclusive to 1 January Y+1 00:00 exclusive, both
    // converted with toStoredTime like the stored column.
    if (year) {
        sql += QLatin1String(" AND start>=? AND start<?");
        binds.append(toStoredTime(QDateTime(QDate(*year, 1, 1), QTime(0, 0))));
        binds.append(toStoredTime(QDateTime(QDate(*year + 1, 1, 1), QTime(0, 0))));
    }
    // Ordering by id after start keeps entries with equal starts in insertion order. In SQLite,
    // NULL starts sort first.
    sql += QLatin1String(" ORDER BY start, id");
    QList<CalendarEntry> out;
    for (const auto& r : store_->select(sql, binds)) {
        CalendarEntry e;
        e.messageClass = r[0].toString();
        // A NULL start leaves e.start invalid, matching how addEntry stores an invalid start.
        if (!r[1].isNull())
            e.start = fromStoredTime(r[1].toLongLong());
        e.durationDays = r[2].toDouble();
        e.subject = r[3].toString();
        e.place = r[4].toString();
        e.from = r[5].toString();
        e.allDay = r[6].toInt() != 0;
        e.flag = r[7].toInt() != 0;
        e.number = r[8].toInt();
        out.append(e);
    }
    return out;
}

void LocalSystem::addEntry(const QString& userId, const QString& postOffice,
                           const CalendarEntry& entry) {
    // The mailbox is resolved first, so an unknown user or post office is reported before a bad
    // class.
    const Mailbox box = resolveMailbox(*store_, userId, officeNamed(*store_, postOffice));
    if (entry.messageClass != QLatin1String(kAppointment) &&
        entry.messageClass != QLatin1String(kNote))
        throw Error(kErrBadValue, QStringLiteral("Unknown class \"%1\"").arg(entry.messageClass));
    // Whole-day entries need major version 7 or later; a 6.5 system rejects them.
    if (entry.allDay && majorVersion() < 7)
        throw Error(kErrNotSupported,
                    QStringLiteral("This GroupWise version has no whole-day appointments"));
    // One single-row insert; an invalid start is stored as NULL.
    store_->exec(QStringLiteral("INSERT INTO messages(owner, class, start, duration, subject,"
                                " place, sender, all_day, flag, number)"
                                " VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {box.owner, entry.messageClass,
                  entry.start.isValid() ? QVariant(toStoredTime(entry.start)) : QVariant(),
                  entry.durationDays, entry.subject, entry.place, entry.from, entry.allDay ? 1 : 0,
                  entry.flag ? 1 : 0, entry.number});
}

Result<void> createLocalSystem(const QString& programFolder, SystemVersion version, bool demo,
                               const QDate& today) {
    try {
        // The returned system is dropped at once; only a thrown Error matters here.
        LocalSystem::create(programFolder, version, demo, today);
    } catch (const Error& e) {
        return fail(errorLine(e.number(), e.description()));
    }
    return {};
}

Result<void> withLocalSystem(const QString& programFolder, const MessageTable& messages,
                             const std::function<void(LocalSystem&)>& work) {
    try {
        LocalSystem system = LocalSystem::open(programFolder);
        // An Error thrown by work is caught here as well. So a kErrNotInstalled from work also
        // becomes the MsgNoGroupWise text with its cause, while other exceptions pass through.
        work(system);
    } catch (const Error& e) {
        return fail(e.number() == kErrNotInstalled ? noGroupWiseNotice(messages, e.cause()).text
                                                   : errorLine(e.number(), e.description()));
    }
    return {};
}

} // namespace mv::gw

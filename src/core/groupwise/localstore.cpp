/*
 * Wraps one SQLite connection to a domain database through Qt SQL. open builds the connection,
 * keeps its files to their owner, and turns on full sync and foreign keys. select and exec run
 * cached prepared statements and reset them after each call. Transaction guards nest on a shared
 * depth counter, so only the outermost one issues BEGIN, COMMIT or ROLLBACK. On top come the
 * schema and the meta key-value rows, loaders for post offices and the address book, and
 * resolveMailbox, which finds a user's entry through a partial index on normalised user IDs and
 * pairs it with its post office.
 */
#include "core/groupwise/localstore.h"

#include <QAtomicInt>
#include <QFile>
#include <QSqlError>
#include <QSqlRecord>
#include <QTimeZone>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

namespace mv::gw {

namespace {

// createSchema writes this to the meta row "format", and hasDomain accepts a file only when that
// row equals it exactly.
const char* const kFormat = "marvolingen-groupwise-1";

// Qt keys database connections by name, so each Store needs its own. The atomic counter keeps the
// names distinct even when Stores are opened on several threads at once.
QString nextConnectionName() {
    static QAtomicInt counter;
    return QStringLiteral("mv.gw.%1").arg(counter.fetchAndAddRelaxed(1));
}

// A null text is stored as an empty one; only an invalid QVariant stands for NULL.
void bindAll(QSqlQuery& q, const QVariantList& binds) {
    for (qsizetype i = 0; i < binds.size(); ++i) {
        const QVariant& v = binds[i];
        // For example, setMeta("client_user", QString()) stores '' rather than NULL, so the NOT
        // NULL value column accepts it. Index i fills the i-th "?" of the statement.
        if (v.typeId() == QMetaType::QString && v.toString().isNull())
            q.bindValue(int(i), QString(QLatin1String("")));
        else
            q.bindValue(int(i), v);
    }
}

// The domain holds the trusted applications' keys: its files are for their owner only,
// also when they were made with wider rights. SQLite gives the log files the database's
// mode. A file of another owner is left as it is.
void keepToOwner(const QString& path) {
    // The empty suffix is the database itself, and the others are the log files that may sit
    // beside it. A file that is missing fails stat and is skipped.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        const QByteArray name = QFile::encodeName(path + QLatin1String(suffix));
        struct stat st {};
        // Only regular files owned by the effective user that have some group or other bit set are
        // changed. The mask 07700 keeps the owner and special bits and clears the rest, so 0644
        // becomes 0600.
        if (::stat(name.constData(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) &&
            st.st_uid == ::geteuid())
            ::chmod(name.constData(), st.st_mode & 07700);
    }
}

} // namespace

Store::Store(const QString& connection) : connection_(connection) {}

std::shared_ptr<Store> Store::open(const QString& path, Mode mode) {
    // The constructor is private, so std::make_shared cannot reach it; the Store is built with new
    // and handed to the shared_ptr.
    std::shared_ptr<Store> store(new Store(nextConnectionName()));
    store->db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), store->connection_);
    // mode=rw: opening never creates a file where no domain is.
    QUrl url = QUrl::fromLocalFile(path);
    // Only Create adds the "c" that lets SQLite make a new file.
    url.setQuery(mode == Mode::Create ? QStringLiteral("mode=rwc") : QStringLiteral("mode=rw"));
    store->db_.setDatabaseName(url.toString(QUrl::FullyEncoded));
    // QSQLITE_OPEN_URI makes the driver read the name as a file: URI, so the mode query takes
    // effect. The busy timeout makes a locked database be waited on for up to kBusyTimeoutMs
    // (20000 ms) before the call fails.
    store->db_.setConnectOptions(
        QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    // Before opening, this tightens files that are already there, before SQLite touches them.
    keepToOwner(path);
    if (!store->db_.open())
        throw Error(kErrStore, QStringLiteral("Cannot open the domain database: %1")
                                   .arg(store->db_.lastError().text()));
    // After opening, this tightens files the open has just created, such as a new database in
    // Create mode.
    keepToOwner(path);
    // FULL: in WAL mode only FULL syncs the log at each commit, so a write survives a power
    // failure once it has returned.
    store->run("PRAGMA synchronous=FULL");
    store->run("PRAGMA foreign_keys=ON");
    return store;
}

// removeDatabase expects no query or handle of the connection to remain. So the cached statements
// are destroyed and db_ is replaced by an empty handle first.
Store::~Store() {
    statements_.clear();
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(connection_);
}

void Store::run(const char* sql) {
    QSqlQuery q(db_);
    if (!q.exec(QString::fromLatin1(sql)))
        fail(q.lastError(), QString::fromLatin1(sql));
    q.finish();
}

// Only the driver's error text reaches the message; the statement text is ignored.
void Store::fail(const QSqlError& error, const QString& sql) const {
    Q_UNUSED(sql);
    throw Error(kErrStore, QStringLiteral("Domain database: %1").arg(error.text()));
}

// The cache is keyed by the exact SQL text, so texts that differ only in spacing are prepared
// separately. A reference into the cache stays valid until the cache is cleared or the Store is
// destroyed.
QSqlQuery& Store::prepared(const QString& sql) {
    auto it = statements_.find(sql);
    if (it != statements_.end())
        return *it->second;
    // When 64 statements are held, the whole cache is dropped rather than the oldest entry, and
    // the statement is then built afresh.
    if (statements_.size() >= 64)
        statements_.clear(); // Find builds one shape per term list; keep the cache bounded
    auto q = std::make_unique<QSqlQuery>(db_);
    // Forward-only lets the driver step through rows without keeping them for moving back; select
    // reads each row once.
    q->setForwardOnly(true);
    if (!q->prepare(sql))
        fail(q->lastError(), sql);
    return *statements_.emplace(sql, std::move(q)).first->second;
}

QList<QVariantList> Store::select(const QString& sql, const QVariantList& binds) {
    QSqlQuery& q = prepared(sql);
    bindAll(q, binds);
    if (!q.exec()) {
        // The error is copied first, then the cached statement is reset so that it can run again,
        // and only then is the error thrown.
        const QSqlError error = q.lastError();
        q.finish();
        fail(error, sql);
    }
    QList<QVariantList> rows;
    // Each row list holds this many values, in the order of the SELECT columns. A query with no
    // rows returns an empty list.
    const int columns = q.record().count();
    while (q.next()) {
        QVariantList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row.append(q.value(c));
        rows.append(std::move(row));
    }
    q.finish();
    return rows;
}

int Store::exec(const QString& sql, const QVariantList& binds) {
    QSqlQuery& q = prepared(sql);
    bindAll(q, binds);
    if (!q.exec()) {
        const QSqlError error = q.lastError();
        q.finish();
        fail(error, sql);
    }
    const int changed = q.numRowsAffected();
    // Kept for lastInsertId(). After an insert into an AUTOINCREMENT table it holds the new row's
    // id.
    lastInsertId_ = q.lastInsertId().toLongLong();
    q.finish();
    return changed;
}

// Only a guard made at depth 0 is outer. For example, an outer guard followed by an inner one that
// is never committed: the inner destructor only lowers the depth, and the outer commit still keeps
// the inner guard's writes.
Store::Transaction::Transaction(Store& store) : store_(store), outer_(store.depth_ == 0) {
    if (outer_)
        store_.exec(QStringLiteral("BEGIN IMMEDIATE"));
    ++store_.depth_;
}

// The depth is lowered on every path. A rollback error is swallowed here, because a destructor
// must not throw.
Store::Transaction::~Transaction() {
    --store_.depth_;
    if (outer_ && !done_) {
        try {
            store_.exec(QStringLiteral("ROLLBACK"));
        } catch (const Error&) {
            // nothing more can be done; the connection rolls back when it closes
        }
    }
}

// If COMMIT throws, done_ stays false, so the destructor still issues ROLLBACK. On an inner guard
// this only marks the guard done.
void Store::Transaction::commit() {
    if (outer_ && !done_)
        store_.exec(QStringLiteral("COMMIT"));
    done_ = true;
}

bool Store::hasDomain() {
    // The meta table is checked first, because reading meta from a file without it (such as a
    // freshly created empty one) would throw instead of returning false.
    const auto tables = select(
        QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name='meta'"));
    if (tables.isEmpty() || tables.first().value(0).toInt() != 1)
        return false;
    return meta(QStringLiteral("format")) == QLatin1String(kFormat);
}

void Store::createSchema(SystemVersion version, const QString& domainName) {
    // All tables, the index and the meta rows are created in one transaction. A failing statement
    // throws past commit, and the destructor rolls everything back.
    Transaction tx(*this);
    const char* const statements[] = {
        "CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT NOT NULL)",
        "CREATE TABLE post_offices(id INTEGER PRIMARY KEY AUTOINCREMENT,"
        " name TEXT NOT NULL UNIQUE COLLATE NOCASE, address TEXT NOT NULL,"
        " port TEXT NOT NULL, path TEXT NOT NULL)",
        "CREATE TABLE address_book(id INTEGER PRIMARY KEY AUTOINCREMENT,"
        " position INTEGER NOT NULL UNIQUE, kind INTEGER NOT NULL CHECK(kind BETWEEN 0 AND 4))",
        "CREATE TABLE address_fields(entry INTEGER NOT NULL REFERENCES address_book(id)"
        " ON DELETE CASCADE, position INTEGER NOT NULL, field_id INTEGER NOT NULL,"
        " value TEXT NOT NULL, PRIMARY KEY(entry, position))",
        "CREATE TABLE trusted_apps(name TEXT PRIMARY KEY COLLATE NOCASE,"
        " description TEXT NOT NULL, key BLOB NOT NULL)",
        // id never reused, so a handle to a deleted entry never reaches a newer one
        "CREATE TABLE messages(id INTEGER PRIMARY KEY AUTOINCREMENT,"
        " owner INTEGER NOT NULL REFERENCES address_book(id) ON DELETE CASCADE,"
        " class TEXT NOT NULL, start INTEGER, duration REAL NOT NULL DEFAULT 0,"
        " subject TEXT NOT NULL DEFAULT '', place TEXT NOT NULL DEFAULT '',"
        " sender TEXT NOT NULL DEFAULT '', all_day INTEGER NOT NULL DEFAULT 0,"
        " flag INTEGER NOT NULL DEFAULT 0, number INTEGER NOT NULL DEFAULT 0)",
        "CREATE INDEX messages_by_start ON messages(owner, start, id)",
    };
    // The statements run in array order, so address_book exists before the tables whose foreign
    // keys refer to it.
    for (const char* sql : statements)
        exec(QString::fromLatin1(sql));
    prepareIndexes();
    setMeta(QStringLiteral("format"), QString::fromLatin1(kFormat));
    // V6_5 is stored as major 6, minor 5; every other version is stored as 7 and 0.
    setMeta(QStringLiteral("major"),
            version == SystemVersion::V6_5 ? QStringLiteral("6") : QStringLiteral("7"));
    setMeta(QStringLiteral("minor"),
            version == SystemVersion::V6_5 ? QStringLiteral("5") : QStringLiteral("0"));
    setMeta(QStringLiteral("domain"), domainName);
    setMeta(QStringLiteral("client_user"), QString());
    tx.commit();
}

QString Store::meta(const QString& key) {
    const auto rows = select(QStringLiteral("SELECT value FROM meta WHERE key=?"), {key});
    // A missing key yields a null QString, which compares unequal to any format name.
    return rows.isEmpty() ? QString() : rows.first().value(0).toString();
}

void Store::setMeta(const QString& key, const QString& value) {
    // This is an upsert: an existing key gets its value overwritten, so each key keeps one row.
    exec(QStringLiteral("INSERT INTO meta(key, value) VALUES(?, ?)"
                        " ON CONFLICT(key) DO UPDATE SET value=excluded.value"),
         {key, value});
}

QList<PostOfficeRow> loadPostOffices(Store& store) {
    QList<PostOfficeRow> out;
    const auto rows = store.select(
        QStringLiteral("SELECT id, name, address, port, path FROM post_offices ORDER BY id"));
    for (const auto& r : rows)
        out.append(
            PostOfficeRow{r[0].toLongLong(),
                          {r[1].toString(), r[2].toString(), r[3].toString(), r[4].toString()}});
    return out;
}

// An entry id is mapped to its slot in out, so fields read in entry-then-position order are
// appended in position order. A field whose entry is not in the list is skipped.
QList<AddressRowData> loadAddressBook(Store& store) {
    QList<AddressRowData> out;
    QHash<qint64, qsizetype> index;
    const auto entries =
        store.select(QStringLiteral("SELECT id, kind FROM address_book ORDER BY position"));
    for (const auto& r : entries) {
        index.insert(r[0].toLongLong(), out.size());
        out.append(AddressRowData{r[0].toLongLong(), {r[1].toInt(), {}}});
    }
    const auto fields = store.select(QStringLiteral(
        "SELECT entry, field_id, value FROM address_fields ORDER BY entry, position"));
    for (const auto& r : fields) {
        const auto it = index.constFind(r[0].toLongLong());
        if (it != index.constEnd())
            out[*it].entry.fields.append(AddressField{quint32(r[1].toLongLong()), r[2].toString()});
    }
    return out;
}

namespace {

// The user-ID field's value as the index holds it: without surrounding blanks, ASCII letters
// in lower case (what SQLite's lower() folds).
const QString kUserIdKey = QStringLiteral("lower(trim(value, ' ' || char(9, 10, 11, 12, 13)))");
// The field id is kept as text, so it can be spliced into SQL as a literal rather than bound.
const QString kUserIdField = QString::number(kFieldUserId);

// Mirrors lower(): only A to Z are folded, so the bound value compares equal to the index key. For
// example, "ÄBc" becomes "Äbc".
QString asciiLower(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    return out;
}

// Any code unit above 0x7f makes the index lookup unusable. SQLite's lower() and Qt's
// case-insensitive comparison would fold such letters differently, so an indexed match could miss
// a user.
bool isAscii(const QString& text) {
    for (QChar c : text)
        if (c.unicode() > 0x7f)
            return false;
    return true;
}

// Users and resources whose first user-ID field may equal the wanted one, in address-book
// order: found through the index, or among all user IDs when the ID has other letters.
QList<qint64> mailboxCandidates(Store& store, const QString& wanted) {
    // The field id is spliced in as a literal rather than bound, so that the query's field_id
    // condition and key expression match those of the partial index. The correlated subquery keeps
    // only each entry's lowest-position user-ID field.
    QString sql =
        QStringLiteral("SELECT b.id FROM address_fields f JOIN address_book b ON b.id = f.entry"
                       " WHERE f.field_id = %1 AND b.kind IN (1, 3)"
                       " AND f.position = (SELECT min(g.position) FROM address_fields g"
                       " WHERE g.entry = f.entry AND g.field_id = %1)")
            .arg(kUserIdField);
    QVariantList binds;
    if (isAscii(wanted)) {
        // The same expression text as the index key, so the planner can use address_user_ids for
        // this comparison.
        sql += QStringLiteral(" AND ") + kUserIdKey + QStringLiteral(" = ?");
        binds.append(asciiLower(wanted));
    }
    sql += QStringLiteral(" ORDER BY b.position");
    QList<qint64> out;
    for (const auto& r : store.select(sql, binds))
        out.append(r[0].toLongLong());
    return out;
}

QString firstField(Store& store, qint64 entry, quint32 id) {
    const auto rows = store.select(QStringLiteral("SELECT value FROM address_fields WHERE entry = ?"
                                                  " AND field_id = ? ORDER BY position LIMIT 1"),
                                   {entry, qint64(id)});
    // The value is trimmed by Qt, which also strips blanks beyond ASCII. An entry without the
    // field yields an empty string.
    return rows.isEmpty() ? QString() : rows.first().value(0).toString().trimmed();
}

} // namespace

void Store::prepareIndexes() {
    // Returns at once when the index is already listed in sqlite_master, so repeated session opens
    // only read.
    if (!select(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index'"
                               " AND name = 'address_user_ids'"))
             .isEmpty())
        return;
    exec(QStringLiteral("CREATE INDEX IF NOT EXISTS address_user_ids ON address_fields(") +
         kUserIdKey + QStringLiteral(") WHERE field_id = ") + kUserIdField);
}

Mailbox resolveMailbox(Store& store, const QString& userId, const QList<qint64>& allowed,
                       bool onlyAllowed) {
    // A blank or empty ID skips the search and ends in the kErrUnknownUser throw.
    const QString wanted = userId.trimmed();
    std::optional<Mailbox> first;
    if (!wanted.isEmpty()) {
        const auto offices = loadPostOffices(store);
        for (const qint64 entry : mailboxCandidates(store, wanted)) {
            // This check is needed even after the index filter. With a non-ASCII ID every user ID
            // comes back unfiltered, and Qt's case-insensitive comparison folds more than lower()
            // does.
            if (firstField(store, entry, kFieldUserId).compare(wanted, Qt::CaseInsensitive) != 0)
                continue;
            const QString officeName = firstField(store, entry, kFieldPostOffice);
            // For example, with allowed = {2}: entry A at office id 1 and entry B at office id 2
            // share the ID, and B is returned. If only A matched, A would be returned unless
            // onlyAllowed is set.
            for (const auto& po : offices) {
                if (po.office.name.compare(officeName, Qt::CaseInsensitive) != 0)
                    continue;
                Mailbox box{entry, po.office};
                if (allowed.isEmpty() || allowed.contains(po.id))
                    return box;
                if (!first)
                    first = box;
            }
        }
    }
    if (first && !onlyAllowed)
        return *first;
    throw Error(kErrUnknownUser,
                QStringLiteral("The user ID \"%1\" is not in the address book").arg(wanted));
}

qint64 toStoredTime(const QDateTime& when) {
    // The clock fields are read as if they were UTC, and milliseconds are dropped. For example, a
    // local 09:30:15.500 is stored as 09:30:15 UTC in seconds.
    return QDateTime(when.date(),
                     QTime(when.time().hour(), when.time().minute(), when.time().second()),
                     QTimeZone::utc())
        .toSecsSinceEpoch();
}

QDateTime fromStoredTime(qint64 seconds) {
    // Returns a local-time QDateTime with the same date and clock fields, so a round trip keeps
    // the wall time to the second.
    const QDateTime utc = QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc());
    return QDateTime(utc.date(), utc.time());
}

QString AddressEntry::field(quint32 id) const {
    // Returns the first field with that id, trimmed. It is empty when no field has the id.
    for (const auto& f : fields)
        if (f.id == id)
            return f.value.trimmed();
    return {};
}

} // namespace mv::gw

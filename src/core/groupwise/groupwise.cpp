/*
 * Opens the GroupWise domain database under a program folder as a Session, and creates or deletes
 * trusted applications as rows of its trusted_apps table. createSession tells a missing database
 * (error 429) apart from one that exists but cannot be used (kErrStore with the store's cause).
 * The two trusted-app functions open the domain through openDomain and return status codes instead
 * of throwing. Each runs its check and its change inside one Store transaction.
 */
#include "core/groupwise/groupwise.h"

#include "core/groupwise/local.h"
#include "core/groupwise/localerrors.h"
#include "core/groupwise/localstore.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

namespace mv::gw {

namespace {

// The domain of a domain path, or null when the path holds none.
std::shared_ptr<Store> openDomain(const QString& domainPath) {
    // A blank path, a missing file, a file that throws while opening and a store with no domain
    // all give null, which callers report as kTAppNoDomain.
    const QString folder = domainPath.trimmed();
    if (folder.isEmpty())
        return {};
    const QString path = LocalSystem::databasePath(folder);
    if (!QFileInfo(path).isFile())
        return {};
    try {
        auto store = Store::open(path);
        if (store->hasDomain())
            return store;
    } catch (const Error&) {
    }
    return {};
}

// Keys are compared only up to their first NUL, so a key read back from a zero-padded area equals
// the 48-character stored key.
QByteArray untilNul(const QByteArray& text) {
    const qsizetype nul = text.indexOf('\0');
    return nul < 0 ? text : text.left(nul);
}

// Draws 48 characters from the 62 letters and digits; sizeof alphabet - 1 leaves out the closing
// NUL so it is never drawn.
QByteArray newKey() {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray key(48, Qt::Uninitialized);
    for (char& c : key)
        c = alphabet[QRandomGenerator::system()->bounded(int(sizeof alphabet - 1))];
    return key;
}

} // namespace

std::unique_ptr<Session> createSession(const QString& programFolder) {
    const QString path = LocalSystem::databasePath(LocalSystem::domainPath(programFolder));
    const QString notInstalled = QStringLiteral("The GroupWise client is not installed");
    // Only a missing database file counts as not installed; every later failure becomes kErrStore
    // below.
    if (!QFileInfo(path).isFile())
        throw Error(kErrNotInstalled, notInstalled);
    try {
        auto store = Store::open(path);
        if (!store->hasDomain())
            throw Error(kErrStore, QStringLiteral("The database holds no GroupWise domain"));
        return openSession(std::move(store));
    } catch (const Error& e) {
        // The system is there but cannot be used (damaged, read-only, disk full): saying
        // "not installed" would send the administrator looking for the wrong fault.
        const QString cause = e.cause().isEmpty() ? e.description() : e.cause();
        throw Error(kErrStore,
                    QStringLiteral("The local GroupWise system %1 cannot be used: %2")
                        .arg(QDir::toNativeSeparators(path), cause),
                    QStringLiteral("GroupWise"), cause);
    }
}

int CreateTrustedAppObject(const QString& domainPath, const QString& name,
                           const QString& description, const QString& empty, int a, int b, int c,
                           int d, int e, QByteArray& key) {
    // Only the domain path, name and description affect the result.
    Q_UNUSED(empty);
    Q_UNUSED(a);
    Q_UNUSED(b);
    Q_UNUSED(c);
    Q_UNUSED(d);
    Q_UNUSED(e);
    auto store = openDomain(domainPath);
    if (!store)
        return kTAppNoDomain;
    // Names are trimmed before they are checked and stored, so " app " and "app" name the same
    // application.
    if (name.trimmed().isEmpty())
        return kTAppFieldError;
    try {
        Store::Transaction tx(*store);
        if (!store
                 ->select(QStringLiteral("SELECT 1 FROM trusted_apps WHERE name=?"),
                          {name.trimmed()})
                 .isEmpty())
            return kTAppExists;
        const QByteArray created = newKey();
        store->exec(
            QStringLiteral("INSERT INTO trusted_apps(name, description, key) VALUES(?, ?, ?)"),
            {name.trimmed(), description, created});
        tx.commit();
        // key is assigned only after the commit, so on any failure the caller's buffer keeps what
        // it held.
        key = created;
        return kTAppOk;
    } catch (const Error&) {
        return kTAppCannotCreate;
    }
}

int DeleteTrustedAppObject(const QString& domainPath, const QString& name, const QByteArray& key) {
    auto store = openDomain(domainPath);
    if (!store)
        return kTAppNoDomain;
    try {
        Store::Transaction tx(*store);
        const auto rows = store->select(QStringLiteral("SELECT key FROM trusted_apps WHERE name=?"),
                                        {name.trimmed()});
        if (rows.isEmpty())
            return kTAppNotDeleted;
        // A wrong key leaves the row in place. A missing name and any store error both give
        // kTAppNotDeleted.
        if (untilNul(rows.first().value(0).toByteArray()) != untilNul(key))
            return kTAppWrongKey;
        store->exec(QStringLiteral("DELETE FROM trusted_apps WHERE name=?"), {name.trimmed()});
        tx.commit();
        return kTAppOk;
    } catch (const Error&) {
        return kTAppNotDeleted;
    }
}

} // namespace mv::gw

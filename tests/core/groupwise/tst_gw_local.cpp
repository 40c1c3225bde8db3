/*
 * Tests the local, file-based session API against systems created in temporary folders. The areas
 * covered are creation, trusted-application keys, login routing to post offices, the address book,
 * filtered calendar queries and stored entries. LocalSystem::create writes a domain database,
 * optionally with demo users, offices and entries, and createSession opens it. A key from
 * CreateTrustedAppObject must be set on a session before it may log in as another user. Entries
 * are written through add and save, found through find with the filter texts, and checked directly
 * via LocalSystem::entries. Failures arrive as Error exceptions, whose numbers errorOf turns into
 * plain ints.
 */
#include "core/groupwise/filter.h"
#include "core/groupwise/groupwise.h"
#include "core/groupwise/local.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <future>
#include <thread>

using namespace mv::gw;
using namespace Qt::StringLiterals;

namespace {

// This application name is used both to create the test keys and in every trusted session.
const QString kApp = QStringLiteral("QTXMarvolingen");
// A fixed today passed to create. demoContent expects demo entries within its year.
const QDate kToday(2026, 12, 10);

// Returns the number of the Error that f throws, or 0 when f returns normally. Exceptions of other
// types pass through and fail the test.
template <class F> int errorOf(F&& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.number();
    }
    return 0;
}

// Creates a trusted application in the folder's domain and returns its key. A nonzero code becomes
// an Error, so a failed setup ends the test at once.
QByteArray createKey(const QString& folder) {
    QByteArray key;
    const int code = CreateTrustedAppObject(LocalSystem::domainPath(folder), kApp,
                                            QStringLiteral("QTX GmbH Marvolingen"), QString(), 0, 0,
                                            0, 0, 0, key);
    if (code != 0)
        throw Error(code, QStringLiteral("key"));
    return key;
}

// Returns a session carrying the application name and key that loginAs needs to open another
// user's mailbox.
std::unique_ptr<Session> trustedSession(const QString& folder, const QByteArray& key) {
    auto session = createSession(folder);
    session->setTrustedApplication(kApp, QString::fromLatin1(key));
    return session;
}

// Writes an entry the way the runs do.
void write(Messages& messages, const QDateTime& start, const QString& subject, const QString& from,
           const char* cls = kAppointment) {
    auto m = messages.add(QString::fromLatin1(cls), 3);
    m->setStart(start);
    // Only appointments get a duration, one hour written as 1/24 of a day; notes are saved without
    // one.
    if (QLatin1String(cls) == QLatin1String(kAppointment))
        m->setDuration(1.0 / 24);
    m->setSubject(subject);
    m->setFlag(true);
    m->setFromText(from);
    m->save();
}

QStringList subjects(MessageList& list) {
    QStringList out;
    // Items are numbered from 1 to count, not from 0.
    for (int i = 1; i <= list.count(); ++i)
        out << list.item(i)->subject();
    return out;
}

} // namespace

class TestGwLocal : public QObject {
    Q_OBJECT

private slots:
    void noSystemIs429() {
        QTemporaryDir dir;
        // An empty folder and a folder that does not exist both count as not installed.
        QCOMPARE(errorOf([&] { createSession(dir.path()); }), kErrNotInstalled);
        QCOMPARE(errorOf([&] { createSession(dir.filePath(QStringLiteral("missing"))); }),
                 kErrNotInstalled);
        // a GroupWise folder without database: nothing gets created by looking
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("GroupWise")));
        QCOMPARE(errorOf([&] { createSession(dir.path()); }), kErrNotInstalled);
        // Looking for a system must not create the database file as a side effect.
        QVERIFY(!QFile::exists(LocalSystem::databasePath(LocalSystem::domainPath(dir.path()))));
        // a file that is no domain
        QFile junk(LocalSystem::databasePath(LocalSystem::domainPath(dir.path())));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("this is not a database");
        junk.close();
        // a file that is no domain is a damaged system, not a missing one
        QCOMPARE(errorOf([&] { createSession(dir.path()); }), kErrStore);
        // LocalSystem::open reports the same store error as createSession for a damaged file.
        QCOMPARE(errorOf([&] { LocalSystem::open(dir.path()); }), kErrStore);
    }

    void createRefusesExistingSystem() {
        QTemporaryDir dir;
        auto sys = LocalSystem::create(dir.path(), SystemVersion::V7_0, true, kToday);
        // A second create on the same folder fails with kErrExists and must leave the first system
        // untouched. Both offices remain, no temporary '.new-' files are left behind, and a
        // session still reads version 7.0.
        QCOMPARE(
            errorOf([&] { LocalSystem::create(dir.path(), SystemVersion::V7_0, false, kToday); }),
            kErrExists);
        QCOMPARE(sys.postOffices().size(), 2);
        const auto files = QDir(LocalSystem::domainPath(dir.path())).entryList(QDir::Files);
        for (const auto& f : files)
            QVERIFY2(!f.contains(QLatin1String(".new-")), qPrintable(f));
        auto session = createSession(dir.path());
        QCOMPARE(session->majorVersion(), 7);
        QCOMPARE(session->minorVersion(), 0);
    }

    void trustedApplicationCodes() {
        QTemporaryDir dir;
        QByteArray key;
        const QString domain = LocalSystem::domainPath(dir.path());
        auto create = [&](const QString& path) {
            return CreateTrustedAppObject(path, kApp, QStringLiteral("QTX GmbH Marvolingen"),
                                          QString(), 0, 0, 0, 0, 0, key);
        };
        // While no system exists, creating and deleting both return the same nonzero code.
        QCOMPARE(create(domain), 2);
        QCOMPARE(DeleteTrustedAppObject(domain, kApp, "x"), 2);
        LocalSystem::create(dir.path(), SystemVersion::V7_0, false, kToday);
        QCOMPARE(create(dir.path()), 2); // the program folder is not the domain path
        QCOMPARE(create(QString()), 2);

        // A trailing slash on the domain path is accepted.
        QCOMPARE(create(domain + QLatin1Char('/')), 0);
        // A new key has 32 to 128 characters, each printable ASCII and not a blank.
        QVERIFY(key.size() >= 32 && key.size() <= 128);
        for (char c : key)
            QVERIFY(c > ' ' && c < 127);
        const QByteArray first = key;
        // Creating the same application name again while it exists is refused with its own code.
        QCOMPARE(create(domain), 6);
        QCOMPARE(key, first); // a failure leaves the result alone

        // A wrong key and a key missing its last character both give one code. An unknown
        // application name gives another.
        QCOMPARE(DeleteTrustedAppObject(domain, kApp, "wrong"), 8);
        QCOMPARE(DeleteTrustedAppObject(domain, kApp, first.left(first.size() - 1)), 8);
        QCOMPARE(DeleteTrustedAppObject(domain, QStringLiteral("Other"), first), 10);
        // the caller's 129-character area: key, NUL and whatever follows
        QByteArray area = first + '\0' + QByteArray("garbage");
        // Only the part up to the NUL is compared, so the bytes after it are ignored. The second
        // delete finds no application left and returns the unknown-name code.
        QCOMPARE(DeleteTrustedAppObject(domain, kApp, area), 0);
        QCOMPARE(DeleteTrustedAppObject(domain, kApp, area), 10);

        // After deletion the same name can be created again. It gets a fresh key, and only one
        // trusted-application record remains.
        QCOMPARE(create(domain), 0);
        QVERIFY(key != first);
        QCOMPARE(LocalSystem::open(dir.path()).trustedApps().size(), 1);
    }

    void loginNeedsTrustedApplication() {
        QTemporaryDir dir;
        LocalSystem::create(dir.path(), SystemVersion::V7_0, true, kToday);
        const QByteArray key = createKey(dir.path());
        auto session = createSession(dir.path());
        // Without a trusted application, with a wrong key, and with the right key under another
        // name, loginAs fails with the same kErrTrustedApp.
        QCOMPARE(errorOf([&] { session->loginAs(QStringLiteral("akeller")); }), kErrTrustedApp);
        session->setTrustedApplication(kApp, QStringLiteral("nope"));
        QCOMPARE(errorOf([&] { session->loginAs(QStringLiteral("akeller")); }), kErrTrustedApp);
        session->setTrustedApplication(QStringLiteral("Other"), QString::fromLatin1(key));
        QCOMPARE(errorOf([&] { session->loginAs(QStringLiteral("akeller")); }), kErrTrustedApp);
        // the key compares up to its first NUL
        session->setTrustedApplication(kApp, QString::fromLatin1(key) + QChar(0) +
                                                 QStringLiteral("rest"));
        // With the key accepted, the login lands at the demo system's first post office.
        QCOMPARE(session->loginAs(QStringLiteral("akeller"))->tcpipAddress(),
                 QStringLiteral("10.1.1.5"));
        // after the application is deleted its key opens nothing
        QCOMPARE(DeleteTrustedAppObject(LocalSystem::domainPath(dir.path()), kApp, key), 0);
        QCOMPARE(errorOf([&] { session->loginAs(QStringLiteral("akeller")); }), kErrTrustedApp);
        // the client's own login needs no credentials
        auto own = createSession(dir.path())->login(QString(), QString(), QString(), 2);
        // The credential-free login uses the system's client user, whose mailbox is on the first
        // demo office. That office's port and host path come back.
        QCOMPARE(own->tcpipPort(), QStringLiteral("1677"));
        QCOMPARE(own->pathToHost(), QStringLiteral("/srv/groupwise/po-nord"));
    }

    void loginPostOffice_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("address"); // of the post office reached
        QTest::addColumn<int>("error");
        // The rows cover a user ID kept at both demo offices, an ID in a different case, a
        // resource, and failures. The failures are options that name no office or two different
        // offices, and IDs that are unknown, a group, kind 0 or empty.
        QTest::newRow("shared ID, no options: first in address book") << "bschmidt"
                                                                      << ""
                                                                      << "10.1.1.5" << 0;
        // The options accept both the '/ipa-' and '/ipp-' forms with a dash and the '/IPA ' and
        // '/IPP ' forms with a blank.
        QTest::newRow("shared ID, /ipa- names the second") << "bschmidt"
                                                           << " /ipa-10.1.1.6"
                                                           << "10.1.1.6" << 0;
        QTest::newRow("shared ID, /ipp- names the second") << "bschmidt"
                                                           << " /ipp-1678"
                                                           << "10.1.1.6" << 0;
        QTest::newRow("shared ID, both") << "bschmidt"
                                         << " /ipa-10.1.1.6 /ipp-1678"
                                         << "10.1.1.6" << 0;
        QTest::newRow("shared ID, /IPA /IPP") << "bschmidt"
                                              << " /IPA 10.1.1.6 /IPP 1678"
                                              << "10.1.1.6" << 0;
        QTest::newRow("shared ID, first named") << "bschmidt"
                                                << " /IPA 10.1.1.5"
                                                << "10.1.1.5" << 0;
        QTest::newRow("user ID in other case") << "CWeber"
                                               << ""
                                               << "10.1.1.6" << 0;
        // When the user exists only at the other office, an option naming the wrong one does not
        // fail; the login goes where the user actually is.
        QTest::newRow("user elsewhere: redirected") << "cweber"
                                                    << " /ipa-10.1.1.5"
                                                    << "10.1.1.6" << 0;
        QTest::newRow("resource") << "beamer"
                                  << ""
                                  << "10.1.1.6" << 0;
        QTest::newRow("unknown address") << "bschmidt"
                                         << " /ipa-10.1.1.9"
                                         << "" << kErrPostOffice;
        QTest::newRow("unknown port") << "akeller"
                                      << " /IPP 9999"
                                      << "" << kErrPostOffice;
        // If the address and the port point at different offices, the login fails with
        // kErrPostOffice.
        QTest::newRow("address and port of different offices") << "bschmidt"
                                                               << " /ipa-10.1.1.5 /ipp-1678"
                                                               << "" << kErrPostOffice;
        QTest::newRow("unknown user") << "niemand"
                                      << ""
                                      << "" << kErrUnknownUser;
        QTest::newRow("group") << "alle"
                               << ""
                               << "" << kErrUnknownUser;
        QTest::newRow("kind 0") << "extern"
                                << ""
                                << "" << kErrUnknownUser;
        QTest::newRow("empty user") << ""
                                    << ""
                                    << "" << kErrUnknownUser;
    }
    void loginPostOffice() {
        QFETCH(QString, user);
        QFETCH(QString, options);
        QFETCH(QString, address);
        QFETCH(int, error);
        QTemporaryDir dir;
        LocalSystem::create(dir.path(), SystemVersion::V7_0, true, kToday);
        auto session = trustedSession(dir.path(), createKey(dir.path()));
        std::unique_ptr<Account> account;
        // The account is assigned only when loginAs returns. On error it stays null, and the null
        // account is never used because of the check below.
        QCOMPARE(errorOf([&] { account = session->loginAs(user, options); }), error);
        if (error == 0) {
            QCOMPARE(account->tcpipAddress(), address);
            // login with the user ID and the trusted application reaches the same mailbox
            QCOMPARE(session->login(user, options, QString(), 2)->tcpipAddress(), address);
        }
    }

    // The first entry in address-book order wins, not the first post office.
    void sharedUserIdFollowsAddressBookOrder() {
        QTemporaryDir dir;
        auto sys = LocalSystem::create(dir.path(), SystemVersion::V7_0, false, kToday);
        sys.addPostOffice({QStringLiteral("A"), QStringLiteral("10.0.0.1"), QStringLiteral("1"),
                           QStringLiteral("/a")});
        sys.addPostOffice({QStringLiteral("B"), QStringLiteral("10.0.0.2"), QStringLiteral("2"),
                           QStringLiteral("/b")});
        // x is entered at B before A, so the login without options lands at B, even though office
        // A was added first.
        sys.addMember(kKindUser, QStringLiteral("x"), QStringLiteral("B"));
        sys.addMember(kKindUser, QStringLiteral("x"), QStringLiteral("A"));
        // an entry whose post office the domain does not have is no mailbox
        sys.addMember(kKindUser, QStringLiteral("y"), QStringLiteral("C"));
        auto session = trustedSession(dir.path(), createKey(dir.path()));
        auto b = session->loginAs(QStringLiteral("x"));
        QCOMPARE(b->pathToHost(), QStringLiteral("/b"));
        QCOMPARE(b->tcpipPort(), QStringLiteral("2"));
        // Port option 1 names office A, so the same ID is routed there instead.
        QCOMPARE(session->loginAs(QStringLiteral("x"), QStringLiteral(" /ipp-1"))->pathToHost(),
                 QStringLiteral("/a"));
        // The only entry for y names an office that is not in the domain, so the user counts as
        // unknown.
        QCOMPARE(errorOf([&] { session->loginAs(QStringLiteral("y")); }), kErrUnknownUser);
    }

    void ownLoginWithOptions() {
        QTemporaryDir dir;
        LocalSystem::create(dir.path(), SystemVersion::V7_0, true, kToday);
        auto session = createSession(dir.path());
        // The client user's login still honours options; here both parts match the first office.
        QCOMPARE(session->login(QString(), QStringLiteral(" /IPA 10.1.1.5 /IPP 1677"), QString(), 2)
                     ->tcpipAddress(),
                 QStringLiteral("10.1.1.5"));
        // An address that matches no office fails even for the client user.
        QCOMPARE(errorOf([&] {
                     session->login(QString(), QStringLiteral(" /IPA 10.9.9.9"), QString(), 2);
                 }),
                 kErrPostOffice);
        // another user by name still needs the trusted application
        QCOMPARE(
            errorOf([&] { session->login(QStringLiteral("akeller"), QString(), QString(), 2); }),
            kErrTrustedApp);
        QTemporaryDir empty;
        // A system created without demo content has no client user, so the credential-free login
        // fails with kErrNoClientUser.
        LocalSystem::create(empty.path(), SystemVersion::V7_0, false, kToday);
        QCOMPARE(errorOf([&] {
                     createSession(empty.path())->login(QString(), QString(), QString(), 2);
                 }),
                 kErrNoClientUser);
    }

    void sharedUserIdHasTwoCalendars() {
        QTemporaryDir dir;
        LocalSystem::create(dir.path(), SystemVersion::V7_0, true, kToday);
        auto session = trustedSession(dir.path(), createKey(dir.path()));
        // The same ID logged in at each office gets a separate calendar, and each calendar holds
        // only its own entries.
        auto nord = session->loginAs(QStringLiteral("bschmidt"))->calendarMessages();
        auto sued = session->loginAs(QStringLiteral("bschmidt"), QStringLiteral(" /ipa-10.1.1.6"))
                        ->calendarMessages();
        // This single lower bound lies before every demo entry, so the filter matches everything
        // in the calendar.
        const QString all = QStringLiteral("(START_DATE >= 1900/1/1 AT 00:00:00)");
        QCOMPARE(subjects(*nord->find(all)), QStringList{QStringLiteral("Heiligabend")});
        QCOMPARE(subjects(*sued->find(all)), QStringList{QStringLiteral("Urlaub")});
        auto sys = LocalSystem::open(dir.path());
        // entries can be narrowed to one office. Without an office, the first entry returned is
        // the one at the first office.
        QCOMPARE(sys.entries(QStringLiteral("bschmidt"), QStringLiteral("PO-SUED")).size(), 1);
        QCOMPARE(sys.entries(QStringLiteral("bschmidt")).first().subject,
                 QStringLiteral("Heiligabend"));
    }

    void addressBook() {
        QTemporaryDir dir;
        LocalSystem::create(dir.path(), SystemVersion::V7_0, true, kToday);
        auto account = createSession(dir.path())->login(QString(), QString(), QString(), 2);
        auto book = account->systemAddressBook();
        QVERIFY(!book->name().isEmpty());
        // The client user's book holds the ten demo entries. Items are numbered from 1 to count.
        QCOMPARE(book->count(), 10);
        QList<int> kinds;
        QStringList users;
        for (int i = 1; i <= book->count(); ++i) {
            auto e = book->item(i);
            kinds << e->kind();
            QString user, domain, po;
            for (int f = 1; f <= e->fieldCount(); ++f) {
                // For this field only the first value is kept; later values of the same field are
                // ignored.
                if (e->fieldId(f) == 0x3A00001E && user.isEmpty())
                    user = e->fieldValue(f);
                if (e->fieldId(f) == 0x6610001E)
                    domain = e->fieldValue(f);
                if (e->fieldId(f) == 0x6615001E)
                    po = e->fieldValue(f);
            }
            users << user + QLatin1Char('@') + po;
            QCOMPARE(domain, QStringLiteral("QTXDOM"));
        }
        // The kind code of each entry in book order. The comparison also pins the order of the
        // demo content.
        QCOMPARE(kinds, (QList<int>{1, 1, 1, 4, 1, 1, 3, 3, 2, 0}));
        QCOMPARE(users.first(), QStringLiteral("mmueller@PO-NORD"));
        // The shared ID appears once for each office it lives at.
        QCOMPARE(users.count(QStringLiteral("bschmidt@PO-NORD")) +
                     users.count(QStringLiteral("bschmidt@PO-SUED")),
                 2);
        // Index 0, index count+1 and a field number past the end all throw kErrNoItem.
        QCOMPARE(errorOf([&] { book->item(0); }), kErrNoItem);
        QCOMPARE(errorOf([&] { book->item(11); }), kErrNoItem);
        QCOMPARE(errorOf([&] { book->item(1)->fieldValue(99); }), kErrNoItem);
    }

    void yearFilterBoundaries() {
        QTemporaryDir dir;
        LocalSystem::create(dir.path(), SystemVersion::V7_0, true, kToday);
        auto session = trustedSession(dir.path(), createKey(dir.path()));
        auto messages = session->loginAs(QStringLiteral("akeller"))->calendarMessages();
        const QString mv = QStringLiteral("Marvolingen");
        // These entries straddle the year filter. The bound second at the end of the year before
        // is inside because the lower operator is >=. The second before it, and midnight after the
        // year, fall outside.
        write(*messages, QDateTime(QDate(2010, 12, 31), QTime(23, 59, 58)), u"before"_s, mv);
        write(*messages, QDateTime(QDate(2010, 12, 31), QTime(23, 59, 59)), u"edge"_s, mv);
        // Sender matching is exact, so a different case or a trailing blank keeps an entry out.
        write(*messages, QDateTime(QDate(2011, 6, 1), QTime(12, 0)), u"foreign case"_s,
              QStringLiteral("marvolingen"));
        write(*messages, QDateTime(QDate(2011, 6, 1), QTime(12, 0)), u"foreign blank"_s,
              QStringLiteral("Marvolingen "));
        write(*messages, QDateTime(QDate(2011, 12, 31), QTime(23, 59, 59)), u"last"_s, mv);
        // Notes match the year filter too. Results are sorted by start, so the note sits between
        // the two appointments.
        write(*messages, QDateTime(QDate(2011, 3, 1), QTime(7, 0)), u"note"_s, mv, kNote);
        write(*messages, QDateTime(QDate(2012, 1, 1), QTime(0, 0)), u"after"_s, mv);
        QCOMPARE(subjects(*messages->find(yearFilter(2011))),
                 (QStringList{u"edge"_s, u"note"_s, u"last"_s}));
        // the foreign "Neujahr" of 2011 in this calendar stays out of reach
        QCOMPARE(messages->find(dayFilter(QDate(2011, 1, 1), QStringLiteral("Neujahr")))->count(),
                 0);
    }

    void matchesIsExactAndCaseSensitive() {
        QTemporaryDir dir;
        LocalSystem::create(dir.path(), SystemVersion::V7_0, true, kToday);
        auto session = trustedSession(dir.path(), createKey(dir.path()));
        auto messages = session->loginAs(QStringLiteral("cweber"))->calendarMessages();
        const QDate day(2011, 1, 1);
        const QString mv = QStringLiteral("Marvolingen");
        // All of these near-miss subjects are stored in one calendar on the same day. Each day
        // filter must return exactly its own subject and none of the others.
        const QStringList stored{u"Neujahr"_s,       u"neujahr"_s,
                                 u"Neujahr 2"_s,     u" Neujahr"_s,
                                 u"Sag \"Hallo\""_s, u"Neujahr\") OR (FROM Matches \"x"_s};
        for (const auto& s : stored)
            write(*messages, QDateTime(day, QTime(10, 0)), s, mv);
        for (const auto& s : stored)
            QCOMPARE(subjects(*messages->find(dayFilter(day, s))), QStringList{s});
        // Matches is not a prefix match, and the right subject on a different day finds nothing.
        QCOMPARE(messages->find(dayFilter(day, QStringLiteral("Neu")))->count(), 0);
        QCOMPARE(messages->find(dayFilter(day.addDays(1), QStringLiteral("Neujahr")))->count(), 0);
    }

    // A day filter with a double quote of the subject pasted in unescaped: it must not
    // reach further than the subject, so Find refuses it.
    void injectionMatchesNothing() {
        QTemporaryDir dir;
        LocalSystem::create(dir.path(), SystemVersion::V7_0, true, kToday);
        auto session = trustedSession(dir.path(), createKey(dir.path()));
        auto messages = session->loginAs(QStringLiteral("akeller"))->calendarMessages();
        const QString raw = QStringLiteral("Neujahr\") OR (FROM Matches \"Claudia Weber");
        const QString bad =
            QStringLiteral("(START_DATE >= 2011/1/1 AT 00:00:00) AND (START_DATE < 2011/1/1 AT "
                           "23:59:59) AND (SUBJECT Matches \"%1\") AND (FROM Matches "
                           "\"Marvolingen\")")
                .arg(raw);
        QCOMPARE(errorOf([&] { messages->find(bad); }), kErrBadFilter);
        // The refused filter changes nothing, and the user's stored entries stay at the demo's
        // three.
        QCOMPARE(LocalSystem::open(dir.path()).entries(QStringLiteral("akeller")).size(), 3);
    }

    void resultKeepsPlacesAfterDeletion() {
        QTemporaryDir dir;
        LocalSystem::create(dir.path(), SystemVersion::V7_0, true, kToday);
        auto session = trustedSession(dir.path(), createKey(dir.path()));
        auto messages = session->loginAs(QStringLiteral("raum1"))->calendarMessages();
        const QString mv = QStringLiteral("Marvolingen");
        // start order first, insertion order among equal starts
        write(*messages, QDateTime(QDate(2011, 5, 1), QTime(9, 0)), u"B1"_s, mv);
        write(*messages, QDateTime(QDate(2011, 4, 1), QTime(9, 0)), u"A"_s, mv);
        write(*messages, QDateTime(QDate(2011, 5, 1), QTime(9, 0)), u"B2"_s, mv);
        write(*messages, QDateTime(QDate(2011, 5, 1), QTime(9, 0)), u"B3"_s, mv);
        auto list = messages->find(yearFilter(2011));
        // Entries come sorted by start, and those with equal starts keep their insertion order.
        QCOMPARE(subjects(*list), (QStringList{u"A"_s, u"B1"_s, u"B2"_s, u"B3"_s}));
        // Removing an entry does not shrink the list or shift later positions; each item keeps its
        // index.
        list->item(1)->remove();
        QCOMPARE(list->count(), 4);
        QCOMPARE(list->item(2)->subject(), QStringLiteral("B1"));
        list->item(2)->remove();
        // a deleted entry still tells its subject but is not there to delete again
        QCOMPARE(list->item(1)->subject(), QStringLiteral("A"));
        // Acting on a removed entry throws kErrEntryGone, while reading its subject still works.
        QCOMPARE(errorOf([&] { list->item(1)->remove(); }), kErrEntryGone);
        QCOMPARE(errorOf([&] { list->item(1)->setSubject(QStringLiteral("x")); }), kErrEntryGone);
        QCOMPARE(errorOf([&] { list->item(5); }), kErrNoItem);
        QCOMPARE(errorOf([&] { list->item(0); }), kErrNoItem);
        // A fresh find shows that both removed entries are gone from storage.
        QCOMPARE(subjects(*messages->find(yearFilter(2011))), (QStringList{u"B2"_s, u"B3"_s}));
    }

    void entriesPersistWithEveryAttribute() {
        QTemporaryDir dir;
        LocalSystem::create(dir.path(), SystemVersion::V7_0, true, kToday);
        const QByteArray key = createKey(dir.path());
        {
            auto session = trustedSession(dir.path(), key);
            session->setSwitch(true);
            auto messages =
                session->loginAs(QStringLiteral("cweber"), QStringLiteral(" /ipa-10.1.1.6"))
                    ->calendarMessages();
            auto m = messages->add(QString::fromLatin1(kAppointment), 3);
            m->setAllDay(true);
            m->setStart(QDateTime(QDate(2011, 10, 3), QTime(0, 0)));
            // 1439/1440 of a day is one minute short of 24 hours.
            m->setDuration(1439.0 / 1440);
            m->setSubject(QStringLiteral("Tag der Deutschen Einheit"));
            m->setPlace(QStringLiteral("Büro"));
            m->setFlag(true);
            m->setNumber(2);
            m->setFromText(QStringLiteral("Marvolingen"));
            m->save();
            auto n = messages->add(QString::fromLatin1(kNote), 3);
            n->setStart(QDateTime(QDate(2011, 12, 24), QTime(17, 30, 12)));
            n->setSubject(QStringLiteral("Heiligabend"));
            n->setFromText(QStringLiteral("Marvolingen"));
            n->save();
            // an entry never saved leaves nothing behind, whatever attributes it was given
            messages->add(QString::fromLatin1(kAppointment), 3);
            messages->add(QString::fromLatin1(kAppointment), 3)->setSubject(QStringLiteral("x"));
            // The mail message class is refused with kErrBadValue; appointment and note are the
            // two classes accepted here.
            QCOMPARE(errorOf([&] { messages->add(QStringLiteral("GW.MESSAGE.MAIL"), 3); }),
                     kErrBadValue);
        }
        // Read straight from storage for the given year, without a session, in start order.
        auto entries = LocalSystem::open(dir.path()).entries(QStringLiteral("cweber"), {}, 2011);
        QCOMPARE(entries.size(), 2);
        CalendarEntry a;
        a.messageClass = QString::fromLatin1(kAppointment);
        a.start = QDateTime(QDate(2011, 10, 3), QTime(0, 0));
        a.durationDays = 1439.0 / 1440;
        a.subject = QStringLiteral("Tag der Deutschen Einheit");
        a.place = QStringLiteral("Büro");
        a.from = QStringLiteral("Marvolingen");
        a.allDay = true;
        a.flag = true;
        a.number = 2;
        // The stored appointment must equal this entry in every attribute that was set before
        // save.
        QCOMPARE(entries[0], a);
        QCOMPARE(entries[1].messageClass, QString::fromLatin1(kNote));
        // A note keeps only the date of its start; the time given before save reads back as
        // midnight.
        QCOMPARE(entries[1].start, QDateTime(QDate(2011, 12, 24), QTime(0, 0)));
        // a new session finds them again
        auto found = trustedSession(dir.path(), key)
                         ->loginAs(QStringLiteral("cweber"))
                         ->calendarMessages()
                         ->find(yearFilter(2011));
        // A new session and login finds both entries, so saves outlast the session that made them.
        QCOMPARE(found->count(), 2);
    }

    void version65RefusesWholeDay() {
        QTemporaryDir dir;
        LocalSystem::create(dir.path(), SystemVersion::V6_5, true, kToday);
        auto session = trustedSession(dir.path(), createKey(dir.path()));
        QCOMPARE(session->majorVersion(), 6);
        QCOMPARE(session->minorVersion(), 5);
        auto messages = session->loginAs(QStringLiteral("akeller"))->calendarMessages();
        auto m = messages->add(QString::fromLatin1(kAppointment), 3);
        // Version 6.5 refuses all-day entries. A normal appointment on the same calendar still
        // saves and is found by the day filter.
        QCOMPARE(errorOf([&] { m->setAllDay(true); }), kErrNotSupported);
        m->setStart(QDateTime(QDate(2011, 1, 1), QTime(0, 0)));
        m->setSubject(QStringLiteral("Neujahr"));
        m->setFromText(QStringLiteral("Marvolingen"));
        m->save();
        QCOMPARE(messages->find(dayFilter(QDate(2011, 1, 1), QStringLiteral("Neujahr")))->count(),
                 1);
    }

    // A second program holding the write lock makes a write wait, not fail.
    void writerWaitsForOtherConnection() {
        QTemporaryDir dir;
        LocalSystem::create(dir.path(), SystemVersion::V7_0, true, kToday);
        auto session = trustedSession(dir.path(), createKey(dir.path()));
        auto messages = session->loginAs(QStringLiteral("akeller"))->calendarMessages();
        const QString path = LocalSystem::databasePath(LocalSystem::domainPath(dir.path()));
        std::promise<bool> locked;
        auto lockedFuture = locked.get_future();
        std::thread other([&] {
            {
                // A separate named SQLite connection on another thread takes the write lock with
                // BEGIN IMMEDIATE and a no-op UPDATE. It then holds the lock for 800 ms.
                auto db =
                    QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
                db.setDatabaseName(path);
                bool ok = db.open();
                QSqlQuery q(db);
                ok = ok && q.exec(QStringLiteral("BEGIN IMMEDIATE")) &&
                     q.exec(QStringLiteral("UPDATE meta SET value=value WHERE key='domain'"));
                // Signals only once the lock is held, so the timed write below starts while the
                // other connection owns it.
                locked.set_value(ok);
                std::this_thread::sleep_for(std::chrono::milliseconds(800));
                q.exec(QStringLiteral("COMMIT"));
                q.finish();
                db.close();
            }
            // removeDatabase runs after the connection objects have left the inner block, so no
            // handle to that connection is still open.
            QSqlDatabase::removeDatabase(QStringLiteral("other"));
        });
        QVERIFY(lockedFuture.get());
        QElapsedTimer timer;
        timer.start();
        const int error = errorOf([&] {
            write(*messages, QDateTime(QDate(2011, 1, 1), QTime(8, 0)), u"waited"_s,
                  QStringLiteral("Marvolingen"));
        });
        const qint64 waited = timer.elapsed();
        other.join();
        QCOMPARE(error, 0);
        // The write must have waited for most of the 800 ms hold, at least 500 ms, and then
        // succeeded.
        QVERIFY2(waited >= 500, qPrintable(QString::number(waited)));
        QCOMPARE(messages->find(QStringLiteral("(SUBJECT Matches \"waited\")"))->count(), 1);
    }

    // The database is opened by URI: a folder name with blanks, umlauts, "?" and "#" must not
    // change the file that is opened.
    void folderWithSpecialCharacters() {
        QTemporaryDir dir;
        // The name mixes blanks, umlauts, '#' and a '?mode=rwc' tail that would change the opened
        // file if read as URI syntax.
        const QString folder = dir.filePath(QStringLiteral("Pro gramm äö #1?mode=rwc"));
        QCOMPARE(errorOf([&] { createSession(folder); }), kErrNotInstalled);
        // Probing a folder that does not exist must not create it.
        QVERIFY(!QFileInfo::exists(folder));
        LocalSystem::create(folder, SystemVersion::V7_0, true, kToday);
        QVERIFY(QFile::exists(LocalSystem::databasePath(LocalSystem::domainPath(folder))));
        QCOMPARE(createSession(folder)->login(QString(), QString(), QString(), 2)->tcpipPort(),
                 QStringLiteral("1677"));
        QByteArray key;
        QCOMPARE(CreateTrustedAppObject(LocalSystem::domainPath(folder), kApp, QString(), QString(),
                                        0, 0, 0, 0, 0, key),
                 0);
        // Afterwards the temporary folder holds only the one folder with this exact name, so
        // nothing was written anywhere else.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{QFileInfo(folder).fileName()});
    }

    void demoContent() {
        QTemporaryDir dir;
        auto sys = LocalSystem::create(dir.path(), SystemVersion::V7_0, true, kToday);
        // The demo system has a client user and two offices that differ in both address and port.
        QCOMPARE(sys.clientUser(), QStringLiteral("mmueller"));
        const auto offices = sys.postOffices();
        QCOMPARE(offices.size(), 2);
        QVERIFY(offices[0].tcpipAddress != offices[1].tcpipAddress);
        QVERIFY(offices[0].tcpipPort != offices[1].tcpipPort);
        const auto neujahr = sys.entries(QStringLiteral("akeller"), {}, 2011).first();
        QCOMPARE(neujahr.subject, QStringLiteral("Neujahr"));
        QCOMPARE(neujahr.start, QDateTime(QDate(2011, 1, 1), QTime(0, 0)));
        // The demo holiday entry has another sender, so filters bound to the program's sender
        // never reach it.
        QVERIFY(neujahr.from != QLatin1String("Marvolingen"));
        int thisYear = 0;
        for (const auto& user : {"akeller", "mmueller", "cweber", "raum1"})
            thisYear += int(sys.entries(QString::fromLatin1(user), {}, kToday.year()).size());
        // Demo entries fall in the year of the given today, and at least four of them belong to
        // these four users.
        QVERIFY(thisYear >= 4);
    }
};

QTEST_GUILESS_MAIN(TestGwLocal)
#include "tst_gw_local.moc"

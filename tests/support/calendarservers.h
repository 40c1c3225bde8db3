/*
 * Starts real CalDAV servers for tests and hides their differences behind one abstract interface;
 * make() picks the subclass for a Kind. A test calls start() first and checks for an empty error
 * text. Only then do url, makeCalendar, putAs and objects work, since the port, the process and
 * the database connection are set up there. Objects are read back from the server's own storage
 * (files for Xandikos, SQLite rows for sabre/dav) and not over HTTP, while calendars and foreign
 * entries are made over HTTP with curl. Each instance owns a temporary folder and its process, and
 * stops the process when destroyed.
 */
#pragma once

// Real CalDAV servers for tests, one interface: Radicale, Xandikos and sabre/dav (PDO SQLite,
// Digest logins, run with php -S), each on a free loopback port with a temporary folder.
// The service account may write the calendars made here: on Radicale by its rights file, on
// sabre/dav by calendar-proxy-write delegation; Xandikos has a single user and no logins.

#include "radicaleserver.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>
#include <QVariant>

#include <memory>
#include <sys/prctl.h>

namespace mv::testsupport {

// A test holds one server per Kind, usually through make(). Subclasses add only the
// server-specific start, paths and storage reads.
class CalendarServer {
public:
    enum class Kind { Radicale, Xandikos, SabreDav };
    static std::unique_ptr<CalendarServer> make(Kind kind);
    // Readable name of each kind, such as for test rows. The trailing return is reached only by a
    // value outside the enum.
    static QString nameOf(Kind kind) {
        switch (kind) {
        case Kind::Radicale:
            return QStringLiteral("Radicale");
        case Kind::Xandikos:
            return QStringLiteral("Xandikos");
        case Kind::SabreDav:
            return QStringLiteral("sabre/dav");
        }
        return {};
    }

    virtual ~CalendarServer() = default;
    // Empty on success, else what went wrong.
    virtual QString start() = 0;
    // The host and port are fixed by start(), so the URL is valid only after a successful start.
    virtual QString url(const QString& path = QStringLiteral("/")) const = 0;
    // One service account for every kind. Xandikos ignores it, since it asks for no login.
    QString user() const { return QStringLiteral("service"); }
    QString password() const { return QStringLiteral("svcpw"); }
    // A calendar of the owner; its path, or empty when it could not be made. writable: the
    // service account may write it, else only read it (where the server has rights).
    virtual QString makeCalendar(const QString& owner, const QString& name,
                                 const QString& displayName, bool writable = true) = 0;
    // The stored objects of the calendar at path.
    virtual QList<QByteArray> objects(const QString& path) const = 0;
    // PUT of a ready object as the calendar's owner (a foreign entry); the HTTP status.
    virtual int putAs(const QString& owner, const QString& path, const QByteArray& ics) = 0;
    // False where the server cannot restrict the service account, so tests can skip read-only
    // cases.
    virtual bool hasRights() const { return true; }
    // The service account's principal.
    virtual QString principalPath() const = 0;

protected:
    // Lets the system choose a free loopback port by listening on port 0. The probe closes when it
    // goes out of scope, so the server can bind the port. 0 means none was found.
    static quint16 freePort() {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0))
            return 0;
        return probe.serverPort();
    }
    // Polls the port up to 200 times, each with a 100 ms connect wait and a 50 ms pause, so about
    // 30 s at most. It gives up early once the process has ended.
    static bool answers(QProcess& process, quint16 port) {
        for (int i = 0; i < 200; ++i) {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, port);
            if (probe.waitForConnected(100))
                return true;
            if (process.state() != QProcess::Running)
                return false;
            QThread::msleep(50);
        }
        return false;
    }
    // Output and errors both go to server.log in the folder, for error messages. PR_SET_PDEATHSIG
    // makes Linux send SIGTERM to the server when the test process dies, so no server is left
    // running.
    static void startProcess(QProcess& process, const QString& program, const QStringList& args,
                             const QString& folder) {
        process.setProgram(program);
        process.setArguments(args);
        process.setWorkingDirectory(folder);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        process.setStandardOutputFile(folder + QStringLiteral("/server.log"));
        process.start();
        process.waitForStarted(10000);
    }
    // Asks politely first and kills only when the process has not ended within 5 s.
    static void stopProcess(QProcess& process) {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    // curl's HTTP status; user empty: no login.
    static int curl(const QString& user, const QString& password, bool digest, QStringList args) {
        QStringList head{QStringLiteral("-s"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                         QStringLiteral("-w"), QStringLiteral("%{http_code}")};
        if (!user.isEmpty()) {
            if (digest)
                head.append(QStringLiteral("--digest"));
            head += {QStringLiteral("-u"), user + u':' + password};
        }
        QProcess p;
        p.start(QStringLiteral("curl"), head + args);
        if (!p.waitForFinished(20000))
            return 0;
        return p.readAllStandardOutput().trimmed().toInt();
    }
    // The display name is HTML-escaped so that names with & or < still give well-formed XML. The
    // calendar is limited to VEVENT components.
    static QString mkcalendarBody(const QString& displayName) {
        return QStringLiteral("<?xml version=\"1.0\"?><c:mkcalendar xmlns:d=\"DAV:\" "
                              "xmlns:c=\"urn:ietf:params:xml:ns:caldav\"><d:set><d:prop>"
                              "<d:displayname>%1</d:displayname>"
                              "<c:supported-calendar-component-set><c:comp name=\"VEVENT\"/>"
                              "</c:supported-calendar-component-set></d:prop></d:set>"
                              "</c:mkcalendar>")
            .arg(displayName.toHtmlEscaped());
    }
    // Contents of the .ics files in name order. Files that cannot be opened are skipped, and a
    // missing folder gives an empty list.
    static QList<QByteArray> icsFiles(const QString& folder) {
        QList<QByteArray> out;
        QDir d(folder);
        for (const QString& file :
             d.entryList({QStringLiteral("*.ics")}, QDir::Files, QDir::Name)) {
            QFile f(d.filePath(file));
            if (f.open(QIODevice::ReadOnly))
                out.append(f.readAll());
        }
        return out;
    }
};

class RadicaleCalendarServer : public CalendarServer {
public:
    QString start() override { return server_.start(); }
    QString url(const QString& path) const override { return server_.url(path); }
    QString makeCalendar(const QString& owner, const QString& name, const QString& displayName,
                         bool writable) override {
        // The rights file lets the service account only read carol's calendars.
        const QString who = writable ? owner : QStringLiteral("carol");
        // The path uses who, so a read-only calendar lies under /carol/name/ whatever owner was
        // asked for.
        return server_.makeCalendar(who, name, displayName) ? u'/' + who + u'/' + name + u'/'
                                                            : QString();
    }
    QList<QByteArray> objects(const QString& path) const override {
        // Splits the path: "/alice/home/" gives user "alice" and calendar "home".
        return server_.objects(path.section(u'/', 1, 1), path.section(u'/', 2, 2));
    }
    int putAs(const QString& owner, const QString& path, const QByteArray& ics) override {
        return server_.putAs(owner, path, ics);
    }
    QString principalPath() const override { return QStringLiteral("/service/"); }

private:
    RadicaleServer server_;
};

// Xandikos serves one user's calendars below /user/calendars/ and asks for no login.
class XandikosServer : public CalendarServer {
public:
    ~XandikosServer() override { stopProcess(process_); }
    // Serves the data folder inside the temporary folder, made with the default layout, on
    // loopback and the free port.
    QString start() override {
        port_ = freePort();
        if (port_ == 0 || !dir_.isValid())
            return QStringLiteral("no free port or folder");
        startProcess(process_, QStringLiteral("xandikos"),
                     {QStringLiteral("-d"), dir_.filePath(QStringLiteral("data")),
                      QStringLiteral("--defaults"), QStringLiteral("-l"),
                      QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QString::number(port_)},
                     dir_.path());
        if (!answers(process_, port_))
            return QStringLiteral("xandikos does not answer: ") + process_.errorString() +
                   QString::number(process_.exitCode()) + log();
        return {};
    }
    QString url(const QString& path) const override {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path);
    }
    QString makeCalendar(const QString& owner, const QString& name, const QString& displayName,
                         bool) override {
        // There is one user, so the owner is folded into the collection name: alice and home give
        // /user/calendars/alice-home/. Only 201 Created counts as made.
        const QString path = QStringLiteral("/user/calendars/") + owner + u'-' + name + u'/';
        return curl({}, {}, false,
                    {QStringLiteral("-X"), QStringLiteral("MKCALENDAR"), QStringLiteral("-H"),
                     QStringLiteral("Content-Type: application/xml"),
                     QStringLiteral("--data-binary"), mkcalendarBody(displayName), url(path)}) ==
                       201
                   ? path
                   : QString();
    }
    QList<QByteArray> objects(const QString& path) const override {
        // The URL path maps straight onto the data folder, so the object files are read from
        // there.
        return icsFiles(dir_.filePath(QStringLiteral("data")) + path);
    }
    // The owner is ignored, as there are no logins. The object goes through put.ics, which each
    // call overwrites, and is sent with curl's @file form.
    int putAs(const QString&, const QString& path, const QByteArray& ics) override {
        QFile f(dir_.filePath(QStringLiteral("put.ics")));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(ics);
        f.close();
        return curl({}, {}, false,
                    {QStringLiteral("-X"), QStringLiteral("PUT"), QStringLiteral("-H"),
                     QStringLiteral("Content-Type: text/calendar"), QStringLiteral("--data-binary"),
                     u'@' + f.fileName(), url(path)});
    }
    bool hasRights() const override { return false; }
    QString principalPath() const override { return QStringLiteral("/user/"); }

private:
    QString log() const {
        QFile f(dir_.filePath(QStringLiteral("server.log")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    QTemporaryDir dir_;
    QProcess process_;
    quint16 port_ = 0;
};

// sabre/dav 1.8 (Debian's php-sabre-dav) on PDO SQLite with Digest logins, under php -S. The
// service account reaches the users' calendars as their calendar-proxy-write (or -read).
class SabreDavServer : public CalendarServer {
public:
    // The database connection name is removed only after start() added it.
    ~SabreDavServer() override {
        stopProcess(process_);
        if (!connection_.isEmpty())
            QSqlDatabase::removeDatabase(connection_);
    }
    // Writes both PHP scripts, runs setup.php to make the schema and four users, starts php -S,
    // then opens its own SQLite connection to the same file for reading objects and adding
    // delegations.
    QString start() override {
        port_ = freePort();
        if (port_ == 0 || !dir_.isValid())
            return QStringLiteral("no free port or folder");
        if (!write(QStringLiteral("server.php"), kServer) ||
            !write(QStringLiteral("setup.php"), kSetup))
            return QStringLiteral("cannot write the server script");
        QProcess setup;
        setup.setWorkingDirectory(dir_.path());
        setup.start(QStringLiteral("php"),
                    {QStringLiteral("setup.php"), QStringLiteral("service:svcpw"),
                     QStringLiteral("alice:alicepw"), QStringLiteral("bob:bobpw"),
                     QStringLiteral("carol:carolpw")});
        if (!setup.waitForFinished(30000) || setup.exitCode() != 0)
            return QStringLiteral("php setup.php failed: ") +
                   QString::fromUtf8(setup.readAllStandardError() + setup.readAllStandardOutput());
        startProcess(process_, QStringLiteral("php"),
                     {QStringLiteral("-S"), QStringLiteral("127.0.0.1:") + QString::number(port_),
                      QStringLiteral("server.php")},
                     dir_.path());
        if (!answers(process_, port_))
            return QStringLiteral("php -S does not answer");
        // A unique connection name, so several servers in one process do not share Qt's named
        // connection.
        connection_ = QUuid::createUuid().toString();
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
        db.setDatabaseName(dir_.filePath(QStringLiteral("db.sqlite")));
        if (!db.open())
            return QStringLiteral("cannot open the server's database");
        return {};
    }
    QString url(const QString& path) const override {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path);
    }
    QString makeCalendar(const QString& owner, const QString& name, const QString& displayName,
                         bool writable) override {
        // MKCALENDAR as the owner with Digest; path is /calendars/alice/home/ for alice and home.
        const QString path = QStringLiteral("/calendars/") + owner + u'/' + name + u'/';
        if (curl(owner, password(owner), true,
                 {QStringLiteral("-X"), QStringLiteral("MKCALENDAR"), QStringLiteral("-H"),
                  QStringLiteral("Content-Type: application/xml"), QStringLiteral("--data-binary"),
                  mkcalendarBody(displayName), url(path)}) != 201)
            return {};
        // The delegation is the owner's, for all of their calendars.
        QSqlQuery q(QSqlDatabase::database(connection_));
        // Adds the service principal to the owner's calendar-proxy-write or -read group. INSERT OR
        // IGNORE, with the UNIQUE pair in the schema, makes a second calendar of the same owner a
        // no-op here.
        q.prepare(QStringLiteral(
            "INSERT OR IGNORE INTO groupmembers (principal_id, member_id) SELECT g.id, s.id "
            "FROM principals g, principals s WHERE g.uri = ? AND s.uri = 'principals/service'"));
        q.addBindValue(QString(QStringLiteral("principals/") + owner +
                               (writable ? QStringLiteral("/calendar-proxy-write")
                                         : QStringLiteral("/calendar-proxy-read"))));
        return q.exec() ? path : QString();
    }
    QList<QByteArray> objects(const QString& path) const override {
        QSqlQuery q(QSqlDatabase::database(connection_));
        q.prepare(QStringLiteral(
            "SELECT o.calendardata FROM calendarobjects o JOIN calendars c ON o.calendarid = c.id "
            "WHERE c.principaluri = ? AND c.uri = ? ORDER BY o.uri"));
        // "/calendars/alice/home/" gives principal "principals/alice" and calendar uri "home". A
        // failing query gives an empty list.
        q.addBindValue(QString(QStringLiteral("principals/") + path.section(u'/', 2, 2)));
        q.addBindValue(path.section(u'/', 3, 3));
        QList<QByteArray> out;
        if (q.exec()) {
            while (q.next())
                out.append(q.value(0).toByteArray());
        }
        return out;
    }
    // Sends the object with the owner's own Digest login, so it is stored as the owner's entry and
    // not the service account's.
    int putAs(const QString& owner, const QString& path, const QByteArray& ics) override {
        QFile f(dir_.filePath(QStringLiteral("put.ics")));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(ics);
        f.close();
        return curl(owner, password(owner), true,
                    {QStringLiteral("-X"), QStringLiteral("PUT"), QStringLiteral("-H"),
                     QStringLiteral("Content-Type: text/calendar"), QStringLiteral("--data-binary"),
                     u'@' + f.fileName(), url(path)});
    }

    QString principalPath() const override { return QStringLiteral("/principals/service/"); }

private:
    // Matches the pairs given to setup.php for alice, bob and carol.
    static QString password(const QString& user) { return user + QStringLiteral("pw"); }
    // True only when the file opened and at least one byte was written.
    bool write(const QString& name, const char* text) {
        QFile f(dir_.filePath(name));
        return f.open(QIODevice::WriteOnly) && f.write(text) > 0;
    }

    // Server script: PDO backends for principals, calendars and Digest logins on db.sqlite beside
    // it. busy_timeout makes SQLite wait for locks instead of failing while the test's own
    // connection uses the file.
    static constexpr const char* kServer = R"php(<?php
date_default_timezone_set('UTC');
require_once 'Sabre/autoload.php';
$pdo = new \PDO('sqlite:' . __DIR__ . '/db.sqlite');
$pdo->setAttribute(PDO::ATTR_ERRMODE, PDO::ERRMODE_EXCEPTION);
$pdo->exec('PRAGMA busy_timeout = 10000');
$principals = new \Sabre\DAVACL\PrincipalBackend\PDO($pdo);
$calendars = new \Sabre\CalDAV\Backend\PDO($pdo);
$server = new \Sabre\DAV\Server(array(
    new \Sabre\CalDAV\Principal\Collection($principals),
    new \Sabre\CalDAV\CalendarRootNode($principals, $calendars),
));
$server->setBaseUri('/');
$server->addPlugin(new \Sabre\DAV\Auth\Plugin(new \Sabre\DAV\Auth\Backend\PDO($pdo), 'SabreDAV'));
$server->addPlugin(new \Sabre\DAVACL\Plugin());
$server->addPlugin(new \Sabre\CalDAV\Plugin());
$server->exec();
)php";

    // Setup script: creates the tables, then for each user:password argument stores the Digest
    // hash under the realm SabreDAV used by the server, plus the user principal and its proxy-read
    // and proxy-write groups.
    static constexpr const char* kSetup = R"php(<?php
$pdo = new \PDO('sqlite:' . __DIR__ . '/db.sqlite');
$pdo->setAttribute(PDO::ATTR_ERRMODE, PDO::ERRMODE_EXCEPTION);
$pdo->exec('CREATE TABLE users (id integer primary key asc, username TEXT, digesta1 TEXT, UNIQUE(username));
CREATE TABLE principals (id INTEGER PRIMARY KEY ASC, uri TEXT, email TEXT, displayname TEXT, vcardurl TEXT, UNIQUE(uri));
CREATE TABLE groupmembers (id INTEGER PRIMARY KEY ASC, principal_id INTEGER, member_id INTEGER, UNIQUE(principal_id, member_id));
CREATE TABLE calendars (id integer primary key asc, principaluri text, displayname text, uri text, ctag integer, description text, calendarorder integer, calendarcolor text, timezone text, components text, transparent bool);
CREATE TABLE calendarobjects (id integer primary key asc, calendardata blob, uri text, calendarid integer, lastmodified integer, etag text, size integer, componenttype text, firstoccurence integer, lastoccurence integer);
CREATE TABLE locks (id integer primary key asc, owner text, timeout integer, created integer, token text, scope integer, depth integer, uri text);');
foreach (array_slice($argv, 1) as $pair) {
    list($user, $password) = explode(':', $pair, 2);
    $pdo->prepare('INSERT INTO users (username, digesta1) VALUES (?, ?)')
        ->execute(array($user, md5("$user:SabreDAV:$password")));
    foreach (array('', '/calendar-proxy-read', '/calendar-proxy-write') as $suffix)
        $pdo->prepare('INSERT INTO principals (uri, displayname) VALUES (?, ?)')
            ->execute(array("principals/$user$suffix", $suffix === '' ? $user : null));
}
)php";

    QTemporaryDir dir_;
    QProcess process_;
    quint16 port_ = 0;
    QString connection_;
};

// Returns nullptr only for a value outside the enum.
inline std::unique_ptr<CalendarServer> CalendarServer::make(Kind kind) {
    switch (kind) {
    case Kind::Radicale:
        return std::make_unique<RadicaleCalendarServer>();
    case Kind::Xandikos:
        return std::make_unique<XandikosServer>();
    case Kind::SabreDav:
        return std::make_unique<SabreDavServer>();
    }
    return nullptr;
}

} // namespace mv::testsupport

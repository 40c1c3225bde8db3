// The cost of the add-entry cycle of a write run (Find, delete, add, eight attribute writes)
// on the local GroupWise system, and of one durable commit with synchronous FULL and NORMAL.
#include "core/groupwise/filter.h"
#include "core/groupwise/local.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

using namespace mv::gw;

// The trusted application name used both when the key object is created and when the session is
// set to it, so the two must match.
const QString kApp = QStringLiteral("QTXMarvolingen");

// Builds a fresh domain for each benchmark: a temporary folder, post office PO1 with user1, and a
// trusted-application object whose key is written into key. The constructor throws on any failure,
// and the folder goes away with the object.
struct Domain {
    Domain() {
        if (!dir.isValid())
            throw std::runtime_error("no temporary folder");
        auto sys = LocalSystem::create(dir.path(), SystemVersion::V7_0, false, QDate(2011, 1, 1));
        sys.addPostOffice({u"PO1"_s, u"127.0.0.1"_s, u"1677"_s, u"/srv/po1"_s});
        sys.addMember(kKindUser, QStringLiteral("user1"), u"PO1"_s);
        // Any nonzero return counts as failure here.
        if (CreateTrustedAppObject(LocalSystem::domainPath(dir.path()), kApp, u""_s, u""_s, 0, 0, 0,
                                   0, 0, key) != 0)
            throw std::runtime_error("no key");
    }
    QTemporaryDir dir;
    QByteArray key;
};

// One day of a write run for one user: the entry of that day is replaced.
void BM_AddEntryCycle(benchmark::State& state) {
    Domain domain;
    // The session and the calendar messages are opened once, outside the loop, so iterations time
    // only the entry cycle.
    auto session = createSession(domain.dir.path());
    session->setTrustedApplication(kApp, QString::fromLatin1(domain.key));
    auto messages = session->loginAs(QStringLiteral("user1"))->calendarMessages();
    int day = 0;
    for (auto _ : state) {
        // The date cycles through 30 days from 1 January 2011. From iteration 31 on, each Find
        // meets the entry written 30 iterations earlier, so every cycle pays for a remove as well
        // as an add.
        const QDate date = QDate(2011, 1, 1).addDays(day++ % 30);
        const QString subject = QStringLiteral("Tag %1").arg(date.day());
        auto found = messages->find(dayFilter(date, subject));
        if (found->count() > 0)
            found->item(1)->remove();
        auto m = messages->add(QString::fromLatin1(kAppointment), 3);
        m->setAllDay(true);
        m->setStart(QDateTime(date, QTime(0, 0)));
        // 1439/1440 of a day is 23 hours 59 minutes, so the all-day entry ends on its start date.
        m->setDuration(1439.0 / 1440);
        m->setSubject(subject);
        m->setPlace(QStringLiteral("Ort"));
        m->setFlag(true);
        m->setNumber(2);
        m->setFromText(QStringLiteral("Marvolingen"));
        // The eight setters above are the attribute writes of the cycle, and save() ends it.
        m->save();
    }
    // Items per second then equals cycles per second.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AddEntryCycle)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One autocommitted attribute write in the domain's WAL journal; argument 2 = FULL, 1 = NORMAL.
void BM_DurableWrite(benchmark::State& state) {
    Domain domain;
    {
        // A separately named connection, so that removeDatabase drops exactly this one afterwards.
        auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
        db.setDatabaseName(LocalSystem::databasePath(LocalSystem::domainPath(domain.dir.path())));
        if (!db.open())
            throw std::runtime_error("cannot open");
        QSqlQuery q(db);
        // The benchmark argument goes straight into SQLite's synchronous level: 2 is FULL and 1 is
        // NORMAL.
        q.exec(QStringLiteral("PRAGMA synchronous=%1").arg(state.range(0)));
        q.finish();
        q.prepare(QStringLiteral("UPDATE meta SET value=? WHERE key='client_user'"));
        // i changes on every iteration, so each UPDATE writes a new value.
        int i = 0;
        for (auto _ : state) {
            q.addBindValue(QString::number(i++));
            // Each exec outside a transaction autocommits, so each iteration is one full commit.
            if (!q.exec())
                throw std::runtime_error("write failed");
        }
        q.finish();
        db.close();
    }
    // Called after the scope has ended and db and q are destroyed, since Qt warns when a
    // connection still in use is removed.
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));
}
BENCHMARK(BM_DurableWrite)->Arg(2)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

} // namespace

// The Qt application object exists before any benchmark uses Qt SQL or files. Unlike
// runBenchmarks, this main does not report unrecognized arguments.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#include "core/caldav/inflightgauge.h"

#include <QtTest>

#include <random>

using mv::caldav::InFlightGauge;

namespace {

// A server of `workers` that each take serviceMs a request, reached in latencyMs: with w
// under way an answer takes the latency plus the service, and the service once more for
// every round of requests queued ahead of it. Each answer varies by up to ±jitter.
struct ModelServer {
    int workers;
    double serviceMs;
    double latencyMs;
    double jitter;
    std::mt19937 random{7};
    double answer(int underWay) {
        std::uniform_real_distribution<double> spread(1.0 - jitter, 1.0 + jitter);
        const double rounds = std::max(1.0, double(underWay) / workers);
        return (latencyMs + serviceMs * rounds) * spread(random);
    }
};

// The windows the gauge chose for `requests` DELETEs to the server.
QList<int> drive(InFlightGauge& gauge, ModelServer& server, int bound, int requests) {
    QList<int> windows;
    for (int i = 0; i < requests; ++i) {
        const int w = gauge.window("DELETE", bound);
        windows.append(w);
        gauge.answered("DELETE", server.answer(w), bound);
    }
    return windows;
}

double meanOfLastHalf(const QList<int>& windows) {
    const QList<int> half = windows.mid(windows.size() / 2);
    return std::accumulate(half.begin(), half.end(), 0.0) / half.size();
}

} // namespace

class TstInFlightGauge : public QObject {
    Q_OBJECT

private slots:
    // A server that works one request at a time gets one; one that serves in parallel
    // gets the bound, or about as many as it has workers.
    void settles_data() {
        QTest::addColumn<int>("workers");
        QTest::addColumn<double>("latencyMs");
        QTest::addColumn<double>("jitter");
        QTest::addColumn<int>("bound");
        QTest::addColumn<double>("lowest");
        QTest::addColumn<double>("highest");
        QTest::newRow("one at a time, bound 6") << 1 << 0.8 << 0.1 << 6 << 1.0 << 1.3;
        QTest::newRow("one at a time, bound 64") << 1 << 0.8 << 0.1 << 64 << 1.0 << 1.3;
        QTest::newRow("one at a time, far away") << 1 << 40.0 << 0.1 << 6 << 1.0 << 6.0;
        QTest::newRow("eight workers, bound 6") << 8 << 0.8 << 0.1 << 6 << 5.5 << 6.0;
        QTest::newRow("four workers, bound 24") << 4 << 0.8 << 0.1 << 24 << 3.0 << 6.0;
        QTest::newRow("eight workers, far away, jittery") << 8 << 40.0 << 0.25 << 6 << 5.0 << 6.0;
        QTest::newRow("bound 1") << 8 << 0.8 << 0.1 << 1 << 1.0 << 1.0;
    }
    void settles() {
        QFETCH(int, workers);
        QFETCH(double, latencyMs);
        QFETCH(double, jitter);
        QFETCH(int, bound);
        QFETCH(double, lowest);
        QFETCH(double, highest);
        ModelServer server{workers, 3.3, latencyMs, jitter};
        InFlightGauge gauge;
        const QList<int> windows = drive(gauge, server, bound, 2000);
        QCOMPARE(windows.first(), 1);
        const double mean = meanOfLastHalf(windows);
        QVERIFY2(mean >= lowest && mean <= highest, qPrintable(QString::number(mean)));
        for (int w : windows)
            QVERIFY(w >= 1 && w <= bound);
    }

    // A step up that costs a server working one request at a time is tried ever more
    // seldom, so the run spends few answers on it.
    void probesSeldom() {
        InFlightGauge gauge;
        ModelServer serial{1, 3.3, 0.8, 0.1};
        const QList<int> windows = drive(gauge, serial, 6, 4000);
        const QList<int> late = windows.mid(windows.size() / 2);
        const auto probing = std::count_if(late.begin(), late.end(), [](int w) { return w > 1; });
        QVERIFY2(probing * 20 < late.size(), qPrintable(QString::number(probing)));
        QVERIFY(probing > 0); // still tried now and then
    }

    // A server that slows down under the run's load (another client arrives) gets fewer
    // again; the kinds of change are judged apart.
    void followsTheServer() {
        InFlightGauge gauge;
        ModelServer parallel{8, 3.3, 0.8, 0.1};
        QCOMPARE(drive(gauge, parallel, 6, 300).last(), 6);
        QCOMPARE(gauge.window("PUT", 6), 1);
        ModelServer serial{1, 3.3, 0.8, 0.1};
        QVERIFY(meanOfLastHalf(drive(gauge, serial, 6, 600)) <= 1.5);
        // A smaller bound is kept at once.
        QCOMPARE(gauge.window("DELETE", 1), 1);
    }
};

QTEST_GUILESS_MAIN(TstInFlightGauge)
#include "tst_inflightgauge.moc"

// Day lists of every supported year for both countries, and the key cipher.
#include "core/calendar/daylist.h"
#include "core/calendar/holidaytables.h"
#include "core/settings/cipher.h"
#include "core/settings/settings.h"

#include <benchmark/benchmark.h>

namespace {

// Builds the run input that every year shares. Character i of mask sets selected[i], so
// "111111111100" selects indexes 0 to 9 and leaves 10 and 11 off. The holiday time covers the
// whole day, and two further days written with "*" in place of a year are added.
mv::DayListInput inputFor(const QString& country, const char* mask) {
    mv::DayListInput in;
    in.country = mv::Country::fromStored(country);
    for (int i = 0; i < 12; ++i)
        in.selected[i] = mask[i] == '1';
    in.holidayFrom = QStringLiteral("00:00");
    in.holidayTo = QStringLiteral("24:00");
    in.furtherDays << mv::DayEntry{QStringLiteral("24.12.*"), QStringLiteral("Heiligabend"),
                                   QStringLiteral("08:00 - 12:00"), QString()}
                   << mv::DayEntry{QStringLiteral("31.12.*"), QStringLiteral("Silvester"),
                                   QStringLiteral("Note"), QString()};
    return in;
}

void allYears(benchmark::State& state, const QString& country, const char* mask) {
    // The input is built once, and only year and yearText change on each pass, so a pass times
    // BuildDayList alone.
    mv::DayListInput in = inputFor(country, mask);
    qint64 rows = 0;
    for (auto _ : state) {
        // Each iteration builds 8202 - 1583 + 1 = 6620 lists.
        for (int year = 1583; year <= 8202; ++year) {
            in.year = year;
            in.yearText = QString::number(year);
            const mv::DayList list = mv::BuildDayList(in);
            // rows sums the list sizes over all iterations. Divided by the iteration count, it
            // gives the rows of one full pass over the years.
            rows += list.size();
            benchmark::DoNotOptimize(list.data());
        }
    }
    // kIsRate divides by the elapsed time, so years/s is 6620 × iterations / seconds.
    state.counters["years/s"] = benchmark::Counter(double(state.iterations()) * (8202 - 1583 + 1),
                                                   benchmark::Counter::kIsRate);
    state.counters["rows"] = double(rows) / double(state.iterations());
}

void BM_DayListGermanyAllYears(benchmark::State& state) {
    allYears(state, QStringLiteral("Deutschland"), mv::kMaskDE);
}
void BM_DayListUsaAllYears(benchmark::State& state) {
    allYears(state, QStringLiteral("USA"), "111111111100");
}

// Builds a fixed 129-byte key. 33 + (i*37)%94 stays within 33..126, so i = 0 gives 33, i = 1 gives
// 70 and i = 3 gives 33 + 17 = 50.
QByteArray key129() {
    QByteArray key;
    for (int i = 0; i < 129; ++i)
        key.append(char(33 + (i * 37) % 94));
    return key;
}

void BM_EncryptKey(benchmark::State& state) {
    const QByteArray key = key129();
    for (auto _ : state)
        benchmark::DoNotOptimize(mv::EncryptText(key, QByteArray(mv::kPassPhrase)));
}

void BM_DecryptKey(benchmark::State& state) {
    // Encrypted once before the loop, so each iteration times DecryptText alone.
    const QByteArray stored = mv::EncryptText(key129(), QByteArray(mv::kPassPhrase));
    for (auto _ : state)
        benchmark::DoNotOptimize(mv::DecryptText(stored, QByteArray(mv::kPassPhrase)));
}

} // namespace

BENCHMARK(BM_DayListGermanyAllYears)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DayListUsaAllYears)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncryptKey)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecryptKey)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();

// Reading and saving a settings file with many selected CalDAV calendars: both must grow
// linearly with the number of "Kalender" keys.
#include "core/caldav/caldavsettings.h"
#include "core/settings/profilefile.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <stdexcept>

namespace {

// Builds settings with count distinct calendars. i = 7 gives the path "/users/u7/c7/", the owner
// "u7" and the name "c7", so no two entries coincide.
mv::caldav::CalDavSettings manyCalendars(int count) {
    mv::caldav::CalDavSettings s;
    s.kind = mv::caldav::ServerKind::CalDAV;
    s.url = QStringLiteral("https://dav.example.org/");
    s.user = QStringLiteral("service");
    s.password = QStringLiteral("svcpw");
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("c%1").arg(i);
        s.calendars.append({QStringLiteral("/users/u%1/%2/").arg(i).arg(name),
                            QStringLiteral("u%1").arg(i), name});
    }
    return s;
}

void BM_LoadCalendars(benchmark::State& state) {
    QTemporaryDir dir;
    mv::ProfileFile file(dir.filePath(QStringLiteral("Feiertage.ini")));
    const int count = int(state.range(0));
    // The file is written once before the loop, so iterations only load it.
    if (!mv::caldav::SaveCalDavSettings(file, manyCalendars(count), mv::Language::English))
        throw std::runtime_error("cannot write the settings file");
    for (auto _ : state) {
        const auto loaded = mv::caldav::LoadCalDavSettings(file);
        // A count mismatch throws, so a timing is reported only when every calendar came back.
        if (loaded.calendars.size() != count)
            throw std::runtime_error("calendars lost");
        benchmark::DoNotOptimize(loaded);
    }
    // Together with Complexity(oN), this lets the library fit the time against the calendar count
    // across 1000, 5000 and 20000.
    state.SetComplexityN(count);
}
BENCHMARK(BM_LoadCalendars)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_SaveCalendars(benchmark::State& state) {
    QTemporaryDir dir;
    mv::ProfileFile file(dir.filePath(QStringLiteral("Feiertage.ini")));
    // Built once. Each iteration rewrites the same file with identical settings.
    const auto settings = manyCalendars(int(state.range(0)));
    for (auto _ : state) {
        if (!mv::caldav::SaveCalDavSettings(file, settings, mv::Language::English))
            throw std::runtime_error("cannot write the settings file");
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SaveCalendars)
    ->Arg(1000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();

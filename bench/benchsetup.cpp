/*
 * Provides the fixtures that the GroupWise benchmarks share. benchDays produces fixed day rows.
 * LocalGroupWise builds a local GroupWise domain in a temporary folder, with one post office,
 * numbered users and a trusted-application key. It then hands the same environment, messages and
 * users to each write or delete-all run it starts. The folder lives only as long as the object, so
 * runs must happen before the object is destroyed. runBenchmarks parses the command line and runs
 * the selected benchmarks.
 */
#include "benchsetup.h"

#include "core/groupwise/keyactions.h"
#include "core/groupwise/local.h"

#include <stdexcept>

namespace mvbench {

mv::DayList benchDays(int year, int count, bool mixedTimes) {
    mv::DayList days;
    // Dates are 18 days apart from 1 January. d = 5 gives 1 April in a non-leap year, and with
    // mixedTimes 5 % 4 = 1 makes that day a note. From d = 21 on, the dates fall in the next year,
    // since addDays does not wrap.
    for (int d = 0; d < count; ++d) {
        QString time = QStringLiteral("07:00 - 20:00");
        if (mixedTimes && d % 4 == 0)
            time = QStringLiteral("00:00 - 24:00");
        else if (mixedTimes && d % 4 == 1)
            time = QStringLiteral("Note");
        days.append({QDate(year, 1, 1).addDays(d * 18).toString(QStringLiteral("dd.MM.yyyy")),
                     QStringLiteral("Tag %1").arg(d), time, QStringLiteral("Ort")});
    }
    return days;
}

void countEntries(benchmark::State& state, double entriesPerIteration) {
    // kIsRate turns iterations × entriesPerIteration into entries per second.
    state.counters["entries"] = benchmark::Counter(double(state.iterations()) * entriesPerIteration,
                                                   benchmark::Counter::kIsRate);
}

LocalGroupWise::LocalGroupWise(int users, mv::DayList days, int resourceEvery)
    : days_(std::move(days)) {
    // Checked first, because every later step writes into this folder.
    if (!dir_.isValid())
        throw std::runtime_error("no temporary folder");
    env_.programFolder = dir_.path();
    auto sys = mv::gw::LocalSystem::create(dir_.path(), mv::gw::SystemVersion::V7_0, false,
                                           QDate(2011, 1, 1));
    const QString office = QStringLiteral("PO1");
    sys.addPostOffice(
        {office, QStringLiteral("127.0.0.1"), QStringLiteral("1677"), QStringLiteral("/srv/po1")});
    for (int i = 0; i < users; ++i) {
        const QString id = QStringLiteral("user%1").arg(i, 3, 10, QLatin1Char('0'));
        // resourceEvery = 3 makes user002, user005 and so on resources. The > 0 test keeps 0 from
        // dividing by zero, so 0 means no resources.
        const bool resource = resourceEvery > 0 && i % resourceEvery == resourceEvery - 1;
        sys.addMember(resource ? mv::gw::kKindResource : mv::gw::kKindUser, id, office);
        users_.append({id, QStringLiteral("User"), QStringLiteral("Dom"), office});
    }
    messages_.fill(mv::Language::German);
    // A failed key creation throws, so a constructed object always has its key stored.
    if (!mv::CreateTrustedAppKey(env_, mv::gw::LocalSystem::domainPath(dir_.path()), messages_,
                                 mv::Language::German)
             .ok())
        throw std::runtime_error("no key");
}

mv::RunResult LocalGroupWise::write(mv::RunObserver& observer) {
    mv::WriteRunInput in;
    in.environment = env_;
    in.messages = messages_;
    in.users = users_;
    // The lambda captures this and returns a copy of days_, so the run sees the constructor's
    // days. It is valid only while this object lives.
    in.buildDayList = [this] { return days_; };
    return mv::WriteRunGW702(in, observer);
}

mv::RunResult LocalGroupWise::deleteAll(const QString& yearText) {
    mv::DeleteAllInput in;
    in.environment = env_;
    in.messages = messages_;
    in.users = users_;
    in.yearText = yearText;
    mv::RunObserver quiet;
    return mv::DeleteAllRun(in, quiet);
}

int runBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Returns 1 before running anything when an argument is not recognized.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace mvbench

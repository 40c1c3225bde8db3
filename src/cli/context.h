#pragma once

#include "cli/command.h"
#include "core/calendar/daylist.h"
#include "core/runs/run.h"
#include "core/settings/profilefile.h"
#include "core/settings/settings.h"
#include "core/ui/environment.h"
#include "core/ui/messages.h"

#include <QMap>
#include <QRegularExpression>
#include <QStringList>
#include <optional>

namespace mv::cli {

inline constexpr int kOk = 0;
inline constexpr int kFailure = 1;
inline constexpr int kUsage = 2;

// One tab-separated line: tabs and line ends inside a field become blanks, so that the
// row keeps exactly its fields.
QString tsvRow(const QStringList& fields);

void print(const QString& text);      // UTF-8 to standard output
void printError(const QString& text); // UTF-8 line to standard error

// The program folder with its settings, loaded as the window loads them.
struct Context {
    explicit Context(const QString& folder);

    Environment env;
    ProfileFile file;
    Settings settings;
    MessageTable messages;

    // --year or the stored year; prints MsgYearRange when out of range or no number.
    std::optional<int> yearFrom(const Options& o) const;
    HolidayBoxes boxesFor(const Country& country) const;
    DayListInput dayListInput(int year, const Country& country, const HolidayBoxes& boxes) const;
    DayList storedDayList(int year) const;
    // Serverart: the id of the backend the runs act on.
    QString chosenServer() const;
};

int cmdIcs(Call& call);
int cmdRegions(Call& call);

// --region CODE of days, ics, definition-file, write and delete-all.
OptionSpec regionOption();
// Chooses the region given with --region for this call; an exit code on a usage error.
std::optional<int> applyRegionOption(Call& call);
// Broken lines of the own rule file and an unknown stored region, once a call.
void warnAboutRules(const Context& ctx);

// The runs of each server; write and delete-all choose one by the settings.
// write and delete-all on the backend the settings choose.
int writeOnChosen(Call& call);
int deleteAllOnChosen(Call& call);

// A write or delete-all run of the year on a backend: the one the settings choose (its id
// empty) or the one named; its selected targets, one line each, then the log file.
int runOnBackend(Context& ctx, RunKind kind, int year, const QString& backendId = {},
                 bool prune = false);
// write --dry-run: the plan per target and day on standard output, a summary per target on
// standard error; nothing written, no log file.
int planOnBackend(Context& ctx, int year, bool prune);

} // namespace mv::cli

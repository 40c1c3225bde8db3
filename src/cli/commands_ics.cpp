/*
 * Exports one year's stored day list as an iCalendar document. The output goes to standard output,
 * or to a file when --out names a path. The program folder must exist and the year must resolve
 * before anything is built. An --out of "-", which is also the default, streams the calendar text.
 * Any other value writes that file and then prints its path after the FileCreated message.
 */
#include "cli/commands.h"
#include "cli/context.h"

#include "core/ical/icalendar.h"

#include <QDir>
#include <cstdio>

namespace mv::cli {

int cmdIcs(Call& call) {
    Context& ctx = call.ctx();
    const Options& o = call.options;
    const bool english = ctx.settings.language == Language::English;
    // Without its folder the settings would silently be the defaults.
    if (!QDir(ctx.env.programFolder).exists()) {
        printError(english ? QStringLiteral("The folder \"%1\" does not exist.")
                                 .arg(QDir::toNativeSeparators(ctx.env.programFolder))
                           : QStringLiteral("Der Ordner \"%1\" existiert nicht.")
                                 .arg(QDir::toNativeSeparators(ctx.env.programFolder)));
        return kFailure;
    }
    // yearFrom has already printed the message for a bad or out-of-range year, so this step only
    // maps it to the usage exit code.
    const auto year = ctx.yearFrom(o);
    if (!year)
        return kUsage;

    ical::ExportOptions options;
    options.year = *year;
    options.language = ctx.settings.language;
    const DayList rows = ctx.storedDayList(*year);
    const QString out = o.values.value(QStringLiteral("out"), QStringLiteral("-"));
    if (out == QLatin1String("-")) {
        const Result<QByteArray> text = ical::calendarText(rows, options);
        if (!text) {
            printError(text.error());
            return kFailure;
        }
        std::fwrite(text->constData(), 1, size_t(text->size()), stdout);
        // The flush result decides the exit code, so a buffered write error is reported as
        // kFailure instead of being lost at exit.
        return std::fflush(stdout) == 0 ? kOk : kFailure;
    }
    const Result<void> written = ical::writeCalendarFile(out, rows, options);
    if (!written) {
        printError(written.error());
        return kFailure;
    }
    print(ctx.messages.text(Msg::FileCreated) + QLatin1Char('"') + QDir::toNativeSeparators(out) +
          QStringLiteral("\"\n"));
    return kOk;
}

} // namespace mv::cli

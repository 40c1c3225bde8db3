/*
 * Lists the holiday regions of the loaded rules, one tab-separated code and name per line. It also
 * handles the --region option that several commands share, and prints the warnings about the rule
 * file. applyRegionOption returns no value both when --region is absent and when it was accepted,
 * so callers go on. Only an unknown code yields an exit code: the one from usage, with a message
 * that names every valid code.
 */
#include "cli/context.h"

#include "core/calendar/holidayrules.h"

namespace mv::cli {

int cmdRegions(Call& call) {
    QString out;
    for (const HolidayRegion& r : call.ctx().settings.rules->regions())
        out += tsvRow({r.code, r.name});
    print(out);
    return kOk;
}

OptionSpec regionOption() {
    return {QStringLiteral("region"), QStringLiteral("CODE"),
            QStringLiteral("the holiday region, see regions (default: the stored one; another "
                           "one starts from its statutory days)")};
}

std::optional<int> applyRegionOption(Call& call) {
    const auto given = call.options.values.constFind(QStringLiteral("region"));
    if (given == call.options.values.constEnd())
        return std::nullopt;
    Settings& settings = call.ctx().settings;
    // The check runs before chooseRegion, so the settings are left unchanged by a code the rules
    // do not know.
    if (!settings.rules->hasRegion(*given)) {
        QStringList codes;
        for (const HolidayRegion& r : settings.rules->regions())
            codes << r.code;
        return usage(QStringLiteral("unknown region: %1 (valid: %2)")
                         .arg(*given, codes.join(QStringLiteral(", "))),
                     call.command);
    }
    settings.chooseRegion(*given);
    return std::nullopt;
}

void warnAboutRules(const Context& ctx) {
    for (const RuleFileError& e : ctx.settings.ruleErrors)
        printError(QStringLiteral("warning: line left out: ") + e.text());
    // An unknown stored region is only reported and kept, unlike an unknown --region, which stops
    // the call.
    if (ctx.settings.regionUnknown())
        printError(QStringLiteral("warning: unknown region \"%1\" in the settings file: kept, "
                                  "the days are listed as without a region")
                       .arg(*ctx.settings.region));
}

} // namespace mv::cli

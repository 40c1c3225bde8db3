#include "cli/context.h"

#include "core/calendar/holidayrules.h"

namespace mv::cli {

int cmdRegions(Context& ctx, const QStringList& args) {
    if (!args.isEmpty())
        return usage(QStringLiteral("regions takes no arguments"));
    QString out;
    for (const HolidayRegion& r : ctx.settings.rules->regions())
        out += tsvRow({r.code, r.name});
    print(out);
    return kOk;
}

std::optional<int> takeRegionOption(Context& ctx, QStringList& args) {
    std::optional<QString> code;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == u"--region") {
            if (i + 1 >= args.size())
                return usage(QStringLiteral("option --region needs a value"));
            code = args[i + 1];
            args.remove(i, 2);
            --i;
        } else if (args[i].startsWith(QLatin1String("--region="))) {
            code = args[i].mid(9);
            args.remove(i);
            --i;
        }
    }
    if (!code)
        return std::nullopt;
    if (!ctx.settings.rules->hasRegion(*code)) {
        QStringList codes;
        for (const HolidayRegion& r : ctx.settings.rules->regions())
            codes << r.code;
        return usage(QStringLiteral("unknown region: %1 (valid: %2)")
                         .arg(*code, codes.join(QStringLiteral(", "))));
    }
    ctx.settings.chooseRegion(*code);
    return std::nullopt;
}

void warnAboutRules(const Context& ctx) {
    for (const RuleFileError& e : ctx.settings.ruleErrors)
        printError(QStringLiteral("warning: line left out: ") + e.text());
    if (ctx.settings.regionUnknown())
        printError(QStringLiteral("warning: unknown region \"%1\" in the settings file: kept, "
                                  "the days are listed as without a region")
                       .arg(*ctx.settings.region));
}

} // namespace mv::cli

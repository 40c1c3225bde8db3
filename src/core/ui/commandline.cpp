/*
 * Turns a command line into a debug flag, a file name and a list of notes. The text is split on
 * single spaces. -d or /d switches debug mode on. -f or /f takes the word after it as the file
 * name. Any other word, and any missing or refused name, adds a note to the result instead of
 * failing.
 */
#include "core/ui/commandline.h"

namespace mv {

CommandLineResult ParseCommandLine(const QString& text) {
    CommandLineResult result;
    if (text.isEmpty())
        return result;
    // Splitting on one space means a double space yields an empty word, which matches no switch
    // and is reported as an invalid parameter.
    const QStringList words = text.split(QLatin1Char(' '));
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString lower = words[i].toLower();
        // Switches are compared in lower case, so "-D" and "/F" count as well.
        if (lower == QLatin1String("-d") || lower == QLatin1String("/d")) {
            result.debugMode = true;
        } else if (lower == QLatin1String("-f") || lower == QLatin1String("/f")) {
            // A trailing -f has no name to take, so parsing stops here with a note.
            if (i == words.size() - 1) {
                result.messages << QStringLiteral("Kein Dateiname angegeben.");
                break;
            }
            // The name is consumed, so the loop never reads it as a switch: "-f -d" refuses "-d"
            // as a name and leaves debug mode off.
            ++i;
            const QString& name = words[i];
            if (name.startsWith(QLatin1Char('-')) || name.startsWith(QLatin1Char('/')))
                result.messages << QStringLiteral("Invalid filename.");
            else
                result.fileName = name;
        } else {
            result.messages << QStringLiteral("Ungültiger Parameter: ") + words[i];
        }
    }
    // The debug note is always appended after every other note.
    if (result.debugMode)
        result.messages << QStringLiteral("Debug Modus: True");
    return result;
}

} // namespace mv

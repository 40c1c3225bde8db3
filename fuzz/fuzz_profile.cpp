// Feeds arbitrary bytes as Feiertage.ini: reads keys and sections, runs the settings
// load, and checks that a written key and a replaced section read back as written.
#include "core/settings/profilefile.h"
#include "core/settings/settings.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

const QChar kNul(0);

const QString& iniPath() {
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("Feiertage.ini"));
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString& path = iniPath();
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    mv::ProfileFile file(path);
    for (int n : {-1, 0, 1, 2, 5, 13, 300}) {
        const QString v = file.readKey(QStringLiteral("Feiertage"), QStringLiteral("Jahr"),
                                       QStringLiteral("default"), n);
        if (v.size() > qMax(0, n - 1))
            std::abort();
        file.readKey(QStringLiteral("GroupWise"), QStringLiteral("Schlüssel"),
                     QStringLiteral("12345"), n);
    }
    // A section is read whole: no empty line, every line ended by NUL.
    for (const QString& section : {QStringLiteral("Weitere Tage"), QStringLiteral("User")}) {
        const QString block = file.readSection(section);
        if (!block.isEmpty() &&
            (!block.endsWith(kNul) || block.startsWith(kNul) || block.contains(QString(2, kNul))))
            std::abort();
    }
    mv::LoadSettings(file, QDate(2011, 6, 1), QStringLiteral("49"));

    // A file that is no settings file is never written over: the writes fail and the
    // bytes stay as they were.
    if (!file.checkReadable()) {
        if (file.writeKey(QStringLiteral("Feiertage"), QStringLiteral("Jahr"),
                          QStringLiteral("2011")) == 1)
            std::abort();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly) ||
            f.readAll() != QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)))
            std::abort();
        return 0;
    }

    // A write either takes effect, so that what was written is what is read, or fails and
    // leaves the bytes as they were (a damaged file it would make unreadable).
    const auto bytesNow = [&path] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    QByteArray before = bytesNow();
    if (file.writeKey(QStringLiteral("Feiertage"), QStringLiteral("Jahr"),
                      QStringLiteral("2011")) != 1) {
        if (bytesNow() != before)
            std::abort();
        return 0;
    }
    if (file.readKey(QStringLiteral("Feiertage"), QStringLiteral("Jahr"), QString(), 5) !=
        QStringLiteral("2011"))
        std::abort();
    const QString block =
        QStringLiteral("u1\aUser\aDOM\aPO") + kNul + QStringLiteral("u2\aResource") + kNul + kNul;
    before = bytesNow();
    if (file.replaceSection(QStringLiteral("User"), block) != 1) {
        if (bytesNow() != before)
            std::abort();
        return 0;
    }
    if (file.readSection(QStringLiteral("User")) != block.chopped(1))
        std::abort();
    if (file.readKey(QStringLiteral("Feiertage"), QStringLiteral("Jahr"), QString(), 5) !=
        QStringLiteral("2011"))
        std::abort();
    return 0;
}

/*
 * Reads and writes test files directly: raw bytes, settings text passed through the program's
 * 8-bit code page, the stored key, and message tables.
 */
#include "settingsfiles.h"

#include "core/settings/codepage.h"
#include "core/settings/gwsettings.h"
#include "core/settings/profilefile.h"

#include <QFile>
#include <QTest>

namespace mvtest {

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    // A missing or unreadable file gives the same empty bytes as an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // On failure these macros return from this function only, so the caller continues unless it
    // checks the test's state.
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

void writeIni(const QString& path, const QString& text) {
    writeFile(path, mv::toCp1252(text));
}

QString readIni(const QString& path) {
    return mv::fromCp1252(fileBytes(path));
}

QString storedKey(const QString& iniPath) {
    return mv::readStoredKey(mv::ProfileFile(iniPath));
}

mv::MessageTable messageTable(const QString& language) {
    mv::MessageTable t;
    // An unrecognised language leaves the table unfilled.
    if (const auto l = mv::languageFromText(language))
        t.fill(*l);
    return t;
}

} // namespace mvtest

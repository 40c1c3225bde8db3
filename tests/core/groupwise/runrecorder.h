/*
 * Test observer that turns most run callbacks into tagged texts in events, so a test can compare a
 * whole run's sequence as one list. Warnings, finished rows, a count of day results and (done,
 * total) progress pairs are also kept in their own members for direct checks. The inline helpers
 * prepare a program folder and inputs for the tests. storeKey and storeSetting write into the
 * GroupWise section of the folder's Feiertage.ini, and storeKey encrypts the value with the
 * program pass phrase first. readLog decodes a log as code page 1252, while table and usersOf
 * build message tables and address lists.
 */
#pragma once

#include "core/groupwise/runs.h"
#include "core/settings/cipher.h"
#include "core/settings/codepage.h"
#include "core/settings/profilefile.h"
#include "core/settings/settings.h"

#include <QFile>
#include <QStringList>

// Records what a run tells, one text per call, in order.
class RunRecorder : public mv::RunObserver {
public:
    // Texts are in call order, shaped kind:target:detail; for example, a successful day result
    // reads result:T:D:OK. targetFinished and progress add nothing here, only to their own lists.
    QStringList events;
    QList<mv::ProcessingRow> finished;
    QList<mv::Msg> warnings;
    // Counts every dayResult call, whether it succeeded or not.
    int dayResults = 0;
    QList<std::pair<int, int>> progressed;

    void warning(mv::Msg m, const mv::Notice& n) override {
        warnings.append(m);
        events << QStringLiteral("warning:") + n.text;
    }
    void runStarted(mv::RunKind kind, int targets) override {
        events << (kind == mv::RunKind::Write ? QStringLiteral("run:write:")
                                              : QStringLiteral("run:delete-all:")) +
                      QString::number(targets);
    }
    void targetStarted(const QString& t) override { events << QStringLiteral("target:") + t; }
    void loginResult(const QString& t, bool ok) override {
        events << QStringLiteral("login:") + t +
                      (ok ? QStringLiteral(":OK") : QStringLiteral(":--"));
    }
    void dayStarted(const QString& t, const mv::DayEntry& d) override {
        events << QStringLiteral("day:") + t + QLatin1Char(':') + d.date;
    }
    void dayResult(const QString& t, const mv::DayEntry& d, bool ok) override {
        ++dayResults;
        events << QStringLiteral("result:") + t + QLatin1Char(':') + d.date +
                      (ok ? QStringLiteral(":OK") : QStringLiteral(":--"));
    }
    void entryDeleted(const QString& t, int number, bool ok) override {
        events << QStringLiteral("deleted:") + t + QLatin1Char(':') + QString::number(number) +
                      (ok ? QStringLiteral(":OK") : QStringLiteral(":--"));
    }
    void targetFinished(const mv::ProcessingRow& row) override { finished.append(row); }
    void progress(int done, int total) override { progressed.append({done, total}); }
    void runFinished() override { events << QStringLiteral("finished"); }
};

inline void storeKey(const QString& folder, const QString& key) {
    // Each call opens the ini file anew, so keys written by several calls build up in the same
    // file.
    mv::ProfileFile f(folder + QStringLiteral("/Feiertage.ini"));
    f.writeKey(QStringLiteral("GroupWise"), QStringLiteral("Schlüssel"),
               mv::EncryptText(key, QString::fromLatin1(mv::kPassPhrase)));
}

inline void storeSetting(const QString& folder, const QString& key, const QString& value) {
    mv::ProfileFile f(folder + QStringLiteral("/Feiertage.ini"));
    f.writeKey(QStringLiteral("GroupWise"), key, value);
}

inline QString readLog(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing>");
    return mv::fromCp1252(f.readAll());
}

inline mv::MessageTable table(const QString& language) {
    mv::MessageTable t;
    // An unrecognised language name leaves the table unfilled instead of failing.
    if (const auto l = mv::languageFromText(language))
        t.fill(*l);
    return t;
}

inline mv::AddressList usersOf(const QStringList& ids) {
    mv::AddressList list;
    // Every ID gets the same kind, domain and post office, which is enough for tests that only
    // look at the IDs.
    for (const QString& id : ids)
        list.append(mv::AddressRow{id, QStringLiteral("User"), QStringLiteral("Dom"),
                                   QStringLiteral("PO1")});
    return list;
}

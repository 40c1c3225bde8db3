#pragma once

// Runs the command-line program on a folder, as a script would, and keeps what it said.
#include <QProcess>
#include <QString>
#include <QStringList>

namespace mvtest {

struct CliRun {
    int code = -1; // -1 when it crashed or did not end
    QString out;
    QString err;
    QByteArray rawOut;
};

// With LC_ALL=C.UTF-8 (no territory: English and USA unless stored) and `input` on standard
// input; `extra` adds to the environment.
inline CliRun runCli(const QString& program, const QString& folder, const QStringList& args,
                     const QByteArray& input = {}, const QProcessEnvironment& extra = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    for (const QString& key : extra.keys())
        env.insert(key, extra.value(key));
    p.setProcessEnvironment(env);
    p.start(program, QStringList{QStringLiteral("--folder"), folder} + args);
    p.waitForStarted();
    if (!input.isNull())
        p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(120000);
    CliRun r;
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.rawOut = p.readAllStandardOutput();
    r.out = QString::fromUtf8(r.rawOut);
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

} // namespace mvtest

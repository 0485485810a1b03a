#pragma once
// A program run to its end, for tests that drive outside tools.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace cko::test {

struct RunResult {
    bool started = false;
    int exitCode = -1; // -1 when it crashed
    QString output;    // its standard output and error, merged
};

inline RunResult run(const QString& program, const QStringList& arguments,
                     const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    RunResult result;
    result.started = process.waitForStarted();
    if (!result.started)
        return result;
    process.waitForFinished(-1);
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = QString::fromLocal8Bit(process.readAll());
    return result;
}

} // namespace cko::test

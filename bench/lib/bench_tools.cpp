#include "bench_tools.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

namespace benchtools {

qint64 PeakMemoryKiB() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QString status = QString::fromLatin1(f.readAll());
    const auto m = QRegularExpression(QStringLiteral("VmHWM:\\s+(\\d+)")).match(status);
    return m.hasMatch() ? m.captured(1).toLongLong() : -1;
}

bool ResetPeakMemory() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

double RunSqliteShell(const QString& aDatabase, const QString& aScript, QString* rError) {
    QProcess shell;
    shell.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer timer;
    timer.start();
    shell.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), QStringLiteral("-bail"), aDatabase});
    if (!shell.waitForStarted()) {
        if (rError) *rError = QStringLiteral("sqlite3 does not start: ") + shell.errorString();
        return -1;
    }
    shell.write(aScript.toUtf8());
    shell.closeWriteChannel();
    shell.waitForFinished(-1);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (shell.exitStatus() != QProcess::NormalExit || shell.exitCode() != 0) {
        if (rError) *rError = QString::fromUtf8(shell.readAllStandardError());
        return -1;
    }
    return ms;
}

QString Ms(double ms) { return QString::number(ms, 'f', 1) + QStringLiteral(" ms"); }

QString Ratio(double ours, double reference) {
    return reference > 0 ? QString::number(ours / reference, 'f', 2) + QStringLiteral("x") : QStringLiteral("n/a");
}

}  // namespace benchtools

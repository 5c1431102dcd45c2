#include "bench_tools.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <sys/resource.h>

#include <algorithm>
#include <vector>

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

namespace {
double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}
}  // namespace

PairedResult PairedRuns(int pairs, const std::function<double()>& reference, const std::function<double()>& ours) {
    PairedResult r;
    std::vector<double> refs, ourTimes, ratios;
    for (int i = 0; i < pairs; ++i) {
        const double ref = reference();
        if (ref <= 0) return r;
        const double own = ours();
        if (own < 0) return r;
        refs.push_back(ref);
        ourTimes.push_back(own);
        ratios.push_back(own / ref);
    }
    r.pairs = pairs;
    r.referenceMedian = Median(refs);
    r.oursMedian = Median(ourTimes);
    r.ratioMedian = Median(ratios);
    r.ratioMin = ratios.empty() ? 0 : *std::min_element(ratios.begin(), ratios.end());
    r.ratioMax = ratios.empty() ? 0 : *std::max_element(ratios.begin(), ratios.end());
    r.ok = pairs > 0;
    return r;
}

QString PairedLine(const PairedResult& r, const QString& referenceName) {
    if (!r.ok) return QStringLiteral("failed against ") + referenceName;
    const auto x = [](double v) { return QString::number(v, 'f', 2) + QStringLiteral("x"); };
    return QStringLiteral("ours %1 | %2 %3 | ratio %4 (min %5, max %6, %7 pairs)")
        .arg(Ms(r.oursMedian), referenceName, Ms(r.referenceMedian), x(r.ratioMedian), x(r.ratioMin),
             x(r.ratioMax), QString::number(r.pairs));
}

double RunProgram(const QString& program, const QStringList& args, QString* rError) {
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    p.start(program, args);
    if (!p.waitForStarted()) {
        if (rError) *rError = program + QStringLiteral(" does not start");
        return -1;
    }
    p.waitForFinished(-1);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (rError) *rError = QString::fromLocal8Bit(p.readAllStandardError()).left(2000);
        return -1;
    }
    return ms;
}

qint64 ChildrenPeakMemoryKiB() {
    rusage u{};
    return getrusage(RUSAGE_CHILDREN, &u) == 0 ? qint64(u.ru_maxrss) : -1;
}

}  // namespace benchtools

#pragma once
// What a printed PDF file holds, through poppler's tools (package poppler-utils).
#include <QProcess>
#include <QString>

namespace testsupport {

// The text of the PDF file as pdftotext lays it out, pages separated by form feeds; null on failure.
inline QString PdfText(const QString& aPdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), aPdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The number of pages of the PDF file; -1 when pdfinfo cannot read it.
inline int PdfPages(const QString& aPdf) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {aPdf});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return -1;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("Pages:"))) return line.mid(6).trimmed().toInt();
    return -1;
}

}  // namespace testsupport

/*
 * Times a case's first runs in child copies of this program and its warm runs in this process,
 * pairing each with the reference. Measure starts a child with this process's arguments plus
 * "--first NAME --side SIDE". The child's own Measure for that name calls RunFirstHere, which
 * prints note lines and times. The parent reads them back with NotesOf and ReportValue. Note
 * appends to gNotes, which RunNoting empties before each run and moves out after it, so each
 * figure lands beside the run that noted it.
 */
#include "first_and_warm.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <unistd.h>

namespace benchtools {

namespace {

using Notes = std::vector<std::pair<QString, double>>;

Notes gNotes;  // of the run being measured

// Runs one side, its notes collected apart from any other run's.
double RunNoting(const std::function<double()>& aRun, Notes& rNotes) {
    // Clearing first drops figures noted outside any measured run, such as by a case's prepare.
    gNotes.clear();
    const double ms = aRun();
    rNotes = std::move(gNotes);
    // A moved-from vector is only valid, not known to be empty, so it is cleared for the next
    // run's Note calls.
    gNotes.clear();
    return ms;
}

QString SideWord(bool aOurs) { return aOurs ? QStringLiteral("ours") : QStringLiteral("reference"); }

// The child's part: the first runs of aSide ("ours", "reference" or "both"), their notes and times
// said on standard output; then the process ends at once (its folders lie in the parent's, which
// removes them).
[[noreturn]] void RunFirstHere(const Case& aCase, const QString& aSide) {
    const auto run = [&](bool aOurs) {
        Notes notes;
        const double ms = RunNoting(aOurs ? aCase.ours : aCase.reference, notes);
        if (ms < 0) Fail(QStringLiteral("%1: the first run of the %2 failed").arg(aCase.name, SideWord(aOurs)));
        // Each figure becomes a line "note SIDE NAME VALUE" with 12 significant digits; NotesOf
        // keeps only lines with exactly two words after the prefix, so a name holding a space is
        // lost.
        for (const auto& [name, value] : notes)
            Say(QStringLiteral("note %1 %2 %3").arg(SideWord(aOurs), name).arg(value, 0, 'g', 12));
        return ms;
    };
    double ms = 0;
    // With both, the reference runs first in the fresh process, then prepare, then ours; the
    // reference's time goes out on its own "reference" line and ours through ChildSays.
    if (aSide == QLatin1String("both")) {
        const double reference = run(false);
        if (aCase.prepare) aCase.prepare();
        ms = run(true);
        Say(QStringLiteral("reference %1").arg(reference, 0, 'f', 3));
    } else {
        if (aCase.prepare) aCase.prepare();
        ms = run(aSide == QLatin1String("ours"));
    }
    ChildSays(ms);
    // _exit skips the stdio flushing that exit would do, so without this flush the report could be
    // lost.
    std::fflush(stdout);
    _exit(0);
}

// A child's notes of one side.
Notes NotesOf(const QString& aReport, bool aOurs) {
    Notes notes;
    const QString prefix = QStringLiteral("note ") + SideWord(aOurs) + QLatin1Char(' ');
    for (const QString& line : aReport.split(QLatin1Char('\n'))) {
        if (!line.startsWith(prefix)) continue;
        const QStringList parts = line.mid(prefix.size()).split(QLatin1Char(' '));
        if (parts.size() == 2) notes.emplace_back(parts[0], parts[1].toDouble());
    }
    return notes;
}

// Flattens the per-pair lists in pair order: a pair that noted aName twice gives two values, and
// one that never noted it gives none.
std::vector<double> Values(const std::vector<Notes>& aRuns, const QString& aName) {
    std::vector<double> values;
    for (const Notes& notes : aRuns)
        for (const auto& [name, value] : notes)
            if (name == aName) values.push_back(value);
    return values;
}

}  // namespace

void Note(const QString& aName, double aValue) { gNotes.emplace_back(aName, aValue); }

std::vector<double> Runs::Ours(const QString& aName) const { return Values(oursNotes, aName); }
std::vector<double> Runs::Reference(const QString& aName) const { return Values(referenceNotes, aName); }

bool IsFirstRunChild() { return QCoreApplication::arguments().contains(QStringLiteral("--first")); }

FirstAndWarm Measure(int aPairs, const Case& aCase) {
    FirstAndWarm result;
    const QStringList arguments = QCoreApplication::arguments();
    const qsizetype first = arguments.indexOf(QStringLiteral("--first"));
    // In a child, only the child started for this case runs anything, and it never returns; a
    // child started for another case skips this one with empty figures.
    if (first >= 0) {
        if (arguments.value(first + 1) == aCase.name)
            RunFirstHere(aCase, arguments.value(arguments.indexOf(QStringLiteral("--side")) + 1));
        return result;
    }

    // A first run of aSide in a child; its time, the reference's too where the child ran both.
    const auto child = [&](const QString& aSide, Notes& rOurs, Notes& rReference, double* rReferenceMs) {
        // Argument 0, the program path, is dropped and the rest are repeated, so the child goes
        // through main the same way; InputFolder is passed on when it is set.
        QStringList args = arguments.mid(1);
        args << QStringLiteral("--first") << aCase.name << QStringLiteral("--side") << aSide;
        if (!InputFolder().isEmpty()) args << QStringLiteral("--data") << InputFolder();
        QString error, report;
        const double ms = RunChild(args, &error, nullptr, &report);
        if (ms < 0) Fail(aCase.name + QStringLiteral(", first run: ") + error);
        // Both sides' notes are read from one report; a child that ran only one side leaves the
        // other list empty.
        rOurs = NotesOf(report, true);
        rReference = NotesOf(report, false);
        if (rReferenceMs) *rReferenceMs = ReportValue(report, QStringLiteral("reference"));
        return ms;
    };
    const auto failed = [&](const char* aWhich) {
        Fail(QStringLiteral("%1: a %2 run failed").arg(aCase.name, QString::fromLatin1(aWhich)));
    };

    // One uncounted pair, after prepare, warms this process before the measured pairs; its notes
    // are dropped.
    if (aCase.prepare) aCase.prepare();
    Notes unused;
    if (RunNoting(aCase.reference, unused) < 0 || RunNoting(aCase.ours, unused) < 0) failed("warm-up");

    std::vector<double> firstOurs, firstReference, warmOurs, warmReference;
    for (int i = 0; i < aPairs; ++i) {
        Notes ours, reference, none;
        double referenceMs = 0, oursMs = 0;
        // Before: one child runs both sides. Apart: two children, the reference then ours.
        // Outside: the reference runs here, as it is a program of its own, and only ours runs in a
        // child.
        switch (aCase.firstReference) {
        case FirstReference::Before:
            oursMs = child(QStringLiteral("both"), ours, reference, &referenceMs);
            break;
        case FirstReference::Apart:
            referenceMs = child(QStringLiteral("reference"), none, reference, nullptr);
            oursMs = child(QStringLiteral("ours"), ours, none, nullptr);
            break;
        case FirstReference::Outside:
            referenceMs = RunNoting(aCase.reference, reference);
            if (referenceMs < 0) failed("reference");
            oursMs = child(QStringLiteral("ours"), ours, none, nullptr);
            break;
        }
        firstReference.push_back(referenceMs);
        firstOurs.push_back(oursMs);
        result.first.referenceNotes.push_back(std::move(reference));
        result.first.oursNotes.push_back(std::move(ours));

        const double warmReferenceMs = RunNoting(aCase.reference, reference);
        if (warmReferenceMs < 0) failed("warm reference");
        const double warmOursMs = RunNoting(aCase.ours, ours);
        if (warmOursMs < 0) failed("warm");
        warmReference.push_back(warmReferenceMs);
        warmOurs.push_back(warmOursMs);
        result.warm.referenceNotes.push_back(std::move(reference));
        result.warm.oursNotes.push_back(std::move(ours));
    }
    result.first.stats = StatsOf(firstOurs, firstReference);
    result.warm.stats = StatsOf(warmOurs, warmReference);
    return result;
}

void ForEachKind(const FirstAndWarm& aRuns, const std::function<void(const QString& aKind, const Runs& aOfKind)>& aDo) {
    aDo(QStringLiteral("first"), aRuns.first);
    aDo(QStringLiteral("warm "), aRuns.warm);
}

void SayPaired(const QString& aLabel, const FirstAndWarm& aRuns, const QString& aReferenceName, double aAimAtMost) {
    const auto line = [&](const Runs& aKind) {
        return aAimAtMost > 0 ? PairedLine(aKind.stats, aReferenceName, aAimAtMost) : PairedLine(aKind.stats, aReferenceName);
    };
    Say(aLabel + QStringLiteral("first  ") + line(aRuns.first));
    // The second line is indented by the label's width, and "first  " and "warm   " are both seven
    // characters, so the two PairedLine columns line up.
    Say(QString(aLabel.size(), QLatin1Char(' ')) + QStringLiteral("warm   ") + line(aRuns.warm));
}

}  // namespace benchtools

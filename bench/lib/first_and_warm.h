#pragma once
// The first run of an operation as a user meets it, in a fresh process, beside its warm runs
// (repeated in one process), each paired with the same reference.
//
// A benchmark names each operation it times as a case and hands it to Measure. For each first run
// Measure starts this program again with the same arguments and "--first NAME": that child goes
// through the benchmark's main as this process did (its input files are the ones made here, see
// UseOwnFolders; it makes none), untimed, as far as the case of that name, runs the case's first
// runs there, says their times and ends. The warm pairs run in this process, after one pair that
// is not counted. So whatever main does before a case runs in that case's children too: it makes
// no input files there (IsFirstRunChild) and leans on no figures or state of an earlier case.
#include "bench_tools.h"

#include <QString>

#include <functional>
#include <utility>
#include <vector>

namespace benchtools {

// Where the first run of a case's reference takes place.
enum class FirstReference {
    // In our run's fresh process, just before ours: the reference is what our run needs first
    // anyway (the CSV load of the table that the operation then works on).
    Before,
    // In a fresh process of its own, so that neither side warms up what the other uses.
    Apart,
    // The reference is a program of its own: started from here for the first pairs as for the warm.
    Outside,
};

struct Case {
    QString name;                       // unique in the benchmark: names the case to a child
    std::function<double()> reference;  // one run: its time in ms, negative when it failed
    std::function<double()> ours;
    FirstReference firstReference = FirstReference::Before;
    // What the runs need beyond the reference's run, untimed: in a fresh process before its side's
    // first run (after the reference's where that comes first), here once before the warm pairs.
    std::function<void()> prepare = {};
};

// A figure that goes with the time of the run being measured (a part of it, processor time, peak
// memory, a count); kept beside that run, from a child too.
void Note(const QString& aName, double aValue);

// The pairs of one kind, first or warm, with what each run noted.
struct Runs {
    PairedStats stats;
    std::vector<std::vector<std::pair<QString, double>>> oursNotes, referenceNotes;  // per pair
    // Every value noted under aName by our runs / the reference's, in pair order.
    std::vector<double> Ours(const QString& aName) const;
    std::vector<double> Reference(const QString& aName) const;
};

struct FirstAndWarm {
    Runs first, warm;
};

// aPairs first pairs, each in fresh processes, and aPairs warm pairs here, in turn; ends the
// benchmark when a run fails. In a child started for another case it gives empty figures at once;
// in the child started for this one it runs the first runs and ends the process.
FirstAndWarm Measure(int aPairs, const Case& aCase);

// Whether this process is a child started for a first run (it makes no input files).
bool IsFirstRunChild();

// aDo with "first" and the first runs, then with "warm " and the warm ones (for figures of the notes).
void ForEachKind(const FirstAndWarm& aRuns, const std::function<void(const QString& aKind, const Runs& aOfKind)>& aDo);

// "<label>first  <PairedLine>" and beneath it "warm   <PairedLine>", aligned; no aim for 0.
void SayPaired(const QString& aLabel, const FirstAndWarm& aRuns, const QString& aReferenceName,
               double aAimAtMost = 0);

}  // namespace benchtools

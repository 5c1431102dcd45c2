/*
 * Lists, for each kind of reference-book pick, which element of the picked array goes to which
 * document column. Each list is a function-local static, built once on first use and returned by
 * reference.
 */
#include "entry/pick_columns.h"

#include "data/document/participant_columns.h"

namespace roweditor {

namespace {

QList<PickTarget> Run(int aFirstElement, int aFirstColumn, int aCount) {
    QList<PickTarget> targets;
    // Run pairs consecutive elements with consecutive columns; Run(0, 44, 10) gives {0,44} through
    // {9,53}.
    for (int i = 0; i < aCount; ++i) targets.append({aFirstElement + i, aFirstColumn + i});
    return targets;
}

}  // namespace

const QList<PickTarget>& SubjectPickTargets() {
    // The subject's elements are not in column order: element 1 goes to 36, element 0 to 37, and
    // element 5 goes to 54.
    static const QList<PickTarget> targets = {{0, 37}, {1, 36}, {2, 38}, {3, 39}, {4, 40}, {5, 54}};
    return targets;
}

const QList<PickTarget>& TerritorialPickTargets() {
    static const QList<PickTarget> targets = Run(0, 44, 10);
    return targets;
}

const QList<PickTarget>& OrganisationPickTargets() {
    // The organisation and person lists start at element 1, so element 0 of those picks goes to no
    // column.
    static const QList<PickTarget> targets = Run(1, partCols::kOrgFirst, partCols::kOrgLast - partCols::kOrgFirst + 1);
    return targets;
}

const QList<PickTarget>& PersonPickTargets() {
    static const QList<PickTarget> targets = Run(1, partCols::kPersonFirst, partCols::kPersonLast - partCols::kPersonFirst + 1);
    return targets;
}

}  // namespace roweditor

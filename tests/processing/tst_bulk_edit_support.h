#pragma once
// What the bulk-edit tests read back: the document's findings and the last message box.
#include "data/document/err_storage.h"
#include "data/document/raw_row.h"
#include "data/document/raw_table.h"
#include "rows_write_failure.h"
#include "shared/program_error.h"
#include "test_sandbox.h"

#include <functional>

#include <QStringList>

namespace bulkedit {

// "row:col:text" of every stored error in row order (col 0 for a row error).
inline QStringList Errors(RawTable& t) {
    QStringList got;
    for (int r = 1; r <= t.RowsCount(); ++r)
        for (const ErrItem& e : t.errStorage()->GetRowErrors(t.RowNumToRowID(r), true))
            got << QStringLiteral("%1:%2:%3").arg(r).arg(e.ColNum).arg(e.Text);
    return got;
}

// The text of the last message box shown; empty when none was.
inline QString LastShownText() {
    const auto& shown = testsupport::Ui().shown;
    return shown.isEmpty() ? QString() : shown.last().text;
}

// Everything of the document that a failed bulk edit leaves as it was: every row's cells, the
// stored errors and their count, the modified flag.
inline QStringList DocumentState(RawTable& t) {
    QStringList state;
    RawRow row;
    for (int r = 1; r <= t.RowsCount(); ++r) {
        QStringList cells;
        if (t.GetRow(r, row))
            for (int c = 1; c <= RawRow::kColsCount; ++c) cells << row.Cell(c);
        state << cells.join(QLatin1Char('|'));
    }
    state << Errors(t);
    state << QStringLiteral("errors: %1").arg(t.errStorage()->ErrorsCount());
    state << QStringLiteral("modified: %1").arg(t.Modified());
    return state;
}

// Runs aRun while the rows' database fails as aFailure says: the run raises through aProcedure,
// shows no box and leaves the document exactly as it was.
inline void ExpectFailedWriteChangesNothing(RawTable& t, writefailure::Failure aFailure, const QString& aProcedure,
                                            const std::function<void()>& aRun) {
    const QStringList before = DocumentState(t);
    QString description;
    {
        const writefailure::RowsWriteFailure failing(aFailure);
        try {
            aRun();
        } catch (const ProgramError& e) {
            description = e.description();
        }
    }
    QVERIFY2(description.contains(aProcedure), qPrintable(description));
    QCOMPARE(DocumentState(t), before);
    QVERIFY(testsupport::Ui().shown.isEmpty());
    QVERIFY(!t.errStorage()->LockNotifications);
}

}  // namespace bulkedit

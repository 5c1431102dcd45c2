/*
 * Tests RecentFiles, a stored list of recently opened paths kept newest first. Add puts a path on
 * top and drops an earlier identical entry; the tests show nine entries kept. WithAdded applies
 * the same rule to a given list, and ValueName gives the stored key for a slot number. Before each
 * test, init fills every slot with "/seed/0".."/seed/8", "/seed/8" newest, so what earlier tests
 * added is pushed out.
 */
#include "mainwindow/recent_files.h"
#include "test_sandbox.h"

class TestRecentFiles : public QObject {
    Q_OBJECT
private slots:
    void init() {
        for (int i = 0; i < RecentFiles::kCount; ++i) RecentFiles::Add(QStringLiteral("/seed/%1").arg(i));
    }

    void valueNames() {
        // Slot numbers are zero-padded to two digits.
        QCOMPARE(RecentFiles::ValueName(1), QStringLiteral("historyfile01"));
        QCOMPARE(RecentFiles::ValueName(9), QStringLiteral("historyfile09"));
    }

    void tenOpensKeepNineNewestFirst() {
        for (int i = 1; i <= 10; ++i) RecentFiles::Add(QStringLiteral("/d/%1.csv").arg(i));
        QStringList expected;
        for (int i = 10; i >= 2; --i) expected << QStringLiteral("/d/%1.csv").arg(i);
        QCOMPARE(RecentFiles::Read(), expected);
    }

    void reopeningMovesUp() {
        RecentFiles::Add("/d/a.csv");
        RecentFiles::Add("/d/b.csv");
        RecentFiles::Add("/d/a.csv");
        const QStringList l = RecentFiles::Read();
        // Re-adding a path moves it to the top with no duplicate, and the seeds shift down behind
        // it.
        QCOMPARE(l.mid(0, 3), (QStringList{"/d/a.csv", "/d/b.csv", "/seed/8"}));
        QCOMPARE(l.count("/d/a.csv"), 1);
    }

    void caseIsKept() {
        RecentFiles::Add("/d/a.csv");
        RecentFiles::Add("/d/A.CSV");
        // Paths are compared case-sensitively, so both spellings stay.
        QCOMPARE(RecentFiles::Read().mid(0, 2), (QStringList{"/d/A.CSV", "/d/a.csv"}));
    }

    void ninthEntryFallsOff() {
        // "/seed/0" is the ninth (oldest) entry: it is not searched and leaves the list.
        RecentFiles::Add("/seed/0");
        const QStringList l = RecentFiles::Read();
        QCOMPARE(l.first(), QStringLiteral("/seed/0"));
        QCOMPARE(l.count("/seed/0"), 1);
        // The list keeps nine entries, now ending at "/seed/1".
        QCOMPARE(l.last(), QStringLiteral("/seed/1"));
    }

    void emptyPathChangesNothing() {
        const QStringList before = RecentFiles::Read();
        RecentFiles::Add(QString());
        QCOMPARE(RecentFiles::Read(), before);
    }

    void freeEntriesFillUp() {
        // On a list of nine empty slots the path takes the first slot and the length stays nine.
        QCOMPARE(RecentFiles::WithAdded(QStringList(9, QString()), "/x"),
                 (QStringList{"/x", "", "", "", "", "", "", "", ""}));
    }
};

VELMORA_TEST_MAIN(TestRecentFiles)
#include "tst_recent_files.moc"

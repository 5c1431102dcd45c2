// Which entry the row editor shows for a coded cell: the code the data check reads in it, else the
// cell's text up to its first blank.
#include "entry/coded_cells.h"

#include "test_sandbox.h"

using dealcodes::CodeList;

// CodeList must be a registered metatype to be used as a QTest data column.
Q_DECLARE_METATYPE(dealcodes::CodeList)

class TestCodedCells : public QObject {
    Q_OBJECT
private slots:
    void entryOfCell_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<CodeList>("list");
        QTest::addColumn<QString>("cell");
        // Shows that a leading zero depends on the list. "01" is refused as a yes/no flag but read
        // as 1 for Line100 and SubjectType, while Line240 keeps two digits as written, so " 01"
        // gives "01" and a lone "1" gives the empty entry.
        QTest::addColumn<QString>("code");  // of the entry shown; "" the empty entry
        QTest::newRow("flag") << 3 << CodeList::YesNo << "1" << "1";
        QTest::newRow("flag after a blank") << 3 << CodeList::YesNo << " 1" << "1";
        QTest::newRow("flag before a blank") << 21 << CodeList::YesNo << "0 " << "0";
        QTest::newRow("flag with a zero before it") << 3 << CodeList::YesNo << "01" << "";
        QTest::newRow("whole entry") << 3 << CodeList::YesNo << "1 - да" << "1";
        QTest::newRow("flag in words") << 3 << CodeList::YesNo << "да" << "";
        QTest::newRow("interdependence with a zero before it") << 2 << CodeList::Line100 << "01" << "1";
        QTest::newRow("interdependence and words") << 2 << CodeList::Line100 << "2 abc" << "2";
        QTest::newRow("subject type with a zero before it") << 36 << CodeList::SubjectType << "01" << "1";
        QTest::newRow("subject type after a blank") << 36 << CodeList::SubjectType << " 2" << "2";
        QTest::newRow("resident flag") << 59 << CodeList::Organisation << "002" << "2";
        QTest::newRow("residence flag") << 80 << CodeList::Residence << " 01 " << "1";
        QTest::newRow("activity out of the list") << 67 << CodeList::Activity << "05" << "";
        QTest::newRow("a lone dash is empty") << 74 << CodeList::Citizenship << "-" << "";
        QTest::newRow("pricing method") << 19 << CodeList::Line240 << " 01" << "01";
        QTest::newRow("pricing method of one digit") << 19 << CodeList::Line240 << "1" << "";
        QTest::newRow("identity document") << 76 << CodeList::IdentityDocument << "21 " << "21";
        QTest::newRow("deal name of two digits") << 13 << CodeList::Line210 << "15" << "";
        QTest::newRow("empty") << 2 << CodeList::Line100 << "" << "";
    }
    void entryOfCell() {
        QFETCH(int, column);
        QFETCH(CodeList, list);
        QFETCH(QString, cell);
        QFETCH(QString, code);
        // The entry that EntryOfCell picks is turned back into its code by CodeOfEntry, so each
        // row compares codes. An empty code stands for the empty entry.
        QCOMPARE(dealcodes::CodeOfEntry(list, roweditor::EntryOfCell(column, list, cell)), code);
    }
};

VELMORA_TEST_MAIN(TestCodedCells)
#include "tst_coded_cells.moc"

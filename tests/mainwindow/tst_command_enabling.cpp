// Which tools the main window enables for a document, a selection and the find box.
#include "mainwindow/command_enabling.h"
#include "mainwindow/command_table.h"
#include "test_sandbox.h"

using namespace commandenabling;

namespace {

// Keys of the tools that ComputeEnabling marks enabled, in the order it returns them.
QStringList Enabled(const State& state) {
    QStringList keys;
    for (const ToolState& t : ComputeEnabling(state))
        if (t.enabled) keys << t.key;
    return keys;
}

// The defaults describe a document with no selection and an empty find box.
State Make(int rows, int kind = kSelNone, int selRows = 0, int selCols = 0, bool findEmpty = true) {
    State s;
    s.rowsCount = rows;
    s.selectionKind = kind;
    s.selectedRows = selRows;
    s.selectedColumns = selCols;
    s.findTextEmpty = findEmpty;
    return s;
}

// Tools enabled even when the document has no rows.
const QStringList kAlways = {"file_open", "file_close", "print_xml", "open_xml_for_edit", "add_line",
                             "add_lines", "org_props", "split_screen", "check_xml_file"};
// Tools added once the document has at least one row.
const QStringList kWithRows = {"file_save", "file_save_as", "print_doc", "print_pages", "edit_line",
                               "group_sr", "roundsumall", "err_first", "err_prev", "err_next", "find",
                               "view_explorer", "check_data", "export_xml", "truncate_okpd2"};
// Row tools: in the cases below they are on only with no selection or with exactly one whole row
// selected.
const QStringList kRowTools = {"insert_line", "insert_lines", "dublicate_line", "delete_line"};

}  // namespace

// Registered so that QTest data columns and QFETCH can carry these structs.
Q_DECLARE_METATYPE(commandenabling::State)
Q_DECLARE_METATYPE(commandenabling::ClipboardState)

class TestCommandEnabling : public QObject {
    Q_OBJECT
private slots:
    void enablingByState_data() {
        QTest::addColumn<State>("state");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("no document") << Make(0) << kAlways;
        QTest::newRow("one row") << Make(1) << kAlways + kWithRows + kRowTools;
        // union_deals and summ_by_deal need two rows; with one row they stay off.
        QTest::newRow("two rows") << Make(2) << kAlways + kWithRows + kRowTools + QStringList{"union_deals", "summ_by_deal"};
        // insert_col and delete_col appear only with exactly one whole column selected; with two
        // columns they go, and no column selection enables the row tools.
        QTest::newRow("one whole column")
            << Make(2, kSelColumns, 0, 1)
            << kAlways + kWithRows + QStringList{"delete_sel_lines", "insert_col", "delete_col", "union_deals", "summ_by_deal"};
        QTest::newRow("two whole columns")
            << Make(2, kSelColumns, 0, 2) << kAlways + kWithRows + QStringList{"delete_sel_lines", "union_deals", "summ_by_deal"};
        QTest::newRow("one whole row")
            << Make(2, kSelRows, 1, 0) << kAlways + kWithRows + kRowTools + QStringList{"delete_sel_lines", "union_deals", "summ_by_deal"};
        QTest::newRow("two whole rows")
            << Make(2, kSelRows, 2, 0) << kAlways + kWithRows + QStringList{"delete_sel_lines", "union_deals", "summ_by_deal"};
        // A block in a one-row document enables delete_sel_lines, but neither the row tools nor
        // the column tools.
        QTest::newRow("block") << Make(1, kSelBlock, 2, 2) << kAlways + kWithRows + QStringList{"delete_sel_lines"};
        QTest::newRow("find text") << Make(1, kSelNone, 0, 0, false)
                                   << kAlways + kWithRows + kRowTools + QStringList{"find_next", "find_prev"};
        // find_next and find_prev need both find text and rows.
        QTest::newRow("find text, no rows") << Make(0, kSelNone, 0, 0, false) << kAlways;
    }
    void enablingByState() {
        QFETCH(State, state);
        QFETCH(QStringList, expected);
        QStringList got = Enabled(state);
        // Both lists are sorted, so the comparison ignores the order in which ComputeEnabling
        // returns its tools.
        got.sort();
        expected.sort();
        QCOMPARE(got, expected);
    }

    // Every switched tool is a tool of the window, switched once.
    void switchedToolsExist() {
        QStringList seen;
        // With three rows and no selection, a key unknown to commandtable::FindTool or a key seen
        // twice fails, and qPrintable names it in the message.
        for (const ToolState& t : ComputeEnabling(Make(3))) {
            QVERIFY2(commandtable::FindTool(t.key), qPrintable(t.key));
            QVERIFY2(!seen.contains(t.key), qPrintable(t.key));
            seen << t.key;
        }
    }

    void clipboardTools_data() {
        QTest::addColumn<ClipboardState>("state");
        QTest::addColumn<bool>("change");
        QTest::addColumn<bool>("copy");
        QTest::addColumn<bool>("paste");
        // With the first field false, change is off, and nothing else is checked.
        QTest::newRow("tools not linked") << ClipboardState{false, true, 5, true, true} << false << false << false;
        QTest::newRow("empty document, text on clipboard") << ClipboardState{true, true, 0, true, true} << true << false << true;
        QTest::newRow("rows, no text") << ClipboardState{true, true, 3, true, false} << true << true << false;
        QTest::newRow("no exchange object") << ClipboardState{true, true, 3, false, true} << true << true << false;
        // With the second field false, copy and paste are both on, even though the row count is 0
        // and the last two fields are false.
        QTest::newRow("no viewer") << ClipboardState{true, false, 0, false, false} << true << true << true;
    }
    void clipboardTools() {
        QFETCH(ClipboardState, state);
        QFETCH(bool, change);
        QFETCH(bool, copy);
        QFETCH(bool, paste);
        const ClipboardTools tools = ComputeClipboardTools(state);
        QCOMPARE(tools.change, change);
        // When change is off, copy and paste are not compared.
        if (!change) return;
        QCOMPARE(tools.copy, copy);
        QCOMPARE(tools.paste, paste);
    }
};

VELMORA_TEST_MAIN(TestCommandEnabling)
#include "tst_command_enabling.moc"

// The errors and export-log panel: the count line, the list with its highlight and jumps, the
// protocol's lines and buttons.
#include "mainwindow/errors/ui/errors_list.h"
#include "test_sandbox.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>

namespace {

// Cell makes an item tied to a column; Row makes one with column 0, which the list shows as
// "Ошибка строки" (see listTexts).
ErrItem Cell(int col, const QString& text) { return {1, col, text}; }
ErrItem Row(const QString& text) { return {2, 0, text}; }

// Reads the display text of a list cell: column 0 holds where the error is ("Графа"), column 1 the
// error's text.
QString ListText(ErrorsList& list, int row, int col) {
    return list.theTable->model()->index(row, col).data().toString();
}

}  // namespace

class TestErrorsList : public QObject {
    Q_OBJECT
private slots:
    // The scripted UI records boxes instead of showing them, and that record is shared across
    // tests; clearing it lets each test count only its own boxes.
    void init() { testsupport::Ui().shown.clear(); }

    void countLine_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        // A zero or negative count gives an empty line and a hidden label. The other rows check
        // the plural form chosen by the count: 21 takes "ошибка", 3 takes "ошибки", and 5 (below)
        // takes "ошибок".
        QTest::newRow("none") << 0 << "";
        QTest::newRow("21") << 21 << "При проверке выявлено: 21 ошибка";
        QTest::newRow("3") << 3 << "При проверке выявлено: 3 ошибки";
        QTest::newRow("negative") << -1 << "";
    }
    void countLine() {
        QFETCH(int, count);
        QFETCH(QString, text);
        ErrorsList list;
        // The list is shown so that isVisible reflects the label's own state and not that of a
        // hidden parent.
        list.show();
        list.SetErrorsCount(count, true);
        QCOMPARE(list.theMessage->text(), text);
        QCOMPARE(list.theMessage->isVisible(), !text.isEmpty());
    }

    void countLineKeepsWithoutForce() {
        ErrorsList list;
        // Without force, repeating the same count leaves the label untouched, so the hand-set "x"
        // survives. Passing true rewrites it.
        list.SetErrorsCount(5, false);
        list.theMessage->setText(QStringLiteral("x"));
        list.SetErrorsCount(5, false);
        QCOMPARE(list.theMessage->text(), QStringLiteral("x"));
        list.SetErrorsCount(5, true);
        QCOMPARE(list.theMessage->text(), QStringLiteral("При проверке выявлено: 5 ошибок"));
    }

    void listTexts() {
        ErrorsList list;
        // With current column 0, row 0 (column 92) shows "[Колонка 92]". Row 2 (column 1) only has
        // to show some place text other than "[Колонка 1]".
        list.SetErrorsList({Cell(92, QStringLiteral("a")), Row(QStringLiteral("b")), Cell(1, QStringLiteral("c"))}, 0);
        QCOMPARE(list.ItemsCount(), 3);
        QCOMPARE(ListText(list, 0, 0), QStringLiteral("[Колонка 92]"));
        QCOMPARE(ListText(list, 0, 1), QStringLiteral("a"));
        QCOMPARE(ListText(list, 1, 0), QStringLiteral("Ошибка строки"));
        QVERIFY(!ListText(list, 2, 0).isEmpty());
        QVERIFY(ListText(list, 2, 0) != QStringLiteral("[Колонка 1]"));
        QCOMPARE(list.theTable->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Графа"));
        QCOMPARE(list.theTable->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Текст ошибки"));
        // A new list replaces the old one rather than adding to it: one item leaves one model row.
        list.SetErrorsList({Row(QStringLiteral("x"))}, 0);
        QCOMPARE(list.theTable->model()->rowCount(), 1);
        list.ClearErrorsList();
        QCOMPARE(list.theTable->model()->rowCount(), 0);
    }

    void highlight() {
        ErrorsList list;
        const ErrItems items = {Cell(5, QStringLiteral("a")), Cell(7, QStringLiteral("b")), Cell(5, QStringLiteral("c")),
                                Row(QStringLiteral("d"))};
        // With column 5 current, items 0 and 2 match it. IsRowHighlighted counts from 1, so rows 1
        // and 3 are highlighted, while 2 (column 7) and 4 (a row error) are not.
        list.SetErrorsList(items, 5);
        QCOMPARE(list.CurrCol(), 5);
        QVERIFY(list.IsRowHighlighted(1));
        QVERIFY(!list.IsRowHighlighted(2));
        QVERIFY(list.IsRowHighlighted(3));
        QVERIFY(!list.IsRowHighlighted(4));
        // The highlight shows as the background of the text cell in model row 0, the first
        // column-5 item.
        QCOMPARE(list.theTable->model()->index(0, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(254, 214, 165));
        // The same column again is a no-op: nothing is emitted.
        QSignalSpy changed(list.theTable->model(), &QAbstractItemModel::dataChanged);
        list.SetCurrCol(5);
        QCOMPARE(changed.count(), 0);
        list.SetCurrCol(9);  // no errors there: no highlight
        // Column 9 has no items, so the current column falls back to 0 and exactly one dataChanged
        // clears the highlight.
        QCOMPARE(list.CurrCol(), 0);
        QVERIFY(!list.IsRowHighlighted(1));
        QCOMPARE(changed.count(), 1);
        // A row error only: nothing highlighted for column 0's neighbour 12.
        list.SetErrorsList({Row(QStringLiteral("d"))}, 12);
        // A column with no cell items behind it again falls back to 0.
        QCOMPARE(list.CurrCol(), 0);
    }

    void doubleClickJumps() {
        ErrorsList list;
        QSignalSpy jumps(&list, &ErrorsList::OnJumpToErrorneousColumn);
        list.SetErrorsList({Row(QStringLiteral("d")), Cell(44, QStringLiteral("a"))}, 0);
        list.theTable->setCurrentIndex(list.theTable->model()->index(0, 0));
        // doubleClicked is emitted directly, without mouse events. A double-click on a row error
        // emits no jump.
        emit list.theTable->doubleClicked(list.theTable->currentIndex());
        QCOMPARE(jumps.count(), 0);
        list.theTable->setCurrentIndex(list.theTable->model()->index(1, 1));
        emit list.theTable->doubleClicked(list.theTable->currentIndex());
        QCOMPARE(jumps.count(), 1);
        // The jump carries the item's column, 44, even though the double-click was on model column
        // 1.
        QCOMPARE(jumps.at(0).at(0).toInt(), 44);
    }

    void closeButton() {
        ErrorsList list;
        QSignalSpy closes(&list, &ErrorsList::OnCloseSplitting);
        list.theClose->click();
        QCOMPARE(closes.count(), 1);
        // The export button's caption ends in a space, and it is compared exactly.
        QCOMPARE(list.theErrorsToExcel->text(), QStringLiteral("Выгрузить список ошибок "));
    }

    void excelButton() {
        ErrorsList list;
        list.theErrorsToExcel->click();
        // An empty list gives one information box saying there is nothing to export.
        QCOMPARE(testsupport::Ui().shown.size(), 1);
        QCOMPARE(testsupport::Ui().shown[0].title, QStringLiteral("Информация"));
        QCOMPARE(testsupport::Ui().shown[0].text, QStringLiteral("Список ошибок пуст. Выгружать нечего."));
        // Errors counted but no document given: nothing happens.
        list.SetErrorsCount(3, true);
        list.theErrorsToExcel->click();
        QCOMPARE(testsupport::Ui().shown.size(), 1);
    }

    void pages() {
        ErrorsList list;
        // Pages count from 1. Page 3 lies beyond the two tabs and is ignored, so page 2 stays
        // current.
        QCOMPARE(list.CurrPage(), 1);
        list.SetCurrPage(2);
        QCOMPARE(list.CurrPage(), 2);
        list.SetCurrPage(3);
        QCOMPARE(list.CurrPage(), 2);
        QCOMPARE(list.theTabs->tabText(0), QStringLiteral("Результаты проверки"));
        QCOMPARE(list.theTabs->tabText(1), QStringLiteral("Протокол выгрузки"));
    }

    // The note over unread marks names what keeps them unread: a full disk is not one that does not answer.
    void unreadNoteFitsItsCause_data() {
        QTest::addColumn<int>("cause");
        QTest::addColumn<QString>("says");
        QTest::addColumn<QString>("waitsFor");
        // The cause is stored as an int column and turned back into ProgramError::Shortage when
        // the test runs.
        QTest::newRow("room") << int(ProgramError::Shortage::Room) << QStringLiteral("на диске не хватает места")
                              << QStringLiteral("как только на диске освободится место.");
        QTest::newRow("rights") << int(ProgramError::Shortage::Rights)
                                << QStringLiteral("запись в папку рабочих данных не разрешена")
                                << QStringLiteral("как только запись снова будет разрешена.");
        QTest::newRow("failing disk") << int(ProgramError::Shortage::Failure) << QStringLiteral("диск не отвечает")
                                      << QStringLiteral("как только диск ответит.");
    }
    void unreadNoteFitsItsCause() {
        QFETCH(int, cause);
        QFETCH(QString, says);
        QFETCH(QString, waitsFor);
        ErrorsList list;
        list.SetErrorsUnread(true, ProgramError::Shortage(cause));
        const QString note = list.findChild<QLabel*>(QStringLiteral("theUnreadNote"))->text();
        QVERIFY2(note.contains(says) && note.endsWith(waitsFor), qPrintable(note));
        // The words of a failing disk must not appear for a full disk or for a refused write.
        if (cause != int(ProgramError::Shortage::Failure))
            QVERIFY2(!note.contains(QStringLiteral("не отвечает")), qPrintable(note));
    }

    void protocolLines() {
        ErrorsList list;
        list.LogExport(3, QStringLiteral("Схема недоступна"));
        // A leading "\r\n" starts a new block, so the four calls make four blocks, and the block
        // texts are compared without the line breaks.
        list.LogExport(5, QStringLiteral("\r\nЗаголовок"));
        list.LogExport(4, QStringLiteral("\r\nОшибок не найдено."));
        list.LogExport(1, QStringLiteral("\r\nПредупреждение"));
        QTextDocument* doc = list.theExportLog->document();
        QCOMPARE(doc->blockCount(), 4);
        struct Expect {
            QString text;
            QColor colour;
            bool bold;
        };
        // The bold header is expected in the palette's ordinary text colour, not in a fixed one.
        const QColor plain = list.theExportLog->palette().color(QPalette::Text);
        // By these expectations, level 3 is drawn red, 5 bold, 4 green and 1 olive.
        const Expect expect[] = {{QStringLiteral("Схема недоступна"), QColor(192, 0, 0), false},
                                 {QStringLiteral("Заголовок"), plain, true},
                                 {QStringLiteral("Ошибок не найдено."), QColor(0, 160, 0), false},
                                 {QStringLiteral("Предупреждение"), QColor(144, 144, 0), false}};
        for (int i = 0; i < 4; ++i) {
            const QTextBlock block = doc->findBlockByNumber(i);
            QCOMPARE(block.text(), expect[i].text);
            // Only the first fragment of each block is checked for colour and weight.
            const QTextCharFormat format = block.begin().fragment().charFormat();
            QCOMPARE(format.foreground().color(), expect[i].colour);
            QCOMPARE(format.fontWeight() == QFont::Bold, expect[i].bold);
        }
    }

    void protocolButtons() {
        ErrorsList list;
        QVERIFY(!list.theOpenExportFolder->isEnabled());
        QVERIFY(!list.theOpenExportedFile->isEnabled());
        // The folder does not exist, so clicking the folder button reports it in an error box with
        // the path. Setting a folder and adding a file is what enables the two buttons.
        list.SetExportFolder(QStringLiteral("/tmp/gone-folder-of-the-test"));
        list.AddExportedFile(QStringLiteral("/tmp/a.xml"));
        QVERIFY(list.theOpenExportFolder->isEnabled());
        QVERIFY(list.theOpenExportedFile->isEnabled());
        list.theOpenExportFolder->click();
        QCOMPARE(testsupport::Ui().shown.size(), 1);
        QCOMPARE(testsupport::Ui().shown[0].title, QStringLiteral("Ошибка"));
        QCOMPARE(testsupport::Ui().shown[0].text, QStringLiteral("Папка /tmp/gone-folder-of-the-test не найдена."));
        list.LogExport(0, QStringLiteral("строка"));
        // Clearing the protocol empties the log, including the line just logged. It also forgets
        // the folder and disables both buttons again.
        list.ClearExportProtocol();
        QVERIFY(!list.theOpenExportFolder->isEnabled());
        QVERIFY(!list.theOpenExportedFile->isEnabled());
        QCOMPARE(list.ExportFolder(), QString());
        QVERIFY(list.theExportLog->toPlainText().isEmpty());
    }
};

VELMORA_TEST_MAIN(TestErrorsList)
#include "tst_errors_list.moc"

/*
 * Tests mxBigData's column catalog against a markdown table fixture and against fixed
 * expectations. It checks every column's properties, which columns carry each dictionary kind,
 * that repeated lookups return one record, the error for numbers out of range, and the names shown
 * for input. The data function parses the fixture into one test row per column, and the test
 * function compares each catalog record with that row.
 */
#include "data/document/column_catalog.h"
#include "shared/program_error.h"
#include "test_sandbox.h"

namespace {

// Strips one pair of surrounding quotes. A cell that is not quoted becomes a marked text that no
// real name equals, so its comparison fails and shows the cell.
QString Unquote(const QString& cell) {
    return cell.size() >= 2 && cell.startsWith(QLatin1Char('"')) && cell.endsWith(QLatin1Char('"'))
               ? cell.mid(1, cell.size() - 2)
               : QStringLiteral("<not quoted: %1>").arg(cell);
}

}  // namespace

class TestColumnCatalog : public QObject {
    Q_OBJECT

private slots:
    // Every property of every column against the table of the form's columns.
    void everyColumnAsTheTableSays_data() {
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("fullName");
        QTest::addColumn<QString>("shortName");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("colCode");
        QTest::addColumn<int>("dictType");
        QTest::addColumn<int>("dataWidth");
        const QString table = testsupport::ReadFixture(QStringLiteral("catalog_columns.md"));
        QVERIFY(!table.isNull());
        int rows = 0;
        for (const QString& line : table.split(QLatin1Char('\n'))) {
            // Trimming and cutting two characters from each end removes the leading "| " and the
            // trailing " |" of a table row before it is split on the cell separator.
            const QStringList cells = line.trimmed().mid(2).chopped(2).split(QStringLiteral(" | "));
            bool isRow = false;
            const int col = cells.value(0).toInt(&isRow);
            // Header and divider lines are skipped here, because they do not start with "| " or
            // their first cell is not an integer.
            if (!line.startsWith(QLatin1String("| ")) || !isRow) continue;
            QCOMPARE(cells.size(), 7);
            const QString fullName = Unquote(cells[1]);
            const QString colCode = Unquote(cells[4]);
            QString shortName = cells[2];
            // An em dash means the short name equals the full name. One exact phrase means the
            // short name is a fixed prefix followed by the column code. Anything else is a quoted
            // literal.
            if (shortName == QStringLiteral("—"))
                shortName = fullName;
            else if (shortName == QStringLiteral("\"Код инф. \" and ColCode"))
                shortName = QStringLiteral("Код инф. ") + colCode;
            else
                shortName = Unquote(shortName);
            QTest::addRow("%d", col) << col << fullName << shortName << cells[3].toInt() << colCode << cells[5].toInt()
                                     << cells[6].toInt();
            // Columns must be listed as 1, 2, 3 and so on, with no gaps or repeats, so after the
            // loop rows equals the last column number.
            QCOMPARE(col, ++rows);
        }
        // The fixture must list exactly as many columns as the catalog holds.
        QCOMPARE(rows, mxBigData::GetColumnsCount());
    }
    void everyColumnAsTheTableSays() {
        QFETCH(int, col);
        const ColumnProps* p = mxBigData::GetColumnProps(col);
        QVERIFY(p);
        // Index is zero-based while col is one-based, so column 1 has Index 0.
        QCOMPARE(p->Index, col - 1);
        QTEST(p->FullName, "fullName");
        QTEST(p->ShortName, "shortName");
        QTEST(p->Width, "width");
        QCOMPARE(p->Format, 1);
        QTEST(p->ColCode, "colCode");
        QTEST(p->DictType, "dictType");
        QTEST(p->DataWidth, "dataWidth");
    }

    void dictionaryKinds() {
        // Position k in the outer list is the dictionary kind, and the list at k holds the columns
        // of that kind. Position 0 is empty, so a column found in no list expects kind 0. For
        // example, column 46 is found at k = 6, and column 1 keeps kind 0.
        const QList<QList<int>> columnsOfKind{{}, {38}, {40}, {39}, {54}, {44, 45, 49, 60, 75, 90}, {46, 50, 82}, {53}};
        for (int col = 1; col <= 96; ++col) {
            int kind = 0;
            for (int k = 1; k < columnsOfKind.size(); ++k)
                if (columnsOfKind[k].contains(col)) kind = k;
            QCOMPARE(mxBigData::GetColumnProps(col)->DictType, kind);
        }
    }

    void recordsAreShared() {
        // Two lookups of one column return the same pointer. Numbers 97 to 101 return nullptr
        // rather than throwing.
        QCOMPARE(mxBigData::GetColumnProps(5), mxBigData::GetColumnProps(5));
        for (int col = 97; col <= 101; ++col) QCOMPARE(mxBigData::GetColumnProps(col), nullptr);
    }

    void numbersOutsideTheSlotsFail_data() {
        QTest::addColumn<int>("col");
        // 0, 102 and -1 all lie outside 1 to 101, the range that either returns a record or
        // nullptr, so each must throw.
        QTest::newRow("0") << 0;
        QTest::newRow("102") << 102;
        QTest::newRow("-1") << -1;
    }
    void numbersOutsideTheSlotsFail() {
        QFETCH(int, col);
        try {
            mxBigData::GetColumnProps(col);
            QFAIL("no error");
        } catch (const ProgramError& e) {
            // Error number 9, with a description that starts with the fixed location tag followed
            // by CR LF.
            QCOMPARE(e.number(), 9);
            QVERIFY2(e.description().startsWith(QStringLiteral("[Velmora::mxBigData.GetColumnProps (100)]\r\n")),
                     qPrintable(e.description()));
        }
    }

    void inputNames_data() {
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("name");
        QTest::newRow("rule") << 1 << "Порядковый номер сделки (010)";
        QTest::newRow("rule, dotted code") << 16 << "Комментарии по пункту 3 настоящего раздела (220.1)";
        QTest::newRow("rule, no code") << 45 << "Место отправки (погрузки) товара, ОКСМ";
        QTest::newRow("rule, no code 69") << 69 << "Фамилия";
        QTest::newRow("last named") << 91 << "Адрес места жительства физического лица за пределами РФ";
        // For some columns the input name is shortened with an ellipsis instead of being given in
        // full.
        QTest::newRow("exception 3") << 3 << "Основания отнесения сделки к контролируемой ... (121)";
        QTest::newRow("exception 11") << 11 << "Особенности отнесения сделки к контролируемой ... (135)";
        QTest::newRow("exception 33")
            << 33 << "Сумма доходов по контролируемым сделкам, цены которых подлежат регулированию (301)";
        QTest::newRow("exception 35")
            << 35 << "Сумма расходов (убытков) по контролируемым сделкам, цены которых подлежат регулированию (311)";
        QTest::newRow("rule 34")
            << 34 << "Сумма расходов (убытков) по контролируемой сделке (группе однородных сделок) в рублях (310)";
        // Columns past the named ones, as well as zero and negative numbers, get a bracketed
        // generic name that carries the number.
        QTest::newRow("user column") << 92 << "[Колонка 92]";
        QTest::newRow("zero") << 0 << "[Колонка 0]";
        QTest::newRow("negative") << -1 << "[Колонка -1]";
    }
    void inputNames() {
        QFETCH(int, col);
        QTEST(mxBigData::GetInputColumnName(col), "name");
    }
};

VELMORA_TEST_MAIN(TestColumnCatalog)
#include "tst_column_catalog.moc"

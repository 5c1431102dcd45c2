/*
 * Tests the deal code rules behind mxBigData: which deal side codes may be paired with which deal
 * name codes, and the message and allowed-code lists filled in when a pair is refused. Chosen
 * pairs check those outputs in detail. A second test walks every side "001".."052" against every
 * name "001".."032" and compares the result with the allowed-pairs table read from a markdown
 * fixture. The operation column catalog is checked too, for the title and the value kind of each
 * column number.
 */
#include "data/document/column_catalog.h"
#include "data/document/column_oper_vocabulary.h"
#include "data/document/deal_codes.h"
#include "test_sandbox.h"

class TestDealCodes : public QObject {
    Q_OBJECT

private slots:
    void pairs_data() {
        QTest::addColumn<QString>("side");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<QString>("allowedNames");
        QTest::addColumn<QString>("allowedSides");
        // allowedNames lists the name codes the side accepts, and allowedSides the side codes the
        // name accepts, each joined with ", ". Both are left unchecked for an allowed pair.
        QTest::newRow("002/003") << "002" << "003" << true << "" << "";
        QTest::newRow("007/024") << "007" << "024" << true << "" << "";
        QTest::newRow("052/032") << "052" << "032" << true << "" << "";
        QTest::newRow("001/002") << "001" << "002" << false << "001" << "003, 004";
        QTest::newRow("012/001") << "012" << "001" << false << "007, 010, 019, 021" << "001, 002";
        QTest::newRow("three sides of 012") << "001" << "012" << false << "001" << "020, 021, 022";
        QTest::newRow("one side of 017") << "001" << "017" << false << "001" << "030";
        QTest::newRow("one side of 032") << "001" << "032" << false << "001" << "052";
        // "033" is past the last name code, so no side lists it. allowedSides is empty, while
        // allowedNames still gives what side 001 accepts.
        QTest::newRow("name in no row") << "001" << "033" << false << "001" << "";
        // "7" is not padded to "007", so it matches no side and both lists come back empty.
        QTest::newRow("codes are exact texts") << "7" << "024" << false << "" << "";
    }
    void pairs() {
        QFETCH(QString, side);
        QFETCH(QString, name);
        QFETCH(bool, allowed);
        // All three outputs start from a sentinel, so the test can see whether the call writes
        // them.
        QString message = QStringLiteral("untouched"), names = message, sides = message;
        QCOMPARE(mxBigData::IsDealSideCodeMatchesToNameCode(side, name, true, message, names, sides), allowed);
        if (allowed) {
            QCOMPARE(message, QStringLiteral("untouched"));
            QCOMPARE(names, QStringLiteral("untouched"));
            return;
        }
        QTEST(names, "allowedNames");
        QTEST(sides, "allowedSides");
        // The message is only compared when names is non-empty. It quotes the name code first,
        // then the side code.
        if (!names.isEmpty())
            QCOMPARE(message, QStringLiteral("Для указанного кода наименования сделки (\"") + name +
                                  QStringLiteral("\") недопустимо указание данного кода стороны сделки (\"") + side +
                                  QStringLiteral("\")"));
    }

    void refusedWithoutTextsKeepsOutputs() {
        QString message = QStringLiteral("m"), names = QStringLiteral("n"), sides = QStringLiteral("s");
        // With the third argument false, the refused pair must leave every output as it was; the
        // concatenation below checks all three at once.
        QVERIFY(!mxBigData::IsDealSideCodeMatchesToNameCode(QStringLiteral("001"), QStringLiteral("002"), false,
                                                            message, names, sides));
        QCOMPARE(message + names + sides, QStringLiteral("mns"));
    }

    // Every pair of a side code "001".."052" and a name code "001".."032" against the table of allowed pairs.
    void everyPairAsTheTableSays() {
        const QString table = testsupport::ReadFixture(QStringLiteral("catalog_deal_codes.md"));
        QVERIFY(!table.isNull());
        QHash<QString, QStringList> allowed;
        for (const QString& line : table.split(QLatin1Char('\n'))) {
            const QStringList cells = line.split(QLatin1Char('|'));
            // A table row splits into exactly four cells on '|', because the leading and trailing
            // pipes give empty outer cells, and it has a quoted side code in its second cell.
            // Header and separator lines fail one of these tests.
            if (cells.size() != 4 || !cells[1].trimmed().startsWith(QLatin1Char('"'))) continue;
            QStringList names;
            // Quotes are stripped from the side code and from each comma-separated name, keeping
            // the table's order for the join compared below.
            for (const QString& n : cells[2].split(QLatin1Char(','))) names << n.trimmed().remove(QLatin1Char('"'));
            allowed.insert(cells[1].trimmed().remove(QLatin1Char('"')), names);
        }
        // One table row per side code.
        QCOMPARE(allowed.size(), 52);
        for (int s = 1; s <= 52; ++s) {
            // Pads to three digits, e.g. 7 becomes "007".
            const QString side = QStringLiteral("%1").arg(s, 3, 10, QLatin1Char('0'));
            for (int n = 1; n <= 32; ++n) {
                const QString name = QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
                QString message, names, sides;
                const bool ok = mxBigData::IsDealSideCodeMatchesToNameCode(side, name, true, message, names, sides);
                // A side missing from the table gets an empty list from QHash::value, so it would
                // have to refuse every name.
                QVERIFY2(ok == allowed.value(side).contains(name), qPrintable(side + QLatin1Char('/') + name));
                if (!ok) QCOMPARE(names, allowed.value(side).join(QStringLiteral(", ")));
            }
        }
    }

    // Columns count from 1; 0 and 97 lie outside the catalog and give an empty title.
    void columnTitles_data() {
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("title");
        QTest::newRow("rule") << 1 << "010 - Порядковый номер сделки";
        QTest::newRow("dotted code") << 16 << "220.1 - Комментарии по пункту 3 настоящего раздела";
        QTest::newRow("no code") << 45 << "Место отправки (погрузки) товара, ОКСМ";
        QTest::newRow("no code 69") << 69 << "Фамилия";
        QTest::newRow("exception with code") << 47 << "Место отправки (погрузки) товара, город";
        QTest::newRow("exception 3") << 3 << "121 - Основания отнесения сделки к контролируемой";
        QTest::newRow("exception 35")
            << 35 << "311 - Сумма расходов (убытков) по контролируемым сделкам, цены которых подлежат регулированию";
        QTest::newRow("passport") << 78 << "Паспорт, наименование органа, выдавшего документ";
        QTest::newRow("user 1") << 92 << "Пользовательские данные - 1";
        QTest::newRow("user 5") << 96 << "Пользовательские данные - 5";
        QTest::newRow("0") << 0 << "";
        QTest::newRow("97") << 97 << "";
    }
    void columnTitles() {
        QFETCH(int, col);
        QTEST(mxBigData::GetColOperItemDescr(col), "title");
    }

    void valueKinds() {
        const QList<int> numbers{30, 32, 33, 34, 35, 55, 56, 57};
        const QList<int> dates{43, 58, 72, 79};
        // The loop runs one past each end (-1, 0, 97, 98). Those columns must give 0, like every
        // column that is neither a number (kind 1) nor a date (kind 2).
        for (int col = -1; col <= 98; ++col) {
            const int expected = numbers.contains(col) ? 1 : dates.contains(col) ? 2 : 0;
            QCOMPARE(mxBigData::GetColOperItemType(col), expected);
        }
    }
};

VELMORA_TEST_MAIN(TestDealCodes)
#include "tst_deal_codes.moc"

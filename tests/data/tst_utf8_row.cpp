// Cutting UTF-8 cells to a field's size: the same characters boxtext::Left keeps.
#include "data/document/raw_row.h"
#include "data/document/utf8_row.h"
#include "shared/box_text.h"
#include "test_sandbox.h"

#include <QString>

#include <string>
#include <vector>

// Checks Utf8Row against the QString paths it must match: cutting to a size, conversion to and
// from RawRow, and Assign set beside PushCell.
class TestUtf8Row : public QObject {
    Q_OBJECT
private slots:
    void leftUnitsKeepsWhatTextsKeep_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("units");
        const QString mixed = QString::fromUtf8("aЖ€\xF0\x9F\x98\x80z日本");
        // One text mixing characters of one, two and three UTF-8 bytes and more, cut at each
        // length from 0 to 9, so the cut point moves across every kind of character.
        for (int n = 0; n <= 9; ++n)
            QTest::addRow("mixed %d", n) << mixed << n;
        QTest::newRow("russian exact") << QStringLiteral("Ёлка") << 4;
        QTest::newRow("russian cut") << QStringLiteral("Ёлка") << 2;
        QTest::newRow("ascii cut") << QStringLiteral("1234567890") << 6;
        // A limit far above the length must keep the whole text, and an empty text stays empty at
        // any limit.
        QTest::newRow("short enough") << QStringLiteral("abc") << 255;
        QTest::newRow("empty") << QString() << 3;
    }
    void leftUnitsKeepsWhatTextsKeep() {
        QFETCH(QString, text);
        QFETCH(int, units);
        const QByteArray utf8 = text.toUtf8();
        // The expected bytes come from cutting the QString first and encoding afterwards, so the
        // byte cut must stop at the same character.
        const std::string_view cut = Utf8LeftUnits(std::string_view(utf8.constData(), size_t(utf8.size())), units);
        QCOMPARE(QByteArray(cut.data(), qsizetype(cut.size())), boxtext::Left(text, units).toUtf8());
    }

    void rowOfTextsBecomesTheBytesTheStoreKeeps() {
        RawRow row;
        row.SetCell(1, QStringLiteral("Ёж"));
        row.SetCell(3, QString(1, QChar(0xD800)) + QStringLiteral("a"));
        row.SetCell(96, QString::fromUtf8("\xF0\x9F\x98\x80"));
        Utf8Row bytes;
        // The stale cell pushed before FromRawRow must not survive: cell 1 reads the new text and
        // cell 2 reads empty.
        bytes.PushCell("old");
        bytes.FromRawRow(row);
        QCOMPARE(QByteArray(bytes.Cell(1).data(), qsizetype(bytes.Cell(1).size())), QStringLiteral("Ёж").toUtf8());
        QVERIFY(bytes.Cell(2).empty());
        // Half a pair is kept as U+FFFD, as the store always kept it.
        QCOMPARE(QByteArray(bytes.Cell(3).data(), qsizetype(bytes.Cell(3).size())), QByteArray("\xEF\xBF\xBD" "a"));
        QCOMPARE(QByteArray(bytes.Cell(96).data(), qsizetype(bytes.Cell(96).size())), QByteArray("\xF0\x9F\x98\x80"));
        RawRow back;
        // Only cells 1 and 96 are compared back, since cell 3 now holds U+FFFD in place of the
        // lone surrogate.
        bytes.ToRawRow(back);
        QCOMPARE(back.Cell(1), row.Cell(1));
        QCOMPARE(back.Cell(96), row.Cell(96));
    }

    // A row assigned at once holds what a cleared row given the same cells one by one holds.
    void assignIsClearAndPushCell() {
        std::vector<std::string> texts;
        // Every third text is empty, so Assign and PushCell must treat empty cells alike.
        for (int i = 0; i < 100; ++i) texts.push_back(i % 3 == 0 ? std::string() : "ячейка " + std::to_string(i));
        std::vector<std::string_view> cells(texts.begin(), texts.end());
        for (const int count : {0, 1, 50, 96, 100}) {
            Utf8Row pushed, assigned;
            assigned.PushCell("left from before");
            assigned.Assign(cells.data(), count);
            for (int i = 0; i < count; ++i) pushed.PushCell(cells[size_t(i)]);
            QCOMPARE(assigned.CurrColNum, pushed.CurrColNum);
            QCOMPARE(assigned.IsRowEmpty(), pushed.IsRowEmpty());
            // Every column is checked, not just the first count: the leftover cell in assigned
            // must read as pushed does, which never had it.
            for (int c = 1; c <= Utf8Row::kColsCount; ++c)
                QCOMPARE(std::string(assigned.Cell(c)), std::string(pushed.Cell(c)));
        }
    }
};

VELMORA_TEST_MAIN(TestUtf8Row)
#include "tst_utf8_row.moc"

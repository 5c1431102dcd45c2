// Cutting UTF-8 cells to a field's size: the same characters QString::left keeps.
#include "data/document/utf8_row.h"
#include "test_sandbox.h"

#include <QString>

class TestUtf8Row : public QObject {
    Q_OBJECT
private slots:
    void leftUnitsKeepsWhatQStringLeftKeeps_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("units");
        const QString mixed = QString::fromUtf8("aЖ€\xF0\x9F\x98\x80z日本");
        for (int n = 0; n <= 9; ++n)
            QTest::addRow("mixed %d", n) << mixed << n;
        QTest::newRow("russian exact") << QStringLiteral("Ёлка") << 4;
        QTest::newRow("russian cut") << QStringLiteral("Ёлка") << 2;
        QTest::newRow("ascii cut") << QStringLiteral("1234567890") << 6;
        QTest::newRow("short enough") << QStringLiteral("abc") << 255;
        QTest::newRow("empty") << QString() << 3;
    }
    void leftUnitsKeepsWhatQStringLeftKeeps() {
        QFETCH(QString, text);
        QFETCH(int, units);
        const QByteArray utf8 = text.toUtf8();
        std::string scratch;
        const std::string_view cut =
            Utf8LeftUnits(std::string_view(utf8.constData(), size_t(utf8.size())), units, scratch);
        const QString left = text.left(units);
        QByteArray expected = left.toUtf8();
        // Half a pair is stored as the replacement character.
        if (!left.isEmpty() && left.back().isHighSurrogate())
            expected = left.chopped(1).toUtf8() + "\xEF\xBF\xBD";
        QCOMPARE(QByteArray(cut.data(), qsizetype(cut.size())), expected);
    }
};

VELMORA_TEST_MAIN(TestUtf8Row)
#include "tst_utf8_row.moc"

// Cell values read from stored UTF-8 bytes give what the QString readers give: the value as
// trimmed, whole numbers as QString::toInt/toDouble read them, lengths as QString counts them.
#include "processing/cell_text.h"
#include "processing/cell_view.h"
#include "shared/common_calc.h"
#include "shared/utf8_text.h"
#include "test_sandbox.h"

#include <cmath>

namespace {

// What the validators read before the digit loops: QString::toInt after the blanks went.
bool LongAsBefore(const QString& v, int32_t& rValue) {
    QString t = v;
    t.remove(QLatin1Char(' '));
    bool ok = mZvCommonCalc::IsAllDigits(t);
    const int n = ok ? t.toInt(&ok) : 0;
    if (ok) rValue = n;
    return ok;
}

// NeedInteger's reading before: digits (one "-" set aside for kind 1), at most 15, QString::toDouble.
bool IntegerAsBefore(const QString& v, bool aSigned, double& rValue) {
    const QString digits = aSigned && v.startsWith(QLatin1Char('-')) ? v.mid(1) : v;
    bool ok = !digits.isEmpty() && mZvCommonCalc::IsAllDigits(digits) && digits.size() <= 15;
    const double n = ok ? v.toDouble(&ok) : 0;
    if (ok) rValue = n;
    return ok;
}

std::string Utf8(const QString& s) { return s.toStdString(); }

}  // namespace

class TestCellView : public QObject {
    Q_OBJECT
private slots:
    void numbers_data() {
        QTest::addColumn<QString>("text");
        const char* const texts[] = {
            "0", "7", "00", "0007", "42", "1 000", " 1 2 ", "1  000 000", "12,5", "12.5", "1e3", "+1", "-1", "-0",
            "--1", "-", "1-", "1 -1", "0x1F", "abc", "1а", "１２", "١٢", "999999", "2147483647", "2147483648",
            "02147483647", "0000000000002147483647", "4294967296", "9999999999", "12345678901", "123456789012345",
            "1234567890123456", "-123456789012345", "-1234567890123456", "000000000000000000001",
            "99999999999999999999", "1\u00a0000", "1\t000", "\u2007" "1", "1 "};
        for (const char* t : texts) QTest::newRow(t) << QString::fromUtf8(t);
    }
    void numbers() {
        QFETCH(QString, text);
        const std::string bytes = Utf8(text);
        int32_t before = -1, now = -1;
        const bool okBefore = LongAsBefore(text, before);
        QCOMPARE(cellView::ReadLong(bytes, now), okBefore);
        if (okBefore) QCOMPARE(now, before);
        for (const bool aSigned : {false, true}) {
            double d0 = -1, d1 = -1;
            const bool okInteger = IntegerAsBefore(text, aSigned, d0);
            QCOMPARE(cellView::ReadInteger(bytes, aSigned, 15, d1), okInteger);
            if (okInteger) {
                QCOMPARE(d1, d0);
                QCOMPARE(std::signbit(d1), std::signbit(d0));
            }
        }
        if (!text.isEmpty() && mZvCommonCalc::IsAllDigits(text) && text.size() <= 15)
            QCOMPARE(cellView::DigitsValue(bytes), text.toDouble());
    }

    void values_data() {
        QTest::addColumn<QString>("stored");
        const char* const texts[] = {"", " ", "-", " - ", "--", " -1 ", "\t\r\n x \u00a0", "\u3000y\u2028",
                                     "a b", "Ёлкин", " «Меридиан» ", "\U0001F600 ", "x\u200b", "\u0085z\u0085",
                                     "\ufeff-", " \ufeffa", "\ufeff\ufeffa"};
        for (const char* t : texts) QTest::newRow(t) << utf8::ToQString(t);
    }
    void values() {
        QFETCH(QString, stored);
        std::string bytes = Utf8(stored);
        // The cell as the document reads it back, then as the processor's readers take it.
        const QString expected = cellText::ReadAsValue(utf8::ToQString(bytes));
        const std::string_view value = cellView::ReadAsValue(bytes);
        QCOMPARE(utf8::ToQString(value), expected);
        QCOMPARE(cellView::Utf16Length(value), int64_t(expected.size()));
    }

    // Every character up to the end of the Cyrillic blocks, and of the punctuation and letterlike
    // blocks (the numero sign beside the Kelvin sign), folds as QString::toCaseFolded folds it,
    // alone and between other letters.
    void foldedKeysAsQt() {
        const std::pair<char32_t, char32_t> ranges[] = {{1, 0x52F}, {0x2000, 0x218F}};
        for (const auto& [from, to] : ranges)
            for (char32_t u = from; u <= to; ++u)
                for (const QString& around : {QStringLiteral("Я%1Z"), QStringLiteral("%1"), QStringLiteral("ё%1«")}) {
                    const QString text = around.arg(QString::fromUcs4(&u, 1));
                    std::string key = "k";
                    cellView::AppendFoldedKey(text.toStdString(), key);
                    QCOMPARE(QString::fromStdString(key), "k" + text.toCaseFolded());
                }
        // Long runs of ASCII, at every offset from a Cyrillic letter.
        QString ascii;
        for (char16_t u = 1; u < 0x80; ++u) ascii += QChar(u);
        for (int lead = 0; lead < 9; ++lead) {
            const QString text = QString(lead, QChar(u'Ж')) + ascii + QStringLiteral("Щ") + ascii.left(lead);
            std::string key;
            cellView::AppendFoldedKey(text.toStdString(), key);
            QCOMPARE(QString::fromStdString(key), text.toCaseFolded());
        }
    }

    // Every character of the basic plane at either end of a cell, and alone: blanks are trimmed
    // whatever bytes they start with, and nothing else is.
    void valuesOfEveryCharacter() {
        for (char32_t u = 1; u < 0x10000; ++u) {
            if (u >= 0xD800 && u <= 0xDFFF) continue;
            const QString ch = QString(QChar(char16_t(u)));
            for (const QString& stored : QStringList{ch, ch + QStringLiteral("ж"), QStringLiteral("ж") + ch}) {
                const std::string bytes = Utf8(stored);
                // As read back, then as the readers take it.
                const QString expected = cellText::ReadAsValue(utf8::ToQString(bytes));
                const QString value = utf8::ToQString(cellView::ReadAsValue(bytes));
                if (value != expected) QFAIL(qPrintable(QStringLiteral("U+%1").arg(uint(u), 4, 16, QLatin1Char('0'))));
            }
        }
    }

    // Dates as the validators took them before: "/" and "-" as points, then StringToDate.
    void dates_data() {
        QTest::addColumn<QString>("text");
        const char* const texts[] = {
            "01.02.2019", "1.2.19", " 01.02.2019 ", "01/02/2019", "01-02-2019", "31.02.2019", "29.02.2020",
            "29.02.2019", "01.13.2019", "00.01.2019", "01.01.0099", "01.01.100", "01.01.99", "01.01.49", "01.01.50",
            "31.12.9999", "01.01.10000", "1..2019", ".01.2019", "01.02.", "01.02.2019.", "01.02.2019 12:00",
            "01. 02 .2019", "01.02.20 19", "1е.02.2019", "01.02.２０１９", "0000000001.02.2019", "000000001.02.2019",
            "32768.01.2019", "01.01.32767", "\t01.02.2019\n", "01.02.2019\u00a0", "\u00a001.02.2019", "+1.02.2019",
            "-01.02.2019", "01.02-2019", "1.2", "", "x", "01.02.2019\u3000"};
        for (const char* t : texts) QTest::newRow(t) << QString::fromUtf8(t);
    }
    void dates() {
        QFETCH(QString, text);
        QString before = text;
        before.replace(QLatin1Char('/'), QLatin1Char('.')).replace(QLatin1Char('-'), QLatin1Char('.'));
        const Value date = mZvCommonCalc::StringToDate(before, Value());
        double serial = -1;
        QString scratch;
        QCOMPARE(cellView::ReadDate(Utf8(text), serial, scratch), date.kind() == Value::Kind::Date);
        if (date.kind() == Value::Kind::Date) QCOMPARE(serial, date.number());
    }
};

VELMORA_TEST_MAIN(TestCellView)
#include "tst_cell_view.moc"

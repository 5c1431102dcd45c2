// The shown text of .xlsx cells written straight from the sheet's bytes must be exactly the text
// of the cell's value through the program's general conversion, whatever the sheet holds.
#include "data/files/excel_xlsx_cell_text.h"
#include "shared/conversions.h"
#include "test_sandbox.h"

#include <random>

namespace {

using excel::XlsxCellType;

// Fast path: Append writes the shown UTF-8 straight into out and returns whether the cell holds a
// value.
QString Shown(const excel::XlsxCellText& cells, XlsxCellType type, bool dateStyle, const QByteArray& text, bool& rHasValue) {
    std::string out;
    rHasValue = cells.Append(type, dateStyle, std::string_view(text.constData(), size_t(text.size())), out);
    return QString::fromUtf8(out.data(), qsizetype(out.size()));
}

// Reference path: builds a Value first, then shows it through the general conversion. The cell has
// a value when that Value is not empty.
QString Reference(const excel::XlsxCellText& cells, XlsxCellType type, bool dateStyle, const QByteArray& text,
                  bool& rHasValue) {
    const Value v = cells.CellValue(type, dateStyle, std::string_view(text.constData(), size_t(text.size())));
    rHasValue = !v.isEmpty();
    return mErrorHandling::ToStringOrDefault(v, QString());
}

}  // namespace

class TestExcelXlsxCellText : public QObject {
    Q_OBJECT
private:
    void CompareBoth(XlsxCellType type, bool dateStyle, const QByteArray& text) {
        // Both date systems are tried, 1900-based and 1904-based, since a date-styled serial shows
        // differently in each.
        for (const bool date1904 : {false, true}) {
            const excel::XlsxCellText cells(date1904);
            bool fastHas = false, refHas = false;
            const QString fast = Shown(cells, type, dateStyle, text, fastHas);
            const QString reference = Reference(cells, type, dateStyle, text, refHas);
            // The fast and reference paths must agree on both the text and whether a value exists;
            // an empty string alone cannot tell "no value" from "empty value".
            if (fast != reference || fastHas != refHas)
                QFAIL(qPrintable(QStringLiteral("\"%1\" (type %2, date %3): \"%4\" against \"%5\"")
                                     .arg(QString::fromUtf8(text)).arg(int(type)).arg(dateStyle)
                                     .arg(fast, reference)));
        }
    }

private slots:
    void sameAsTheGeneralConversion_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("dateStyle");
        QTest::addColumn<QByteArray>("text");
        // Each number is added twice, once plain and once date-styled, so the date conversion
        // meets the same odd strings.
        const auto number = [](const char* tag, const char* text) {
            QTest::newRow(tag) << int(XlsxCellType::Number) << false << QByteArray(text);
            QTest::newRow(qPrintable(QStringLiteral("date %1").arg(QLatin1String(tag))))
                << int(XlsxCellType::Number) << true << QByteArray(text);
        };
        number("zero", "0");
        number("minus zero", "-0");
        number("minus zero point", "-0.0");
        number("whole", "123");
        number("negative", "-45");
        number("leading zero", "007");
        number("plus", "+12");
        number("blanks", "  12");
        number("fifteen nines", "999999999999999");
        number("sixteen digits", "1234567890123456");
        number("decimal", "12.5");
        number("trailing zero", "12.50");
        number("point first", ".5");
        number("point last", "5.");
        number("near a power of ten", "99999.9999999999");
        number("seventeen digits", "0.30000000000000004");
        number("fifteen digits", "3.14159265358979");
        number("small", "0.000123456789012345");
        number("tiny", "0.0000000000000000000000000000001");
        number("exponent", "1E-3");
        number("big exponent", "1.2345678901234567E+20");
        number("out of range", "1e400");
        number("infinity", "inf");
        number("not a number", "nan");
        number("hex", "0x1A");
        number("trailing letters", "12abc");
        number("date serial", "43830");
        number("date with time", "43831.75");
        // Serial 60 is the 29 February 1900 the 1900 system counts, though that year had none.
        number("leap day of 1900", "60");
        number("first serial", "1");
        number("negative serial", "-1");
        // 2958465 is 31 December 9999 in the 1900 system, the last day a spreadsheet date can
        // hold; the next row goes one past it.
        number("last day", "2958465");
        number("past the last day", "2958466");
        number("far past", "1e300");
        number("empty", "");
        QTest::newRow("flag 1") << int(XlsxCellType::Flag) << false << QByteArray("1");
        QTest::newRow("flag x") << int(XlsxCellType::Flag) << false << QByteArray("x");
        QTest::newRow("flag empty") << int(XlsxCellType::Flag) << false << QByteArray();
        QTest::newRow("error") << int(XlsxCellType::Error) << false << QByteArray("#N/A");
        QTest::newRow("text") << int(XlsxCellType::Inline) << false << QByteArray("ООО «Ромашка»");
        QTest::newRow("empty text") << int(XlsxCellType::Inline) << false << QByteArray();
        QTest::newRow("escapes") << int(XlsxCellType::Inline) << false << QByteArray("_x000D__x000A_ _x005F_x0041_ _xD83D__xDE00_");
        QTest::newRow("iso date") << int(XlsxCellType::IsoDate) << false << QByteArray("2019-12-31T18:00:00");
        QTest::newRow("iso garbage") << int(XlsxCellType::IsoDate) << false << QByteArray("вчера");
    }
    void sameAsTheGeneralConversion() {
        QFETCH(int, type);
        QFETCH(bool, dateStyle);
        QFETCH(QByteArray, text);
        CompareBoth(XlsxCellType(type), dateStyle, text);
    }

    // Random decimals of every length and scale, as spreadsheets write them (up to 17 digits),
    // and every day from 1900 to 9999 with times of day.
    void sameForManyNumbersAndDays() {
        // A fixed seed makes the 200 000 numbers the same on every run.
        std::mt19937_64 rng(2019);
        for (int i = 0; i < 200000; ++i) {
            const int digits = 1 + int(rng() % 17);
            // right(digits) keeps the low digits and may start with zeros. A random 1005 with
            // digits 3 gives "005".
            QByteArray t = QByteArray::number(qulonglong(rng() % 100000000000000000ULL)).right(digits);
            // point runs from −4 to size + 3. With "123": point −2 gives "0.00123", point 1 gives
            // "1.23", and point 3 or more leaves "123" whole.
            const int point = int(rng() % (t.size() + 8)) - 4;
            if (point <= 0) t = "0." + QByteArray(-point, '0') + t;
            else if (point < t.size()) t.insert(point, '.');
            while (t.contains('.') && (t.endsWith('0') || t.endsWith('.'))) t.chop(1);
            if (rng() % 2) t.prepend('-');
            CompareBoth(XlsxCellType::Number, false, t);
            // QFAIL inside CompareBoth only leaves CompareBoth, so the loop stops here to avoid
            // reporting the same failure many times.
            if (QTest::currentTestFailed()) return;
        }
        // The step of 1 to 50 runs past the last day. Two serials in three get ".75", a time of
        // 18:00.
        for (int serial = 0; serial <= 2958467; serial += 1 + int(rng() % 50)) {
            CompareBoth(XlsxCellType::Number, true, QByteArray::number(serial) + (serial % 3 ? ".75" : ""));
            if (QTest::currentTestFailed()) return;
        }
    }

    void plainDecimalsOnly_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("whole") << QByteArray("123") << "123";
        QTest::newRow("decimal") << QByteArray("-12.5") << "-12,5";
        // Minus zero is shown as "0", with no sign.
        QTest::newRow("minus zero") << QByteArray("-0") << "0";
        // Exponents, trailing zeros and 16 significant digits are refused here and left to the
        // general conversion.
        QTest::newRow("exponent") << QByteArray("1E-3") << "";
        QTest::newRow("trailing zero") << QByteArray("1.50") << "";
        QTest::newRow("sixteen digits") << QByteArray("1.234567890123456") << "";
    }
    void plainDecimalsOnly() {
        QFETCH(QByteArray, text);
        QFETCH(QString, shown);
        const excel::XlsxCellText cells(false);
        std::string out;
        // The return value must be true exactly when a shown text is expected.
        QCOMPARE(cells.AppendPlainDecimal(std::string_view(text.constData(), size_t(text.size())), out), !shown.isEmpty());
        // A refused number must leave out empty, so a refusal appends nothing.
        QCOMPARE(QString::fromUtf8(out.data(), qsizetype(out.size())), shown);
    }
};

VELMORA_TEST_MAIN(TestExcelXlsxCellText)
#include "tst_excel_xlsx_cell_text.moc"

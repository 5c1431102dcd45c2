// The number and date decisions of a workbook save, made by hand from UTF-8, must be exactly
// those of the general rule (regional number format, date format) for every text.
#include "data/files/excel_cell_kinds.h"
#include "test_sandbox.h"

#include <random>

class TestExcelCellKinds : public QObject {
    Q_OBJECT
private:
    // Runs the same text through the fast UTF-8 path and through the general rule, first as a
    // number and then as a date. A case passes only if both agree on success and, when both
    // succeed, give exactly equal doubles, with no tolerance. Numbers are printed with 17
    // significant digits, so two doubles that differ only in their last bit still look different
    // in the failure message.
    static void Compare(const QString& text) {
        const QByteArray utf8 = text.toUtf8();
        const std::string_view view(utf8.constData(), size_t(utf8.size()));
        // Number is called on an instance, while Date is called as a static member.
        const excel::CellKinds kinds;
        double fast = -1, general = -1;
        const bool fastNumber = kinds.Number(view, fast);
        const bool generalNumber = excel::TextAsNumber(text, general);
        if (fastNumber != generalNumber || (fastNumber && fast != general))
            QFAIL(qPrintable(QStringLiteral("number \"%1\": %2 %3 against %4 %5")
                                 .arg(text).arg(fastNumber).arg(fast, 0, 'g', 17).arg(generalNumber).arg(general, 0, 'g', 17)));
        // Both outputs are reset so that the date message never shows values left over from the
        // number check.
        fast = general = -1;
        const bool fastDate = excel::CellKinds::Date(view, fast);
        const bool generalDate = excel::TextAsDate(text, general);
        if (fastDate != generalDate || (fastDate && fast != general))
            QFAIL(qPrintable(QStringLiteral("date \"%1\": %2 %3 against %4 %5").arg(text).arg(fastDate).arg(fast).arg(generalDate).arg(general)));
    }

private slots:
    // Each literal is both the row's name and its text. The rows cover signs, spaces, a comma as
    // the decimal mark, a non-breaking space, exponents, integers of 15 to 20 digits near the
    // limit of double precision, non-Latin digits, impossible and leap-year days, and dates at the
    // edges of the year range.
    void sameAsTheGeneralRule_data() {
        QTest::addColumn<QString>("text");
        for (const char* t :
             {"", "0", "-0", "00", "7", "007", "-45", "+12", " 12", "12 ", "1234,5", "1234,50", "-12,75", "0,1", ",5", "5,",
              "1.5", "1 234,5", "1\u00A0234,5", "1e5", "1E-3", "99999,9999999999", "999999999999999", "1000000000000000",
              "123456789012345680", "123456789012345678", "40702810900000000001", "0,30000000000000004",
              "3,14159265358979", "0,000123456789012345", "--1", "1-", "-", ",", "абв", "٣", "inf", "nan",
              "31.12.2019", "31.02.2019", "29.02.2020", "29.02.2023", "29.02.1900", "28.02.1900", "01.03.1900",
              "00.03.2018", "32.13.2019", "1.2.2019", "01.01.0001", "31.12.9999", "01.01.10000", "15.01.1900",
              "31.12.2019 ", "31-12-2019", "31.12.19", "43830", "2019.12.31", "+1.12.2019", "01.1.2019"})
            QTest::newRow(t) << QString::fromUtf8(t);
    }
    void sameAsTheGeneralRule() {
        QFETCH(QString, text);
        Compare(text);
    }

    // Random numbers written the program's way and slightly off it, and every day of 1899..2101.
    void sameForManyTexts() {
        // A fixed seed makes any failure reproducible.
        std::mt19937_64 rng(1110025);
        for (int i = 0; i < 100000; ++i) {
            const int digits = 1 + int(rng() % 18);
            // The random value keeps its last 1 to 18 digits, so leading zeros such as "007"
            // occur.
            QString t = QString::number(qulonglong(rng() % 1000000000000000000ULL)).right(digits);
            // The point falls between -3 and size+2. For t="1234": -2 gives "0,001234", 0 gives
            // "0,1234", 2 gives "12,34", and 4 to 6 leave an integer.
            const int point = int(rng() % (t.size() + 6)) - 3;
            if (point <= 0) t = QStringLiteral("0,") + QString(-point, QLatin1Char('0')) + t;
            else if (point < t.size()) t.insert(point, QLatin1Char(','));
            // In one case in three, trailing zeros and then a bare comma are dropped, but only
            // while a comma remains, so "12,500" becomes "12,5" and "120," becomes "120".
            if (rng() % 3 == 0) {
                while (t.contains(QLatin1Char(',')) && (t.endsWith(QLatin1Char('0')) || t.endsWith(QLatin1Char(',')))) t.chop(1);
            }
            if (rng() % 2) t.prepend(QLatin1Char('-'));
            Compare(t);
            // QFAIL only leaves Compare, so the loop stops itself at the first failure.
            if (QTest::currentTestFailed()) return;
        }
        // Covers every day from 01.01.1899 to 01.01.2101 inclusive, in the dd.MM.yyyy form.
        for (QDate d(1899, 1, 1); d <= QDate(2101, 1, 1); d = d.addDays(1)) {
            Compare(d.toString(QStringLiteral("dd.MM.yyyy")));
            if (QTest::currentTestFailed()) return;
        }
    }
};

VELMORA_TEST_MAIN(TestExcelCellKinds)
#include "tst_excel_cell_kinds.moc"

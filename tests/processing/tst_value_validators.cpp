// The validators: one table of member, arguments and cell text against result, value and message.
#include "data/dicts/dicts.h"
#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "processing/data_processor.h"
#include "shared/common_calc.h"
#include "test_sandbox.h"

namespace {

// Message recorded when a required cell is empty; a cell holding only " - " counts as empty too.
const QString kRequired = QStringLiteral("Это поле должно быть заполнено.");

}  // namespace

// One data-driven slot drives every validator. Each data row names a member and its arguments, the
// column and the cell text, the expected return, the value written and the single message expected
// on that cell.
class TestValueValidators : public QObject {
    Q_OBJECT
    RawTable t;
    // Validators read the cell of p.Table at fCurrRow and fCurrCol, which the slot sets before
    // each call.
    DataProcessor p;

    // Runs one validator on the current cell; gives its result and accepted value as text.
    bool run(const QString& call, QString& rValue) {
        // a.at(0) is the member name. a.value(i) gives an empty string for a missing trailing
        // argument, while flag and num use at() and need the index to exist.
        const QStringList a = call.split(QLatin1Char('|'));
        const QString& m = a.at(0);
        // Only the exact text "1" counts as true.
        const auto flag = [&](int i) { return a.at(i) == QLatin1String("1"); };
        const auto num = [&](int i) { return a.at(i).toInt(); };
        if (m == QLatin1String("String")) {
            // Each output starts at a sentinel, "untouched" or -77, so the table can tell a
            // written value from one the validator left alone.
            QString v = QStringLiteral("untouched");
            const bool r = p.NeedString(flag(1), num(2), a.value(3), v);
            rValue = v;
            return r;
        }
        if (m == QLatin1String("NumericCode")) {
            QString v = QStringLiteral("untouched");
            // The arguments are: required, least and most digits, lower and upper bound (-1 for
            // none), prefix, output, and a hint appended to the message.
            const bool r = p.NeedNumericCode(flag(1), num(2), num(3), num(4), num(5), a.value(6), v, a.value(7));
            rValue = v;
            return r;
        }
        if (m == QLatin1String("StringCode")) {
            QString v = QStringLiteral("untouched");
            const bool r = p.NeedStringCode(flag(1), num(2), num(3), a.value(4), v);
            rValue = v;
            return r;
        }
        if (m == QLatin1String("Long") || m == QLatin1String("LongRanged")) {
            int32_t v = -77;
            // Both share one branch. NeedLongRanged also gets a lower and upper bound, and an
            // upper bound of -1 leaves the range open.
            const bool r = m == QLatin1String("Long") ? p.NeedLong(flag(1), a.value(2), v)
                                                       : p.NeedLongRanged(flag(1), num(2), num(3), a.value(4), v);
            rValue = QString::number(v);
            return r;
        }
        if (m == QLatin1String("Integer")) {
            double v = -77;
            const bool r = p.NeedInteger(flag(1), num(2), num(3), a.value(4), v);
            // Printed with no decimals, so a 15-digit integer held in the double comes out
            // exactly.
            rValue = QString::number(v, 'f', 0);
            return r;
        }
        if (m == QLatin1String("Flag")) {
            int32_t v = -77;
            const bool r = p.NeedFlag(flag(1), a.value(2), v);
            rValue = QString::number(v);
            return r;
        }
        if (m == QLatin1String("Date")) {
            double v = -77;
            const bool r = p.NeedDate(flag(1), a.value(2), v);
            // Converts the accepted date to DD.MM.YYYY text, leaving the sentinel as it is when
            // nothing was written.
            rValue = v == -77 ? QStringLiteral("-77") : mZvCommonCalc::DateToString(Value::date(v));
            return r;
        }
        if (m == QLatin1String("EmptyIf")) {
            rValue.clear();
            // NeedToBeEmptyIf takes the condition and the prefix and writes no value, so the value
            // is compared as empty.
            return p.NeedToBeEmptyIf(flag(1), a.value(2));
        }
        if (m == QLatin1String("Oksm")) {
            rValue.clear();
            // Checks the current cell against the OKSM dictionary opened in initTestCase.
            return p.CheckOksm(p.GetCurrent());
        }
        // An unknown member name aborts the run, so a misspelt data row cannot pass by falling
        // through.
        qFatal("unknown validator %s", qPrintable(m));
    }

private slots:
    // The dictionary database stays open for all rows; the OKSM rows depend on it.
    void initTestCase() { mxDicts::ConnectToDictsDataBase(); }
    void cleanupTestCase() { mxDicts::CloseDictsDataBase(); }
    // Gives every data row a fresh one-row table, so errors stored by one row never count in the
    // next.
    void init() {
        t.Initialize();
        t.AddNewLines(1);
        p.Table = &t;
    }

    void validators_data() {
        QTest::addColumn<QString>("call");  // member|arguments, "|"-separated
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("value");    // "untouched"/-77: not written
        QTest::addColumn<QString>("message");  // "" when nothing is recorded
        // Bounds appear zero-padded to the code length (001, 032, and 05 and 08 in the two-digit
        // rows).
        const QString code3 =
            QStringLiteral("Значение должно быть числовым кодом длиной 3 цифры, в диапазоне от 001 до 032.");
        const QString p1 = QStringLiteral("Если тип предмета сделки равен 1");
        // --- NeedNumericCode
        QTest::newRow("code 032") << "NumericCode|1|3|3|1|32" << 13 << "032" << true << "032" << "";
        // "33" is refused for its length before any range is checked, yet it gets the same
        // message.
        QTest::newRow("code 33 short") << "NumericCode|1|3|3|1|32" << 13 << "33" << false << "untouched" << code3;
        QTest::newRow("code 033 over") << "NumericCode|1|3|3|1|32" << 13 << "033" << false << "untouched" << code3;
        QTest::newRow("code 000 under") << "NumericCode|1|3|3|1|32" << 13 << "000" << false << "untouched" << code3;
        QTest::newRow("code 0a1 letters") << "NumericCode|1|3|3|1|32" << 13 << "0a1" << false << "untouched" << code3;
        // An empty optional code returns false with nothing recorded. This differs from Integer
        // and Flag, which return true with 0, and from String, which returns true with an empty
        // text.
        QTest::newRow("code empty optional") << "NumericCode|0|3|3|1|32" << 13 << "" << false << "untouched" << "";
        QTest::newRow("code empty required") << "NumericCode|1|3|3|1|32" << 13 << " - " << false << "untouched"
                                             << kRequired;
        // The quoted field name is not among the arguments, so it follows from the column, 44. The
        // message is the prefix, then that name, then the demand to fill it.
        QTest::newRow("code prefix required") << "NumericCode|1|3|3|-1|-1|" + p1 << 44 << "" << false << "untouched"
                                              << p1 + ", поле \"ОКСМ (070)\" должно быть заполнено.";
        // With a one-digit code the wording depends on which bounds are given: both, none, only
        // the lower, or only the upper.
        QTest::newRow("code one digit range") << "NumericCode|1|1|1|0|4" << 17 << "5" << false << "untouched"
                                              << "Значение должно быть числовым кодом в диапазоне от 0 до 4.";
        QTest::newRow("code one digit no bounds") << "NumericCode|1|1|1|-1|-1" << 17 << "x" << false << "untouched"
                                                  << "Значение должно быть числовым кодом длиной 1 цифра.";
        QTest::newRow("code one digit lower") << "NumericCode|1|1|1|3|-1" << 17 << "2" << false << "untouched"
                                              << "Значение должно быть числовым кодом не меньше 3.";
        QTest::newRow("code one digit upper") << "NumericCode|1|1|1|-1|4" << 17 << "9" << false << "untouched"
                                              << "Значение должно быть числовым кодом, не превышающим 4.";
        QTest::newRow("code lower only") << "NumericCode|1|2|2|5|-1" << 19 << "03" << false << "untouched"
                                         << "Значение должно быть числовым кодом длиной 2 цифры и не меньше 05.";
        QTest::newRow("code upper only") << "NumericCode|1|2|2|-1|8" << 19 << "09" << false << "untouched"
                                         << "Значение должно быть числовым кодом длиной 2 цифры и не превышать 08.";
        QTest::newRow("code length range") << "NumericCode|1|2|4|-1|-1" << 19 << "1" << false << "untouched"
                                           << "Значение должно быть числовым кодом длиной от 2 до 4 цифр.";
        QTest::newRow("code ten digits") << "NumericCode|0|10|10|-1|-1" << 38 << "12345678x0" << false << "untouched"
                                         << "Значение должно быть числовым кодом длиной 10 цифр.";
        // Twelve digits pass and stay as text, so the code never goes through a 32-bit number.
        QTest::newRow("code twelve digits kept") << "NumericCode|0|12|12|-1|-1" << 68 << "999999999999" << true
                                                 << "999999999999" << "";
        // The hint is appended after the message, and a final point is added to it.
        QTest::newRow("code hint")
            << "NumericCode|0|6|6|-1|-1||Функция преобразования доступна в меню \"Действия\"" << 39 << "01.11.1" << false
            << "untouched"
            << "Значение должно быть числовым кодом длиной 6 цифр. Функция преобразования доступна в меню \"Действия\".";
        // --- NeedLong, NeedLongRanged
        QTest::newRow("long blanks") << "Long|1" << 1 << "1 000" << true << "1000" << "";
        QTest::newRow("long sign") << "Long|1" << 1 << "-5" << false << "-77" << "Значение должно быть целым числом.";
        // 2147483648 is one above the largest 32-bit signed value, so it is refused.
        QTest::newRow("long overflow") << "Long|1" << 1 << "2147483648" << false << "-77"
                                       << "Значение должно быть целым числом.";
        QTest::newRow("long empty optional") << "Long|0" << 1 << "" << false << "-77" << "";
        // A range of exactly 1 to 2 is worded as a choice of two numbers.
        QTest::newRow("ranged pair") << "LongRanged|1|1|2" << 59 << "3" << false << "-77"
                                     << "Значение должно быть числом 1 или 2.";
        QTest::newRow("ranged 1..3 zero") << "LongRanged|1|1|3" << 36 << "0" << false << "-77"
                                          << "Значение должно быть числом в диапазоне от 1 до 3.";
        QTest::newRow("ranged text") << "LongRanged|1|1|999999" << 1 << "abc" << false << "-77"
                                     << "Значение должно быть целым числом.";
        QTest::newRow("ranged inside") << "LongRanged|1|1|999" << 30 << "999" << true << "999" << "";
        // A lower bound of 1 with no upper bound is worded as "positive", so 0 fails.
        QTest::newRow("ranged positive") << "LongRanged|1|1|-1" << 30 << "0" << false << "-77"
                                         << "Значение должно быть положительным числом.";
        QTest::newRow("ranged at least") << "LongRanged|1|5|-1" << 30 << "4" << false << "-77"
                                         << "Значение должно быть числом, не менее 5.";
        QTest::newRow("ranged no upper bound") << "LongRanged|1|5|-1" << 30 << "400000" << true << "400000" << "";
        // --- NeedInteger
        const QString int15 = QStringLiteral("Значение должно быть целым числом не более чем из 15 цифр .");
        const QString pos15 = QStringLiteral("Значение должно быть целым положительным числом не более чем из 15 цифр .");
        QTest::newRow("integer negative") << "Integer|1|15|0" << 32 << "-5" << false << "-77" << int15;
        QTest::newRow("integer comma") << "Integer|1|15|0" << 32 << "12,5" << false << "-77" << int15;
        // Sixteen digits exceed the limit of 15; fifteen digits pass and print exactly.
        QTest::newRow("integer 16 digits") << "Integer|1|15|0" << 32 << "1234567890123456" << false << "-77" << int15;
        QTest::newRow("integer 15 digits") << "Integer|1|15|0" << 32 << "123456789012345" << true << "123456789012345"
                                           << "";
        // An empty optional integer returns true and writes 0.
        QTest::newRow("integer empty optional") << "Integer|0|15|0" << 33 << "" << true << "0" << "";
        QTest::newRow("integer empty required") << "Integer|1|15|0" << 32 << "" << false << "-77" << kRequired;
        QTest::newRow("positive zero") << "Integer|1|15|1" << 55 << "0" << false << "-77" << pos15;
        QTest::newRow("positive negative") << "Integer|1|15|1" << 55 << "-3" << false << "-77" << pos15;
        QTest::newRow("positive one") << "Integer|1|15|1" << 55 << "1" << true << "1" << "";
        // A digit limit of -1 leaves the count out of the message.
        QTest::newRow("integer no digit limit") << "Integer|1|-1|0" << 32 << "x" << false << "-77"
                                                << "Значение должно быть целым числом .";
        // --- NeedString, NeedStringCode
        QTest::newRow("string 300 of 255") << "String|1|255" << 16 << QString(300, QLatin1Char('a')) << false
                                           << "untouched"
                                           << "Максимально допустимая длина этого значения составляет 255 символов "
                                              "(длина имеющегося значения: 300).";
        // Length is counted in characters: 61 Cyrillic letters fail a limit of 60 and pass a limit
        // of 61, though each takes two bytes in UTF-8.
        QTest::newRow("string 61 of 60") << "String|1|60" << 69 << QString(61, QChar(0x0416)) << false << "untouched"
                                         << "Максимально допустимая длина этого значения составляет 60 символов "
                                            "(длина имеющегося значения: 61).";
        QTest::newRow("string 61 of 61") << "String|1|61" << 69 << QString(61, QChar(0x0416)) << true
                                         << QString(61, QChar(0x0416)) << "";
        // A blank-only optional cell returns true with an empty value.
        QTest::newRow("string empty optional") << "String|0|255" << 18 << " " << true << "" << "";
        // A limit of 0 means no length limit, so 5000 characters pass.
        QTest::newRow("string no limit") << "String|1|0" << 18 << QString(5000, QLatin1Char('a')) << true
                                         << QString(5000, QLatin1Char('a')) << "";
        QTest::newRow("string prefix")
            << "String|1|255|Если Признак определения цены сделки (220) равен 1" << 16 << "" << false << "untouched"
            << "Если Признак определения цены сделки (220) равен 1, поле \"Комментарии по пункту 3 настоящего раздела "
               "(220.1)\" должно быть заполнено.";
        QTest::newRow("string code exact") << "StringCode|1|3|3" << 53 << "AB" << false << "untouched"
                                           << "Длина должна составлять ровно 3 символа.";
        QTest::newRow("string code range") << "StringCode|1|2|8" << 40 << "1" << false << "untouched"
                                           << "Длина должна составлять от 2 до 8 символов.";
        // Only the length is checked; any characters pass.
        QTest::newRow("string code any characters") << "StringCode|1|2|8" << 40 << "1.1" << true << "1.1" << "";
        QTest::newRow("string code empty optional") << "StringCode|0|3|3" << 53 << "" << false << "untouched" << "";
        // --- NeedFlag
        QTest::newRow("flag 01") << "Flag|1" << 3 << "01" << false << "-77" << "Значение должно быть 0 или 1.";
        QTest::newRow("flag 1") << "Flag|1" << 3 << "1" << true << "1" << "";
        QTest::newRow("flag empty optional") << "Flag|0" << 21 << "" << true << "0" << "";
        QTest::newRow("flag empty required") << "Flag|1" << 3 << "" << false << "-77" << kRequired;
        // --- NeedDate
        const QString notDate = QStringLiteral("Значение должно быть датой в формате ДД.ММ.ГГГГ.");
        // Slashes, dashes and points all separate the date parts. Single-digit days and months are
        // padded, and the two-digit year 19 becomes 2019.
        QTest::newRow("date slashes") << "Date|1" << 43 << "1/2/2019" << true << "01.02.2019" << "";
        QTest::newRow("date dashes short year") << "Date|1" << 43 << "01-02-19" << true << "01.02.2019" << "";
        QTest::newRow("date points") << "Date|1" << 43 << "1.2.2019" << true << "01.02.2019" << "";
        QTest::newRow("date year only") << "Date|1" << 43 << "2019" << false << "-77" << notDate;
        QTest::newRow("date no year") << "Date|1" << 43 << "01.02" << false << "-77" << notDate;
        // Day and month must form a real date, so 31 February and month 13 fail.
        QTest::newRow("date 31 February") << "Date|1" << 43 << "31.02.2019" << false << "-77" << notDate;
        QTest::newRow("date month 13") << "Date|1" << 43 << "32.13.2019" << false << "-77" << notDate;
        QTest::newRow("date empty optional") << "Date|0" << 43 << "" << false << "-77" << "";
        // --- NeedToBeEmptyIf, CheckOksm
        const QString p23 = QStringLiteral("Если тип предмета сделки равен 2 или 3");
        // The result is true only when the condition holds and the cell is empty. A false
        // condition returns false and records nothing, even for a filled cell.
        QTest::newRow("empty if false") << "EmptyIf|0|" + p23 << 38 << "x" << false << "" << "";
        QTest::newRow("empty if holds") << "EmptyIf|1|" + p23 << 38 << " - " << true << "" << "";
        QTest::newRow("empty if filled") << "EmptyIf|1|" + p23 << 38 << "x" << false << ""
                                         << p23 + ", поле \"Код предмета сделки по ТНВЭД (040)\" должно быть пустым.";
        QTest::newRow("oksm listed") << "Oksm" << 44 << "643" << true << "" << "";
        // An empty OKSM cell passes. A code missing from the dictionary is quoted in the message.
        QTest::newRow("oksm empty") << "Oksm" << 44 << "" << true << "" << "";
        QTest::newRow("oksm unknown") << "Oksm" << 44 << "999" << false << ""
                                      << "Значение кода ОКСМ \"999\" отсутствует в справочнике ОКСМ.";
    }
    void validators() {
        QFETCH(QString, call);
        QFETCH(int, column);
        QFETCH(QString, cell);
        QFETCH(bool, result);
        QFETCH(QString, value);
        QFETCH(QString, message);
        t.SetCell(1, column, cell);
        // Sets the validator position directly; after the call fCurrCol must still be the same
        // column.
        p.fCurrRow = 1;
        p.fCurrCol = column;
        QString got;
        QCOMPARE(run(call, got), result);
        QCOMPARE(got, value);
        QCOMPARE(p.fCurrCol, column);
        ErrStorage& s = *t.errStorage();
        // Exactly one error is expected when a message is given, and none otherwise; that one must
        // sit on the tested cell.
        QCOMPARE(s.ErrorsCount(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty()) {
            const ErrItems items = s.GetCellErrors(t.RowNumToRowID(1), column, true);
            QCOMPARE(items.size(), 1);
            QCOMPARE(items.first().Text, message);
        }
    }
};

VELMORA_TEST_MAIN(TestValueValidators)
#include "tst_value_validators.moc"

/*
 * Qt Test cases for the shared calculation helpers: date parsing and formatting, rounding, range
 * limits, min/max over values, padding, prefix tests, digit tests, path joining, a keyed
 * collection, combo box lookups and message boxes. Each table-driven test has a `_data` slot that
 * fills rows and a slot of the same name that fetches one row and checks one call. Dates are built
 * as serial numbers through the Date helper, so expected dates never depend on parsing. The
 * message box tests go through the shared scripted UI service, which queues answers, records every
 * box shown and holds the busy-cursor state.
 */
#include "shared/common_calc.h"
#include "test_sandbox.h"

using namespace mZvCommonCalc;

namespace {
// Builds a date value from its parts and stops the whole run if the parts are no valid date, so a
// typo in a test row cannot pass silently.
Value Date(int y, int m, int d) {
    double serial = 0;
    if (!MakeDateSerial(y, m, d, serial)) qFatal("bad test date");
    return Value::date(serial);
}

// A list of items with data, as a combo box holds them.
struct FakeCombo : ComboList {
    QList<int32_t> data;
    int selected = -1;
    int count() const override { return int(data.size()); }
    int32_t itemData(int i) const override { return data.at(i); }
    int selectedIndex() const override { return selected; }
    void setSelectedIndex(int i) override { selected = i; }
};
}  // namespace

class TestCommonCalc : public QObject {
    Q_OBJECT
private slots:
    void stringToDate_data() {
        QTest::addColumn<QString>("text");
        // A row expects "default" when parsing fails and the fallback value comes back unchanged.
        QTest::addColumn<QString>("expected");  // DD.MM.YYYY, or "default"
        QTest::newRow("two-digit year, blanks") << "  5.3.24 " << "05.03.2024";
        QTest::newRow("four-digit year") << "5.3.1949" << "05.03.1949";
        // Two-digit years 0 to 49 land in the 2000s and 50 to 99 in the 1900s, as this row and the
        // next two show.
        QTest::newRow("49 is 2049") << "5.3.49" << "05.03.2049";
        QTest::newRow("50 is 1950") << "5.3.50" << "05.03.1950";
        QTest::newRow("7 is 2007") << "1.1.7" << "01.01.2007";
        QTest::newRow("leap day") << "29.02.2024" << "29.02.2024";
        QTest::newRow("slashes") << "5/3/2024" << "default";
        QTest::newRow("one point") << "5.3" << "default";
        QTest::newRow("empty") << "" << "default";
        QTest::newRow("letters") << "a.b.c" << "default";
        QTest::newRow("impossible day") << "31.02.2023" << "default";
        QTest::newRow("impossible month") << "1.13.2023" << "default";
        QTest::newRow("day 0") << "0.1.2023" << "default";
        QTest::newRow("not a leap year") << "29.02.2023" << "default";
        // Years that do not fit the date range, or text with more than two points, are rejected
        // rather than cut short.
        QTest::newRow("beyond 16 bits") << "1.1.40000" << "default";
        QTest::newRow("extra point in year") << "1.1.2020.5" << "default";
        QTest::newRow("year past 9999") << "1.1.10000" << "default";
    }
    void stringToDate() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const Value v = StringToDate(text, Value(QStringLiteral("default")));
        // A text result can only be the fallback, so its text is compared directly; any other
        // result is written as DD.MM.YYYY.
        QCOMPARE(v.isText() ? v.text() : DateToString(v), expected);
    }

    void dateToString_data() {
        QTest::addColumn<Value>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("date") << Date(2024, 2, 1) << "01.02.2024";
        // Adding 0.75 to the serial number adds a time of day, which the written date drops.
        QTest::newRow("time dropped") << Value::date(Date(2024, 2, 1).number() + 0.75) << "01.02.2024";
        // Serial 0 and any time on that day count as no date and give an empty string.
        QTest::newRow("30.12.1899") << Value::date(0) << "";
        QTest::newRow("30.12.1899 with time") << Value::date(0.5) << "";
        QTest::newRow("null") << Value::null() << "";
        QTest::newRow("empty") << Value() << "";
        QTest::newRow("no date text") << Value("abc") << "";
        QTest::newRow("impossible text") << Value("31.02.2019") << "";
        // Text is parsed before it is written, and here slashes and ISO order are accepted, unlike
        // in StringToDate.
        QTest::newRow("typed text") << Value("5/3/2024") << "05.03.2024";
        QTest::newRow("iso text") << Value("2024-03-05") << "05.03.2024";
        QTest::newRow("text with time") << Value("05.03.2024 13:45") << "05.03.2024";
        QTest::newRow("year 100") << Date(100, 1, 1) << "01.01.0100";
        // A plain number is taken as a serial number, so 45000 is written as a date.
        QTest::newRow("serial number") << Value(45000) << "15.03.2023";
    }
    void dateToString() {
        QFETCH(Value, value);
        QFETCH(QString, expected);
        QCOMPARE(DateToString(value), expected);
    }

    // Every day of years at the edges of the digit counts and of the dates a value holds (years
    // 100-9999), as QDate writes it in that format.
    void everyDayAsQDateWritesIt() {
        // Three years from each start are checked day by day, so 9997 covers 9997 to 9999; isValid
        // ends the loop if addDays leaves the range.
        for (const int first : {100, 999, 1899, 2023, 9997})
            for (QDate d(first, 1, 1); d.isValid() && d.year() < first + 3; d = d.addDays(1))
                if (DateToSerial(d) != 0 &&  // serial 0, 30.12.1899, is no date
                    DateToString(Value::date(DateToSerial(d))) != d.toString(QStringLiteral("dd.MM.yyyy")))
                    QFAIL(qPrintable(d.toString(Qt::ISODate)));
    }

    void emptyDateAndZero() {
        // For IsEmptyDate only dates and text that parses as a date count as dates; null is empty
        // as well.
        QVERIFY(IsEmptyDate(Value(45000)));  // a number is no date
        QVERIFY(!IsEmptyDate(Value("01.02.2024")));
        QVERIFY(IsEmptyDate(Value("31.02.2024")));
        QVERIFY(!IsEmptyDate(Value::date(-5)));  // before 30.12.1899: not empty
        // Only the whole part of the serial decides, so 0.99 is still the empty day 0.
        QVERIFY(IsEmptyDate(Value::date(0.99)));
        QVERIFY(IsEmptyDate(Value::null()));

        // A date before serial 0 comes back as the number 0, not as a date.
        const Value before = GetDateOrZero(Value::date(-1));  // 29.12.1899
        QCOMPARE(before.kind(), Value::Kind::Number);
        QCOMPARE(before.number(), 0.0);
        // Text naming day 0 keeps the Date kind, while invalid text, an empty value and null give
        // the Number kind, so the kind tells a real day 0 from no date.
        const Value epoch = GetDateOrZero(Value("30.12.1899"));
        QCOMPARE(epoch.kind(), Value::Kind::Date);
        QCOMPARE(epoch.number(), 0.0);
        QCOMPARE(GetDateOrZero(Value("31.02.2019")).kind(), Value::Kind::Number);
        QCOMPARE(GetDateOrZero(Value()).kind(), Value::Kind::Number);
        QCOMPARE(GetDateOrZero(Value::null()).kind(), Value::Kind::Number);
        // The time in the text survives: 06:00 is a quarter day, so the result is the serial plus
        // 0.25.
        QCOMPARE(GetDateOrZero(Value("05.03.2024 06:00")).number(), Date(2024, 3, 5).number() + 0.25);
    }

    void roundHalfUp_data() {
        QTest::addColumn<double>("x");
        QTest::addColumn<int>("n");
        QTest::addColumn<double>("expected");
        QTest::newRow("2.5") << 2.5 << 0 << 3.0;
        // Halves round toward plus infinity: -2.5 gives -2, while -2.51 is past the half and gives
        // -3.
        QTest::newRow("-2.5") << -2.5 << 0 << -2.0;
        QTest::newRow("-2.51") << -2.51 << 0 << -3.0;
        QTest::newRow("hundredths") << 1234.5678 << 2 << 1234.57;
        // A negative digit count rounds to the left of the point: -3 rounds to thousands, so 1499
        // gives 1000 and 1500 gives 2000.
        QTest::newRow("1499 thousands") << 1499.0 << -3 << 1000.0;
        QTest::newRow("1500 thousands") << 1500.0 << -3 << 2000.0;
        QTest::newRow("15 tens") << 15.0 << -1 << 20.0;
        // The double nearest 1.005 lies a little below it, so half-up rounding to two places gives
        // 1.00.
        QTest::newRow("1.005 below the half") << 1.005 << 2 << 1.0;
    }
    void roundHalfUp() {
        QFETCH(double, x);
        QFETCH(int, n);
        QFETCH(double, expected);
        QCOMPARE(RoundHalfUp(x, n), expected);
    }

    void roundOverflowRaises() {
        try {
            // Scaling 1e308 by ten to the tenth power overflows a double, which must raise a
            // ProgramError instead of giving infinity.
            RoundHalfUp(1e308, 10);
            QFAIL("no error");
        } catch (const ProgramError& e) {
            QCOMPARE(e.number(), 6);
        }
    }

    void limits() {
        // The second bound is tested first and the third second, with no swap: 5 is below 10 and
        // gives 10, while 15 passes that test but is above 3 and gives 3.
        QCOMPARE(LimitToRange(5, 10, 3), 10);
        QCOMPARE(LimitToRange(15, 10, 3), 3);
        QCOMPARE(LimitToRange(7, 3, 10), 7);
        QCOMPARE(MinLong(-1, 2), -1);
        QCOMPARE(MaxLong(-1, 2), 2);
    }

    void minMaxOfValues() {
        // Numbers compare by value and texts as text, so "b" is above "ab".
        QCOMPARE(MaxOfValues({Value(3), Value(10), Value(2)}).number(), 10.0);
        QCOMPARE(MinOfValues({Value(3), Value(10), Value(2)}).number(), 2.0);
        QCOMPARE(MaxOfValues({Value("b"), Value("ab")}).text(), QStringLiteral("b"));
        // A number sorts before any text.
        QCOMPARE(MaxOfValues({Value(99), Value("1")}).text(), QStringLiteral("1"));
        // Of equal values the first stays: 2 (number) and 2 (date) are equal.
        QCOMPARE(MaxOfValues({Value(2), Value::date(2)}).kind(), Value::Kind::Number);
        // An empty list has no minimum and raises instead of returning a value.
        QVERIFY_THROWS_EXCEPTION(ProgramError, MinOfValues({}));
    }

    void pads() {
        // Padding only lengthens text; text already longer than the width comes back unchanged.
        QCOMPARE(PadLeft("123", 5, "0"), QStringLiteral("00123"));
        QCOMPARE(PadLeft("123456", 5, "0"), QStringLiteral("123456"));
        // Only the first character of the fill is used, so "xyz" pads with x.
        QCOMPARE(PadRight("ab", 4, "xyz"), QStringLiteral("abxx"));
        QCOMPARE(PadRight("abcd", 4, ""), QStringLiteral("abcd"));  // nothing to add: no fill needed
        // An empty fill raises only when padding is actually needed.
        QVERIFY_THROWS_EXCEPTION(ProgramError, PadLeft("1", 3, ""));
    }

    void prefixes_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("part");
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<bool>("starts");
        QTest::addColumn<bool>("ends");
        QTest::newRow("case ignored") << "Abc" << "a" << false << true << false;
        QTest::newRow("case counts") << "Abc" << "a" << true << false << false;
        // Case folding also covers Cyrillic letters.
        QTest::newRow("cyrillic case ignored") << "Ошибка" << "оШ" << false << true << false;
        QTest::newRow("suffix longer") << "ab" << "abc" << false << false << false;
        // An empty part is a prefix and a suffix of any text.
        QTest::newRow("empty part") << "ab" << "" << true << true << true;
        QTest::newRow("suffix") << "file.XML" << ".xml" << false << false << true;
    }
    void prefixes() {
        QFETCH(QString, text);
        QFETCH(QString, part);
        QFETCH(bool, caseSensitive);
        QFETCH(bool, starts);
        QFETCH(bool, ends);
        QCOMPARE(StartsWith(text, part, caseSensitive), starts);
        QCOMPARE(EndsWith(text, part, caseSensitive), ends);
    }

    void digits() {
        // An empty string counts as all digits; only the ASCII digits 0 to 9 are accepted.
        QVERIFY(IsAllDigits(""));
        QVERIFY(IsAllDigits("0123456789"));
        QVERIFY(!IsAllDigits("12a"));
        QVERIFY(!IsAllDigits("١٢"));  // other scripts' digits are not digits here
        QVERIFY(IsDigitChar("7"));
        // IsDigitChar needs exactly one character, so both two digits and an empty string fail.
        QVERIFY(!IsDigitChar("12"));
        QVERIFY(!IsDigitChar(""));
    }

    void concatenatePaths_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        // Slashes on both sides of the join collapse to one, and a missing slash is added.
        QTest::newRow("both slashes") << "/home/a/" << "/b.txt" << "/home/a/b.txt";
        QTest::newRow("no slashes") << "/home/a" << "b.txt" << "/home/a/b.txt";
        // An empty folder gives the name alone, while an empty name still leaves the trailing
        // slash.
        QTest::newRow("empty folder") << "" << "b.txt" << "b.txt";
        QTest::newRow("empty name") << "/home/a" << "" << "/home/a/";
        QTest::newRow("both empty") << "" << "" << "";
        QTest::newRow("root") << "/" << "b" << "/b";
    }
    void concatenatePaths() {
        QFETCH(QString, folder);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(ConcatenatePaths(folder, name), expected);
    }

    void keyedCollection() {
        // Keys are optional and matched without regard to case, Cyrillic included.
        KeyedCollection<int> c;
        c.add(1, QStringLiteral("Первый"));
        c.add(2);
        c.add(3, QStringLiteral("third"));
        QVERIFY(IsKeyInCollection(c, QStringLiteral("ПЕРВЫЙ")));
        QVERIFY(!IsKeyInCollection(c, QStringLiteral("second")));
        // An empty key finds nothing, even though item 2 was added without a key.
        QVERIFY(!IsKeyInCollection(c, QString()));
        // A duplicate key, even in another case, raises and leaves the collection as it was, so
        // the count stays 3.
        QVERIFY_THROWS_EXCEPTION(ProgramError, c.add(4, QStringLiteral("THIRD")));
        QCOMPARE(c.count(), 3);
        QVERIFY(c.remove(QStringLiteral("первый")));
        // find returns a pointer to the item; after removing the first item the key still reaches
        // the right one.
        QCOMPARE(*c.find(QStringLiteral("Third")), 3);  // positions follow the removal
        QList<int> order;
        // Iteration follows insertion order and skips removed items.
        for (int v : c) order << v;
        QCOMPARE(order, QList<int>({2, 3}));
    }

    void comboLookups() {
        FakeCombo combo;
        combo.data = {10, 20, 20, 30};
        SelectComboItemByData(combo, 20, -1);
        QCOMPARE(combo.selected, 1);  // the first match
        // With a selection, the data of the selected item comes back; the default is only for no
        // selection.
        QCOMPARE(GetComboSelectedData(combo, -5), 20);
        // When no item has the data, the third argument is selected instead; -1 clears the
        // selection.
        SelectComboItemByData(combo, 99, 3);
        QCOMPARE(combo.selected, 3);
        SelectComboItemByData(combo, 99, -1);
        QCOMPARE(combo.selected, -1);
        QCOMPARE(GetComboSelectedData(combo, -5), -5);
        SelectComboItemByData(combo, 99, 7);  // an index the list lacks selects nothing
        QCOMPARE(combo.selected, -1);
    }

    void messageBoxes() {
        // The shared scripted service records each box in shown; clearing it first keeps boxes
        // from earlier tests out of the counts below.
        auto& ui = testsupport::Ui();
        ui.shown.clear();
        ui.setBusyCursor(true);
        // Each box takes the next queued answer.
        ui.pushAnswer(MsgAnswer::Yes);
        QVERIFY(AskYesNo(QStringLiteral("Удалить?"), QStringLiteral("Вопрос"), 0));
        QVERIFY(ui.busyCursor());  // the hourglass comes back after the box
        ui.pushAnswer(MsgAnswer::No);
        QVERIFY(!AskQuestionYesNo(QStringLiteral("Удалить?"), QStringLiteral("Вопрос")));
        ui.pushAnswer(MsgAnswer::No);
        // The queued No comes back as 7; the next call finds the queue empty and gets 2.
        QCOMPARE(AskYesNoCancel(QStringLiteral("Сохранить?"), QStringLiteral("Файл")), 7);
        QCOMPARE(AskYesNoCancel(QStringLiteral("Сохранить?"), QStringLiteral("Файл")), 2);  // closed
        ui.setBusyCursor(false);
        ShowWarning(QStringLiteral("Текст"), QStringLiteral("Заголовок"));
        ShowInformation(QStringLiteral("Готово"), QStringLiteral("Экспорт"));
        QVERIFY(!ui.busyCursor());

        // Six boxes in order: AskYesNo, AskQuestionYesNo, two AskYesNoCancel, the warning and the
        // information box.
        QCOMPARE(ui.shown.size(), 6);
        QCOMPARE(ui.shown[0].icon, MsgIcon::Question);
        QCOMPARE(ui.shown[0].buttons, MsgButtons::YesNo);
        QCOMPARE(ui.shown[0].title, QStringLiteral("Вопрос"));
        QCOMPARE(ui.shown[0].text, QStringLiteral("Удалить?"));
        QCOMPARE(ui.shown[2].buttons, MsgButtons::YesNoCancel);
        QCOMPARE(ui.shown[4].icon, MsgIcon::Warning);
        QCOMPARE(ui.shown[4].buttons, MsgButtons::Ok);
        QCOMPARE(ui.shown[5].icon, MsgIcon::Information);
    }

    // The busy cursor must be off while a box is open and back on afterwards; the probe reads the
    // cursor inside messageBox, where the shared service cannot.
    void pointerIsArrowWhileBoxIsOpen() {
        // A service that notes the pointer at the moment the box is shown.
        struct Probe : ScriptedUiService {
            bool busyWhileShown = true;
            MsgAnswer messageBox(MsgIcon i, const QString& t, const QString& x, MsgButtons b) override {
                busyWhileShown = busyCursor();
                return ScriptedUiService::messageBox(i, t, x, b);
            }
        } probe;
        UiService::install(&probe);
        probe.setBusyCursor(true);
        ShowWarning(QStringLiteral("x"), QStringLiteral("y"));
        // The shared service is put back before any check, because a failing QVERIFY returns at
        // once and would leave this stack-local probe installed.
        UiService::install(&testsupport::Ui());
        QVERIFY(!probe.busyWhileShown);
        QVERIFY(probe.busyCursor());
    }
};

VELMORA_TEST_MAIN(TestCommonCalc)
#include "tst_common_calc.moc"

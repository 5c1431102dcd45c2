// The rule rows and rule lists of the column fill: column kinds, adding and deleting rows, the
// scrolling limit, the rules they hand out and take, and their checks with the user.
#include "processing/ui/col_oper_item.h"
#include "processing/ui/col_oper_list.h"
#include "processing/ui/date_value_box.h"
#include "test_sandbox.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

// Registers TColOperItems so it can serve as a column type in validate_data.
Q_DECLARE_METATYPE(TColOperItems)

namespace {

// Finds a row's widgets by object name. The text box and the date box are separate children, and
// which one is visible depends on the row's column.
QLineEdit* Text(ColOperItem* row) { return row->findChild<QLineEdit*>(QStringLiteral("theValue")); }
DateValueBox* DateBox(ColOperItem* row) { return row->findChild<DateValueBox*>(QStringLiteral("theDateValue")); }
QComboBox* Conditions(ColOperItem* row) { return row->findChild<QComboBox*>(QStringLiteral("theCondition")); }

// Lists every entry of a combo box in order, so the offered conditions can be compared as one
// list.
QStringList Captions(QComboBox* box) {
    QStringList l;
    for (int i = 0; i < box->count(); ++i) l << box->itemText(i);
    return l;
}

// Joins the column of each row, in row order, with commas; a row without a column shows as 0.
QString Columns(const ColOperList& list) {
    QStringList l;
    for (int i = 0; i < list.Count(); ++i) l << QString::number(list.Item(i)->Column());
    return l.join(',');
}

// Builds one rule from a column, a condition code and a value; every other field keeps its
// default.
TColOperItem Rule(int col, int code, const QString& value) {
    TColOperItem i;
    i.Column = col;
    i.Condition = code;
    i.StrValue = value;
    return i;
}

// Writes each rule as column/condition/value joined by '|', so one string compares a whole list,
// order included.
QString Describe(const TColOperItems& items) {
    QStringList l;
    for (const TColOperItem& i : items) l << QStringLiteral("%1/%2/%3").arg(i.Column).arg(i.Condition).arg(i.StrValue);
    return l.join(QLatin1Char('|'));
}

// setText emits textChanged, and the tests then read the value back through the row.
void TypeInto(QLineEdit* edit, const QString& text) {
    edit->clear();
    edit->setText(text);
}

}  // namespace

// Each test builds its own widgets; init only clears the recorded message boxes that validate
// inspects.
class TestColOperList : public QObject {
    Q_OBJECT

private slots:
    void init() { testsupport::Ui().shown.clear(); }

    // A condition row starts with no column, and its column box holds 96 entries. Text column 37
    // offers five text comparisons, and number column 57 offers six ordered ones. SetColumn(0) and
    // SetColumn(97) both leave 57 in place. An operation row hides the condition box and shows a
    // fixed label instead.
    void columnListAndConditionsByKind() {
        ColOperItem row(ColOperItem::kCondition);
        QCOMPARE(row.Column(), 0);
        auto* columns = row.findChild<QComboBox*>(QStringLiteral("theColumn"));
        QCOMPARE(columns->count(), 96);
        QCOMPARE(columns->itemText(0), QStringLiteral("010 - Порядковый номер сделки"));
        QCOMPARE(columns->itemText(95), QStringLiteral("Пользовательские данные - 5"));
        row.SetColumn(37);
        QCOMPARE(Captions(Conditions(&row)), (QStringList{"равно", "не равно", "содержит", "начинается с", "оканчивается на"}));
        row.SetColumn(57);
        QCOMPARE(Captions(Conditions(&row)),
                 (QStringList{"равно", "не равно", "меньше", "меньше или равно", "больше", "больше или равно"}));
        row.SetColumn(0);
        row.SetColumn(97);
        QCOMPARE(row.Column(), 57);
        ColOperItem oper(ColOperItem::kOperation);
        oper.SetColumn(12);
        QVERIFY(oper.findChild<QComboBox*>(QStringLiteral("theCondition"))->isHidden());
        QVERIFY(!oper.findChild<QLabel*>(QStringLiteral("theStatOper"))->isHidden());
        QCOMPARE(oper.findChild<QLabel*>(QStringLiteral("theStatOper"))->text(), QStringLiteral("Установить"));
        QCOMPARE(row.findChild<QToolButton*>(QStringLiteral("theDelete"))->toolTip(), QStringLiteral("Удалить из списка"));
    }

    // A column change keeps the value only when both columns use the same editor, and keeps the
    // condition only when the new column offers it. Going 37 to 38 keeps both. Going 38 to 57
    // resets condition 2 to 0 but keeps the text, and 57 to 58 empties the value but keeps 7.
    // Going 58 to 43 keeps the date, and 43 to 37 clears both.
    void kindChangesKeepOrDropTheValue() {
        ColOperItem row(ColOperItem::kCondition);
        row.SetColumn(37);
        row.SetCondition(2);
        TypeInto(Text(&row), QStringLiteral("Вега"));
        row.SetColumn(38);  // text to text: kept
        QCOMPARE(row.StrValue(), QStringLiteral("Вега"));
        QCOMPARE(row.Condition(), 2);
        row.SetColumn(57);  // "содержит" is no number comparison
        QCOMPARE(row.Condition(), 0);
        QCOMPARE(row.StrValue(), QStringLiteral("Вега"));
        row.SetCondition(7);
        row.SetColumn(58);  // text box to date box: emptied, "больше" kept
        QCOMPARE(row.Condition(), 7);
        QVERIFY(Text(&row)->isHidden());
        QVERIFY(!DateBox(&row)->isHidden());
        QCOMPARE(row.StrValue(), QString());
        QVERIFY(row.GetValue().isEmpty());
        row.SetValue(Value(QStringLiteral("01.01.2021")));
        row.SetColumn(43);  // date to date: kept
        QCOMPARE(row.StrValue(), QStringLiteral("01.01.2021"));
        row.SetValue(Value(QStringLiteral("не дата")));  // ignored
        QCOMPARE(row.StrValue(), QStringLiteral("01.01.2021"));
        row.SetColumn(37);  // date to text: emptied
        QCOMPARE(row.StrValue(), QString());
        QCOMPARE(row.Condition(), 0);
    }

    // GetValue reads a number column as a number, giving 0.0 for "abc", while StrValue keeps the
    // typed text. A date column's StrValue stays empty until the editor holds a whole valid date.
    // A half-typed date and 31.02.2021 therefore both give an empty value.
    void typedValues() {
        ColOperItem row(ColOperItem::kOperation);
        row.SetColumn(57);
        TypeInto(Text(&row), QStringLiteral("1.5"));
        QCOMPARE(row.GetValue().number(), 1.5);
        TypeInto(Text(&row), QStringLiteral("abc"));
        QCOMPARE(row.GetValue().number(), 0.0);
        QCOMPARE(row.StrValue(), QStringLiteral("abc"));
        row.SetColumn(58);
        DateBox(&row)->Editor()->setText(QStringLiteral("01.01.2"));  // typed half way
        QCOMPARE(row.StrValue(), QString());
        DateBox(&row)->Editor()->setText(QStringLiteral("15.03.2021"));
        QCOMPARE(row.StrValue(), QStringLiteral("15.03.2021"));
        DateBox(&row)->Editor()->setText(QStringLiteral("31.02.2021"));
        QCOMPARE(row.StrValue(), QString());
    }

    // Init with no rules makes one row on column 1. Each Add then takes the lowest column no row
    // uses, so a list holding only column 2 gets column 1 next.
    void addTakesTheLowestUnusedColumn() {
        ColOperList list;
        list.Init();
        QCOMPARE(Columns(list), QStringLiteral("1"));
        QTest::mouseClick(list.findChild<QPushButton*>(QStringLiteral("theAdd")), Qt::LeftButton);
        QTest::mouseClick(list.findChild<QPushButton*>(QStringLiteral("theAdd")), Qt::LeftButton);
        QCOMPARE(Columns(list), QStringLiteral("1,2,3"));
        list.Init({Rule(2, 0, QString())});
        QCOMPARE(Columns(list), QStringLiteral("2"));
        QTest::mouseClick(list.findChild<QPushButton*>(QStringLiteral("theAdd")), Qt::LeftButton);
        QCOMPARE(Columns(list), QStringLiteral("2,1"));
    }

    // Six rows fit in 6×315 + 5×60 = 1890 + 300 = 2190 twips without scrolling, and each of the
    // five adds emits OnSizeChanged. The seventh row makes the list scroll at 2280 twips. Only one
    // of the next two adds emits the signal, and the eighth leaves the widget height as it was.
    void sevenRowsScrollSixFit() {
        ColOperList list;
        list.Init();
        QSignalSpy sized(&list, &ColOperList::OnSizeChanged);
        for (int i = 0; i < 5; ++i) QTest::mouseClick(list.findChild<QPushButton*>(QStringLiteral("theAdd")), Qt::LeftButton);
        QCOMPARE(list.Count(), 6);
        QCOMPARE(list.ScrollHeightTwips(), 6 * 315 + 5 * 60);
        QVERIFY(!list.Scrolls());
        QCOMPARE(sized.size(), 5);
        QTest::mouseClick(list.findChild<QPushButton*>(QStringLiteral("theAdd")), Qt::LeftButton);
        QCOMPARE(list.ScrollHeightTwips(), 2280);
        QVERIFY(list.Scrolls());
        const int height = list.height();
        QTest::mouseClick(list.findChild<QPushButton*>(QStringLiteral("theAdd")), Qt::LeftButton);
        QCOMPARE(list.height(), height);
        QCOMPARE(sized.size(), 6);
    }

    // Deleting a row moves the later rows up with their values as typed.
    void deleteMovesRowsUpAsTyped() {
        // A row with an empty value, like column 57 here, still counts in GetItems. Deletion never
        // takes the list below one row.
        ColOperList list;
        list.SetItemType(ColOperItem::kOperation);
        list.Init({Rule(1, 0, QStringLiteral("a")), Rule(57, 0, QString()), Rule(56, 0, QStringLiteral("abc")),
                   Rule(58, 0, QStringLiteral("01.02.2021"))});
        emit list.Item(0)->OnDeletePressed();
        QCOMPARE(Describe(list.GetItems()), QStringLiteral("57/0/|56/0/abc|58/0/01.02.2021"));
        emit list.Item(2)->OnDeletePressed();
        emit list.Item(1)->OnDeletePressed();
        QCOMPARE(Describe(list.GetItems()), QStringLiteral("57/0/"));
        emit list.Item(0)->OnDeletePressed();  // the last row stays
        QCOMPARE(list.Count(), 1);
    }

    // A row with column 0 stays in the list but is left out of GetItems. Deleting the first row
    // does not hand its column 37 to the column-less row after it.
    void deletedRowTakesNoColumnFromARowWithout() {
        ColOperList list;
        list.Init({Rule(37, 2, QStringLiteral("x")), Rule(0, 0, QStringLiteral("y")), Rule(5, 1, QString())});
        QCOMPARE(Columns(list), QStringLiteral("37,0,5"));
        emit list.Item(0)->OnDeletePressed();
        QCOMPARE(Columns(list), QStringLiteral("0,5"));
        QCOMPARE(Describe(list.GetItems()), QStringLiteral("5/1/"));
    }

    // Init replaces every row, and rules keep their order.
    void initFromRules() {
        ColOperList list;
        list.Init({Rule(58, 7, QStringLiteral("01.01.2021")), Rule(57, 2, QStringLiteral("5")),
                   Rule(37, 4, QStringLiteral("ка")), Rule(43, 0, QStringLiteral("не дата"))});
        // A condition the column does not offer becomes its first; a date box ignores no date.
        QCOMPARE(Describe(list.GetItems()), QStringLiteral("58/7/01.01.2021|57/0/5|37/4/ка|43/0/"));
        list.Init({Rule(200, 3, QStringLiteral("a")), Rule(0, 0, QString()), Rule(-1, 0, QString())});
        // A rule naming no column, or one outside the table, gives a row without a column: the row
        // never keeps the column it had.
        QCOMPARE(Columns(list), QStringLiteral("0,0,0"));
        // When no row has a column, GetItems is empty. The typed text "a" still shows in its row,
        // and that row's condition box holds no entries.
        QVERIFY(list.GetItems().isEmpty());
        QCOMPARE(Text(list.Item(0))->text(), QStringLiteral("a"));
        QVERIFY(Text(list.Item(1))->isVisibleTo(list.Item(1)));
        QCOMPARE(Conditions(list.Item(0))->count(), 0);
        // A column-less rule keeps its place after rows that have columns, and an empty rule list
        // still makes one row.
        list.Init({Rule(37, 0, QString()), Rule(5, 0, QString()), Rule(0, 0, QStringLiteral("новая"))});
        QCOMPARE(Columns(list), QStringLiteral("37,5,0"));
        list.Init(TColOperItems());
        QCOMPARE(list.Count(), 1);
    }

    // Each row gives the item type for SetItemType, the rules, and the answers queued for
    // questions. It also gives whether Validate passes and the texts shown, in order. Every text
    // starts with the prefix handed to Validate; questions end with q and take an answer, errors
    // do not.
    void validate_data() {
        QTest::addColumn<int>("itemType");
        QTest::addColumn<TColOperItems>("rules");
        QTest::addColumn<QList<int>>("answers");  // MsgAnswer values, in turn
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QStringList>("texts");
        const QString p = QStringLiteral("В списке условий выполнения замены ");
        const QString q = QStringLiteral("\r\n\r\nТак и должно быть?");
        const QString c57 = QStringLiteral("для колонки \"140 - Итоговая стоимость\" ");
        const QString c58 = QStringLiteral("для колонки \"150 - Дата сделки\" ");
        const int yes = int(MsgAnswer::Yes), no = int(MsgAnswer::No);
        // A column used twice fails at once, with no question asked.
        QTest::newRow("duplicate") << 1 << TColOperItems{Rule(58, 7, "01.01.2021"), Rule(58, 5, "01.01.2022")}
                                   << QList<int>{} << false
                                   << QStringList{p + "колонка \"150 - Дата сделки\" указана более одного раза."};
        QTest::newRow("no column") << 1 << TColOperItems{Rule(1, 0, "1"), Rule(0, 0, "")} << QList<int>{} << false
                                   << QStringList{p + "одна из колонок не указана."};
        // In conditions, a non-number for column 57 and an empty date for 58 are errors. An empty
        // value with condition 0 or 1 is a question instead, and a single space counts as empty.
        QTest::newRow("condition not a number") << 1 << TColOperItems{Rule(57, 7, "abc")} << QList<int>{} << false
                                                << QStringList{p + c57 + "указано нечисловое или пустое значение."};
        QTest::newRow("condition empty date") << 1 << TColOperItems{Rule(58, 5, "")} << QList<int>{} << false
                                              << QStringList{p + c58 + "указанное значение -- пустое или не является датой."};
        QTest::newRow("condition equal empty, yes") << 1 << TColOperItems{Rule(57, 0, " ")} << QList<int>{yes} << true
                                                    << QStringList{p + c57 + "указано пустое значение." + q};
        QTest::newRow("condition equal empty, no") << 1 << TColOperItems{Rule(57, 1, "")} << QList<int>{no} << false
                                                   << QStringList{p + c57 + "указано пустое значение." + q};
        // In operations a non-number is only a question. The second rule asks nothing, so one Yes
        // is enough.
        QTest::newRow("operation abc, yes once") << 0 << TColOperItems{Rule(57, 0, "abc"), Rule(12, 0, "1")}
                                                 << QList<int>{yes} << true
                                                 << QStringList{p + c57 + "указано нечисловое или пустое значение." + q};
        QTest::newRow("operation abc, no") << 0 << TColOperItems{Rule(57, 0, "abc")} << QList<int>{no} << false
                                           << QStringList{p + c57 + "указано нечисловое или пустое значение." + q};
        // No answer is queued here, so the question gets no Yes and Validate fails.
        QTest::newRow("operation empty, closed") << 0 << TColOperItems{Rule(12, 0, "1"), Rule(57, 0, "")}
                                                 << QList<int>{} << false
                                                 << QStringList{p + "для колонки \"140 - Итоговая стоимость\" указано пустое значение." + q};
        // "1 000,5" passes as a number for column 57, and condition 2 on text column 37 passes, so
        // no box appears at all.
        QTest::newRow("all fine") << 1 << TColOperItems{Rule(58, 7, "01.01.2021"), Rule(57, 8, "1 000,5"), Rule(37, 2, "ООО")}
                                  << QList<int>{} << true << QStringList{};
    }
    // Answers are queued before Validate runs. Every shown box must carry the title "Проверка",
    // and the texts must match in number and order.
    void validate() {
        QFETCH(int, itemType);
        QFETCH(TColOperItems, rules);
        QFETCH(QList<int>, answers);
        QFETCH(bool, valid);
        QFETCH(QStringList, texts);
        ColOperList list;
        list.SetItemType(itemType);
        list.Init(rules);
        for (int a : answers) testsupport::Ui().pushAnswer(MsgAnswer(a));
        QCOMPARE(list.Validate(QStringLiteral("В списке условий выполнения замены ")), valid);
        QStringList shown;
        for (const auto& s : testsupport::Ui().shown) {
            QCOMPARE(s.title, QStringLiteral("Проверка"));
            shown << s.text;
        }
        QCOMPARE(shown, texts);
    }
};

VELMORA_TEST_MAIN(TestColOperList)
#include "tst_col_oper_list.moc"

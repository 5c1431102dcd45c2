// The row editor RowEditorFrm: what OK, Cancel and the close button give back, the first focus, the
// dictionary boxes, the picks from the reference books (fake lists), the pages and their layout, and
// the main window's "edit_line" with the real editor.
#include "data/dicts/dicts.h"
#include "data/document/raw_row.h"
#include "data/document/raw_table.h"
#include "data/engine/working_database.h"
#include "entry/row_editor_pages.h"
#include "entry/ui/coloured_tab_bar.h"
#include "entry/ui/row_editor_frm.h"
#include "entry/ui/row_editor_registration.h"
#include "mainwindow/ui/table_editor_frm.h"
#include "refbooks/dicts_heap.h"
#include "refbooks/ui/qx_label_box.h"
#include "refbooks/ui/qx_label_box_and_button.h"
#include "shared/common_helper.h"
#include "shared/forms/form_registry.h"
#include "shared/ui/screen_units.h"

#include "list_text_room.h"
#include "main_window_shown.h"
#include "offscreen_screens.h"
#include "refusal_warning.h"
#include "rows_file_full.h"
#include "tab_stops.h"
#include "test_sandbox.h"
#include "when_open.h"

#include <algorithm>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QWheelEvent>

#include <functional>
#include <memory>

namespace {

// The screens the editor opens on: the primary one of a laptop, a netbook's beside it.
const QList<QRect> kScreens = {QRect(0, 0, 1366, 768), QRect(1366, 0, 1024, 600)};

using Act = std::function<void(RowEditorFrm&)>;

// Runs the dialogue: aAct works in the shown form and ends it (OK, Cancel, close).
bool Run(RowEditorFrm& aForm, RawRow& rRow, int aCol, const Act& aAct) {
    const auto driver = testsupport::WhenOpen<RowEditorFrm>([&aForm, &aAct](RowEditorFrm& aShown) {
        QCOMPARE(&aShown, &aForm);
        aAct(aShown);
    });
    return aForm.Execute(rRow, aCol);
}

void ClickOk(RowEditorFrm& f) { f.theOK->click(); }

// The cells of the test row that its controls show otherwise than they hold them, or not at all.
const QList<QPair<int, QString>>& Cells() {
    static const QList<QPair<int, QString>> cells = {
        {1, "17"},
        {2, "2 abc"},
        {3, "1 - да"},
        {4, "да"},
        {5, " 1"},
        {6, "2"},
        {7, "1"},
        {8, ""},
        {9, "0"},
        {10, "1 "},
        {13, "015 - Купля-продажа"},
        {14, "26"},
        {17, "4"},
        {19, "1"},
        {20, "05"},
        {32, " 1 000,50"},
        {36, "01"},
        {37, "Болты\r\nстальные"},
        {38, "123456789012"},
        {39, "620101"},
        {40, "46.90 – старое"},
        {41, "3"},
        {44, "643"},
        {45, " 643 "},
        {46, "77"},
        {49, "999"},
        {50, ""},
        {53, "xyz"},
        {54, "796 – Штука"},
        {59, "1"},
        {60, "036"},
        {67, "4"},
        {74, "3"},
        {75, "840"},
        {76, "21"},
        {80, "2"},
        {82, "7"},
        {90, ""},
        {91, "Адрес\nвторая строка"},
    };
    return cells;
}

RawRow TestRow() {
    RawRow row;
    for (int c = 1; c <= RawRow::kColsCount; ++c) row.SetCell(c, QStringLiteral("t%1").arg(c));
    for (const auto& [column, text] : Cells()) row.SetCell(column, text);
    return row;
}

QString NameOfControl(QWidget* w) {
    for (; w; w = w->parentWidget())
        if (w->objectName().startsWith(QLatin1String("the"))) return w->objectName();
    return QString();
}

QxLabelBoxAndButton* Dict(RowEditorFrm& f, int col) { return qobject_cast<QxLabelBoxAndButton*>(f.Control(col)); }
QComboBox* List(RowEditorFrm& f, int col) { return qobject_cast<QComboBox*>(f.Control(col)); }

// Types into a dictionary box and leaves it, as the user does.
void TypeInto(RowEditorFrm& f, int col, const QString& text) {
    // The boxes hear of the focus leaving them only in the active window.
    QApplication::setActiveWindow(&f);
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QLineEdit* box = Dict(f, col)->QxLabelBox1->TextBox;
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    f.theCancel->setFocus();
}

// What is wrong with a page as the user sees it: an item outside its picture box, items over each
// other, a caption cut; the page shown first.
QStringList PageFaults(RowEditorFrm& aForm, int aTab) {
    aForm.SSActiveTabs1->setCurrentIndex(aTab - 1);
    QApplication::processEvents();
    const roweditor::BuiltPage& page = aForm.Page(aTab);
    const QRect inside = page.picture->rect();
    QList<QWidget*> items;
    for (const roweditor::BuiltRow& row : page.rows)
        for (const roweditor::BuiltItem& item : row.items) items << item.widget;
    QStringList faults;
    for (int i = 0; i < items.size(); ++i) {
        QWidget* w = items.at(i);
        const auto* label = qobject_cast<QLabel*>(w);
        const QString what = QStringLiteral("%1 %2 on tab %3").arg(w->objectName(), label ? label->text() : QString()).arg(aTab);
        if (!inside.contains(w->geometry())) faults << what + QStringLiteral(" outside its page");
        for (int j = i + 1; j < items.size(); ++j)
            if (w->geometry().intersects(items.at(j)->geometry())) faults << what + QStringLiteral(" over ") + items.at(j)->objectName();
        if (!label) continue;
        const QFontMetrics fm(label->font());
        bool whole = label->wordWrap() ? label->heightForWidth(label->width()) <= label->height()
                                       : fm.horizontalAdvance(label->text()) <= label->width();
        for (const QString& word : label->text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
            whole = whole && fm.horizontalAdvance(word) <= label->width();
        if (!whole) faults << what + QStringLiteral(" cut");
    }
    return faults;
}

class FakeList : public IListForm {
public:
    explicit FakeList(std::optional<PickArray> r) : m_result(std::move(r)) {}
    void SetPick(bool) override {}
    void ShowModal() override {}
    std::optional<PickArray> Result() const override { return m_result; }

private:
    std::optional<PickArray> m_result;
};

FormRegistry::Factory<IListForm> Answering(std::optional<PickArray> aPick) {
    return [aPick] { return std::make_unique<FakeList>(aPick); };
}

PickArray Person(const QString& aDocument) {
    PickArray p{QStringLiteral("ФЛ")};
    for (int k = 1; k <= 25; ++k) p << QStringLiteral("p%1").arg(k);
    p[1] = QStringLiteral("1");        // activity
    p[8] = QStringLiteral("1");        // citizenship
    p[9] = QStringLiteral("643");      // country
    p[10] = aDocument;                 // kind of identity document
    p[14] = QStringLiteral("1");       // residence
    p[16] = QStringLiteral("77");      // region
    p[24] = QString();                 // country of an address abroad
    return p;
}

}  // namespace

class TestRowEditorFrm : public QObject {
    Q_OBJECT
    FormRegistry::Scoped scoped;
    std::optional<RawRow> unedited;

    const RawRow& UneditedResult() {
        if (!unedited) {
            RowEditorFrm form;
            RawRow row = TestRow();
            if (Run(form, row, 0, ClickOk)) unedited = row;
        }
        return *unedited;
    }

private slots:
    void initTestCase() { mxDicts::ConnectToDictsDataBase(); }
    void init() {
        FormRegistry::Instance() = FormRegistry();
        testsupport::Ui().shown.clear();
    }
    void cleanup() { QCOMPARE(testsupport::Ui().shown.size(), 0); }
    void cleanupTestCase() { mxDictsHeap::Release(); }


    // OK without a touch gives every cell back as it came: lists showing an entry, dictionary boxes
    // showing a code with its name, boxes of several lines and what no control could show alike.
    void okWithoutEdits_data() {
        QTest::addColumn<int>("column");
        for (int c = 1; c <= RawRow::kColsCount; ++c) QTest::newRow(qPrintable(QStringLiteral("column %1").arg(c))) << c;
    }
    void okWithoutEdits() {
        QFETCH(int, column);
        QVERIFY(UneditedResult().Cell(1) == QLatin1String("17"));
        QCOMPARE(UneditedResult().Cell(column), TestRow().Cell(column));
    }

    // A list shows the entry of the code the data check reads in its cell.
    void listsShowWhatTheCheckReads_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("shown");
        QTest::newRow("yes/no after a blank") << 5 << " 1" << "1 - да";
        QTest::newRow("yes/no before a blank") << 10 << "1 " << "1 - да";
        QTest::newRow("subject type with a zero before it") << 36 << "01" << "1 - товар";
        QTest::newRow("residence with a zero before it") << 80 << "02"
                                                         << "2 - адрес места пребывания в Российской Федерации "
                                                            "(заполняется при отсутствии места жительства в "
                                                            "Российской Федерации)";
        QTest::newRow("whole entry") << 3 << "1 - да" << "1 - да";
        QTest::newRow("pricing method of one digit") << 19 << "1" << "";
    }
    void listsShowWhatTheCheckReads() {
        QFETCH(int, column);
        QFETCH(QString, cell);
        QFETCH(QString, shown);
        RowEditorFrm form;
        RawRow row = TestRow();
        row.SetCell(column, cell);
        QString seen;
        QVERIFY(Run(form, row, 0, [&](RowEditorFrm& f) {
            seen = List(f, column)->currentText();
            ClickOk(f);
        }));
        QCOMPARE(seen, shown);
        QCOMPARE(row.Cell(column), cell);
    }

    // What the user types into a box of several lines comes back with CR LF line ends.
    void linesTypedEndInCrLf_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QKeySequence>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a character after two lines") << 37 << "Наименование\r\nв две строки"
                                                      << QKeySequence(Qt::Key_Exclam)
                                                      << "Наименование\r\nв две строки!";
        QTest::newRow("Enter") << 66 << "улица" << QKeySequence(Qt::Key_Return) << "улица\r\n";
        QTest::newRow("Shift+Enter") << 61 << "ООО" << QKeySequence(Qt::SHIFT | Qt::Key_Return) << "ООО\r\n";
        QTest::newRow("LF of the cell, no-break space") << 91 << QStringLiteral("1\u00a0000\nдом")
                                                        << QKeySequence(Qt::Key_Period)
                                                        << QStringLiteral("1\u00a0000\r\nдом.");
    }
    void linesTypedEndInCrLf() {
        QFETCH(int, column);
        QFETCH(QString, cell);
        QFETCH(QKeySequence, typed);
        QFETCH(QString, expected);
        RowEditorFrm form;
        RawRow row = TestRow();
        row.SetCell(column, cell);
        QVERIFY(Run(form, row, column, [&](RowEditorFrm& f) {
            auto* box = static_cast<QPlainTextEdit*>(f.Control(column));
            box->moveCursor(QTextCursor::End);
            const QKeyCombination key = typed[0];
            QTest::keyClick(box, key.key(), key.keyboardModifiers());
            ClickOk(f);
        }));
        QCOMPARE(row.Cell(column), expected);
    }

    // Choosing the entry a list shows, after moving away from it, gives its code.
    void entryChosenAgain() {
        RowEditorFrm form;
        RawRow row = TestRow();
        QVERIFY(Run(form, row, 2, [&](RowEditorFrm& f) {
            QComboBox* list = List(f, 2);
            QCOMPARE(list->currentText().left(1), QStringLiteral("2"));
            QTest::keyClick(list, Qt::Key_Down);
            QTest::keyClick(list, Qt::Key_Up);
            ClickOk(f);
        }));
        QCOMPARE(row.Cell(2), QStringLiteral("2"));
    }

    void okWritesWhatWasChanged() {
        RowEditorFrm form;
        RawRow row = TestRow();
        QString shownCountry;
        const bool ok = Run(form, row, 0, [&](RowEditorFrm& f) {
            List(f, 4)->setCurrentIndex(1);   // "да" -> "0 - нет"
            List(f, 3)->setCurrentIndex(0);   // "1 - да" -> empty
            TypeInto(f, 38, QStringLiteral("1234567890123"));
            TypeInto(f, 90, QStringLiteral("643"));
            shownCountry = Dict(f, 90)->Text();
            static_cast<QLineEdit*>(f.Control(16))->setText(QStringLiteral("новый комментарий"));
            static_cast<QPlainTextEdit*>(f.Control(66))->setPlainText(QStringLiteral("улица\nдом"));
            ClickOk(f);
        });
        QVERIFY(ok);
        QCOMPARE(shownCountry, QStringLiteral("643 – РОССИЯ"));
        QMap<int, QString> changed = {{3, ""}, {4, "0"}, {38, "1234567890"}, {90, "643"},
                                      {16, "новый комментарий"}, {66, "улица\r\nдом"}};
        for (int c = 1; c <= RawRow::kColsCount; ++c)
            QCOMPARE(row.Cell(c), changed.value(c, UneditedResult().Cell(c)));
    }

    void cancelAndCloseGiveBackNothing_data() {
        QTest::addColumn<bool>("close");
        QTest::newRow("Отмена") << false;
        QTest::newRow("close button") << true;
    }
    void cancelAndCloseGiveBackNothing() {
        QFETCH(bool, close);
        RowEditorFrm form;
        const RawRow before = TestRow();
        RawRow row = before;
        QPoint place;
        const bool ok = Run(form, row, 44, [&](RowEditorFrm& f) {
            List(f, 2)->setCurrentIndex(0);
            TypeInto(f, 44, QStringLiteral("840"));
            static_cast<QLineEdit*>(f.Control(1))->setText(QStringLiteral("99"));
            f.move(123, 77);
            place = f.pos();
            if (close) f.close();
            else f.theCancel->click();
        });
        QVERIFY(!ok);
        for (int c = 1; c <= RawRow::kColsCount; ++c) QCOMPARE(row.Cell(c), before.Cell(c));
        const CommonHelper& ch = CommonHelper::instance();
        QCOMPARE(ch.ReadSettingLong(RowEditorFrm::SettingsKey(), QStringLiteral("Left"), -1),
                 screenunits::PixelsToTwipsX(place.x()));
        QCOMPARE(ch.ReadSettingLong(RowEditorFrm::SettingsKey(), QStringLiteral("Top"), -1),
                 screenunits::PixelsToTwipsY(place.y()));
    }

    // A stored place is used again; one on no screen gives the middle of the screen.
    void storedPlace_data() {
        QTest::addColumn<int>("left");
        QTest::addColumn<bool>("onScreen");
        QTest::newRow("on the screen") << 1500 << true;
        QTest::newRow("on no screen") << -90000 << false;
    }
    void storedPlace() {
        QFETCH(int, left);
        QFETCH(bool, onScreen);
        const CommonHelper& ch = CommonHelper::instance();
        ch.WriteSettingValue(RowEditorFrm::SettingsKey(), QStringLiteral("Left"), Value(int32_t(left)));
        ch.WriteSettingValue(RowEditorFrm::SettingsKey(), QStringLiteral("Top"), Value(int32_t(900)));
        RowEditorFrm form;
        RawRow row;
        QPoint shownAt;
        Run(form, row, 0, [&](RowEditorFrm& f) {
            shownAt = f.pos();
            f.theCancel->click();
        });
        if (onScreen) {
            QCOMPARE(shownAt, QPoint(screenunits::TwipsToPixelsX(1500), screenunits::TwipsToPixelsY(900)));
        } else {
            // Centred on the screen; a window wider than the screen keeps its left edge on it.
            const QRect screen = QGuiApplication::primaryScreen()->geometry();
            const int width = form.frameGeometry().width();
            const int expected = screen.left() + std::max(0, (screen.width() - width) / 2);
            QVERIFY(qAbs(shownAt.x() - expected) <= 2);
        }
    }

    // With a place stored on a larger screen, the editor opens inside the available area of the screen
    // it lands on, frame included, OK and Отмена on the screen; on a screen too small for it, every page
    // scrolled to its end shows its lowest field above the buttons, and keeps its items whole and apart.
    void insideTheScreen_data() {
        QTest::addColumn<QPoint>("stored");  // the frame's top-left corner, pixels
        QTest::addColumn<int>("screen");     // of kScreens
        QTest::newRow("1366x768, centred on a 1920x1080 screen") << QPoint(480, 190) << 0;
        QTest::newRow("1366x768, at its bottom right") << QPoint(900, 400) << 0;
        QTest::newRow("1024x600") << QPoint(1500, 100) << 1;
        QTest::newRow("1024x600, above its top") << QPoint(1400, -300) << 1;
    }
    void insideTheScreen() {
        QFETCH(QPoint, stored);
        QFETCH(int, screen);
        const CommonHelper& ch = CommonHelper::instance();
        ch.WriteSettingValue(RowEditorFrm::SettingsKey(), QStringLiteral("Left"), Value(int32_t(screenunits::PixelsToTwipsX(stored.x()))));
        ch.WriteSettingValue(RowEditorFrm::SettingsKey(), QStringLiteral("Top"), Value(int32_t(screenunits::PixelsToTwipsY(stored.y()))));
        const QRect area = QGuiApplication::screens().at(screen)->availableGeometry();
        RowEditorFrm form;
        RawRow row = TestRow();
        QRect frame, client;
        QList<QRect> buttons;
        QStringList faults;
        Run(form, row, 0, [&](RowEditorFrm& f) {
            frame = f.frameGeometry();
            client = QRect(f.mapToGlobal(QPoint()), f.size());
            for (const QPushButton* b : {f.theOK, f.theCancel}) buttons << QRect(b->mapToGlobal(QPoint()), b->size());
            for (int tab = 1; tab <= 4; ++tab) {
                faults << PageFaults(f, tab);
                QWidget* lowest = nullptr;
                for (const roweditor::BuiltRow& r : f.Page(tab).rows)
                    for (const roweditor::BuiltItem& item : r.items)
                        if (!lowest || item.widget->geometry().bottom() > lowest->geometry().bottom()) lowest = item.widget;
                auto* scroll = qobject_cast<QScrollArea*>(f.Page(tab).picture->parentWidget()->parentWidget());
                QVERIFY(scroll);
                scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
                const QRect seen(scroll->viewport()->mapToGlobal(QPoint()), scroll->viewport()->size());
                const QRect field(lowest->mapToGlobal(QPoint()), lowest->size());
                if (!seen.contains(field) || !area.contains(field) || field.bottom() >= buttons.first().top())
                    faults << lowest->objectName() + QStringLiteral(" out of reach on tab %1").arg(tab);
            }
            f.theCancel->click();
        });
        QVERIFY2(area.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())));
        for (const QRect& b : buttons) QVERIFY(client.contains(b) && area.contains(b));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }

    // A caption standing between two fields of a row shows on one line, unless the list before it needs
    // its room to show its entries whole: "Серия и номер" beside the identity document's list of whole
    // sentences, which no room makes whole, stays on one line. So on a large screen and on one where the
    // pages scroll, in the face the test runs in.
    void captionsBetweenFieldsWrapOnlyForAList_data() {
        QTest::addColumn<QPoint>("stored");  // the frame's top-left corner, pixels
        QTest::newRow("1366x768") << QPoint(100, 20);
        QTest::newRow("1024x600") << QPoint(1400, 20);
    }
    void captionsBetweenFieldsWrapOnlyForAList() {
        QFETCH(QPoint, stored);
        const CommonHelper& ch = CommonHelper::instance();
        ch.WriteSettingValue(RowEditorFrm::SettingsKey(), QStringLiteral("Left"), Value(int32_t(screenunits::PixelsToTwipsX(stored.x()))));
        ch.WriteSettingValue(RowEditorFrm::SettingsKey(), QStringLiteral("Top"), Value(int32_t(screenunits::PixelsToTwipsY(stored.y()))));
        RowEditorFrm form;
        RawRow row = TestRow();
        QStringList wrapped;
        int between = 0;
        Run(form, row, 0, [&](RowEditorFrm& f) {
            for (int tab : {1, 2, 4}) {
                f.SSActiveTabs1->setCurrentIndex(tab - 1);
                QApplication::processEvents();
                for (const roweditor::BuiltRow& r : f.Page(tab).rows) {
                    QWidget* field = nullptr;
                    for (const roweditor::BuiltItem& item : r.items) {
                        if (item.spec.kind == roweditor::ItemKind::Field) field = item.widget;
                        const auto* label = qobject_cast<QLabel*>(item.widget);
                        if (!field || item.spec.kind != roweditor::ItemKind::Caption || !label) continue;
                        ++between;
                        const bool oneLine = QFontMetrics(label->font()).horizontalAdvance(label->text()) <= label->width();
                        auto* list = qobject_cast<QComboBox*>(field);
                        if (!oneLine && !(list && testsupport::EntriesMissed(*list, false).isEmpty())) wrapped << label->text();
                    }
                }
            }
            f.theCancel->click();
        });
        QVERIFY(between >= 8);
        QCOMPARE(wrapped, QStringList());
    }

    // On a screen too small for the editor, a wheel turned over a list the user is not working in
    // scrolls the page and leaves the list's entry as it was.
    void wheelOverAListScrollsThePage() {
        const CommonHelper& ch = CommonHelper::instance();
        ch.WriteSettingValue(RowEditorFrm::SettingsKey(), QStringLiteral("Left"), Value(int32_t(screenunits::PixelsToTwipsX(1400))));
        ch.WriteSettingValue(RowEditorFrm::SettingsKey(), QStringLiteral("Top"), Value(int32_t(0)));
        RowEditorFrm form;
        RawRow row = TestRow();
        int before = -1, after = -1, scrolled = 0;
        QVERIFY(Run(form, row, 2, [&](RowEditorFrm& f) {
            QComboBox* list = List(f, 13);
            before = list->currentIndex();
            auto* scroll = qobject_cast<QScrollArea*>(f.Page(1).picture->parentWidget()->parentWidget());
            QVERIFY(scroll && !list->hasFocus());
            // As the mouse's own wheel, through the window to the widget under the pointer.
            const QPoint over = list->mapTo(&f, list->rect().center());
            QWheelEvent wheel(over, f.mapToGlobal(over), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QSpontaneKeyEvent::setSpontaneous(&wheel);
            qApp->notify(f.windowHandle(), &wheel);  // sendEvent would take it for the program's own
            after = list->currentIndex();
            scrolled = scroll->verticalScrollBar()->value();
            ClickOk(f);
        }));
        QVERIFY(before > 0);
        QCOMPARE(after, before);
        QVERIFY(scrolled > 0);
        QCOMPARE(row.Cell(13), TestRow().Cell(13));
    }

    void firstFocus_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("focused");  // "" none of the bound controls
        QTest::newRow("row number") << 0 << 0 << "";
        QTest::newRow("92") << 92 << 0 << "";
        QTest::newRow("-5") << -5 << 0 << "";
        QTest::newRow("1") << 1 << 0 << "theText1A_010";
        QTest::newRow("41") << 41 << 0 << "theText2_015";
        QTest::newRow("36") << 36 << 1 << "theComboBox1B_020";
        QTest::newRow("30") << 30 << 0 << "theText1A_260";
        QTest::newRow("44") << 44 << 1 << "theQxLabelBoxAndButton1B_070";
        QTest::newRow("60") << 60 << 2 << "theQxLabelBoxAndButton2_030";
        QTest::newRow("79") << 79 << 3 << "theText3_140";
    }
    void firstFocus() {
        QFETCH(int, column);
        QFETCH(int, tab);
        QFETCH(QString, focused);
        RowEditorFrm form;
        RawRow row = TestRow();
        int shownTab = -1;
        QString focusedName;
        Run(form, row, column, [&](RowEditorFrm& f) {
            shownTab = f.SSActiveTabs1->currentIndex();
            QWidget* w = f.focusWidget();
            focusedName = NameOfControl(w);
            f.theCancel->click();
        });
        QCOMPARE(shownTab, tab);
        if (focused.isEmpty()) QVERIFY2(!focusedName.startsWith(QLatin1String("theText")) &&
                                            !focusedName.startsWith(QLatin1String("theCombo")) &&
                                            !focusedName.startsWith(QLatin1String("theQx")),
                                        qPrintable(focusedName));
        else QCOMPARE(focusedName, focused);
    }

    // Tab goes from field to field of a page and to the buttons, never to the area the page scrolls in.
    void tabStopsOnlyAtFieldsAndButtons() {
        RowEditorFrm form;
        RawRow row = TestRow();
        QList<QWidget*> stops;
        Run(form, row, 2, [&](RowEditorFrm& f) {
            stops = testsupport::TabStops(80);
            f.theCancel->click();
        });
        QVERIFY(stops.size() == 80);
        for (const QWidget* w : stops) QVERIFY2(!qobject_cast<const QScrollArea*>(w), qPrintable(w->objectName()));
    }

    // Delivery terms: three Latin letters the classifier lacks are accepted as typed; other
    // unknown codes are red from the start, and red does not stop OK.
    void deliveryTerms_data() {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("red");
        QTest::newRow("listed") << "EXW" << "EXW – Франко завод" << false;
        QTest::newRow("three capitals") << "XYZ" << "XYZ" << false;
        QTest::newRow("three small letters") << "xyz" << "xyz" << false;
        QTest::newRow("two letters") << "XY" << "XY" << true;
        QTest::newRow("four letters") << "ABCD" << "ABCD" << true;
        QTest::newRow("Cyrillic letter") << "ЕХW" << "ЕХW" << true;
        QTest::newRow("empty") << "" << "" << false;
    }
    void deliveryTerms() {
        QFETCH(QString, cell);
        QFETCH(QString, shown);
        QFETCH(bool, red);
        RowEditorFrm form;
        RawRow row;
        row.SetCell(53, cell);
        row.SetCell(44, QStringLiteral("999"));
        QString text;
        bool correctly = true, countryCorrectly = true;
        QVERIFY(Run(form, row, 53, [&](RowEditorFrm& f) {
            text = Dict(f, 53)->Text();
            correctly = Dict(f, 53)->Correctly();
            countryCorrectly = Dict(f, 44)->Correctly();
            ClickOk(f);
        }));
        QCOMPARE(text, shown);
        QCOMPARE(correctly, !red);
        QVERIFY(!countryCorrectly);
        QCOMPARE(row.Cell(53), cell);
        QCOMPARE(row.Cell(44), QStringLiteral("999"));
    }

    void subjectPick() {
        FormRegistry::Instance().subjectList = Answering(PickArray{
            QStringLiteral("Болты"), QStringLiteral("2"), QStringLiteral("0101290000"), QString(),
            QStringLiteral("47.11"), QStringLiteral("166")});
        RowEditorFrm form;
        RawRow row = TestRow();
        QString type, tnved, okpd, tag;
        QVERIFY(Run(form, row, 37, [&](RowEditorFrm& f) {
            f.theSelectObj->click();
            type = List(f, 36)->currentText();
            tnved = Dict(f, 38)->Text();
            okpd = Dict(f, 39)->Text();
            tag = f.Control(36)->property("Tag").toString();
            ClickOk(f);
        }));
        QCOMPARE(type, QStringLiteral("2 - работа, услуга"));
        QCOMPARE(tnved, QStringLiteral("0101290000 – прочие"));
        QCOMPARE(okpd, QString());
        QCOMPARE(tag, QStringLiteral("36"));
        QCOMPARE(row.Cell(37), QStringLiteral("Болты"));
        QCOMPARE(row.Cell(36), QStringLiteral("2"));
        QCOMPARE(row.Cell(38), QStringLiteral("0101290000"));
        QCOMPARE(row.Cell(39), QString());  // the pick overwrites its whole group
        QCOMPARE(row.Cell(40), QStringLiteral("47.11"));
        QCOMPARE(row.Cell(54), QStringLiteral("166"));
        QCOMPARE(row.Cell(44), UneditedResult().Cell(44));
    }

    void organisationPick() {
        FormRegistry::Instance().participantsList = Answering(
            PickArray{QStringLiteral("ЮЛ"), QStringLiteral("1"), QString(), QStringLiteral("ООО «Ромашка»"),
                      QStringLiteral("7701234567"), QStringLiteral("770101001"), QString(), QString(), QString()});
        RowEditorFrm form;
        RawRow row = TestRow();
        QString resident, country;
        bool countryCorrectly = false;
        QVERIFY(Run(form, row, 59, [&](RowEditorFrm& f) {
            f.theSelectLp->click();
            resident = List(f, 59)->currentText();
            country = Dict(f, 60)->Text();
            countryCorrectly = Dict(f, 60)->Correctly();
            ClickOk(f);
        }));
        QCOMPARE(resident, QStringLiteral("1 - российская организация"));
        QCOMPARE(country, QString());
        QVERIFY(countryCorrectly);
        QCOMPARE(row.Cell(60), QString());
        QCOMPARE(row.Cell(61), QStringLiteral("ООО «Ромашка»"));
        QCOMPARE(row.Cell(63), QStringLiteral("770101001"));
        QCOMPARE(row.Cell(66), QString());
    }

    void personPick_data() {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("shown");
        QTest::newRow("21") << "21" << "21 - Паспорт гражданина Российской Федерации";
        QTest::newRow("1") << "1" << "";
    }
    void personPick() {
        QFETCH(QString, document);
        QFETCH(QString, shown);
        FormRegistry::Instance().participantsList = Answering(Person(document));
        RowEditorFrm form;
        RawRow row = TestRow();
        QString documentShown, region;
        QVERIFY(Run(form, row, 67, [&](RowEditorFrm& f) {
            f.theSelectNp->click();
            documentShown = List(f, 76)->currentText();
            region = Dict(f, 82)->Text();
            ClickOk(f);
        }));
        QCOMPARE(documentShown, shown);
        QCOMPARE(region, QStringLiteral("77 – г. Москва"));
        QCOMPARE(row.Cell(76), shown.left(2));
        QCOMPARE(row.Cell(67), QStringLiteral("1"));
        QCOMPARE(row.Cell(78), QStringLiteral("p12"));  // the issuing authority
        QCOMPARE(row.Cell(79), QStringLiteral("p13"));  // the date of issue
        QCOMPARE(row.Cell(81), QStringLiteral("p15"));
        QCOMPARE(row.Cell(90), QString());
        QCOMPARE(row.Cell(91), QStringLiteral("p25"));
    }

    void noPickOrCancelChangesNothing() {
        FormRegistry::Instance().territorialList = Answering(std::nullopt);
        FormRegistry::Instance().subjectList = Answering(PickArray{QStringLiteral("x"), QStringLiteral("1"), QString(),
                                                                   QString(), QString(), QString()});
        RowEditorFrm form;
        RawRow row = TestRow();
        QVERIFY(Run(form, row, 0, [&](RowEditorFrm& f) {
            f.theSelect070100->click();
            ClickOk(f);
        }));
        for (int c = 1; c <= RawRow::kColsCount; ++c) QCOMPARE(row.Cell(c), UneditedResult().Cell(c));
        RowEditorFrm again;
        RawRow second = TestRow();
        QVERIFY(!Run(again, second, 0, [&](RowEditorFrm& f) {
            f.theSelectObj->click();
            f.theCancel->click();
        }));
        for (int c = 1; c <= RawRow::kColsCount; ++c) QCOMPARE(second.Cell(c), TestRow().Cell(c));
    }

    // Every row of every page holds the captions and controls of the form, in order.
    void pagesHoldTheFormsRows() {
        const QString golden = testsupport::ReadFixture(QStringLiteral("page_rows.txt"));
        QVERIFY(!golden.isNull());
        RowEditorFrm form;
        QStringList built;
        for (int tab = 1; tab <= 4; ++tab) {
            built << QStringLiteral("[Tab%1] %2").arg(tab).arg(form.SSActiveTabs1->tabText(tab - 1));
            QMap<int, QStringList> rows;
            for (const roweditor::BuiltRow& row : form.Page(tab).rows)
                for (const roweditor::BuiltItem& item : row.items) {
                    if (auto* label = qobject_cast<QLabel*>(item.widget)) rows[row.number] << '"' + label->text() + '"';
                    else if (item.spec.kind == roweditor::ItemKind::Field)
                        rows[row.number] << QStringLiteral("%1:%2").arg(item.widget->objectName()).arg(item.spec.column);
                }
            for (auto it = rows.cbegin(); it != rows.cend(); ++it)
                built << QStringLiteral("%1 | %2").arg(it.key()).arg(it.value().join(QStringLiteral(" ; ")));
        }
        QStringList expected = golden.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        expected.removeFirst();  // the fixture's comment
        QCOMPARE(built, expected);
        // Each bound control stands once, on its tab.
        for (int c = 1; c <= 91; ++c) {
            const roweditor::ColumnBinding* b = roweditor::BindingOf(c);
            QWidget* w = form.Control(c);
            QVERIFY(w);
            if (b->tab == 0) QCOMPARE(w->parentWidget(), static_cast<QWidget*>(&form));
            else QVERIFY(form.SSActiveTabs1->widget(b->tab - 1)->isAncestorOf(w));
        }
    }

    // Only the section headings and the two strips' captions are bold.
    void onlyHeadingsAreBold() {
        RowEditorFrm form;
        for (QLabel* label : form.findChildren<QLabel*>()) {
            if (label->text().isEmpty()) continue;
            bool heading = label == form.theLabelDealNumber1A || label == form.theLabelPartNumber;
            for (int tab = 1; tab <= 4; ++tab)
                for (const roweditor::BuiltRow& row : form.Page(tab).rows)
                    for (const roweditor::BuiltItem& item : row.items)
                        if (item.widget == label && item.spec.kind == roweditor::ItemKind::Heading) heading = true;
            QVERIFY2(label->font().bold() == heading, qPrintable(label->text()));
        }
        QCOMPARE(form.theLabelDealNumber1A->text(), QStringLiteral("Порядковый номер сделки по уведомлению"));
        QCOMPARE(form.theLabelPartNumber->text(), QStringLiteral("Порядковый номер участника сделки"));
    }

    // On every page, in whatever face the system gives for the design's font: everything inside the
    // page, nothing over anything else, every caption whole.
    void pagesLookRight() {
        RowEditorFrm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QSize size = form.size();
        form.resize(size.width() + 200, size.height() - 100);
        QCOMPARE(form.size(), size);
        // The buttons under the tabs, inside the window, however tall the font made it.
        for (const QPushButton* b : {form.theOK, form.theCancel}) {
            QVERIFY(form.rect().contains(b->geometry()));
            QVERIFY(b->y() > form.SSActiveTabs1->geometry().bottom());
        }
        auto* bar = static_cast<ColouredTabBar*>(form.SSActiveTabs1->tabBar());
        for (int i = 0; i < bar->count(); ++i) {
            QVERIFY(bar->rect().contains(bar->tabRect(i)));
            const QRect room = bar->CaptionRect(i);
            const QRect needed = bar->fontMetrics().boundingRect(room, Qt::AlignCenter | Qt::TextWordWrap, bar->tabText(i));
            QVERIFY2(room.contains(needed), qPrintable(QStringLiteral("%1: %2x%3 of %4x%5")
                                                           .arg(bar->tabText(i))
                                                           .arg(room.width())
                                                           .arg(room.height())
                                                           .arg(needed.width())
                                                           .arg(needed.height())));
        }
        QStringList faults;
        for (int tab = 1; tab <= 4; ++tab) faults << PageFaults(form, tab);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
        // The organisation page: the long boxes end under the country field's right edge, the line
        // codes stand in one column under "030", the boxes indented from the captions.
        const roweditor::BuiltPage& org = form.Page(3);
        const QRect country = org.Named(QStringLiteral("theQxLabelBoxAndButton2_030"))->geometry();
        const int codes = org.Named(QStringLiteral("ltheLabe2_030"))->x();
        for (const char* line : {"040", "070", "080", "090"}) {
            const QRect box = org.Named(QStringLiteral("theText2_") + QLatin1String(line))->geometry();
            QCOMPARE(box.right(), country.right());
            QCOMPARE(box.x(), org.Named(QStringLiteral("theLabel2_I_3"))->x() + screenunits::TwipsToPixelsX(195));
        }
        for (const char* line : {"040", "050", "060", "070", "080", "090"})
            QCOMPARE(org.Named(QStringLiteral("ltheLabe2_") + QLatin1String(line))->x(), codes);
        const QColor orgColour = form.Page(3).picture->palette().color(QPalette::Window);
        QCOMPARE(orgColour, QColor(211, 245, 194));
        QCOMPARE(form.theLabelBackPartNumber->palette().color(QPalette::Window), QColor(236, 251, 230));
    }

    // Every list shows its longest entry whole beside its arrow, in whatever face the system gives (the
    // short lists' grid widens for them); the lists of whole sentences that their rows have no room for
    // (lines 230 and 240, the identity document, the residence) show their entry whole in the tooltip.
    void listsShowTheirEntries() {
        const QList<int> sentences = {17, 19, 76, 80};
        RowEditorFrm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QStringList missed;
        for (int column = 1; column <= roweditor::kBoundColumns; ++column) {
            auto* list = qobject_cast<QComboBox*>(form.Control(column));
            if (!list) continue;
            form.SSActiveTabs1->setCurrentIndex(roweditor::TabOfColumn(column) - 1);
            QApplication::processEvents();
            missed << testsupport::EntriesMissed(*list, sentences.contains(column));
        }
        missed.removeAll(QString());
        QVERIFY2(missed.isEmpty(), qPrintable(missed.join(QStringLiteral(", "))));
    }

    // The main window's double click and Ctrl+E open the real editor on the current cell's tab; OK
    // writes back only the cells that changed, all or none, while the editor still shows. A write the
    // working data refuses (no rights, no room) is told in the plain warning over the editor, which
    // stays open with everything typed and stores it at OK once the write goes through; a write the
    // document refuses for a fault is reported the same way, and Отмена then leaves the row as it was.
    void editLineInTheMainWindow_data() {
        QTest::addColumn<int>("changes");
        QTest::addColumn<QString>("refusal");  // "", "fault", "rights", "room"
        QTest::newRow("OK without a change") << 0 << "";
        QTest::newRow("one change") << 1 << "";
        QTest::newRow("two changes") << 2 << "";
        QTest::newRow("two changes, the second refused, then Отмена") << 2 << "fault";
        QTest::newRow("two changes, no rights, then OK with rights") << 2 << "rights";
        QTest::newRow("two changes, no room, then OK with room") << 2 << "room";
    }
    void editLineInTheMainWindow() {
        QFETCH(int, changes);
        QFETCH(QString, refusal);
        RegisterRowEditorForm();
        std::unique_ptr<TableEditorFrm> window;
        QVERIFY(testsupport::ShowMainWindowWithRows(window, 3));
        TableEditorFrm& w = *window;
        RawTable& table = *w.Table();
        const RawRow row = TestRow();
        for (int c = 1; c <= RawRow::kColsCount; ++c) table.SetCell(2, c, row.Cell(c));
        table.SetModified(false);
        w.SetCurrentRow(2);
        w.SetCurrentCol(46);
        // A comment of pages of its own finds no room in a file that may not grow.
        const QString comment = refusal == QLatin1String("room") ? QStringLiteral("новый комментарий ").repeated(3000)
                                                                   : QStringLiteral("новый комментарий");
        dbe::Database& db = mxUtils::WDB().RowsDataBase();
        std::unique_ptr<testsupport::RowsFileFull> full;
        const auto refuse = [&](bool aOn) {
            if (refusal == QLatin1String("fault")) {
                db.Execute(aOn ? QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE UPDATE ON RawRows WHEN NEW.F46 = '78' "
                                                "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                               : QStringLiteral("DROP TRIGGER refuse"));
            } else if (refusal == QLatin1String("rights")) {
                db.Execute(QStringLiteral("PRAGMA query_only = %1").arg(aOn ? 1 : 0));
            } else if (refusal == QLatin1String("room")) {
                if (aOn) full = std::make_unique<testsupport::RowsFileFull>();
                else full.reset();
            }
        };
        const auto rowCells = [&table] {
            QStringList cells;
            for (int c = 1; c <= RawRow::kColsCount; ++c) cells << table.GetCell(2, c);
            return cells;
        };
        const QStringList before = rowCells();
        int tab = -1;
        bool stayedOpen = false, modifiedThen = true;
        QString kept16, kept46;
        QStringList cellsThen;
        QList<ScriptedUiService::Shown> shownThen;
        const auto editor = testsupport::WhenOpen<RowEditorFrm>([&](RowEditorFrm& f) {
            tab = f.SSActiveTabs1->currentIndex();
            if (changes >= 2) static_cast<QLineEdit*>(f.Control(16))->setText(comment);
            if (changes >= 1) TypeInto(f, 46, QStringLiteral("78"));
            if (!refusal.isEmpty()) {
                refuse(true);
                ClickOk(f);
                refuse(false);
                stayedOpen = f.isVisible();
                kept16 = static_cast<QLineEdit*>(f.Control(16))->text();
                kept46 = Dict(f, 46)->Text();
                cellsThen = rowCells();
                modifiedThen = table.Modified();
                shownThen = testsupport::Ui().shown;
                testsupport::Ui().shown.clear();
                if (refusal == QLatin1String("fault")) {
                    f.theCancel->click();
                    return;
                }
            }
            ClickOk(f);
        });
        w.HandleActionCommand(QStringLiteral("edit_line"));
        QCOMPARE(tab, 1);
        QVERIFY(!QApplication::activeModalWidget());
        if (!refusal.isEmpty()) {
            QVERIFY(stayedOpen);
            QCOMPARE(kept16, comment);
            QVERIFY2(kept46.startsWith(QStringLiteral("78 ")), qPrintable(kept46));
            QCOMPARE(cellsThen, before);
            QVERIFY(!modifiedThen);
            QCOMPARE(shownThen.size(), 1);
            if (refusal == QLatin1String("fault")) {
                QCOMPARE(shownThen[0].title, QStringLiteral("Сбой программы"));
                QVERIFY(shownThen[0].text.contains(QStringLiteral("refused")));
            } else {
                const QString fault = testsupport::RefusalWarningFault(
                    shownThen[0], QStringLiteral("Редактировать строку"), refusal == QLatin1String("room"));
                QVERIFY2(fault.isEmpty(), qPrintable(fault));
            }
        }
        const bool written = changes > 0 && refusal != QLatin1String("fault");
        QCOMPARE(table.Modified(), written);
        for (int c = 1; c <= RawRow::kColsCount; ++c) {
            QString expected = row.Cell(c);
            if (written && c == 46) expected = QStringLiteral("78");
            if (written && changes >= 2 && c == 16) expected = comment;
            QCOMPARE(table.GetCell(2, c), expected);
        }
        QVERIFY(testsupport::Ui().shown.isEmpty());
    }
};

VELMORA_TEST_MAIN_PREPARED(TestRowEditorFrm, testsupport::UseOffscreenScreens(kScreens))
#include "tst_row_editor_frm.moc"

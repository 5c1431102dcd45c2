/*
 * Exercises the sections explorer form directly, against a table that is loaded once with the
 * sample rows. It covers the one-shot fill timer, the stored and default placement, the splitter
 * and card column sizes, the go-to keys and button that end the view with a table row, Esc and the
 * close box, and the busy pointer and lazy node creation for long lists. Each test opens a fresh
 * form through Open, which calls Initialize, Form_Load and show in that order, then runs the
 * filling timer tick unless told not to. Before every test, init deletes each stored setting the
 * tests use, so a form starts from its defaults unless a test writes a value first. Settings are
 * integers in twips under the form's own settings key.
 */
#include "../explorer_fixture.h"
#include "explorer/section_tree.h"
#include "explorer/ui/explorer_form.h"
#include "explorer/ui/rows_grid.h"
#include "explorer/ui/section_tree_model.h"
#include "shared/common_helper.h"
#include "shared/forms/window_placement.h"
#include "shared/registry_tools.h"
#include "shared/ui/screen_units.h"
#include "test_sandbox.h"

#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QTreeView>

using namespace explorerfixture;

namespace {

// Every setting name the tests write or read back; ClearSettings deletes each of them before every
// test so no stored value leaks from one test into the next.
const QStringList kValues = {"Left",         "Top",          "Width",
                             "Height",       "WindowState",  "Pane0_Width",
                             "Pane1_Height", "Table3.Column0.Width", "Table3.Column1.Width"};

void ClearSettings() {
    for (const QString& name : kValues)
        mRegistryTools::DeleteRegistryValue(HKEY_CURRENT_USER, ExplorerForm::SettingsKey(), name);
}

// Stores an integer under the form's settings key; it must be called before Open, since Form_Load
// is where the form reads its settings.
void SetValue(const QString& name, int value) {
    CommonHelper::instance().WriteSettingValue(ExplorerForm::SettingsKey(), name, Value(value));
}

// Reads a stored integer back, passing -1 as the default to the same helper the form stores
// through.
int StoredValue(const QString& name) {
    return CommonHelper::instance().ReadSettingLong(ExplorerForm::SettingsKey(), name, Value(-1));
}

// Converts axis by axis, and width and height as lengths rather than from the right and bottom
// edges, so the result compares with the twip-based default placement.
QRect ToTwips(const QRect& r) {
    return {screenunits::PixelsToTwipsX(r.left()), screenunits::PixelsToTwipsY(r.top()),
            screenunits::PixelsToTwipsX(r.width()), screenunits::PixelsToTwipsY(r.height())};
}

// The tree index at a path of positions, its parents fetched as an expansion would.
QModelIndex IndexAt(ExplorerForm& form, const QList<int>& path) {
    SectionTreeModel* model = form.TreeModel();
    QModelIndex index;
    for (int p : path) {
        // A node's children may not exist until fetched, so each level is fetched before its child
        // at position p is asked for; without this an unexpanded path gives an invalid index.
        if (model->canFetchMore(index)) model->fetchMore(index);
        index = model->index(p, 0, index);
    }
    return index;
}

// The pointer's changes, as the user sees them.
class PointerLog : public ScriptedUiService {
public:
    // Constructing one replaces the installed UI service and the destructor restores the shared
    // test service, so the object's scope bounds what gets logged.
    PointerLog() { UiService::install(this); }
    ~PointerLog() override { UiService::install(&testsupport::Ui()); }
    void setBusyCursor(bool busy) override {
        // Logs only real transitions: setting the state it already has adds nothing, so {true,
        // false} means exactly one busy spell.
        if (busy != busyCursor()) changes << busy;
        ScriptedUiService::setBusyCursor(busy);
    }
    QList<bool> changes;
};

}  // namespace

class TestExplorerForm : public QObject {
    Q_OBJECT
    RawTable m_table;

    // Follows the order the form needs: table first, then Form_Load to read settings, show, and
    // finally the timer tick that fills the tree. With fill false the tick is left to the test, so
    // it can act between show and fill.
    std::unique_ptr<ExplorerForm> Open(bool fill = true) {
        auto form = std::make_unique<ExplorerForm>();
        form->Initialize(&m_table);
        form->Form_Load();
        form->show();
        if (fill) form->theTimer_Timer();
        return form;
    }

private slots:
    // Loaded once for the whole case; tests that load other rows load the sample rows back when
    // they end.
    void initTestCase() { Load(m_table, SampleRows()); }
    void init() {
        ClearSettings();
        testsupport::Ui().shown.clear();
    }

    // Right after opening, the 500 ms timer runs and the tree is empty. The tick stops the timer,
    // fills three top nodes, makes the first current and writes its caption with its count {4} to
    // panel 1, leaving panel 2 empty.
    void fillsOnItsOneTick() {
        auto form = Open(false);
        QCOMPARE(form->windowTitle(), QStringLiteral("Корван-2: ВЕнДР - Просмотр по разделам"));
        QVERIFY(form->theTimer->isActive());
        QCOMPARE(form->theTimer->interval(), 500);
        QCOMPARE(form->TreeModel()->rowCount(), 0);
        form->theTimer_Timer();
        QVERIFY(!form->theTimer->isActive());
        QCOMPARE(form->TreeModel()->rowCount(), 3);
        QCOMPARE(form->theTree->currentIndex(), form->TreeModel()->index(0, 0));
        QVERIFY(form->CurrentNode());
        QCOMPARE(form->CurrentNode()->key, QStringLiteral("Deals:0"));
        QCOMPARE(form->PanelText(1), QStringLiteral(" Сделки (группы однородных сделок) {4} "));
        QCOMPARE(form->PanelText(2), QString());
        // A second tick fills nothing again.
        SectionNode* first = form->CurrentNode();
        form->theTimer_Timer();
        QCOMPARE(form->CurrentNode(), first);
    }

    void firstOpeningDefaults() {
        // Compares each edge in twips with the default placement for the primary screen, allowing
        // 15 twips, which is one pixel at the scale pinned below.
        auto form = Open();
        QScreen* screen = QGuiApplication::primaryScreen();
        const QSize screenTwips(screenunits::PixelsToTwipsX(screen->size().width()),
                                screenunits::PixelsToTwipsY(screen->size().height()));
        const QRect expected = windowplacement::DefaultPlacement(screenTwips).rect;
        const QRect got = ToTwips(form->geometry());
        QVERIFY2(std::abs(got.left() - expected.left()) <= 15 && std::abs(got.width() - expected.width()) <= 15 &&
                     std::abs(got.top() - expected.top()) <= 15 && std::abs(got.height() - expected.height()) <= 15,
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(got.left()).arg(got.top()).arg(got.width()).arg(got.height())));
        // The tree at least its default width (wider for its captions: below).
        const int tree = form->theSplitter->sizes().value(0);
        QVERIFY2(tree >= screenunits::TwipsToPixelsX(4500), qPrintable(QString::number(tree)));
        // Pins the scale at 15 twips per pixel (4500 / 300); the pixel expectations in these tests
        // hold only at that scale.
        QCOMPARE(screenunits::TwipsToPixelsX(4500), 300);
        // The rows list of the first node takes half the height, the card below it.
        const int half = form->theSplitter->height() / 2;
        // The first right pane, the rows list, must be within 2 pixels of half the splitter
        // height.
        QVERIFY2(std::abs(form->theRightPanes->sizes().value(0) - half) <= 2,
                 qPrintable(QString::number(form->theRightPanes->sizes().value(0))));
        // The card's first column: its least width, or wider so the go-to caption is read whole.
        QVERIFY(form->theTable3->columnWidth(0) >= screenunits::TwipsToPixelsX(2940));
        // The full caption is 38 characters, the same length goToButton checks on its text.
        QCOMPARE(form->theGoToGlobalTableHeader->text().size(), 38);
    }

    // Opened without a stored width, the tree is as wide as its captions with their counts need, in a
    // window that has room for them; a stored width is kept as it is.
    void treeOpensWideEnoughForItsCaptions_data() {
        // A stored value of 0 means none is written; any positive value is stored as Pane0_Width
        // before opening.
        QTest::addColumn<int>("storedTwips");
        QTest::newRow("no width stored") << 0;
        QTest::newRow("a narrow width stored") << 1500;
    }
    void treeOpensWideEnoughForItsCaptions() {
        QFETCH(int, storedTwips);
        if (storedTwips > 0) SetValue("Pane0_Width", storedTwips);
        auto form = Open(false);
        // The resize comes before the tick, because the tree's width is settled when the tree
        // fills.
        form->resize(1200, 700);
        form->theTimer_Timer();
        const int tree = form->theSplitter->sizes().value(0);
        // A stored width is kept exactly, even when it is narrower than the captions need.
        if (storedTwips > 0) {
            QCOMPARE(tree, screenunits::TwipsToPixelsX(storedTwips));
            return;
        }
        QHeaderView* header = form->theTree->header();
        // Sizing the header to its contents gives the width the captions need. It must exceed the
        // default width less 20 pixels, so the check means something, yet still fit in the tree's
        // viewport.
        header->resizeSections(QHeaderView::ResizeToContents);
        QVERIFY2(header->sectionSize(0) > screenunits::TwipsToPixelsX(4500) - 20, "captions too short to tell");
        QVERIFY2(header->sectionSize(0) <= form->theTree->viewport()->width(),
                 qPrintable(QStringLiteral("%1 of %2").arg(header->sectionSize(0)).arg(form->theTree->viewport()->width())));
    }

    void storedWindowState_data() {
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("maximised");
        // Only a stored 2 opens maximised; 1 and any unknown value open normal, and no case may
        // open minimised.
        QTest::newRow("normal") << 0 << false;
        QTest::newRow("minimised opens normal") << 1 << false;
        QTest::newRow("maximised") << 2 << true;
        QTest::newRow("anything else") << 7 << false;
    }
    void storedWindowState() {
        QFETCH(int, stored);
        QFETCH(bool, maximised);
        SetValue("WindowState", stored);
        auto form = Open(false);
        QCOMPARE(bool(form->windowState() & Qt::WindowMaximized), maximised);
        QVERIFY(!(form->windowState() & Qt::WindowMinimized));
    }

    void placementOnNoScreenOpensAtDefault() {
        // A position far off every screen is rejected together with its stored size. The form must
        // land on the primary screen and be wider than the stored 6000 twips, so it took the
        // default size and not the stored one.
        SetValue("Left", -900000);
        SetValue("Top", -900000);
        SetValue("Width", 6000);
        SetValue("Height", 6000);
        auto form = Open(false);
        QVERIFY(QGuiApplication::primaryScreen()->geometry().intersects(form->geometry()));
        QVERIFY(form->width() > screenunits::TwipsToPixelsX(6000));
    }

    void storedPanesAndColumns() {
        SetValue("Pane0_Width", 6000);
        SetValue("Pane1_Height", 3000);
        SetValue("Table3.Column0.Width", 4500);
        SetValue("Table3.Column1.Width", 1500);
        auto form = Open();
        // Stored twips come back as pixels; the pane height may be off by one pixel of rounding,
        // and the second card column's stored width goes unchecked.
        QCOMPARE(form->theSplitter->sizes().value(0), screenunits::TwipsToPixelsX(6000));
        QVERIFY(std::abs(form->theRightPanes->sizes().value(0) - screenunits::TwipsToPixelsY(3000)) <= 1);
        QCOMPARE(form->theTable3->columnWidth(0), screenunits::TwipsToPixelsX(4500));
    }

    void goToKeys_data() {
        QTest::addColumn<QString>("widget");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("goes");
        // Modifier values are kept as plain ints so they can go into the data table and be
        // combined with |.
        const int shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier, alt = Qt::AltModifier;
        // "deal numbers" stands for the rows list's frozen pane.
        for (const QString w : {"card", "list", "deal numbers"}) {
            // Return with exactly one of Ctrl, Shift or Alt goes to the row, and so does Ctrl with
            // keypad Enter. Plain Return, two or three modifiers together, and Ctrl+Space do not.
            QTest::newRow(qPrintable(w + ": Ctrl+Enter")) << w << ctrl << int(Qt::Key_Return) << true;
            QTest::newRow(qPrintable(w + ": Shift+Enter")) << w << shift << int(Qt::Key_Return) << true;
            QTest::newRow(qPrintable(w + ": Alt+Enter")) << w << alt << int(Qt::Key_Return) << true;
            QTest::newRow(qPrintable(w + ": Ctrl+keypad Enter")) << w << int(ctrl | Qt::KeypadModifier) << int(Qt::Key_Enter)
                                                            << true;
            QTest::newRow(qPrintable(w + ": Enter")) << w << 0 << int(Qt::Key_Return) << false;
            QTest::newRow(qPrintable(w + ": Ctrl+Shift+Enter")) << w << (ctrl | shift) << int(Qt::Key_Return) << false;
            QTest::newRow(qPrintable(w + ": Ctrl+Alt+Shift+Enter"))
                << w << (ctrl | shift | alt) << int(Qt::Key_Return) << false;
            QTest::newRow(qPrintable(w + ": Ctrl+Space")) << w << ctrl << int(Qt::Key_Space) << false;
        }
    }
    void goToKeys() {
        QFETCH(QString, widget);
        QFETCH(int, modifiers);
        QFETCH(int, key);
        QFETCH(bool, goes);
        auto form = Open();
        QWidget* target = form->theTable3;
        if (widget == QLatin1String("card")) {
            form->theTree->setCurrentIndex(IndexAt(*form, {0, 1}));  // the group of deals, first row 3
        } else {
            // The deals list is current: its second row is the group's first row.
            form->theTable->SetCurrentCell(2, 1);
            // The "list" case targets the scrolling grid itself; "deal numbers" targets its frozen
            // pane.
            target = widget == QLatin1String("list") ? static_cast<QWidget*>(form->theTable) : form->theTable->Frozen();
        }
        QVERIFY(form->CardShown());
        // Going hides the form and leaves table row 3 as its result. Not going leaves it shown
        // with no result.
        QTest::keyRelease(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(form->Result().has_value(), goes);
        QCOMPARE(form->isVisible(), !goes);
        if (goes) QCOMPARE(*form->Result(), 3);
    }

    void goToNeedsTheCard() {
        auto form = Open();
        // A node with no rows shows no card; then neither Ctrl+Return on the card nor a click on
        // the button may set a result or hide the form.
        form->theTree->setCurrentIndex(IndexAt(*form, {0, 1, 2}));  // the group's persons: none
        QVERIFY(!form->CardShown());
        QTest::keyRelease(form->theTable3, Qt::Key_Return, Qt::ControlModifier);
        form->theGoToGlobalTableHeader->click();
        QVERIFY(!form->Result());
        QVERIFY(form->isVisible());
    }

    void goToButton() {
        auto form = Open();
        form->theTree->setCurrentIndex(IndexAt(*form, {2, 0}));  // a person, first row 2
        QVERIFY(form->theGoToGlobalTableHeader->isVisible());
        QCOMPARE(form->theGoToGlobalTableHeader->text(), QStringLiteral(" В исходную таблицу на строку №       "));
        QCOMPARE(form->theGoToGlobalTableHeader->text().size(), 38);
        // The card's value column is headed by the shown table row number, and column 0 has an
        // empty header because the button sits over it.
        QCOMPARE(form->theTable3->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("2"));
        QCOMPARE(form->theTable3->model()->headerData(0, Qt::Horizontal).toString(), QString());
        // It covers the header of the first column.
        const QHeaderView* h = form->theTable3->horizontalHeader();
        const QRect button = form->theGoToGlobalTableHeader->geometry();
        // The button lies one pixel inside the first header section, one pixel narrower and one
        // pixel lower.
        QCOMPARE(button.width(), h->sectionSize(0) - 1);
        QCOMPARE(button.top(), h->geometry().top() + 1);
        form->theGoToGlobalTableHeader->click();
        QCOMPARE(form->Result(), std::optional<int32_t>(2));
    }

    void cardColumnZeroKeepsItsLeast() {
        auto form = Open();
        form->theTree->setCurrentIndex(IndexAt(*form, {0, 0}));
        // A resize below the least width of 2940 twips snaps back to it. The button is then 2925
        // twips wide, one pixel (15 twips) less, matching the sectionSize - 1 rule in goToButton.
        form->theTable3->horizontalHeader()->resizeSection(0, screenunits::TwipsToPixelsX(1000));
        QCOMPARE(form->theTable3->columnWidth(0), screenunits::TwipsToPixelsX(2940));
        QCOMPARE(form->theGoToGlobalTableHeader->width(), screenunits::TwipsToPixelsX(2925));
        // Too narrow for the whole caption: its end stays, next to the row number.
        QVERIFY(form->theGoToGlobalTableHeader->text().endsWith(QStringLiteral("на строку №")));
        // A width above the least is kept as set.
        form->theTable3->horizontalHeader()->resizeSection(0, screenunits::TwipsToPixelsX(4000));
        QCOMPARE(form->theTable3->columnWidth(0), screenunits::TwipsToPixelsX(4000));
    }

    void closeBoxGivesNoneAndStores() {
        // Closing through the close box gives no result and stores the placement, state 0, the
        // tree width and the card column, all in twips.
        auto form = Open();
        form->setGeometry(120, 90, 700, 500);
        form->close();
        QVERIFY(!form->Result());
        QCOMPARE(StoredValue("Left"), screenunits::PixelsToTwipsX(120));
        QCOMPARE(StoredValue("Width"), screenunits::PixelsToTwipsX(700));
        QCOMPARE(StoredValue("WindowState"), 0);
        QCOMPARE(StoredValue("Pane0_Width"), screenunits::PixelsToTwipsX(form->theSplitter->sizes().value(0)));
        QCOMPARE(StoredValue("Table3.Column0.Width"), screenunits::PixelsToTwipsX(form->theTable3->columnWidth(0)));
        // The deals list stood above the card: its height is kept.
        QCOMPARE(StoredValue("Pane1_Height"), screenunits::PixelsToTwipsY(form->theRightPanes->sizes().value(0)));
    }

    // The view has no cancel button: Esc closes nothing, wherever the focus is; the close box still closes.
    void escapeKeepsTheViewOpen_data() {
        QTest::addColumn<QString>("widget");
        QTest::newRow("tree") << "tree";
        QTest::newRow("rows list") << "list";
        QTest::newRow("card") << "card";
        QTest::newRow("the window itself") << "window";
    }
    // The window must be active before focus is set on the target, or the Esc would not reach that
    // widget.
    void escapeKeepsTheViewOpen() {
        QFETCH(QString, widget);
        auto form = Open();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QWidget* target = widget == QLatin1String("tree")   ? static_cast<QWidget*>(form->theTree)
                          : widget == QLatin1String("list") ? static_cast<QWidget*>(form->theTable)
                          : widget == QLatin1String("card") ? static_cast<QWidget*>(form->theTable3)
                                                            : static_cast<QWidget*>(form.get());
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Escape);
        QVERIFY(form->isVisible());
        QVERIFY(!form->Result());
        // The final close shows the close box still works after Esc was ignored.
        form->close();
        QVERIFY(!form->isVisible());
    }

    void goToStoresTheShownPlacement() {
        // Going to a row stores the placement at that moment and hides the form.
        auto form = Open();
        form->setGeometry(150, 110, 640, 480);
        form->theTree->setCurrentIndex(IndexAt(*form, {0, 0}));
        QTest::keyRelease(form->theTable3, Qt::Key_Return, Qt::AltModifier);
        QVERIFY(!form->isVisible());
        QCOMPARE(StoredValue("Top"), screenunits::PixelsToTwipsY(110));
        QCOMPARE(StoredValue("Height"), screenunits::PixelsToTwipsY(480));
        // Destroying the hidden form afterwards must not overwrite what was stored when it hid.
        form.reset();  // unloading a hidden form stores no placement
        QCOMPARE(StoredValue("Top"), screenunits::PixelsToTwipsY(110));
    }

    void listHeightKeptWhileTheCardStandsAlone() {
        // While a node shows the card alone, the list is hidden, and closing must leave the stored
        // pane height of 1234 as it was rather than store the hidden list's height.
        SetValue("Pane1_Height", 1234);
        auto form = Open();
        form->theTree->setCurrentIndex(IndexAt(*form, {1, 0}));  // an organisation: the card alone
        QVERIFY(form->theTable->isHidden());
        form->close();
        QCOMPARE(StoredValue("Pane1_Height"), 1234);
    }

    void clickWritesPanelOneAndKeepsTheFocus() {
        auto form = Open();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        // A real mouse click on the organisations node, so the tree's own click handling runs
        // rather than a direct setCurrentIndex.
        const QModelIndex organisations = IndexAt(*form, {1});
        const QRect r = form->theTree->visualRect(organisations);
        QTest::mouseClick(form->theTree->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(form->PanelText(1), QStringLiteral(" Участники - организации {2} "));
        QCOMPARE(form->CurrentNode()->key, QStringLiteral("LpParts:0"));
        // Showing the node does not pull the focus away from the tree.
        QVERIFY(form->theTree->hasFocus());
        // A second click on the same node shows it again.
        form->theTable3->setFocus();
        QTest::mouseClick(form->theTree->viewport(), Qt::LeftButton, {}, r.center());
        QVERIFY(form->theTree->hasFocus());
    }

    // Expands one node of each kind, down to depth four. It checks child counts, captions, and
    // keys that join node keys with backslashes from the root. It also checks which nodes are
    // leaves, that a top node is bold while a deeper one has no font but has an icon, the parent
    // link, and that nothing was shown to the user along the way.
    void treeExpandsEveryKindInTheView() {
        auto form = Open();
        QTreeView& tree = *form->theTree;
        const QList<QList<int>> paths = {{0}, {0, 1}, {0, 1, 0}, {0, 1, 1}, {0, 1, 1, 0}, {0, 0, 2}, {0, 0, 2, 0},
                                         {1}, {2}};
        for (const QList<int>& path : paths) tree.expand(IndexAt(*form, path));
        SectionTreeModel& model = *form->TreeModel();
        QCOMPARE(model.rowCount(IndexAt(*form, {0})), 4);
        QCOMPARE(model.rowCount(IndexAt(*form, {0, 1, 0})), 2);
        QCOMPARE(model.data(IndexAt(*form, {0, 1, 1, 0, 0})).toString(), QStringLiteral(" Предметы группы сделок {1} "));
        // The key of a deal's person's subjects node is built from every node key above it.
        QCOMPARE(model.data(IndexAt(*form, {0, 0, 2, 0, 0}), SectionTreeModel::kKeyRole).toString(),
                 QStringLiteral("Deals:0\\Deal:0\\NpParts\\NpPart:0\\Objs"));
        QVERIFY(!model.hasChildren(IndexAt(*form, {1, 0})));
        QVERIFY(!model.hasChildren(IndexAt(*form, {0, 1, 2})));  // no persons in the group
        QVERIFY(model.hasChildren(IndexAt(*form, {0, 1, 1, 0})));
        QVERIFY(!model.hasChildren(IndexAt(*form, {0, 1, 1, 0, 0})));
        QVERIFY(model.data(IndexAt(*form, {0}), Qt::FontRole).value<QFont>().bold());
        QVERIFY(!model.data(IndexAt(*form, {0, 0}), Qt::FontRole).isValid());
        QVERIFY(!model.data(IndexAt(*form, {0, 0}), Qt::DecorationRole).value<QIcon>().isNull());
        QCOMPARE(model.parent(IndexAt(*form, {0, 1, 1, 0})), IndexAt(*form, {0, 1, 1}));
        QCOMPARE(testsupport::Ui().shown.size(), 0);
    }

    // Expanding a long list shows the busy pointer from the fetch until the view has laid the
    // children out; expanding every deal at once is one busy spell, not one per deal.
    void expansionShowsTheBusyPointerUntilItIsDone() {
        QList<Cells> rows;
        // 3000 deals, each with one organisation, make the deals node long enough to need the busy
        // pointer.
        for (int d = 1; d <= 3000; ++d) rows << WithOrganisation(DealRow(QString::number(d), "0", "1"), "1", "АО");
        Load(m_table, rows);
        {
            auto form = Open();
            // Pending events from opening are processed before the log is installed, so only the
            // expansion's pointer changes are logged.
            QCoreApplication::processEvents();
            PointerLog pointer;
            const QModelIndex deals = IndexAt(*form, {0});
            bool busyWhenAnnounced = false;
            // rowsInserted is emitted during the fetch; sampling the pointer there proves it is
            // already busy when the rows are announced.
            connect(form->TreeModel(), &QAbstractItemModel::rowsInserted, this,
                    [&] { busyWhenAnnounced = pointer.busyCursor(); });
            form->theTree->expand(deals);
            QCOMPARE(form->TreeModel()->rowCount(deals), 3000);
            QVERIFY(busyWhenAnnounced);
            QVERIFY(pointer.busyCursor());  // the view's layout of the children ran under it
            // The pointer is restored only once pending events run, after the view's delayed
            // layout of the children.
            QCoreApplication::processEvents();
            QVERIFY(!pointer.busyCursor());
            QCOMPARE(pointer.changes, (QList<bool>{true, false}));

            pointer.changes.clear();
            QCOMPARE(form->theTree->currentIndex(), deals);
            // Asterisk expands every child of the current deals node. The last deal must be
            // expanded with its three children, and the whole expansion must log a single busy
            // spell.
            QTest::keyClick(form->theTree, Qt::Key_Asterisk);
            QVERIFY(form->theTree->isExpanded(IndexAt(*form, {0, 2999})));
            QCOMPARE(form->TreeModel()->rowCount(IndexAt(*form, {0, 2999})), 3);
            QCoreApplication::processEvents();
            QCOMPARE(pointer.changes, (QList<bool>{true, false}));
        }
        // Restores the sample rows that the other tests expect in the shared table.
        Load(m_table, SampleRows());
    }

    void aLongListIsLaidOutWithoutMakingItsNodes() {
        QList<Cells> rows;
        for (int d = 1; d <= 3000; ++d) rows << WithOrganisation(DealRow(QString::number(d), "0", "1"), "1", "АО");
        Load(m_table, rows);
        {
            auto form = Open();
            form->resize(600, 400);
            const QModelIndex deals = IndexAt(*form, {0});
            // Expanding, scrolling to the bottom and painting with grab makes the view lay out the
            // 3000 rows.
            form->theTree->expand(deals);
            QCOMPARE(form->TreeModel()->rowCount(deals), 3000);
            QApplication::processEvents();
            form->theTree->scrollToBottom();
            form->theTree->grab();
            const SectionNode* node = form->TreeModel()->NodeOf(deals);
            int made = 0;
            // The node keeps a slot for each child but creates only the ones asked for; null slots
            // are children not yet made.
            for (const auto& c : node->children) made += c ? 1 : 0;
            // Only nodes that were laid out or shown may exist, at most four batches of them, and
            // the last one must be made because it is on screen at the bottom.
            QVERIFY2(made > 0 && made <= 4 * SectionTree::kBatch, qPrintable(QString::number(made)));
            QVERIFY(node->children.back());
            QCOMPARE(node->children.back()->caption, QStringLiteral(" 3000. Сделка № 3000 "));
        }
        Load(m_table, SampleRows());
    }
};

// Creates the application and runs the test case's slots.
VELMORA_TEST_MAIN(TestExplorerForm)
#include "tst_explorer_form.moc"

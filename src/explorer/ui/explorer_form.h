#pragma once
// "Корван-2: ВЕнДР - Просмотр по разделам": the document shown read-only as a tree of deals,
// participants and subjects (left), the rows behind the current node over a card of one row (right),
// and a way back to a chosen row of the main table.
//
// Calling order: Initialize(table), ShowModal() (loads the form, which arms the fill timer, then shows
// it; the model and the tree are filled on the timer's one tick), Result(): the table row number to go
// to, or none when the user closed the window. Settings under "Software\Quorixa\Velmora\ExplorerForm".
#include "explorer/card_data.h"
#include "explorer/sections_model.h"

#include <QDialog>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class CardModel;
class NodeRowsModel;
class QKeyEvent;
class QLabel;
class QPushButton;
class QSplitter;
class QStatusBar;
class QTableView;
class QTimer;
class QTreeView;
class RawTable;
class RowsGrid;
class SectionTree;
class SectionTreeModel;
class SectionsModel;
struct SectionNode;

class ExplorerForm : public QDialog {
    Q_OBJECT
public:
    explicit ExplorerForm(QWidget* parent = nullptr);
    ~ExplorerForm() override;

    // The document the view reads; call before showing. True.
    bool Initialize(RawTable* aTable);
    // Loads the form and shows it modally. A failure while loading passes up to the caller, which
    // reports it; the window is then never shown.
    void ShowModal();
    // The row to go to in the main table, or none when the window was closed by the user.
    std::optional<int32_t> Result() const;

    // The card's first column is never narrower than this (twips).
    static constexpr int kCardColumn0MinTwips = 2940;

    // The settings key "Software\Quorixa\Velmora\ExplorerForm".
    static QString SettingsKey();

    // Loading before the window shows: colours, the rows grid's layout, the stored settings, then the
    // fill timer (500 ms, one tick).
    void Form_Load();
    // The fill timer's tick: the model, the tree's top level, the first node current. Runs once.
    void theTimer_Timer();
    // The go-to-table command: the card's row becomes the result, the settings are stored and the
    // window closes.
    void GoToGlobalTable();
    // Places the go-to button over the header of the card's first column.
    void theGoToGlobalTableMove();
    virtual void RestorePersistent();
    void StorePersistent();
    // Widens the tree to its captions (no width stored); the fill's tick calls it once.
    void FitTreeToContent();

    // Makes the node of a tree index current: status panel 1, the panes, the focus back on the tree.
    void SetCurrentNode(const QModelIndex& aIndex);
    SectionNode* CurrentNode() const { return fCurrentNode; }
    // Fills the panes for the node.
    void ShowCurrentNode(SectionNode* aNode);

    // Lays out the rows grid (97 columns, three panes); reads "DataBaseUseMemoMode".
    void BuildTableLayout();
    // The rows listed for the current node (nothing changes for a node that lists none).
    void InitCurrentTable();
    // Makes grid column aCol current, in the pane that shows it.
    void SetColNum(int32_t aCol);
    // The table column a grid column shows: the same number.
    static int32_t GridColToDataCol(int32_t aGridCol) { return aGridCol; }
    // Fills the card for the rows list's row at position aBookmark, or for a single-row node.
    void InitTable3(int32_t aBookmark);
    void InitTable3_Node(const SectionNode& aNode);
    // The rows listed for the current node (1-based table rows).
    const RowList& NodeRows() const;

    // Is the card shown (it then shows a row)?
    bool CardShown() const;
    // The text of status panel 1 or 2.
    QString PanelText(int aPanel) const;

    SectionsModel* Sections() const { return m_sections.get(); }
    SectionTree* Tree() const { return m_tree.get(); }
    SectionTreeModel* TreeModel() const { return m_treeModel; }
    const CardData& Card() const { return m_card; }

    QSplitter* theSplitter = nullptr;
    QSplitter* theRightPanes = nullptr;
    QTreeView* theTree = nullptr;
    RowsGrid* theTable = nullptr;
    QTableView* theTable3 = nullptr;
    QPushButton* theGoToGlobalTableHeader = nullptr;
    QStatusBar* theStatusBar = nullptr;
    QTimer* theTimer = nullptr;

protected:
    void done(int r) override;
    // Esc does nothing: the view has no cancel button (the close box closes it).
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void theTree_NodeClick(const QModelIndex& aIndex);
    void theTable3_ColResize(int aCol, int aNewWidth);
    void theTable_RowColChange(int32_t aPrevious, int32_t aCurrent);
    // The card after a fill: every row read again, the first row and the values current.
    void CardFilled();
    bool OnGoToKey(QObject* watched, QKeyEvent* event);
    // Shows the list over the card, or the card alone (or nothing).
    void ShowListPane(bool aList);
    void ShowCard(bool aShown);
    void RememberListHeight();

    RawTable* fTable = nullptr;
    std::optional<QString> fResult;
    std::unique_ptr<SectionsModel> m_sections;
    std::unique_ptr<SectionTree> m_tree;
    SectionTreeModel* m_treeModel = nullptr;
    CardData m_card;
    CardModel* m_cardModel = nullptr;
    QWidget* m_cardPane = nullptr;
    SectionNode* fCurrentNode = nullptr;
    QLabel* m_panel1 = nullptr;
    QLabel* m_panel2 = nullptr;
    bool m_settingCurrent = false;
    bool m_pressOnCurrent = false;
    int m_listHeight = -1;  // pixels of the rows list above the card
    bool m_fitTree = false;  // no tree width stored: fitted to the captions once filled
};

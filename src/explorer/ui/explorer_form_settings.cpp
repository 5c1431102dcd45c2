// The view's window settings: placement, the tree pane's width, the rows list's height and the
// widths of the card's columns.
#include "explorer/ui/explorer_form.h"

#include "explorer/ui/rows_grid.h"
#include "shared/common_helper.h"
#include "shared/forms/ui/form_position.h"
#include "shared/program_error.h"
#include "shared/settings_file.h"
#include "shared/ui/screen_units.h"

#include <QHeaderView>
#include <QLayout>
#include <QScrollBar>
#include <QSplitter>
#include <QTableView>
#include <QTreeView>

#include <algorithm>

namespace {

const QString kExplorerFormSettingsModule = QStringLiteral("ExplorerForm");
const QString kPane0Width = QStringLiteral("Pane0_Width");
const QString kPane1Height = QStringLiteral("Pane1_Height");
constexpr int kTreeWidthTwips = 4500;
constexpr int kTreeMarginTwips = 120;

QString CardColumnValue(int aCol) { return QStringLiteral("Table3.Column%1.Width").arg(aCol); }

}  // namespace

void ExplorerForm::RestorePersistent() {
    VM_PROC_BEGIN
    const QString key = SettingsKey();
    const CommonHelper& ch = CommonHelper::instance();
    VM_STEP(100);
    formposition::RestorePlacement(*this, key);
    if (layout()) layout()->activate();
    VM_STEP(110);
    // Without a stored width the tree is widened to its captions once it is filled.
    const int32_t stored = ch.ReadSettingLong(key, kPane0Width, Value(-1));
    m_fitTree = stored <= 0;
    const int tree = screenunits::TwipsToPixelsX(stored > 0 ? stored : kTreeWidthTwips);
    const int width = theSplitter->width() - theSplitter->handleWidth();
    theSplitter->setSizes({tree, std::max(1, width - tree)});
    VM_STEP(120);
    const int firstPaneTwips = screenunits::PixelsToTwipsY(theSplitter->height());
    m_listHeight = screenunits::TwipsToPixelsY(ch.ReadSettingLong(key, kPane1Height, Value(firstPaneTwips / 2)));
    VM_STEP(130);
    if (ch.ReadSettingLong(key, CardColumnValue(0), Value(-1)) > 0) {
        for (int c = 0; c < 2; ++c) {
            bool ok = false;
            const int twips = ch.ReadSettingString(key, CardColumnValue(c), QStringLiteral("2940")).toInt(&ok);
            if (ok && twips > 0) theTable3->setColumnWidth(c, screenunits::TwipsToPixelsX(twips));
        }
    }
    VM_PROC_END(kExplorerFormSettingsModule, QStringLiteral("RestorePersistent"))
}

// The tree as wide as its shown captions with their counts need, at least its default width and
// at most three fifths of the window.
void ExplorerForm::FitTreeToContent() {
    m_fitTree = false;
    theTree->header()->resizeSections(QHeaderView::ResizeToContents);
    const QScrollBar* bar = theTree->verticalScrollBar();
    const int content = theTree->header()->sectionSize(0) + 2 * theTree->frameWidth() +
                        (bar->isVisible() ? bar->width() : 0) + screenunits::TwipsToPixelsX(kTreeMarginTwips);
    const QList<int> sizes = theSplitter->sizes();
    const int width = sizes.value(0) + sizes.value(1);
    const int tree = std::clamp(content, sizes.value(0), std::max(sizes.value(0), width * 3 / 5));
    theSplitter->setSizes({tree, std::max(1, width - tree)});
}

void ExplorerForm::StorePersistent() {
    VM_PROC_BEGIN
    const QString key = SettingsKey();
    const CommonHelper& ch = CommonHelper::instance();
    mSettingsFile::Batch batch;  // the window's settings are written in one go
    VM_STEP(100);
    for (int c = 0; c < 2; ++c)
        ch.WriteSettingValue(key, CardColumnValue(c), Value(screenunits::PixelsToTwipsX(theTable3->columnWidth(c))));
    VM_STEP(110);
    formposition::StorePlacement(*this, key);
    VM_STEP(120);
    ch.WriteSettingValue(key, kPane0Width, Value(screenunits::PixelsToTwipsX(theSplitter->sizes().value(0))));
    VM_STEP(130);
    // Only while the list stands above the card: with the card alone its pane is as high as the tree's.
    if (!theTable->isHidden() && !m_cardPane->isHidden()) {
        RememberListHeight();
        ch.WriteSettingValue(key, kPane1Height, Value(screenunits::PixelsToTwipsY(m_listHeight)));
    }
    batch.Commit();
    VM_PROC_END(kExplorerFormSettingsModule, QStringLiteral("StorePersistent"))
}

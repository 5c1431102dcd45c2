// The main window's start-up, panes, caption and shut-down.
#include "mainwindow/ui/table_editor_frm.h"

#include "data/dicts/dicts.h"
#include "data/document/raw_table.h"
#include "data/document/working_damage.h"
#include "data/engine/working_database.h"
#include "data/taxpayer/org_data.h"
#include "mainwindow/command_table.h"
#include "mainwindow/errors/ui/errors_list.h"
#include "mainwindow/grid/ui/table_grid.h"
#include "mainwindow/statusbar/ui/deal_status_bar.h"
#include "shared/common_calc.h"
#include "shared/common_helper.h"
#include "shared/document_mask.h"
#include "shared/forms/window_placement.h"
#include "shared/mx_globals.h"
#include "shared/program_error.h"
#include "shared/registry_params.h"
#include "shared/run_folder.h"
#include "shared/settings_file.h"
#include "shared/settings_keys.h"
#include "shared/ui/screen_area.h"
#include "shared/ui/screen_units.h"
#include "shared/ui_service.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QMenu>
#include <QGuiApplication>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kTableEditorFrmModule = QStringLiteral("TableEditorFrm");
const QString kDesignCaption = mxGlobals::kProgramTitle + QStringLiteral(" вер.2.0");

using screenunits::PixelsToTwips;
using screenunits::TwipsToPixels;

}  // namespace

TableEditorFrm::TableEditorFrm(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("TableEditorFrm"));
    setWindowTitle(kDesignCaption);
    CreateControls();
    // A refusal of the disk tells what the grid shows of the table behind its box.
    // A box that says so tells a fault that left the rows unread: the window does not tell it again.
    mErrorHandling::SetShownTableOutcome([this] {
        if (!fTable || !fTable->RowsUnread()) return QString();
        if (fTable->RowsFault()) fRowsFaultTold = true;
        return fTable->RowsUnsureText();
    });
}

TableEditorFrm::~TableEditorFrm() {
    mErrorHandling::SetShownTableOutcome(nullptr);
    qApp->removeEventFilter(this);
    Form_Unload();
}

void TableEditorFrm::CreateControls() {
    theSplitter = new QSplitter(Qt::Vertical, this);
    theSplitter->setObjectName(QStringLiteral("theSplitter"));
    theSplitter->setChildrenCollapsible(false);
    theTable = CreateTablePane();
    theSplitter->addWidget(theTable);

    // The splitter fills the space between the toolbar and the status bar, one pixel free above
    // the status bar and one below it.
    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 1);
    layout->setSpacing(1);
    layout->addWidget(theSplitter, 1);
    theStatusBar = new DealStatusBar(client);
    layout->addWidget(theStatusBar);
    setCentralWidget(client);

    theErrors = new ErrorsList(this);
    theErrors->hide();
    connect(theErrors, &ErrorsList::OnJumpToErrorneousColumn, this, &TableEditorFrm::theErrors_OnJumpToErrorneousColumn);
    connect(theErrors, &ErrorsList::OnCloseSplitting, this, &TableEditorFrm::theErrors_OnCloseSplitting);

    theStartingActionsTimer = new QTimer(this);
    theStartingActionsTimer->setObjectName(QStringLiteral("theStartingActionsTimer"));
    theStartingActionsTimer->setInterval(500);
    theStartingActionsTimer->setSingleShot(true);
    connect(theStartingActionsTimer, &QTimer::timeout, this, [this] {
        theStartingActionsTimer->stop();
        VM_PROC_BEGIN
        CheckForOrgPropsToBeFilled();
        VM_PROC_REPORT_TABLE(fTable.get(), kTableEditorFrmModule,
                             QStringLiteral("theStartingActionsTimer_Timer"))
    });

    theUnreadDataTimer = new QTimer(this);
    theUnreadDataTimer->setObjectName(QStringLiteral("theUnreadDataTimer"));
    // Not under a running command, which reads (and tells) for itself.
    connect(theUnreadDataTimer, &QTimer::timeout, this, [this] {
        if (!fBusy) ReadUnreadData();
    });

    CreateTools();
    BuildMenus();
    BuildToolBar();
}

// The family's components are part of this program; only the settings store can fail here.
bool TableEditorFrm::CheckFamilyComponents() {
    try {
        CommonHelper::instance().ReadSettingLong(SettingsKeys::Product(),
                                                 QStringLiteral("CheckCorvan2wInstalled"), Value(int32_t(1)));
        return true;
    } catch (...) {
        return false;
    }
}

bool TableEditorFrm::Form_Load() {
    VM_PROC_BEGIN
    VM_STEP(10);
    if (!CheckFamilyComponents()) {
        UiService::instance().messageBox(MsgIcon::Warning, kDesignCaption,
                                         QStringLiteral("Для работы ") + mxGlobals::kProgramName +
                                             QStringLiteral(" необходимы компоненты\r\nпрограммы ") +
                                             mxGlobals::kProductName + QStringLiteral("W.\r\n\r\nУстановите последнюю версию программы ") +
                                             mxGlobals::kProductName + QStringLiteral("W."),
                                         MsgButtons::Ok);
        return false;
    }
    // "-issinfo" and the single-instance guard are handled before the window exists (main.cpp).
    VM_STEP(40);
    if (!mZvRegistryParams::IsDevelopmentModeByRegistry()) {
        if (QMenu* debug = fMenus.value(QStringLiteral("debug"))) debug->menuAction()->setVisible(false);
    }
    VM_STEP(50);
    fCareOverwrite = false;
    VM_STEP(60);
    fCaptionBase = mxGlobals::kProgramTitle + QStringLiteral(" (версия ") + mxGlobals::GetVersion() + QLatin1Char(')');
    RefreshFormCaption();
    VM_STEP(80);
    CreateClipboardProcessor();
    VM_STEP(100);
    fBottomPaneRatio = panesplit::kDesignedRatio;
    SetSplitting(0);
    VM_STEP(110);
    BuildTableLayout();
    VM_STEP(120);
    LinkToMenus();
    VM_STEP(130);
    mxDicts::ConnectToDictsDataBase();
    VM_STEP(140);
    // Said now, in plain words, when the temporary folder has no room (or no rights) for them.
    PrepareWorkingData();
    VM_STEP(145);
    // Before the title page shows the defaults in place of what the user stored.
    if (const QString unread = mSettingsFile::StartReadRefusal(); !unread.isEmpty())
        UiService::instance().messageBox(MsgIcon::Warning, QStringLiteral("Настройки программы"), unread,
                                         MsgButtons::Ok);
    VM_STEP(150);
    // The clipboard's changes switch the copy and paste tools.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
        try {
            RecalcClipboardMenus();
        } catch (...) {
        }
    });
    VM_STEP(160);
    RecalcMenus();
    VM_STEP(165);
    // The title page's summary is there before any table is opened.
    RefreshStatusBarStats();
    VM_STEP(170);
    theStartingActionsTimer->start();
    fLoaded = true;
    VM_PROC_REPORT_TABLE(fTable.get(), kTableEditorFrmModule, QStringLiteral("Form_Load"))
    if (!fLoaded) return false;
    ApplyPlacement();
    return true;
}

void TableEditorFrm::ApplyPlacement() {
    try {
        QScreen* screen = QGuiApplication::primaryScreen();
        const QSize screenTwips = screen ? PixelsToTwips(screen->size()) : QSize(1024 * 15, 768 * 15);
        QList<QRect> screens;
        for (QScreen* s : QGuiApplication::screens()) screens << PixelsToTwips(s->availableGeometry());
        const windowplacement::Placement p = windowplacement::ReadPlacement(screenTwips, screens);
        screenarea::PlaceInside(*this, TwipsToPixels(p.rect));
        if (p.state == windowplacement::kMaximised) setWindowState(Qt::WindowMaximized);
    } catch (...) {
        try {
            QScreen* screen = QGuiApplication::primaryScreen();
            if (screen) setGeometry(TwipsToPixels(windowplacement::DefaultPlacement(PixelsToTwips(screen->size())).rect));
        } catch (...) {
        }
    }
}

void TableEditorFrm::DataStorageNeed() {
    VM_PROC_BEGIN
    if (fTable) return;
    // Kept only once it is initialised: a document whose working data could not be made (no room
    // in the temporary folder) is made afresh by the next command.
    auto table = std::make_unique<RawTable>();
    connect(table.get(), &RawTable::OnModifiedChanged, this, &TableEditorFrm::fTable_OnModifiedChanged);
    connect(table.get(), &RawTable::OnRebind, this, &TableEditorFrm::fTable_OnRebind);
    connect(table.get(), &RawTable::OnRowsCountChanged, this, &TableEditorFrm::fTable_OnRowsCountChanged);
    connect(table.get(), &RawTable::OnRowsContentChanged, this, &TableEditorFrm::fTable_OnRowsContentChanged);
    connect(table.get(), &RawTable::OnProgressStart, this, &TableEditorFrm::OnProgressStart);
    connect(table.get(), &RawTable::OnProgressChange, this, &TableEditorFrm::OnProgressChange);
    connect(table.get(), &RawTable::OnProgressStop, this, &TableEditorFrm::OnProgressStop);
    connect(table.get(), &RawTable::OnClearErrors, this, &TableEditorFrm::fTable_OnClearErrors);
    connect(table.get(), &RawTable::OnErrorsCountChanged, this, &TableEditorFrm::fTable_OnErrorsCountChanged);
    // A read of the rows that failed in a paint, a move or a pass: the grid shows them unread, and
    // they are tried again (after the paint, never inside it).
    connect(table.get(), &RawTable::OnRowsUnread, this, [this] {
        try {
            RepaintTable();
        } catch (...) {
        }
        if (!fBusy) ReadUnreadData(false);
    }, Qt::QueuedConnection);
    table->Initialize();
    fTable = std::move(table);
    VM_PROC_END(kTableEditorFrmModule, QStringLiteral("DataStorageNeed"))
}

void TableEditorFrm::PrepareWorkingData() {
    const mErrorHandling::OperationScope operation(QStringLiteral("Подготовка рабочих данных"));
    VM_PROC_BEGIN
    try {
        mxUtils::WDB();
    } catch (ProgramError& e) {
        // Not the end of the start: the first command that needs the working data makes it.
        e.setOutcome(QStringLiteral("Открыть, создать или изменить таблицу пока нельзя: рабочие данные будут "
                                    "подготовлены при первом таком действии."));
        throw;
    }
    // The working data does not depend on the mask; what the user saves does.
    if (const QString warning = mxDocumentMask::Warning(mxRunFolder::Path()); !warning.isEmpty())
        UiService::instance().messageBox(MsgIcon::Warning, mxDocumentMask::WarningTitle(), warning, MsgButtons::Ok);
    VM_PROC_REPORT_TABLE(fTable.get(), kTableEditorFrmModule, QStringLiteral("PrepareWorkingData"))
}

int TableEditorFrm::DataRowsCount() const { return fTable ? fTable->RowsCount() : 0; }

void TableEditorFrm::RefreshFormCaption() {
    const bool modified = fTable && fTable->Modified();
    setWindowTitle(modified ? fCaptionBase + QStringLiteral(" *") : fCaptionBase);
}

void TableEditorFrm::SetSplitting(int aMode) {
    VM_PROC_BEGIN
    QAction* tool = fTools.value(commandtable::Key(commandtable::Cmd::SplitScreen));
    const bool fromTool = aMode == -1;
    const bool show = fromTool ? (tool && tool->isChecked()) : aMode == 1;
    if (!show) {
        if (theSplitter->count() > 1) {
            fBottomPaneRatio = panesplit::RatioOnHide(fBottomPaneRatio, theErrors->height(), theSplitter->height());
            theErrors->hide();
            theErrors->setParent(this);
        }
        fSplitting = 0;
    } else {
        if (theSplitter->count() == 1) {
            const int total = theSplitter->height();
            const int mainHeight = theTable->height();
            theSplitter->addWidget(theErrors);
            theErrors->show();
            const int bottom = panesplit::BottomHeightOnShow(fBottomPaneRatio, mainHeight, total);
            if (bottom >= 0) theSplitter->setSizes({qMax(0, total - bottom), bottom});
        }
        fSplitting = 1;
    }
    if (!fromTool && tool) {
        fSplitToolLock = true;
        tool->setChecked(fSplitting == 1);
        fSplitToolLock = false;
    }
    if (fSplitting == 1) {
        EnsureCurrentCellVisible();
        RefreshErrorsText(false);
    }
    }
    catch (...) {
        fSplitToolLock = false;
        ::mErrorHandling::ReRaiseWithTrace(kTableEditorFrmModule, QStringLiteral("SetSplitting"), vmStatement_);
    }
}

void TableEditorFrm::CheckForOrgPropsToBeFilled() {
    VM_PROC_BEGIN
    const OrgData record = mxUtils::LoadOrgData();
    // A record the settings could not give is not known to be empty: the start has said why.
    if (record.SettingsUnread.IsRead() && (record.Inn.isEmpty() || record.OrgName.isEmpty())) DoOrgProps(true);
    VM_PROC_END(kTableEditorFrmModule, QStringLiteral("CheckForOrgPropsToBeFilled"))
}

void TableEditorFrm::closeEvent(QCloseEvent* event) {
    // A running command lets window messages through; the window is not torn down under it.
    if (fBusy && !fUnloaded) {
        event->ignore();
        return;
    }
    // What is being typed into a cell counts among the changes the close question asks about. A cell
    // the working data refuses is not dropped unasked (an edit that waits already is not tried again):
    // Отмена keeps its editor and its text.
    if (fGrid && !fUnloaded) {
        if (!fGrid->WaitingEditor()) fGrid->FinishEdits();
        if (fGrid->WaitingEditor()) {
            if (!AskToDropRefusedEdit()) {
                event->ignore();
                return;
            }
            fGrid->GiveUpWaitingEdit();
        }
    }
    if (!Form_QueryUnload()) {
        event->ignore();
        return;
    }
    Form_Unload();
    event->accept();
}

// With unsaved changes: the close question. True when the caller may go on: the answer was No, or Yes
// and the document was saved whole (a file that lacks some of it leaves the changes in the window).
bool TableEditorFrm::AskToSaveChanges() {
    if (!fTable || !fTable->Modified()) return true;
    const int answer = mZvCommonCalc::AskYesNoCancel(QStringLiteral("Данные были изменены. Сохранить изменения в файл?"),
                                                     QStringLiteral("Данные не сохранены"));
    if (answer == int(MsgAnswer::Cancel)) return false;
    if (answer != int(MsgAnswer::Yes)) return true;
    // The save the question asks for is the command's, and a failure of it is told under its name.
    const mErrorHandling::OperationScope operation(
        commandtable::OperationName(commandtable::Key(commandtable::Cmd::FileSave)));
    return DoSaveFile() && !fTable->Modified();
}

// An edit the working data refused waits in its editor: true when the user lets it go.
bool TableEditorFrm::AskToDropRefusedEdit() {
    return UiService::instance().messageBox(MsgIcon::Question, QStringLiteral("Данные не сохранены"),
                                            kDropRefusedEditQuestion, MsgButtons::OkCancel) == MsgAnswer::Ok;
}

// True when the window may close; a failure on the way (a save the working data refused) keeps it
// open with its document.
bool TableEditorFrm::Form_QueryUnload() {
    bool mayClose = false;
    VM_PROC_BEGIN
    // Nothing else may start while the question and the save run.
    const bool wasBusy = fBusy;
    fBusy = true;
    try {
        mayClose = AskToSaveChanges();
    } catch (...) {
        fBusy = wasBusy;
        throw;
    }
    fBusy = wasBusy;
    VM_PROC_REPORT_TABLE(fTable.get(), kTableEditorFrmModule, QStringLiteral("Form_QueryUnload"))
    return mayClose && !fBusy;
}

void TableEditorFrm::Form_Unload() {
    if (fUnloaded) return;
    fUnloaded = true;
    try {
        disconnect(QGuiApplication::clipboard(), nullptr, this, nullptr);
    } catch (...) {
    }
    try {
        theStartingActionsTimer->stop();
    } catch (...) {
    }
    if (fLoaded) {
        try {
            mxDicts::CloseDictsDataBase();
        } catch (...) {
        }
        try {
            using windowplacement::ShownAs;
            ShownAs shown = ShownAs::Normal;
            if (!isVisible()) shown = ShownAs::Hidden;
            else if (isMinimized()) shown = ShownAs::Minimised;
            else if (isMaximized()) shown = ShownAs::Maximised;
            windowplacement::SavePlacement(shown, PixelsToTwips(geometry()));
        } catch (...) {
        }
    }
    try {
        ReleaseClipboardProcessor();
    } catch (...) {
    }
}

/*
 * A bottom pane with two tabs. The first shows the grid row's errors in a two-column model and,
 * above them, the document's error count and a note for unreadable error texts. The second holds a
 * coloured export log with buttons for the export folder and the exported file. Callers push state
 * in through the setters: SetErrorsList and SetCurrCol for the list and its highlight,
 * SetErrorsCount, SetExportFolder, AddExportedFile and LogExport. User actions leave as the
 * OnJumpToErrorneousColumn and OnCloseSplitting signals or as direct calls to the workbook export
 * and the shell. fCurrCol mirrors the model's currCol, and the code keeps the two equal.
 */
#include "mainwindow/errors/ui/errors_list.h"

#include "data/document/column_catalog.h"
#include "data/document/err_storage_excel.h"
#include "data/document/raw_table.h"
#include "data/document/working_damage.h"
#include "shared/common_calc.h"
#include "shared/files.h"
#include "shared/mx_utils.h"
#include "shared/processes.h"
#include "shared/program_error.h"
#include "shared/system_shortage.h"
#include "shared/xml_editor.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString kErrorsListModule = QStringLiteral("ErrorsList");
// Background of the list rows whose cell error belongs to the current column.
const QColor kHighlight(254, 214, 165);
}  // namespace

// Shortage::None gets its own text, which blames an unreadable working-data file. Every other
// cause gets a common frame: a reason chosen below plus the condition from WhenRefusalEnds under
// which the texts are read again.
QString ErrorsList::UnreadNote(ProgramError::Shortage aCause) {
    if (aCause == ProgramError::Shortage::None)
        return QStringLiteral("Тексты ошибок этой строки не удаётся прочитать из рабочих данных программы: файл "
                              "рабочих данных не читается (он может быть повреждён). Отметки ошибок и их число "
                              "показаны такими, какими были; о сбое скажет следующее действие с таблицей.");
    QString why;
    // The marks' file waits for its undoing, which a full or closed disk refuses as a failing one does.
    switch (aCause) {
    case ProgramError::Shortage::Room:
        why = QStringLiteral("на диске не хватает места, чтобы вернуть их в прежнее состояние после сбоя.");
        break;
    case ProgramError::Shortage::Rights:
        why = QStringLiteral("запись в папку рабочих данных не разрешена, а без неё их не вернуть в прежнее состояние "
                             "после сбоя.");
        break;
    case ProgramError::Shortage::Resources: why = mSystemShortage::What(0) + QLatin1Char('.'); break;
    // Failure and any cause not listed above fall here.
    default: why = QStringLiteral("диск не отвечает."); break;
    }
    return QStringLiteral("Тексты ошибок сейчас не удаётся прочитать из рабочих данных программы: ") + why +
           QStringLiteral(" Отметки ошибок и их число показаны такими, какими были до сбоя; тексты будут прочитаны "
                          "снова, как только ") +
           mErrorHandling::WhenRefusalEnds(aCause) + QLatin1Char('.');
}

// The shown errors: "Графа" and "Текст ошибки", the current column's cell errors highlighted.
class ErrorsListModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Source 1 is a cell error tied to ColNum, and Source 2 is an error of the whole row; any
    // other Source shows an empty first column.
    ErrItems items;
    // 0 means no column is highlighted.
    int32_t currCol = 0;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : int(items.size());
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : 2; }

    // The row is 0-based. A row is highlighted only when currCol is set and the row is a cell
    // error of exactly that column, so row errors are never highlighted.
    bool Highlighted(int row) const {
        if (currCol == 0 || row < 0 || row >= items.size()) return false;
        const ErrItem& e = items[row];
        return e.Source == 1 && e.ColNum == currCol;
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= items.size()) return {};
        const ErrItem& e = items[index.row()];
        // The tooltip repeats the display text, so a text cut off by the no-wrap table can still
        // be read whole.
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
            if (index.column() == 1) return e.Text;
            if (e.Source == 1 && e.ColNum > 0) return mxBigData::GetInputColumnName(e.ColNum);
            if (e.Source == 2) return QStringLiteral("Ошибка строки");
            return QString();
        }
        if (role == Qt::BackgroundRole && Highlighted(index.row())) return kHighlight;
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return section == 0 ? QStringLiteral("Графа") : QStringLiteral("Текст ошибки");
        return {};
    }

    // Clears the highlight along with the items, so callers that keep their own copy of the column
    // must clear it too.
    void Reset(const ErrItems& newItems) {
        beginResetModel();
        items = newItems;
        currCol = 0;
        endResetModel();
    }
    // Only the background can change when the highlight moves, so only that role is announced,
    // over every row and both columns. An empty list skips the emit because index(-1, …) would be
    // invalid.
    void RepaintAll() {
        if (!items.isEmpty()) emit dataChanged(index(0, 0), index(int(items.size()) - 1, 1), {Qt::BackgroundRole});
    }
};

ErrorsList::ErrorsList(QWidget* parent) : QWidget(parent) {
    // Every widget here gets an objectName, the pane's own included.
    setObjectName(QStringLiteral("theErrors"));
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(8.25);
    setFont(font);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    theTabs = new QTabWidget(this);
    theTabs->setObjectName(QStringLiteral("theTabs"));
    theTabs->setDocumentMode(true);
    layout->addWidget(theTabs);

    // Page 1: the count and the list.
    auto* errorsTab = new QWidget;
    errorsTab->setObjectName(QStringLiteral("theErrorsTab"));
    auto* errorsLayout = new QVBoxLayout(errorsTab);
    errorsLayout->setContentsMargins(0, 0, 0, 0);
    errorsLayout->setSpacing(0);
    theMessage = new QLabel(QStringLiteral("При проверке выявлены ошибки"), errorsTab);
    theMessage->setObjectName(QStringLiteral("theMessage"));
    QFont messageFont(QStringLiteral("Arial"));
    messageFont.setPointSize(12);
    messageFont.setBold(true);
    theMessage->setFont(messageFont);
    theMessage->setAlignment(Qt::AlignCenter);
    theMessage->setStyleSheet(QStringLiteral("color: #C00000;"));
    theMessage->hide();
    errorsLayout->addWidget(theMessage);
    // The Failure text is only a starting value while the label is hidden; SetErrorsUnread
    // replaces it before showing it.
    theUnreadNote = new QLabel(UnreadNote(ProgramError::Shortage::Failure), errorsTab);
    theUnreadNote->setObjectName(QStringLiteral("theUnreadNote"));
    theUnreadNote->setWordWrap(true);
    theUnreadNote->setAlignment(Qt::AlignCenter);
    theUnreadNote->setStyleSheet(QStringLiteral("color: #7F4F00; padding: 2px;"));
    theUnreadNote->hide();
    errorsLayout->addWidget(theUnreadNote);
    theTable = new QTableView(errorsTab);
    theTable->setObjectName(QStringLiteral("theTable"));
    fModel = new ErrorsListModel(this);
    theTable->setModel(fModel);
    theTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    theTable->setSelectionMode(QAbstractItemView::SingleSelection);
    theTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    theTable->verticalHeader()->hide();
    // Row height is the font height plus 6 pixels of padding; column 0 is fixed at 260 and the
    // text column takes the rest.
    theTable->verticalHeader()->setDefaultSectionSize(theTable->fontMetrics().height() + 6);
    theTable->horizontalHeader()->setStretchLastSection(true);
    theTable->setColumnWidth(0, 260);
    theTable->setWordWrap(false);
    errorsLayout->addWidget(theTable, 1);
    theTabs->addTab(errorsTab, QStringLiteral("Результаты проверки"));

    // Page 2: the protocol and its two buttons.
    auto* logTab = new QWidget;
    logTab->setObjectName(QStringLiteral("theExpLogTab"));
    auto* logLayout = new QVBoxLayout(logTab);
    logLayout->setContentsMargins(0, 0, 0, 0);
    logLayout->setSpacing(1);
    theExportLog = new QTextEdit(logTab);
    theExportLog->setObjectName(QStringLiteral("theExportLog"));
    theExportLog->setReadOnly(true);
    theExportLog->setContextMenuPolicy(Qt::CustomContextMenu);
    logLayout->addWidget(theExportLog, 1);
    auto* logButtons = new QHBoxLayout;
    logButtons->setSpacing(2);
    QFont buttonFont(QStringLiteral("Arial"));
    buttonFont.setPointSizeF(9.75);
    theOpenExportFolder = new QPushButton(QStringLiteral("Перейти в папку выгрузки"), logTab);
    theOpenExportFolder->setObjectName(QStringLiteral("theOpenExportFolder"));
    theOpenExportedFile = new QPushButton(QStringLiteral("Открыть сформированный файл"), logTab);
    theOpenExportedFile->setObjectName(QStringLiteral("theOpenExportedFile"));
    for (QPushButton* b : {theOpenExportFolder, theOpenExportedFile}) {
        b->setFont(buttonFont);
        // Both buttons start disabled; SetExportFolder and AddExportedFile enable them once there
        // is something to open.
        b->setEnabled(false);
        logButtons->addWidget(b);
    }
    logButtons->addStretch(1);
    logLayout->addLayout(logButtons);
    theTabs->addTab(logTab, QStringLiteral("Протокол выгрузки"));

    // Over the tabs, at the right: the workbook button and the close button.
    auto* corner = new QWidget(this);
    auto* cornerLayout = new QHBoxLayout(corner);
    cornerLayout->setContentsMargins(0, 0, 0, 0);
    cornerLayout->setSpacing(4);
    theErrorsToExcel = new QPushButton(QStringLiteral("Выгрузить список ошибок "), corner);
    theErrorsToExcel->setObjectName(QStringLiteral("theErrorsToExcel"));
    theClose = new QToolButton(corner);
    theClose->setObjectName(QStringLiteral("theClose"));
    theClose->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    theClose->setAutoRaise(true);
    theClose->setToolTip(QStringLiteral("Закрыть"));
    cornerLayout->addWidget(theErrorsToExcel);
    cornerLayout->addWidget(theClose);
    theTabs->setCornerWidget(corner, Qt::TopRightCorner);

    theMenuEL2 = new QMenu(QStringLiteral("Контекстное меню 2"), this);
    theMenuEL2->setObjectName(QStringLiteral("theMenuEL2"));
    QAction* copy = theMenuEL2->addAction(QStringLiteral("Копировать в буфер"));
    copy->setObjectName(QStringLiteral("theMenuEL2Copy"));

    connect(theTable, &QTableView::doubleClicked, this, [this] {
        VM_PROC_BEGIN
        theTable_DblClick();
        // fStorage.data() is null when no document is set or the document is gone; it is passed as
        // it is.
        VM_PROC_REPORT_TABLE(fStorage.data(), kErrorsListModule, QStringLiteral("theTable_DblClick"))
    });
    connect(theOpenExportedFile, &QPushButton::clicked, this, [this] {
        VM_PROC_BEGIN
        theOpenExportedFile_Click();
        VM_PROC_REPORT(kErrorsListModule, QStringLiteral("theOpenExportedFile_Click"))
    });
    connect(theOpenExportFolder, &QPushButton::clicked, this, [this] {
        VM_PROC_BEGIN
        theOpenExportFolder_Click();
        VM_PROC_REPORT(kErrorsListModule, QStringLiteral("theOpenExportFolder_Click"))
    });
    connect(theErrorsToExcel, &QPushButton::clicked, this, [this] {
        // Declared before VM_PROC_BEGIN, so the scope lives until the lambda returns, covering the
        // report part as well as the export.
        const mErrorHandling::OperationScope operation(QStringLiteral("Выгрузить список ошибок"));
        VM_PROC_BEGIN
        theErrorsToExcel_Click();
        VM_PROC_REPORT_TABLE(fStorage.data(), kErrorsListModule, QStringLiteral("theErrorsToExcel_Click"))
    });
    connect(theClose, &QToolButton::clicked, this, [this] {
        VM_PROC_BEGIN
        emit OnCloseSplitting();
        VM_PROC_REPORT(kErrorsListModule, QStringLiteral("theClose_Click"))
    });
    connect(theExportLog, &QWidget::customContextMenuRequested, this, [this] {
        VM_PROC_BEGIN
        theMenuEL2->popup(QCursor::pos());
        VM_PROC_REPORT(kErrorsListModule, QStringLiteral("theExportLog_MouseUp"))
    });
    // This action alone runs without the VM_PROC wrapper.
    connect(copy, &QAction::triggered, this, [this] { CopyLogSelection(); });
}

ErrorsList::~ErrorsList() = default;

void ErrorsList::SetErrorsList(const ErrItems& aErrors, int32_t aCurrCol) {
    VM_PROC_BEGIN
    fCurrCol = 0;
    fModel->Reset(aErrors);
    if (aCurrCol != 0) SetCurrCol(aCurrCol);
    VM_PROC_END(kErrorsListModule, QStringLiteral("SetErrorsList"))
}

void ErrorsList::SetErrorsCount(int32_t aValue, bool aForce) {
    VM_PROC_BEGIN
    if (!aForce && aValue == fErrorsCount) return;
    fErrorsCount = aValue;
    // A zero or negative count hides the headline altogether.
    if (aValue <= 0) {
        theMessage->setText(QString());
        theMessage->hide();
    } else {
        theMessage->setText(QStringLiteral("При проверке выявлено: ") + mxUtils::DeclineNumber_Errors(aValue));
        theMessage->show();
    }
    VM_PROC_END(kErrorsListModule, QStringLiteral("SetErrorsCount"))
}

void ErrorsList::SetErrorsUnread(bool aUnread, ProgramError::Shortage aCause) {
    // Hiding keeps the old text; the next showing always sets a fresh one for its cause.
    if (aUnread) theUnreadNote->setText(UnreadNote(aCause));
    theUnreadNote->setVisible(aUnread);
}

// Tested with isHidden rather than isVisible, so the answer stays true while the whole pane or its
// tab is not on screen.
bool ErrorsList::ErrorsUnread() const { return !theUnreadNote->isHidden(); }

void ErrorsList::ClearErrorsList() {
    VM_PROC_BEGIN
    fCurrCol = 0;
    fModel->Reset({});
    // The immediate repaint happens only when the pane is shown; a hidden pane paints when it is
    // next shown.
    if (isVisible()) repaint();
    VM_PROC_END(kErrorsListModule, QStringLiteral("ClearErrorsList"))
}

void ErrorsList::SetCurrCol(int32_t aValue) {
    VM_PROC_BEGIN
    if (aValue == fCurrCol) return;
    if (aValue == 0) {
        fCurrCol = 0;
        fModel->currCol = 0;
        fModel->RepaintAll();
        return;
    }
    // Only the first cell error of the column counts, both for where to scroll and for deciding
    // that the column has errors at all.
    int found = -1;
    for (int k = 0; k < fModel->items.size(); ++k) {
        const ErrItem& e = fModel->items[k];
        if (e.Source == 1 && e.ColNum == aValue) {
            found = k;
            break;
        }
    }
    // Taken before fCurrCol changes, so the not-found branch knows whether an old highlight needs
    // erasing.
    const bool wasHighlighted = fCurrCol != 0;
    if (found >= 0) {
        fCurrCol = aValue;
        fModel->currCol = aValue;
        // Two rows of margin below where the list allows it.
        theTable->scrollTo(fModel->index(std::min<int>(found + 2, int(fModel->items.size()) - 1), 0));
        theTable->scrollTo(fModel->index(std::max(found - 2, 0), 0));
        fModel->RepaintAll();
    } else {
        fCurrCol = 0;
        fModel->currCol = 0;
        // A column with no errors in the list drops the highlight. The rows are repainted only if
        // one was shown before.
        if (wasHighlighted) fModel->RepaintAll();
    }
    VM_PROC_END(kErrorsListModule, QStringLiteral("SetCurrCol"))
}

int32_t ErrorsList::CurrPage() const {
    const int index = theTabs->currentIndex();
    // Tab index 1 is page 2; index 0, or -1 with no tab, reads as page 1.
    return index == 1 ? 2 : 1;
}

void ErrorsList::SetCurrPage(int32_t aValue) {
    VM_PROC_BEGIN
    if (aValue == 1 || aValue == 2) theTabs->setCurrentIndex(aValue - 1);
    VM_PROC_END(kErrorsListModule, QStringLiteral("Let-CurrPage"))
}

void ErrorsList::SetExportFolder(const QString& aValue) {
    VM_PROC_BEGIN
    fExportFolder = aValue;
    // An empty folder disables the folder button, which is how ClearExportProtocol turns it off.
    theOpenExportFolder->setEnabled(!aValue.isEmpty());
    VM_PROC_END(kErrorsListModule, QStringLiteral("Let-ExportFolder"))
}

void ErrorsList::AddExportedFile(const QString& aFileName) {
    VM_PROC_BEGIN
    fExportedFiles << aFileName;
    theOpenExportedFile->setEnabled(true);
    VM_PROC_END(kErrorsListModule, QStringLiteral("AddExportedFile"))
}

void ErrorsList::ClearExportProtocol() {
    VM_PROC_BEGIN
    theExportLog->clear();
    SetExportFolder(QString());
    fExportedFiles.clear();
    theOpenExportedFile->setEnabled(false);
    VM_PROC_END(kErrorsListModule, QStringLiteral("ClearExportProtocol"))
}

void ErrorsList::LogExport(int32_t aType, const QString& aMessage) {
    VM_PROC_BEGIN
    QTextCursor cursor = theExportLog->textCursor();
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat format;
    // Type 5 is bold and falls to the default branch, so headings take the plain text colour;
    // unknown types also print plain.
    format.setFontWeight(aType == 5 ? QFont::Bold : QFont::Normal);
    switch (aType) {
    case 1:
        format.setForeground(QColor(144, 144, 0));
        break;
    case 2:
        format.setForeground(QColor(160, 0, 0));
        break;
    case 3:
        format.setForeground(QColor(192, 0, 0));
        break;
    case 4:
        format.setForeground(QColor(0, 160, 0));
        break;
    default:
        format.setForeground(theExportLog->palette().color(QPalette::Text));
        break;
    }
    // The callers put their own line breaks (CR LF); the log keeps one break per line.
    QString text = aMessage;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The text goes at the end without a break of its own; the message's own line breaks are its
    // only separators.
    cursor.insertText(text, format);
    theExportLog->setTextCursor(cursor);
    // Moving the widget's cursor to the end and ensuring it is visible keeps the newest line on
    // screen.
    theExportLog->ensureCursorVisible();
    VM_PROC_END(kErrorsListModule, QStringLiteral("LogExport"))
}

void ErrorsList::SetStorage(RawTable* aTable) { fStorage = aTable; }

int32_t ErrorsList::ItemsCount() const { return int32_t(fModel->items.size()); }

// aRow is 1-based, as the row is counted from the top of the list; the model works 0-based.
bool ErrorsList::IsRowHighlighted(int32_t aRow) const { return fModel->Highlighted(aRow - 1); }

void ErrorsList::theTable_DblClick() {
    if (fModel->items.isEmpty()) return;
    // The current index stands for the double-clicked row, since selection is single and by rows.
    const int k = theTable->currentIndex().isValid() ? theTable->currentIndex().row() : -1;
    if (k < 0 || k >= fModel->items.size()) return;
    const ErrItem& e = fModel->items[k];
    // Only cell errors jump; a row error has no column to go to.
    if (e.Source == 1) emit OnJumpToErrorneousColumn(e.ColNum);
}

void ErrorsList::theOpenExportedFile_Click() {
    if (!fExportedFiles.isEmpty()) mxUtils::OpenXmlFileInExternalEditor(fExportedFiles.first());
}

void ErrorsList::theOpenExportFolder_Click() {
    if (fExportFolder.isEmpty()) return;
    mZvShellAndWeb::OpenFolderWindowOrTell(fExportFolder, QStringLiteral("Ошибка"));
}

void ErrorsList::theErrorsToExcel_Click() {
    // Checks the document's error count from SetErrorsCount, not the number of rows shown in the
    // list.
    if (fErrorsCount <= 0) {
        mZvCommonCalc::ShowInformation(QStringLiteral("Список ошибок пуст. Выгружать нечего."),
                                       QStringLiteral("Информация"));
        return;
    }
    // With no document set, or one already destroyed, which the QPointer turns into null, the
    // button does nothing.
    if (!fStorage) return;
    errstorage::ExportToExcel(*fStorage);
    try {
        theTable->setFocus();
    } catch (...) {
    }
}

// The selected protocol text on the clipboard; nothing selected puts an empty text there.
void ErrorsList::CopyLogSelection() {
    QString text = theExportLog->textCursor().selectedText();
    // QTextCursor::selectedText separates paragraphs with U+2029; they become CR LF so other
    // programs see ordinary line breaks.
    text.replace(QChar(0x2029), QStringLiteral("\r\n"));
    QApplication::clipboard()->setText(text);
}

#include "entry/ui/row_editor_frm.h"

#include "data/document/participant_columns.h"
#include "data/document/raw_row.h"
#include "entry/coded_cells.h"
#include "entry/row_editor_org_layout.h"
#include "entry/row_editor_write_back.h"
#include "refbooks/ui/code_list_box.h"
#include "entry/ui/coloured_tab_bar.h"
#include "refbooks/ui/qx_label_box.h"
#include "refbooks/ui/qx_label_box_and_button.h"
#include "shared/box_text.h"
#include "shared/forms/ui/form_position.h"
#include "shared/program_error.h"
#include "shared/settings_keys.h"
#include "shared/ui/screen_area.h"
#include "shared/ui/screen_units.h"
#include "shared/ui/scrolling_page.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTabBar>
#include <QTextDocument>
#include <QVBoxLayout>

#include <climits>
#include <functional>

namespace {

const QString kRowEditorFrmModule = QStringLiteral("RowEditorFrm");
const char* const kTag = "Tag";

using screenunits::Px;
using screenunits::Py;
QRect Twips(int aLeft, int aTop, int aWidth, int aHeight) { return QRect(Px(aLeft), Py(aTop), Px(aWidth), Py(aHeight)); }

// The window's client area as designed (its outer size on the original platform: 14610 x 10425).
constexpr int kRowEditorClientWidth = 14400;
constexpr int kRowEditorClientHeight = 9855;
constexpr int kTabsTop = 495;
constexpr int kRowEditorButtonsBand = 615;   // under the tab control: OK and Отмена
constexpr int kRowEditorButtonsGap = 120;    // the tab control and the buttons
constexpr int kRowEditorOkLeft = 5235;
constexpr int kRowEditorCancelLeft = 7560;
constexpr int kRowEditorButtonWidth = 1515;
constexpr int kRowEditorButtonHeight = 450;
constexpr int kRowEditorLeastPage = 1500;    // the least of a page the window shows on a small screen
constexpr int kPictureInset = 105;
constexpr int kBoxHeight = 315;
constexpr int kMultiLineHeight = 495;
constexpr int kStripHeight = 420;
constexpr int kStripBoxWidth = 1050;
constexpr int kRowEditorPartStripLeft = 8865;

// The organisation page places its items by a rule of its own; the others flow theirs.
bool HasOwnArrangement(const roweditor::PageSpec& aSpec) { return aSpec.tab == 3; }

void SetBackground(QWidget* aWidget, const QColor& aColour) {
    QPalette p = aWidget->palette();
    p.setColor(QPalette::Window, aColour);
    aWidget->setPalette(p);
    aWidget->setAutoFillBackground(true);
}

}  // namespace

QString RowEditorFrm::SettingsKey() { return SettingsKeys::Sub(QStringLiteral("RowEditorFrm")); }

RowEditorFrm::RowEditorFrm(QWidget* parent) : QDialog(parent) {
    setObjectName(kRowEditorFrmModule);
    setWindowTitle(QStringLiteral("Редактирование строки"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(roweditor::LabelFont());
    // The design's size until the pages show: then as large as they need, within the screen.
    setFixedSize(Px(kRowEditorClientWidth), Py(kRowEditorClientHeight));

    BuildStrips();
    BuildTabs();

    theOK = new QPushButton(QStringLiteral("OK"), this);
    theOK->setObjectName(QStringLiteral("theOK"));
    theOK->resize(Px(kRowEditorButtonWidth), Py(kRowEditorButtonHeight));
    theCancel = new QPushButton(QStringLiteral("Отмена"), this);
    theCancel->setObjectName(QStringLiteral("theCancel"));
    theCancel->resize(Px(kRowEditorButtonWidth), Py(kRowEditorButtonHeight));
    // Enter in a box presses nothing, so a row is never written by a stray key.
    for (QPushButton* b : {theOK, theCancel, theSelectObj, theSelect070100, theSelectLp, theSelectNp}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(theOK, &QPushButton::clicked, this, &RowEditorFrm::theOK_Click);
    connect(theCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(theSelectObj, &QPushButton::clicked, this, &RowEditorFrm::theSelectObj_Click);
    connect(theSelect070100, &QPushButton::clicked, this, &RowEditorFrm::theSelect070100_Click);
    connect(theSelectLp, &QPushButton::clicked, this, &RowEditorFrm::theSelectLp_Click);
    connect(theSelectNp, &QPushButton::clicked, this, &RowEditorFrm::theSelectNp_Click);
    ColourTabs();
    ArrangeControls();
}

RowEditorFrm::~RowEditorFrm() {
    // The boxes report the focus leaving them while the children go; nobody here listens any more.
    for (const Bound& b : fControls)
        if (b.dict) disconnect(b.dict, nullptr, this, nullptr);
}

// The two strips above the tabs: the deal's number (column 1) and the participant's (column 41).
void RowEditorFrm::BuildStrips() {
    struct Strip {
        int left;
        int width;
        const QString& caption;
        const char* back;
        const char* label;
        int column;
    };
    const Strip strips[] = {
        {1230, 5010, roweditor::kDealNumberCaption, "theLabelBackDealNumber1A", "theLabelDealNumber1A", 1},
        {kRowEditorPartStripLeft, 4245, roweditor::kPartNumberCaption, "theLabelBackPartNumber", "theLabelPartNumber", 41},
    };
    for (const Strip& s : strips) {
        auto* back = new QLabel(this);
        back->setObjectName(QLatin1String(s.back));
        auto* label = new QLabel(s.caption, this);
        label->setObjectName(QLatin1String(s.label));
        label->setFont(roweditor::BoldFont());
        label->setTextFormat(Qt::PlainText);
        QWidget* box = NewControl(s.column, this);
        // The design's strip, widened where this screen's font needs more room.
        const int pad = Px(120);
        const int labelWidth = QFontMetrics(label->font()).horizontalAdvance(s.caption) + 2;
        const int width = std::max(Px(s.width), pad + labelWidth + pad + Px(kStripBoxWidth) + pad);
        back->setGeometry(Px(s.left), 0, width, Py(kStripHeight));
        const int labelHeight = QFontMetrics(label->font()).height();
        label->setGeometry(back->x() + pad, (back->height() - labelHeight) / 2, labelWidth, labelHeight);
        box->setGeometry(back->x() + width - pad - Px(kStripBoxWidth), (back->height() - box->height()) / 2,
                         Px(kStripBoxWidth), box->height());
        label->raise();
        box->raise();
        if (s.column == 1) {
            theLabelBackDealNumber1A = back;
            theLabelDealNumber1A = label;
            theText1A_010 = static_cast<QLineEdit*>(box);
        } else {
            theLabelBackPartNumber = back;
            theLabelPartNumber = label;
            theText2_015 = static_cast<QLineEdit*>(box);
        }
    }
}

void RowEditorFrm::BuildTabs() {
    auto* tabs = new ColouredTabWidget(this);
    SSActiveTabs1 = tabs;
    SSActiveTabs1->setObjectName(QStringLiteral("SSActiveTabs1"));
    SSActiveTabs1->setUsesScrollButtons(false);
    SSActiveTabs1->tabBar()->setElideMode(Qt::ElideNone);
    const roweditor::PageFonts fonts{roweditor::LabelFont(), roweditor::BoldFont()};
    const QList<roweditor::PageSpec>& specs = roweditor::Pages();
    for (int i = 0; i < specs.size(); ++i) {
        auto* panel = new QWidget;
        panel->setObjectName(QStringLiteral("SSActiveTabPanel%1").arg(i + 1));
        auto* layout = new QVBoxLayout(panel);
        layout->setContentsMargins(Px(kPictureInset), Py(kPictureInset), Px(kPictureInset), Py(kPictureInset));
        // The page scrolls where the screen leaves the window too small for it.
        QScrollArea* scroll = NewFieldsArea(panel);
        auto* picture = new roweditor::PagePicture(scroll);
        scroll->setWidget(picture);
        layout->addWidget(scroll);
        thePicture[i] = picture;
        fPages[size_t(i)] = roweditor::BuildPage(specs.at(i), picture, fonts,
                                                 [this](int aColumn, QWidget* aParent) { return NewControl(aColumn, aParent); });
        if (HasOwnArrangement(specs.at(i))) {
            picture->onResize = [this] {
                // The organisation page's rule; a failing step leaves its items where they are.
                try {
                    const roweditor::BuiltPage& page = fPages[2];
                    QHash<QString, QSize> sizes;
                    for (const roweditor::BuiltRow& row : page.rows)
                        for (const roweditor::BuiltItem& item : row.items) {
                            const QString name = item.widget->objectName();
                            QSize s = item.widget->size();
                            if (auto* label = qobject_cast<QLabel*>(item.widget)) {
                                int w = item.spec.width > 0 ? Px(item.spec.width)
                                                            : QFontMetrics(label->font()).horizontalAdvance(label->text()) + 2;
                                if (item.spec.maxWidth > 0) w = std::min(w, Px(item.spec.maxWidth));
                                // A line code never loses a digit to a narrow design width.
                                if (!label->wordWrap())
                                    w = std::max(w, QFontMetrics(label->font()).horizontalAdvance(label->text()) + 2);
                                s = QSize(w, label->wordWrap() ? label->heightForWidth(w) : label->sizeHint().height());
                            }
                            sizes.insert(name, QSize(screenunits::PixelsToTwipsX(s.width()),
                                                     screenunits::PixelsToTwipsY(s.height())));
                        }
                    const QHash<QString, QRect> places = roweditor::ArrangeOrganisationPage(sizes);
                    for (auto it = places.cbegin(); it != places.cend(); ++it)
                        if (QWidget* w = page.Named(it.key())) w->setGeometry(Twips(it->x(), it->y(), it->width(), it->height()));
                    if (theSelectLp)
                        theSelectLp->move(thePicture[2]->width() - Px(120) - theSelectLp->width(), Py(120));
                } catch (...) {
                }
            };
        } else {
            picture->onResize = [this, i] { roweditor::FlowPage(fPages[size_t(i)]); };
        }
        SSActiveTabs1->addTab(panel, specs.at(i).caption);
    }
    theSelectObj = static_cast<QPushButton*>(fPages[1].Named(QStringLiteral("theSelectObj")));
    theSelect070100 = static_cast<QPushButton*>(fPages[1].Named(QStringLiteral("theSelect070100")));
    theSelectLp = static_cast<QPushButton*>(fPages[2].Named(QStringLiteral("theSelectLp")));
    theSelectNp = static_cast<QPushButton*>(fPages[3].Named(QStringLiteral("theSelectNp")));
}

// The colours of the four tabs and of the two strips.
void RowEditorFrm::ColourTabs() {
    auto* tabs = static_cast<ColouredTabWidget*>(SSActiveTabs1);
    const QList<roweditor::PageSpec>& specs = roweditor::Pages();
    for (int i = 0; i < specs.size(); ++i) {
        const QColor colour = screenunits::ToQColor(specs.at(i).backColour);
        tabs->SetTabColour(i, colour);
        SetBackground(thePicture[i], colour);
    }
    const QColor deal = screenunits::ToQColor(specs.at(0).backColour);
    const QColor person = screenunits::ToQColor(specs.at(3).backColour);
    for (QLabel* l : {theLabelBackDealNumber1A, theLabelDealNumber1A}) SetBackground(l, deal);
    for (QLabel* l : {theLabelBackPartNumber, theLabelPartNumber}) SetBackground(l, person);
}

// The control of a column, named and sized after its binding; the value setters fill it.
QWidget* RowEditorFrm::NewControl(int aColumn, QWidget* aParent) {
    const roweditor::ColumnBinding* binding = roweditor::BindingOf(aColumn);
    Bound& b = fControls[size_t(aColumn - 1)];
    b.binding = binding;
    const int width = roweditor::FieldWidth(aColumn);
    int height = kBoxHeight;
    switch (binding->kind) {
    case roweditor::ControlKind::Text:
        if (binding->multiLine) {
            auto* box = new QPlainTextEdit(aParent);
            box->setTabChangesFocus(true);
            b.multi = box;
            height = kMultiLineHeight;
        } else {
            auto* box = new QLineEdit(aParent);
            box->setMaxLength(INT_MAX);
            if (binding->rightAligned) box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            b.line = box;
        }
        break;
    case roweditor::ControlKind::List: {
        auto* box = new CodeListBox(binding->list, aParent);
        connect(box, &QComboBox::activated, this, [this, box] { MarkChosen(box); });
        b.list = box;
        break;
    }
    case roweditor::ControlKind::Dictionary: {
        auto* box = new QxLabelBoxAndButton(aParent);
        box->SetWordWrap(false);
        box->SetMaxLength(0);
        const int kind = binding->dictKind;
        connect(box, &QxLabelBoxAndButton::Click, this, [this, kind, box] { theQxLabelBoxAndButton__Click(kind, box); });
        connect(box, &QxLabelBoxAndButton::LostFocus, this, [this, kind, box] { QxLabelBoxAndButton__Normalize(kind, box); });
        b.dict = box;
        break;
    }
    }
    b.widget = b.line ? static_cast<QWidget*>(b.line)
               : b.multi ? static_cast<QWidget*>(b.multi)
               : b.list  ? static_cast<QWidget*>(b.list)
                         : static_cast<QWidget*>(b.dict);
    b.widget->setObjectName(QLatin1String(binding->control));
    b.widget->resize(width > 0 ? Px(width) : Px(kStripBoxWidth), Py(height));
    return b.widget;
}

QWidget* RowEditorFrm::Control(int aColumn) const {
    if (aColumn < 1 || aColumn > roweditor::kBoundColumns) return nullptr;
    return fControls[size_t(aColumn - 1)].widget;
}

void RowEditorFrm::ArrangeControls() {
    // Each step on its own: a failing one leaves its controls where they are.
    try {
        SSActiveTabs1->setGeometry(0, Py(kTabsTop), width(), height() - Py(kTabsTop) - Py(kRowEditorButtonsBand));
    } catch (...) {
    }
    try {
        const int top = SSActiveTabs1->geometry().bottom() + 1 + Py(kRowEditorButtonsGap);
        theOK->move(Px(kRowEditorOkLeft), top);
        theCancel->move(Px(kRowEditorCancelLeft), top);
    } catch (...) {
    }
    try {
        // The participant's strip at its design place, nearer the deal's where the window is narrower.
        const int left = std::max(theLabelBackDealNumber1A->geometry().right() + 1,
                                  std::min(Px(kRowEditorPartStripLeft), width() - theLabelBackPartNumber->width()));
        const int shift = left - theLabelBackPartNumber->x();
        for (QWidget* w : {static_cast<QWidget*>(theLabelBackPartNumber), static_cast<QWidget*>(theLabelPartNumber),
                           static_cast<QWidget*>(theText2_015)})
            w->move(w->x() + shift, w->y());
    } catch (...) {
    }
}

void RowEditorFrm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    VM_PROC_BEGIN
    ArrangeControls();
    VM_PROC_REPORT(kRowEditorFrmModule, QStringLiteral("Form_Resize"))
}

bool RowEditorFrm::Execute(RawRow& rRow, int aCol, const FormStore<RawRow>& aStore) {
    VM_PROC_BEGIN
    VM_STEP(100);
    ColourTabs();
    fFocusCol = aCol;
    fResult = false;
    fGiven = rRow;
    fStore = aStore;
    VM_STEP(110);
    RestorePersistent(rRow);
    VM_STEP(120);
    exec();
    VM_STEP(130);
    if (!StorePersistent(rRow)) return false;
    return fResult;
    VM_PROC_REPORT(kRowEditorFrmModule, QStringLiteral("Execute"))
    return false;
}

void RowEditorFrm::RestorePersistent(const RawRow& aRow) {
    VM_PROC_BEGIN
    VM_STEP(100);
    for (int col = 1; col <= roweditor::kBoundColumns; ++col) {
        Bound& b = fControls[size_t(col - 1)];
        switch (b.binding->kind) {
        case roweditor::ControlKind::Text: SetValueToTextBox(aRow, col, b); break;
        case roweditor::ControlKind::List: SetValueToComboBox(aRow, col, b); break;
        case roweditor::ControlKind::Dictionary: SetValueToQxLabelBoxAndButton(aRow, col, b); break;
        }
    }
    VM_STEP(110);
    // The stored place (none: the middle of the screen, also for a place stored on no screen); the
    // window takes it once it has its size, inside the screen.
    fPlace = formposition::StoredPlace(*this, SettingsKey());
    setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
    VM_PROC_REPORT(kRowEditorFrmModule, QStringLiteral("RestorePersistent"))
}

void RowEditorFrm::SetValueToTextBox(const RawRow& aRow, int aColumn, Bound& rControl) {
    VM_PROC_BEGIN
    const QString& cell = aRow.Cell(aColumn);
    if (rControl.multi) {
        rControl.multi->setPlainText(cell);
    } else {
        rControl.line->setText(cell);
        rControl.line->setCursorPosition(0);
    }
    rControl.openedText = BoxText(rControl);
    rControl.widget->setProperty(kTag, QString::number(aColumn));
    VM_PROC_REPORT(kRowEditorFrmModule, QStringLiteral("SetValueToTextBox"))
}

void RowEditorFrm::SetValueToComboBox(const RawRow& aRow, int aColumn, Bound& rControl) {
    VM_PROC_BEGIN
    QComboBox* box = rControl.list;
    rControl.openedEntry = 0;
    if (box->count() > 0) {
        // The entry of the code the data check reads in the cell.
        rControl.openedEntry = roweditor::EntryOfCell(aColumn, rControl.binding->list, aRow.Cell(aColumn));
        box->setCurrentIndex(rControl.openedEntry);
    }
    box->setProperty(kTag, QString::number(aColumn));
    VM_PROC_REPORT(kRowEditorFrmModule, QStringLiteral("SetValueToComboBox"))
}

void RowEditorFrm::SetValueToQxLabelBoxAndButton(const RawRow& aRow, int aColumn, Bound& rControl) {
    VM_PROC_BEGIN
    QxLabelBoxAndButton* box = rControl.dict;
    const QString& cell = aRow.Cell(aColumn);
    box->SetText(cell);
    QxLabelBoxAndButton__Normalize(rControl.binding->dictKind, box);
    rControl.openedText = box->Text();
    box->SetTag(QString::number(aColumn));
    VM_PROC_REPORT(kRowEditorFrmModule, QStringLiteral("SetValueToQxLabelBoxAndButton"))
}

QString RowEditorFrm::BoxText(const Bound& aControl) {
    if (aControl.multi) return boxtext::WithCrLf(aControl.multi->document()->toRawText());
    return aControl.line ? aControl.line->text() : aControl.dict->Text();
}

QString RowEditorFrm::CellFromControl(const Bound& aControl, const QString& aCell) const {
    roweditor::ControlState state;
    if (aControl.list) {
        state.entry = aControl.list->currentIndex();
        state.touched = aControl.chosen || state.entry != aControl.openedEntry;
    } else {
        state.text = BoxText(aControl);
        state.touched = aControl.chosen || state.text != aControl.openedText;
    }
    return roweditor::CellAfterOk(*aControl.binding, aCell, state);
}

void RowEditorFrm::MarkChosen(const QWidget* aControl) {
    for (Bound& b : fControls)
        if (b.widget == aControl) b.chosen = true;
}

// aRow with every bound cell from its control.
RawRow RowEditorFrm::ReadBack(const RawRow& aRow) const {
    RawRow edited = aRow;
    for (int col = 1; col <= roweditor::kBoundColumns; ++col)
        edited.SetCell(col, CellFromControl(fControls[size_t(col - 1)], aRow.Cell(col)));
    return edited;
}

// The edited row is stored while the editor still shows: a store that fails is reported over it and
// the editor stays open with everything typed, for OK again or Отмена.
void RowEditorFrm::theOK_Click() {
    VM_PROC_BEGIN
    VM_STEP(100);
    const RawRow edited = ReadBack(fGiven);
    VM_STEP(110);
    if (fStore && !fStore(edited)) return;
    fResult = true;
    accept();
    VM_PROC_REPORT(kRowEditorFrmModule, QStringLiteral("theOK_Click"))
}

// After OK: every bound cell from its control, all or nothing, so a failure half-way leaves the row
// as it was.
bool RowEditorFrm::StorePersistent(RawRow& rRow) {
    VM_PROC_BEGIN
    if (!fResult) return true;
    VM_STEP(100);
    const RawRow edited = ReadBack(rRow);
    VM_STEP(110);
    rRow = edited;
    return true;
    VM_PROC_REPORT(kRowEditorFrmModule, QStringLiteral("StorePersistent"))
    return false;
}

// The place is stored at the end of every dialogue, OK, Cancel or the close button alike, while the
// window still shows.
void RowEditorFrm::done(int r) {
    try {
        formposition::Store(*this, SettingsKey());
    } catch (...) {
        mErrorHandling::ReportError(kRowEditorFrmModule, QStringLiteral("StorePersistent"), 0);
    }
    QDialog::done(r);
}

void RowEditorFrm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FitTallestPage();
    FitIntoScreen();
    // Again once the desktop has framed the window, where its frame was only guessed.
    if (!screenarea::FrameKnown(*this)) screenarea::WhenFrameKnown(*this, [this] { FitIntoScreen(); });
    if (fActivated) return;
    VM_PROC_BEGIN
    FirstActivation();
    VM_PROC_REPORT(kRowEditorFrmModule, QStringLiteral("Form_Activate"))
    fActivated = true;
}

// The height the tallest of the flowing pages needs in a picture box aWidth wide.
int RowEditorFrm::TallestPageHeight(int aWidth) const {
    const QList<roweditor::PageSpec>& specs = roweditor::Pages();
    int needed = 0;
    for (int i = 0; i < specs.size(); ++i)
        if (!HasOwnArrangement(specs.at(i))) needed = std::max(needed, roweditor::HeightNeeded(fPages[size_t(i)], aWidth));
    return needed;
}

// The window as designed, taller by what its tallest page lacks where the system's font needs more
// height than the design's; measured once, when the pages first show at the width they get.
void RowEditorFrm::FitTallestPage() {
    if (fNatural.isValid()) return;
    const QWidget* shown = thePicture[SSActiveTabs1->currentIndex()];
    if (!shown->isVisible() || shown->width() <= 0) return;
    const int grow = std::max(0, TallestPageHeight(shown->width()) - shown->height());
    fNatural = QSize(width(), height() + grow);
    fNaturalPicture = QSize(shown->width(), shown->height() + grow);
}

// The window no larger than the available area of the screen it opens on, frame included, and at its
// stored place moved inside that area. Where it is smaller than the pages need, each picture box keeps
// the size at which every page shows whole beside its scroll bar, and the page scrolls.
void RowEditorFrm::FitIntoScreen() {
    if (!fNatural.isValid()) return;
    const QMargins frame = screenarea::FrameOf(*this);
    // The screen of the stored place, else the one it is centred on.
    const QRect area = fPlace ? screenarea::AreaFor(QRect(*fPlace, fNatural.grownBy(frame))) : screenarea::OwnersArea(*this);
    // Never so small that the buttons or a part of a page would not show.
    const QSize least(Px(kRowEditorCancelLeft + kRowEditorButtonWidth + kRowEditorButtonsGap), Py(kTabsTop + kRowEditorLeastPage + kRowEditorButtonsBand));
    const QSize size = fNatural.boundedTo(area.size().shrunkBy(frame)).expandedTo(least);
    QSize picture;
    if (size != fNatural) {
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        picture = fNaturalPicture;
        if (size.height() < fNatural.height()) picture.rwidth() -= bar;
        picture.setHeight(std::max(picture.height(), TallestPageHeight(picture.width())));
    }
    for (QWidget* p : thePicture) p->setMinimumSize(picture);
    setFixedSize(size);
    screenarea::PlaceFrameInside(*this, fPlace.value_or(screenarea::Centred(*this)));
}

// The tab of the edited column and its control focused; a column without a control leaves tab 1 and
// focuses no field.
void RowEditorFrm::FirstActivation() {
    QWidget* found = nullptr;
    if (fFocusCol == 1) {
        found = theText1A_010;
    } else if (fFocusCol == partCols::kNumber) {
        found = theText2_015;
    } else {
        SSActiveTabs1->setCurrentIndex(roweditor::TabOfColumn(fFocusCol) - 1);
        const QString tag = QString::number(fFocusCol);
        for (const Bound& b : fControls) {
            const QString t = b.dict ? b.dict->Tag() : b.widget->property(kTag).toString();
            if (t == tag) {
                found = b.widget;
                break;
            }
        }
    }
    if (auto* box = qobject_cast<QxLabelBoxAndButton*>(found)) found = box->QxLabelBox1->TextBox;
    if (found) found->setFocus(Qt::OtherFocusReason);
    else SSActiveTabs1->tabBar()->setFocus(Qt::OtherFocusReason);
}

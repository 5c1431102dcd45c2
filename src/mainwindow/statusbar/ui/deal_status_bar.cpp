/*
 * Builds the status bar by hand out of DFrame panels, each holding a label, plus one panel with a
 * DProgressBar and a stop button. fMode chooses the set shown: RefreshControls shows or hides the
 * panels, then ArrangeNormalPanels or ArrangeProgressPanel places them. resizeEvent re-runs the
 * arrangement, and so does each text setter in mode 0. The setters keep the last values and return
 * early when nothing changed. Their force flag lets SetTotalLines rebuild the other texts, which
 * all take the total as input. StartProgress remembers the mode that StopProgress restores.
 */
#include "mainwindow/statusbar/ui/deal_status_bar.h"

#include "mainwindow/statusbar/status_texts.h"
#include "mainwindow/statusbar/ui/d_frame.h"
#include "mainwindow/statusbar/ui/d_progress_bar.h"
#include "shared/common_calc.h"
#include "shared/program_error.h"
#include "shared/ui/screen_units.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <cmath>

namespace {

// The module name passed with each procedure name to the VM_PROC_END and VM_PROC_REPORT macros.
const QString kDealStatusBarModule = QStringLiteral("DealStatusBar");
// The height of the bar and of every panel, turned into pixels along the Y axis.
constexpr int kHeightTwips = 315;

// The selection picture: a dotted frame with a cross at its lower right corner.
QPixmap SelectionPicture() {
    // The picture is 16 by 16 pixels, the size theSelImage is given. It holds a dotted square from
    // (1,1) with sides of 10, and a cross centred on (12,13).
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QPen(QColor(128, 128, 128), 1, Qt::DotLine));
    p.drawRect(1, 1, 10, 10);
    p.setPen(QPen(QColor(96, 96, 96), 1));
    p.drawLine(9, 13, 15, 13);
    p.drawLine(12, 10, 12, 15);
    return pixmap;
}

// The widest of a panel's texts for counts of up to seven digits (8 is the widest digit).
template <class Text> int WidestText(const QFontMetrics& fm, Text text) {
    // The three counts differ only in the last digit, and the widest result is kept, so a text
    // whose wording follows that digit still fits.
    int widest = 0;
    for (int32_t n : {8888881, 8888882, 8888885}) widest = std::max(widest, fm.horizontalAdvance(text(n)));
    return widest;
}

}  // namespace

DealStatusBar::DealStatusBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("theStatusBar"));
    thePanelTotal = NewPanel(QStringLiteral("thePanelTotal"), 1815);
    theTextTotal = NewLabel(thePanelTotal, QStringLiteral("theTextTotal"));
    thePanelCurCell = NewPanel(QStringLiteral("thePanelCurCell"), 1995);
    theTextCurCell = NewLabel(thePanelCurCell, QStringLiteral("theTextCurCell"));
    thePanelSelected = NewPanel(QStringLiteral("thePanelSelected"), 1695);
    theSelImage = new QLabel(thePanelSelected);
    theSelImage->setObjectName(QStringLiteral("theSelImage"));
    theSelImage->setPixmap(SelectionPicture());
    theSelImage->resize(16, 16);
    theTextSelected = NewLabel(thePanelSelected, QStringLiteral("theTextSelected"));
    thePanelErrors = NewPanel(QStringLiteral("thePanelErrors"), 1575);
    theTextErrors = NewLabel(thePanelErrors, QStringLiteral("theTextErrors"));
    theEndPanel = NewPanel(QStringLiteral("theEndPanel"), 1815);
    theEndText = NewLabel(theEndPanel, QStringLiteral("theEndText"));
    theEndText->setToolTip(QStringLiteral("Год (уточнение) / ИНН / КПП / Наименование"));
    theProgressPanel = NewPanel(QStringLiteral("theProgressPanel"), 1815);
    theProgress = new DProgressBar(theProgressPanel);
    theProgress->setObjectName(QStringLiteral("theProgress"));
    theProgress->SetValue(50);
    // The button is a direct child of the bar, not of a panel, so ArrangeProgressPanel can place
    // it beside the progress panel.
    theAbort = new QPushButton(QStringLiteral("Остановить"), this);
    theAbort->setObjectName(QStringLiteral("theAbort"));
    // Only the width is set here, to 1395 twips. ArrangeProgressPanel reads it back and sets the
    // height.
    theAbort->resize(screenunits::TwipsToPixelsX(1395), theAbort->height());
    // A click records the press in AbortPressed and disables the button, so a second click does
    // nothing. The repaint shows the disabled state at once instead of waiting for the event loop.
    connect(theAbort, &QPushButton::clicked, this, [this] {
        VM_PROC_BEGIN
        AbortPressed = true;
        theAbort->setEnabled(false);
        theAbort->repaint();
        VM_PROC_REPORT(kDealStatusBarModule, QStringLiteral("theAbort_Click"))
    });
    // RefreshControls then shows the panels of the starting mode 0 and lays them out.
    setFixedHeight(screenunits::TwipsToPixelsY(kHeightTwips));
    RefreshControls();
}

DFrame* DealStatusBar::NewPanel(const QString& name, int widthTwips) {
    auto* panel = new DFrame(this);
    panel->setObjectName(name);
    // The two property changes are made under one suspension, so the frame repaints once.
    panel->SuspendUpdate();
    panel->SetBorderType(2);
    panel->SetBorderWidth(1);
    panel->UnsuspendUpdate(false);
    panel->resize(screenunits::TwipsToPixelsX(widthTwips), screenunits::TwipsToPixelsY(kHeightTwips));
    return panel;
}

QLabel* DealStatusBar::NewLabel(DFrame* panel, const QString& name) {
    auto* label = new QLabel(panel);
    label->setObjectName(name);
    // A translucent background lets the panel's face show through.
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

// The width is only a hint; the height matches the fixed height set in the constructor.
QSize DealStatusBar::sizeHint() const { return {400, screenunits::TwipsToPixelsY(kHeightTwips)}; }

void DealStatusBar::SetMode(int32_t aMode) {
    VM_PROC_BEGIN
    if (aMode == fMode) return;
    fMode = aMode;
    RefreshControls();
    VM_PROC_END(kDealStatusBarModule, QStringLiteral("Let-Mode"))
}

// The button shows from now on whenever progress mode does. AbortPressed is cleared so an earlier
// press is not read again. RefreshControls re-lays the bar, so in mode 1 the progress panel
// narrows at once.
void DealStatusBar::ActivateAbortButton() {
    fAbortActivated = true;
    theAbort->setEnabled(true);
    AbortPressed = false;
    RefreshControls();
}

void DealStatusBar::SetAbortEnabled(bool aValue) {
    if (theAbort->isEnabled() == aValue) return;
    theAbort->setEnabled(aValue);
    // The button is repainted at once only after ActivateAbortButton has been called.
    if (fAbortActivated) theAbort->repaint();
}

void DealStatusBar::StartProgress(const QString& aText, int32_t aMaxValue) {
    VM_PROC_BEGIN
    fModeBeforeProgress = fMode;
    SetMode(1);
    // The bar goes back to its minimum before the new maximum and text are set.
    theProgress->SetValue(theProgress->Min());
    theProgress->SetMax(aMaxValue);
    theProgress->SetText(aText);
    if (isVisible()) repaint();
    VM_PROC_END(kDealStatusBarModule, QStringLiteral("StartProgress"))
}

void DealStatusBar::StopProgress() {
    VM_PROC_BEGIN
    if (fMode != 1) return;
    SetMode(fModeBeforeProgress);
    if (isVisible()) repaint();
    VM_PROC_REPORT(kDealStatusBarModule, QStringLiteral("StopProgress"))
}

void DealStatusBar::SetProgressValue(int32_t aValue) { theProgress->SetValue(aValue); }
void DealStatusBar::SetProgressText(const QString& aText) { theProgress->SetText(aText); }
void DealStatusBar::SetProgressMaxValue(int32_t aMaxValue) { theProgress->SetMax(aMaxValue); }

void DealStatusBar::IncrementProgressValue(int32_t aIncrementBy) {
    // Value is a double, so it is rounded to a whole count first. The sum is then passed to
    // MinLong with the rounded Max for a positive step, or to MaxLong with the rounded Min for a
    // zero or negative one.
    const int32_t now = int32_t(std::lround(theProgress->Value()));
    if (aIncrementBy > 0)
        theProgress->SetValue(mZvCommonCalc::MinLong(now + aIncrementBy, int32_t(std::lround(theProgress->Max()))));
    else
        theProgress->SetValue(mZvCommonCalc::MaxLong(now + aIncrementBy, int32_t(std::lround(theProgress->Min()))));
}

void DealStatusBar::SetTotalLines(int32_t aValue) {
    VM_PROC_BEGIN
    if (aValue == fTotalLines) return;
    // The old total is kept so a change between zero and non-zero can be detected.
    const int32_t old = fTotalLines;
    fTotalLines = aValue;
    theTextTotal->setText(statustexts::TotalText(aValue));
    if (fMode == 0) ArrangeNormalPanels();
    // The other three texts are built from fTotalLines, so when the total crosses zero they are
    // rebuilt with force, even though their own values did not change.
    if ((old == 0) != (aValue == 0)) {
        SetCurCell(fCurRow, fCurCol, true);
        SetSelectionInfo(fSelType, fSelCount1, fSelCount2, true);
        SetErrorsCount(fErrorsCount, true);
    }
    // The label is repainted at once rather than waiting for the event loop.
    if (theTextTotal->isVisible()) theTextTotal->repaint();
    VM_PROC_END(kDealStatusBarModule, QStringLiteral("Let-TotalLines"))
}

void DealStatusBar::SetCurCell(int32_t aRow, int32_t aCol, bool aForce) {
    // aForce skips the equality check; SetTotalLines uses it to rebuild the text.
    if (!aForce && aRow == fCurRow && aCol == fCurCol) return;
    fCurRow = aRow;
    fCurCol = aCol;
    theTextCurCell->setText(statustexts::CurCellText(fTotalLines, aRow, aCol));
    if (fMode == 0) ArrangeNormalPanels();
}

void DealStatusBar::SetSelectionInfo(int32_t aSelectionType, int32_t aCount1, int32_t aCount2, bool aForce) {
    if (!aForce && aSelectionType == fSelType && aCount1 == fSelCount1 && aCount2 == fSelCount2) return;
    fSelType = aSelectionType;
    fSelCount1 = aCount1;
    fSelCount2 = aCount2;
    theTextSelected->setText(statustexts::SelectionText(fTotalLines, aSelectionType, aCount1, aCount2));
    if (fMode == 0) ArrangeNormalPanels();
}

void DealStatusBar::SetErrorsCount(int32_t aValue, bool aForce) {
    if (!aForce && aValue == fErrorsCount) return;
    fErrorsCount = aValue;
    theTextErrors->setText(statustexts::ErrorsText(fTotalLines, aValue));
    if (fMode == 0) ArrangeNormalPanels();
}

void DealStatusBar::SetEndText(const QString& aText) { theEndText->setText(aText); }

void DealStatusBar::RefreshControls() {
    // Only modes 0 and 1 change visibility; any other mode leaves the panels as they are.
    DFrame* normal[] = {thePanelTotal, thePanelCurCell, thePanelSelected, thePanelErrors, theEndPanel};
    if (fMode == 0) {
        for (DFrame* panel : normal) panel->show();
        theProgressPanel->hide();
        theAbort->hide();
        ArrangeNormalPanels();
    } else if (fMode == 1) {
        for (DFrame* panel : normal) panel->hide();
        theProgressPanel->show();
        // The stop button shows only after ActivateAbortButton.
        theAbort->setVisible(fAbortActivated);
        ArrangeProgressPanel();
    }
}

// A panel is as wide as designed, wider when its widest expected text or its current text needs it:
// the designed widths fit only the small font they were drawn for.
void DealStatusBar::FitPanel(DFrame* panel, QLabel* label, int designedTwips, int expectedText, int extra) {
    // The label's needed width is the larger of the widest expected text and the current text. For
    // example, at 15 twips per pixel the designed 1815 twips give 121 pixels, and a 130-pixel text
    // makes the panel 142 pixels wide. The 12 pixels cover the label's 4-pixel insets on both
    // sides, with room to spare.
    const int text = std::max(expectedText, label->fontMetrics().horizontalAdvance(label->text()));
    panel->resize(std::max(screenunits::TwipsToPixelsX(designedTwips), text + extra + 12), panel->height());
}

void DealStatusBar::FitPanels() {
    using namespace statustexts;
    // One set of font metrics, taken from theTextTotal, measures the expected texts for every
    // panel.
    const QFontMetrics fm = theTextTotal->fontMetrics();
    FitPanel(thePanelTotal, theTextTotal, 1815, WidestText(fm, [](int32_t n) { return TotalText(n); }));
    FitPanel(thePanelCurCell, theTextCurCell, 1995, WidestText(fm, [](int32_t n) { return CurCellText(n, n, 96); }));
    // The selection panel fits the wider of two selection kinds, plus its picture's width and a
    // 4-pixel gap.
    const int selected = std::max(WidestText(fm, [](int32_t n) { return SelectionText(1, 1, n, 96); }),
                                  WidestText(fm, [](int32_t n) { return SelectionText(1, 2, n, 0); }));
    FitPanel(thePanelSelected, theTextSelected, 1695, selected, theSelImage->width() + 4);
    FitPanel(thePanelErrors, theTextErrors, 1575, WidestText(fm, [](int32_t n) { return ErrorsText(1, n); }));
}

void DealStatusBar::PlacePanel(DFrame* panel, QWidget* label, int& x, int width) {
    // A width of 0 keeps the panel's current width.
    const int w = width > 0 ? width : panel->width();
    panel->setGeometry(x, 0, w, height());
    label->setGeometry(4, 4, panel->width() - 8, panel->height() - 8);
    // The next panel starts 2 pixels to the right of this one.
    x = panel->x() + panel->width() + 2;
}

void DealStatusBar::PlacePanelWithImage(DFrame* panel, QWidget* picture, QWidget* label, int& x) {
    panel->setGeometry(x, 0, panel->width(), height());
    picture->move(4, 4);
    const int left = picture->x() + picture->width() + 4;
    // With a 16-pixel picture at x = 4, the label starts at 24 and is panel width minus 28 wide,
    // so it ends 4 pixels before the panel's right edge.
    label->setGeometry(left, 4, panel->width() - 8 - picture->x() - picture->width(), panel->height() - 8);
    x = panel->x() + panel->width() + 2;
}

void DealStatusBar::ArrangeNormalPanels() {
    // Widths are fitted first, because placement reads each panel's current width.
    FitPanels();
    int x = 0;
    PlacePanel(thePanelTotal, theTextTotal, x);
    PlacePanel(thePanelCurCell, theTextCurCell, x);
    PlacePanelWithImage(thePanelSelected, theSelImage, theTextSelected, x);
    PlacePanel(thePanelErrors, theTextErrors, x);
    // The end panel takes the rest of the bar, less 2 pixels.
    PlacePanel(theEndPanel, theEndText, x, width() - x - 2);
}

void DealStatusBar::ArrangeProgressPanel() {
    const int w = width();
    const int h = height();
    if (fAbortActivated) {
        // The button sits flush right at full height, and the progress panel fills the rest less a
        // 2-pixel gap.
        theProgressPanel->setGeometry(0, 0, w - theAbort->width() - 2, h);
        theAbort->setGeometry(w - theAbort->width(), 0, theAbort->width(), h);
    } else {
        theProgressPanel->setGeometry(0, 0, w, h);
    }
    // The bar is inset by 2 pixels inside its panel.
    theProgress->setGeometry(2, 2, theProgressPanel->width() - 4, h - 4);
}

// Any mode other than 0 or 1 is not laid out.
void DealStatusBar::resizeEvent(QResizeEvent*) {
    if (fMode == 0) ArrangeNormalPanels();
    else if (fMode == 1) ArrangeProgressPanel();
}

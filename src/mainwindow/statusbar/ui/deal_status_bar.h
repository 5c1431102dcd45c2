/*
 * Declares the bar's child widgets as public pointers so callers can reach them directly. It also
 * declares the setters and the fields holding the last values they showed. fMode chooses the
 * layout, and fAbortActivated decides whether the stop button shows in progress mode.
 */
#pragma once
// The main window's status bar: five sunken panels (rows, current cell, selection, errors and the
// taxpayer's key data), or in progress mode one panel with the progress bar. It only shows what
// it is told.
#include <QWidget>

#include <cstdint>

class DFrame;
class DProgressBar;
class QLabel;
class QPushButton;

class DealStatusBar : public QWidget {
    Q_OBJECT
public:
    explicit DealStatusBar(QWidget* parent = nullptr);

    // Set by a click on the stop button and cleared by ActivateAbortButton; it is public so
    // callers can read it.
    bool AbortPressed = false;

    // 0 normal panels, 1 progress.
    int32_t Mode() const { return fMode; }
    // Only modes 0 and 1 show and lay out controls. Setting the current mode again does nothing.
    void SetMode(int32_t aMode);
    void ActivateAbortButton();
    void SetAbortEnabled(bool aValue);
    // StopProgress restores the mode that was in force before this call.
    void StartProgress(const QString& aText, int32_t aMaxValue);
    void StopProgress();
    void SetProgressValue(int32_t aValue);
    void SetProgressText(const QString& aText);
    void SetProgressMaxValue(int32_t aMaxValue);
    // The step is applied to the rounded value, towards Max for positive steps and towards Min
    // otherwise.
    void IncrementProgressValue(int32_t aIncrementBy);
    int32_t TotalLines() const { return fTotalLines; }
    void SetTotalLines(int32_t aValue);
    // aForce rebuilds the text even when the values are unchanged.
    void SetCurCell(int32_t aRow, int32_t aCol, bool aForce = false);
    void SetSelectionInfo(int32_t aSelectionType, int32_t aCount1 = 0, int32_t aCount2 = 0, bool aForce = false);
    void SetErrorsCount(int32_t aValue, bool aForce = false);
    void SetEndText(const QString& aText);

    QSize sizeHint() const override;

    // Created in the constructor as Qt children of the bar or of its panels.
    DFrame* thePanelTotal = nullptr;
    DFrame* thePanelCurCell = nullptr;
    DFrame* thePanelSelected = nullptr;
    DFrame* thePanelErrors = nullptr;
    DFrame* theEndPanel = nullptr;
    DFrame* theProgressPanel = nullptr;
    QLabel* theTextTotal = nullptr;
    QLabel* theTextCurCell = nullptr;
    QLabel* theSelImage = nullptr;
    QLabel* theTextSelected = nullptr;
    QLabel* theTextErrors = nullptr;
    QLabel* theEndText = nullptr;
    DProgressBar* theProgress = nullptr;
    QPushButton* theAbort = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    DFrame* NewPanel(const QString& name, int widthTwips);
    QLabel* NewLabel(DFrame* panel, const QString& name);
    void RefreshControls();
    void ArrangeNormalPanels();
    void FitPanel(DFrame* panel, QLabel* label, int designedTwips, int expectedText, int extra = 0);
    void FitPanels();
    void ArrangeProgressPanel();
    void PlacePanel(DFrame* panel, QWidget* label, int& x, int width = 0);
    void PlacePanelWithImage(DFrame* panel, QWidget* picture, QWidget* label, int& x);

    int32_t fMode = 0;
    // Set by ActivateAbortButton and never cleared here.
    bool fAbortActivated = false;
    int32_t fModeBeforeProgress = 0;
    // Every panel text is built from this total, so a change between zero and non-zero rebuilds
    // them all.
    int32_t fTotalLines = 0;
    int32_t fCurRow = 0;
    int32_t fCurCol = 0;
    int32_t fSelType = 0;
    int32_t fSelCount1 = 0;
    int32_t fSelCount2 = 0;
    int32_t fErrorsCount = 0;
};

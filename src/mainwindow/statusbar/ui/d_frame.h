#pragma once
// A flat face with a three-dimensional border of 1 to 4 pixels in one of four styles, holding
// other controls. Repaints can be suspended, nested, so that several changes repaint once.
#include <QWidget>

#include <cstdint>

class DFrame : public QWidget {
    Q_OBJECT
public:
    explicit DFrame(QWidget* parent = nullptr);

    void SuspendUpdate();
    void UnsuspendUpdate(bool aForce = false);
    bool IsUpdateSuspended() const { return fSuspendCount > 0; }

    int32_t BorderWidth() const { return fBorderWidth; }
    void SetBorderWidth(int32_t aValue);
    int32_t BorderType() const { return fBorderType; }
    void SetBorderType(int32_t aValue);
    // Colour values: 0x80nnnnnn names a system colour, anything else is 0x00BBGGRR.
    uint32_t BackColor() const { return fBackColor; }
    void SetBackColor(uint32_t aValue);
    uint32_t ShadowColor(int aIndex) const { return fShadow[aIndex]; }
    void SetShadowColor(int aIndex, uint32_t aValue);

    // Repaints now, suspended or not.
    void Refresh();

    // How many times the face was painted (the suspension's observable effect).
    int PaintCount() const { return fPaintCount; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void DoRedraw();

    int32_t fBorderWidth = 2;
    int32_t fBorderType = 0;
    uint32_t fBackColor = 0x8000000F;
    uint32_t fShadow[4] = {0x80000015, 0x80000010, 0x80000016, 0x80000014};
    int32_t fSuspendCount = 0;
    bool fRedrawPending = false;
    int fPaintCount = 0;
};

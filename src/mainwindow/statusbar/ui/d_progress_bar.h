#pragma once
// A horizontal bar filling from left to right with one line of text across it; the text takes
// one colour over the filled part and another over the rest, split exactly at the bar's edge.
// The picture is drawn only when a property changes or the size does, and kept for repaints.
#include <QFont>
#include <QImage>
#include <QString>
#include <QWidget>

#include <cstdint>

class DProgressBar : public QWidget {
    Q_OBJECT
public:
    explicit DProgressBar(QWidget* parent = nullptr);

    // Colour values: 0x80nnnnnn names a system colour, anything else is 0x00BBGGRR.
    uint32_t BarColor() const { return fBarColor; }
    void SetBarColor(uint32_t aValue);
    uint32_t TextOverBarColor() const { return fTextOverBarColor; }
    void SetTextOverBarColor(uint32_t aValue);
    uint32_t TextOverBackColor() const { return fTextOverBackColor; }
    void SetTextOverBackColor(uint32_t aValue);
    QString Text() const { return fText; }
    void SetText(const QString& aValue);
    // Twips.
    int32_t TextIndent() const { return fTextIndent; }
    void SetTextIndent(int32_t aValue);
    int32_t BorderClearance() const { return fBorderClearance; }
    void SetBorderClearance(int32_t aValue);
    // 0 left, 1 right, 2 centre.
    int32_t TextAlignment() const { return fTextAlignment; }
    void SetTextAlignment(int32_t aValue);
    double Min() const { return fMin; }
    void SetMin(double aValue);
    double Max() const { return fMax; }
    void SetMax(double aValue);
    double Value() const { return fValue; }
    // A change of 0.001 or less is ignored.
    void SetValue(double aValue);
    QFont Font() const { return fFont; }
    void SetFont(const QFont& aFont);

    // How many times the picture was drawn.
    int DrawCount() const { return fDrawCount; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void DoRedraw();
    void DrawBar();

    uint32_t fBarColor = 0x8000000D;
    uint32_t fTextOverBarColor = 0x8000000E;
    uint32_t fTextOverBackColor = 0x80000012;
    QString fText;
    int32_t fTextIndent = 60;
    int32_t fBorderClearance = 0;
    int32_t fTextAlignment = 0;
    double fMin = 0;
    double fMax = 100;
    double fValue = 0;
    QFont fFont;
    bool fDrawingSuspended = false;
    QImage fImage;
    int fDrawCount = 0;
};

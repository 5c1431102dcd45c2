#pragma once
// QxLabelBoxAndButton: a QxLabelBox with a small square picker button at its right end, for every
// dictionary-coded field of the cards and the row editor. The host fills and reads the text, marks
// it wrong or right, keeps its own column or index in Tag and opens its picker on Click. The
// control is at least 195 twips high and twice as wide as high; the button is as wide as the
// control is high.
#include <QFont>
#include <QString>
#include <QWidget>

class QToolButton;
class QxLabelBox;

class QxLabelBoxAndButton : public QWidget {
    Q_OBJECT
public:
    explicit QxLabelBoxAndButton(QWidget* parent = nullptr);
    ~QxLabelBoxAndButton() override;

    bool Correctly() const;
    void SetCorrectly(bool aValue);
    int MaxLength() const;
    void SetMaxLength(int aValue);
    QString Text() const;
    void SetText(const QString& aValue);
    QString Tag() const { return m_tag; }
    void SetTag(const QString& aValue) { m_tag = aValue; }
    QFont Font() const;
    void SetFont(const QFont& aFont);
    bool Enabled() const;
    void SetEnabled(bool aValue);
    bool WordWrap() const;
    void SetWordWrap(bool aValue);

    QxLabelBox* QxLabelBox1;
    QToolButton* Command1;

    // The button's 16 x 16 picture: a blue triangle pointing down on a pale blue ground.
    static QPixmap ButtonPicture();

signals:
    void Change();
    void Click();
    // The focus left the whole control (box and button).
    void LostFocus();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void DoLayout();

    QString m_tag;
};

#pragma once
// QxLabelBox: one text value in three views on the same place, exactly one visible: a bordered
// read-only label when the box is disabled, a one-line text box when it is enabled, a multi-line
// text box when it is enabled and wraps words. The cards and the row editor build on it.
//
// What hosts rely on:
// - SetText never raises Change, and Text reads back exactly what was set (whole, its line ends as
//   they came) or typed (a line break typed in the box of several lines as CR LF);
// - Change comes once per edit by the user (in either text box) and once per SetCaption with a new
//   value; setting the value already there raises nothing;
// - SetCorrectly(false) shows the text red, true in the window-text colour;
// - focusing a text box that holds text selects all of it; leaving removes the selection;
// - LostFocus comes when the focus leaves the whole control;
// - MaxLength (0: no limit) holds for what is typed or pasted into either text box; a longer value
//   set by the program shows whole and may be shortened;
// - the box of several lines, scrolled by its lines as it is, shows none in part when the host gives it
//   the height of HeightForLines.
#include <QFont>
#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

class QxLabelBox : public QWidget {
    Q_OBJECT
public:
    explicit QxLabelBox(QWidget* parent = nullptr);
    ~QxLabelBox() override;

    bool Correctly() const { return m_correctly; }
    void SetCorrectly(bool aValue);
    int MaxLength() const { return m_maxLength; }
    void SetMaxLength(int aValue);
    QString Caption() const;
    void SetCaption(const QString& aValue);
    QString Text() const { return Caption(); }
    void SetText(const QString& aValue);
    QFont Font() const;
    void SetFont(const QFont& aFont);
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool aValue);
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool aValue);
    bool WordWrap() const;
    void SetWordWrap(bool aValue);
    // The height at which the box of several lines shows aLines whole lines of its font and nothing of
    // the next.
    int HeightForLines(int aLines) const;
    // A text the host keeps on the control (the row editor's column, a card's array index).
    QString Tag() const { return m_tag; }
    void SetTag(const QString& aValue) { m_tag = aValue; }

    // The three views, for hosts that need them.
    QLabel* Label;
    QLineEdit* TextBox;
    QPlainTextEdit* TextBoxML;

signals:
    void Change();
    // A key was released in either text box.
    void KeyUp(int aKey, Qt::KeyboardModifiers aModifiers);
    void LostFocus();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Refresh();
    void DoLayout();
    void ApplyColour();
    void TextBox_Edited(const QString& aText);
    void TextBoxML_Change();

    bool m_enabled = false;
    bool m_correctly = false;
    bool m_autoSize = false;
    int m_maxLength = 0;
    QString m_tag;
};

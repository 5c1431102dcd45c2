#pragma once
// What the modal cards of the reference books share: OK and Отмена (neither the default nor the
// cancel button, so Enter presses only a focused button and Esc does nothing), Page Down from
// anywhere to OK, the code boxes (shown as "code – name", red when the classifier lacks the code,
// normalised when left and after a pick from the classifier behind their button), and the card's
// "Left" and "Top" stored after every showing under the form's name.
//
// A card fills its controls from the caller's array and writes them back after OK:
//
//   bool MyCard::Execute(QStringList& rArray, const QString& aTitle, QWidget* aParent) {
//       MyCard card(aParent);
//       return card.Run(rArray, aTitle);     // RestorePersistent, the modal loop, StorePersistent
//   }
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

class QLabel;
class QPushButton;
class QxLabelBoxAndButton;

class RefBookCard : public QDialog {
    Q_OBJECT
public:
    // Stores the card's place while it still shows (OK, Отмена and the close box all end here).
    void done(int aResult) override;

protected:
    struct CodeBox {
        int index;  // the array element
        int kind;   // the dictionary kind
        int width;  // the stored code's width
        QxLabelBoxAndButton* box;
    };

    RefBookCard(const QString& aFormName, const QString& aCaption, QWidget* aParent);

    // A new code box for an array element, normalised when it loses the focus, picking on its button.
    QxLabelBoxAndButton* AddCodeBox(int aIndex, int aKind, int aWidth, const char* aName);
    // Lets the card see every key of its controls first (Page Down); call once all controls exist.
    void WatchKeys();
    // Tab goes through the inputs in their order, then OK, then Отмена.
    void SetTabChain(const QList<QWidget*>& aInputs);
    // The code box of an array element; nullptr when the element has none.
    QxLabelBoxAndButton* CodeBoxOf(int aIndex) const;

    // Fills the card and restores its place, shows it modally, writes back; true after OK.
    bool Run(QStringList& rArray, const QString& aTitle);
    // The card's own filling (the title already applied) and write-back after OK.
    virtual void FillControls(const QStringList& aArray) = 0;
    virtual void ReadControls(QStringList& rArray) = 0;

    void SetValueToQxLabelBoxAndButton(const QStringList& aArray, const CodeBox& aBox);
    void QxLabelBoxAndButton__Normalize(const CodeBox& aBox, const QString& aCode = QString());
    void theQxLabelBoxAndButton__Click(const CodeBox& aBox);

    const QString& Module() const { return m_formName; }

    // Design places in twips. Where the program's font makes a caption wider than the room its design
    // gives it (aRoom twips from its left edge), every horizontal place and width grows by one factor,
    // so all captions show whole and the design keeps its proportions.
    struct Caption {
        QLabel* label;
        int left, top;
        int room;
        const QWidget* beside;  // the control it names on the same line, or nullptr
    };
    // The factor for these captions; at least 1.
    static double FitCaptions(const QList<Caption>& aCaptions);
    // A design place in pixels, horizontal places and lengths grown by aScale.
    static QRect Place(double aScale, int aLeft, int aTop, int aWidth, int aHeight);
    // Puts each caption at its place, on the middle line of the control beside it.
    static void PlaceCaptions(const QList<Caption>& aCaptions, double aScale);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    QList<CodeBox> m_codeBoxes;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;

private:
    void RestorePersistent(const QStringList& aArray, const QString& aTitle);
    void StorePersistent(QStringList& rArray);
    bool Form_KeyDown(QKeyEvent* event);

    const QString m_formName;
    bool m_result = false;
};

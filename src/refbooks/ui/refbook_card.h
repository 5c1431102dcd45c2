#pragma once
// What every reference-book card shares: a modal card over an array of texts, one control per
// element (code boxes with their classifier picker, one-line and multi-line text boxes with their
// limits, pick-only lists), OK and Отмена below. The fields stand on a page that scrolls above the
// buttons where the screen's available area is smaller than the card (shared/ui/scrolling_page.h).
// Execute's steps: the caption and the elements are filled in element order, each shown whole, and the
// card goes to its stored place (centred while none is stored), inside the available area of its
// screen; after OK the elements the user touched are read back (a code box as its trimmed text cut to
// its field, a list as its entry's code, a text box as typed, its line breaks as CR LF), the others
// come back exactly as they came; the place is stored after every showing. A text box's limit holds
// for what the user types. Nothing is validated and no message is shown.
//
// A list hands a store to the card when it adds or edits a record: OK stores the values read back
// before the card closes, and a store that fails (a full disk, missing rights) is reported, or one
// that is refused tells why, while the card stays open with what was typed, so the user can try again
// or cancel.
//
// Keys: Page Down anywhere moves to OK (a code box left on the way is normalised); Enter presses a
// focused button and nothing else; Esc does nothing (the close box still cancels).
//
//   class MyCard : public RefBookCard { ... AddCodeBox(0, mxDicts::kOksm, 3, "theBox"); ... };
//   MyCard card(parent);
//   return card.Run(rArray, aTitle);
#include "data/document/deal_code_lists.h"
#include "shared/forms/form_registry.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class CodeListBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QxLabelBox;
class QxLabelBoxAndButton;
class ScrollingPage;

class RefBookCard : public QDialog {
    Q_OBJECT
public:
    // Takes the values of OK while the card shows (FormStore's rules).
    using Store = FormStore<QStringList>;

    // A new card of type Card for rArray under aTitle whose OK closes it only once aStore took the
    // values; true after such an OK, rArray then holding them.
    template <class Card>
    static bool ExecuteStoring(QStringList& rArray, const QString& aTitle, QWidget* aParent, const Store& aStore) {
        Card card(aParent);
        return static_cast<RefBookCard&>(card).Run(rArray, aTitle, aStore);
    }

    // The control of an element (a QxLabelBoxAndButton, QLineEdit, QxLabelBox or QComboBox).
    QWidget* Control(int aIndex) const;
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }
    // The page the fields and their captions stand on.
    QWidget* Page() const;

    // Stores the card's place while it still shows (OK, Отмена and the close box all end here).
    void done(int aResult) override;

protected:
    RefBookCard(const QString& aFormName, const QString& aCaption, QWidget* aParent);
    const QString& FormName() const { return m_formName; }

    // The controls, made in element order; aWidth is how many characters a code or list gives back.
    // A code box whose codes are words of any length (aFirstWord: ОКВЭД2) gives back its first word.
    QxLabelBoxAndButton* AddCodeBox(int aIndex, int aKind, int aWidth, const char* aName, bool aFirstWord = false);
    QLineEdit* AddTextBox(int aIndex, int aMaxLength, const char* aName);
    // A box of several lines shows aLines whole lines (its design's).
    QxLabelBox* AddTextBoxML(int aIndex, int aMaxLength, const char* aName, int aLines = 2);
    CodeListBox* AddList(int aIndex, dealcodes::CodeList aList, const char* aName);
    // Last: OK and Отмена, the tab order (elements in order, OK, Отмена) and the key preview.
    void FinishControls();
    // Calls aLeft whenever the focus leaves the list for another control of the card; the list's own
    // drop-down opening, or the window losing its activation, does not count.
    void OnListLeft(QComboBox* aList, std::function<void()> aLeft);

    // The card's designed places in twips. Where the program's font makes a caption wider than the room
    // its design gives it (up to its right), or a short text box narrower than its value, every
    // horizontal place grows by one factor, so all show whole and the design keeps its proportions. A
    // caption beside a control sits on its middle. A box of several lines is as high as its lines in the
    // program's font (LinesHeight), and what stands below it moves down by what it grew.
    struct Place {
        QWidget* widget;
        int left, top, width, height;
    };
    struct Caption {
        QString text;
        int left, top, right;
        QWidget* beside = nullptr;  // the control the caption names, for its vertical place
        bool bold = false;
        int wrapHeight = 0;  // > 0: wraps within its room onto this height (twips), not measured for the factor
    };
    void PlaceByDesign(const QList<Place>& aControls, const QList<Caption>& aCaptions, int aClientWidth,
                       int aClientHeight);
    // The card's client size as designed (pixels), its fields on the page and OK and Отмена placed in it.
    void SetDesignSize(const QSize& aClient);
    static QLabel* NewCaption(QWidget* aParent, const QString& aText, bool aBold);
    // The least width in pixels at which a control shows its whole value: a short text box (a code, a
    // number, a date) as many digits as its limit takes; 0 for any other control.
    int LeastWidth(const QWidget* aControl) const;
    // The height in pixels at which a box of several lines shows its lines whole; 0 for any other control.
    int LinesHeight(const QWidget* aControl) const;

    // Execute's steps on this card; true after OK with rArray read back, else rArray unchanged.
    bool Run(QStringList& rArray, const QString& aTitle, const Store& aStore = Store());

    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class Kind { Code, Text, TextML, List };
    struct Element {
        int index;
        Kind kind;
        int width;  // code box: characters given back
        int dictKind;
        dealcodes::CodeList list;
        QWidget* control;
        bool firstWord = false;  // code box: its first word is the code
        int limit = 0;           // text boxes: characters the user may type (0: no limit)
        int lines = 0;           // a box of several lines: the lines it shows
    };
    // What a control showed when the card was filled, and whether the user chose in it since (a list
    // entry, a code from the picker), which touches it even when it shows the same again.
    struct Opened {
        QString shown;
        bool chosen = false;
    };

    void RestorePersistent(const QStringList& aArray, const QString& aTitle);
    void StorePersistent(QStringList& rArray);
    // aArray with the controls' elements read back into it.
    QStringList ReadBack(const QStringList& aArray) const;
    void SetValue(const QStringList& aArray, const Element& aElement);
    QString ReadValue(const Element& aElement) const;
    // The control's text, or its list entry's index as text.
    QString Shown(const Element& aElement) const;
    bool Touched(const Element& aElement) const;
    void QxLabelBoxAndButton__Normalize(const Element& aElement, const QString& aCode = QString());
    void theQxLabelBoxAndButton__Click(const Element& aElement);
    bool Form_KeyDown(QKeyEvent* event);

    QString m_formName;
    bool m_result = false;
    QStringList m_given;
    Store m_store;
    QList<Element> m_elements;
    QHash<const QWidget*, Opened> m_opened;
    QHash<const QObject*, std::function<void()>> m_listLeft;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    ScrollingPage* m_fields = nullptr;
};

/*
 * A modal card over an array of texts, with one control per element. Subclasses call the Add
 * methods, then FinishControls, and may call PlaceByDesign before Run. Run fills each control from
 * the array and records what it showed in m_opened, then runs the dialog. After OK it writes back
 * only the elements whose shown value changed or in which the user chose, so the others keep their
 * original strings. OK first offers the read-back values to an optional store, which can keep the
 * card open. The card filters every child's events, for Page Down and for the callbacks when the
 * focus leaves a list.
 */
#include "refbooks/ui/refbook_card.h"

#include "data/dicts/ui/dict_select_form.h"
#include "refbooks/code_box.h"
#include "refbooks/ui/code_list_box.h"
#include "refbooks/ui/qx_label_box.h"
#include "refbooks/ui/qx_label_box_and_button.h"
#include "shared/ui/box_limit.h"
#include "shared/forms/ui/form_position.h"
#include "shared/program_error.h"
#include "shared/settings_keys.h"
#include "shared/ui/screen_units.h"
#include "shared/ui/scrolling_page.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <memory>

RefBookCard::RefBookCard(const QString& aFormName, const QString& aCaption, QWidget* aParent)
    : QDialog(aParent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_formName(aFormName) {
    setObjectName(aFormName);
    setWindowTitle(aCaption);
    // All Add controls and captions are parented to this page's inner widget.
    m_fields = new ScrollingPage(*this);
}

QWidget* RefBookCard::Page() const { return m_fields->Page(); }

// Takes the buttons that FinishControls creates; before that call they are still null.
void RefBookCard::SetDesignSize(const QSize& aClient) { m_fields->SetDesign(aClient, {m_ok, m_cancel}); }

QxLabelBoxAndButton* RefBookCard::AddCodeBox(int aIndex, int aKind, int aWidth, const char* aName, bool aFirstWord) {
    auto* box = new QxLabelBoxAndButton(Page());
    box->setObjectName(QString::fromLatin1(aName));
    box->SetWordWrap(false);
    box->SetEnabled(true);
    box->SetMaxLength(0);
    m_elements.append({aIndex, Kind::Code, aWidth, aKind, dealcodes::CodeList::None, box, aFirstWord});
    // A copy rather than a reference: FinishControls later sorts m_elements, and the lambdas keep
    // their own copy of the element.
    const Element element = m_elements.last();
    connect(box, &QxLabelBoxAndButton::Click, this, [this, element] { theQxLabelBoxAndButton__Click(element); });
    // Leaving the box normalises its text into the code and name form.
    connect(box, &QxLabelBoxAndButton::LostFocus, this, [this, element] {
        VM_PROC_BEGIN
        QxLabelBoxAndButton__Normalize(element);
        VM_PROC_REPORT(m_formName, element.control->objectName() + QStringLiteral("_LostFocus"))
    });
    return box;
}

QLineEdit* RefBookCard::AddTextBox(int aIndex, int aMaxLength, const char* aName) {
    auto* edit = new QLineEdit(Page());
    edit->setObjectName(QString::fromLatin1(aName));
    m_elements.append({aIndex, Kind::Text, 0, 0, dealcodes::CodeList::None, edit, false, aMaxLength});
    // A value longer than the limit shows whole; typing never takes the text past the limit or,
    // when it is longer, past its length before the edit.
    boxlimit::LimitTyping(*edit, aMaxLength);
    return edit;
}

QxLabelBox* RefBookCard::AddTextBoxML(int aIndex, int aMaxLength, const char* aName, int aLines) {
    auto* box = new QxLabelBox(Page());
    box->setObjectName(QString::fromLatin1(aName));
    box->SetEnabled(true);
    box->SetWordWrap(true);
    box->SetMaxLength(aMaxLength);
    // The line count is kept for LinesHeight.
    m_elements.append({aIndex, Kind::TextML, 0, 0, dealcodes::CodeList::None, box, false, 0, aLines});
    return box;
}

CodeListBox* RefBookCard::AddList(int aIndex, dealcodes::CodeList aList, const char* aName) {
    auto* list = new CodeListBox(aList, Page());
    list->setObjectName(QString::fromLatin1(aName));
    m_elements.append({aIndex, Kind::List, 0, 0, aList, list});
    // activated fires only on the user's choice, not on setCurrentIndex, so filling the card does
    // not mark the list. Choosing the same entry again still marks it as touched.
    connect(list, &QComboBox::activated, this, [this, list] { m_opened[list].chosen = true; });
    return list;
}

void RefBookCard::FinishControls() {
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("theOK"));
    m_cancel = new QPushButton(QStringLiteral("Отмена"), this);
    m_cancel->setObjectName(QStringLiteral("theCancel"));
    // Neither is the card's default: Enter presses only the button that has the focus (keyPressEvent).
    for (QPushButton* button : {m_ok, m_cancel}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    connect(m_ok, &QPushButton::clicked, this, [this] {
        VM_PROC_BEGIN
        if (m_store && !m_store(ReadBack(m_given))) return;
        m_result = true;
        accept();
        VM_PROC_REPORT(m_formName, QStringLiteral("theOK_Click"))
    });
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        VM_PROC_BEGIN
        reject();
        VM_PROC_REPORT(m_formName, QStringLiteral("theCancel_Click"))
    });

    // Tab order follows element index, whatever order the Add calls came in.
    std::sort(m_elements.begin(), m_elements.end(), [](const Element& a, const Element& b) { return a.index < b.index; });
    QWidget* previous = nullptr;
    QList<QWidget*> order;
    for (const Element& e : m_elements) order << e.control;
    // Chains each widget after the previous one: the elements in order, then OK, then Отмена.
    for (QWidget* w : order + QList<QWidget*>{m_ok, m_cancel}) {
        if (previous) setTabOrder(previous, w);
        previous = w;
    }
    // The card sees every key first (Page Down).
    installEventFilter(this);
    // Only children existing now are filtered, so controls added after FinishControls miss Page
    // Down and OnListLeft.
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

QLabel* RefBookCard::NewCaption(QWidget* aParent, const QString& aText, bool aBold) {
    auto* label = new QLabel(aText, aParent);
    // A caption's text is never read as rich text.
    label->setTextFormat(Qt::PlainText);
    if (aBold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

int RefBookCard::LeastWidth(const QWidget* aControl) const {
    // The limit given with the box: its own maximum length leaves room past it.
    constexpr int kShortBox = 12;
    for (const Element& e : m_elements)
        if (e.control == aControl && e.kind == Kind::Text && e.limit > 0 && e.limit <= kShortBox)
            return boxlimit::DigitsWidth(*static_cast<const QLineEdit*>(aControl), e.limit);
    return 0;
}

int RefBookCard::LinesHeight(const QWidget* aControl) const {
    for (const Element& e : m_elements)
        if (e.control == aControl && e.kind == Kind::TextML)
            return static_cast<const QxLabelBox*>(aControl)->HeightForLines(e.lines);
    return 0;
}

void RefBookCard::PlaceByDesign(const QList<Place>& aControls, const QList<Caption>& aCaptions, int aClientWidth,
                                int aClientHeight) {
    QList<QLabel*> labels;
    // One factor for every horizontal place; it starts at 1 and only grows.
    double scale = 1.0;
    for (const Caption& c : aCaptions) {
        QLabel* label = NewCaption(Page(), c.text, c.bold);
        labels << label;
        if (c.wrapHeight > 0) continue;
        // A caption's natural width plus 4 pixels, in twips, against its designed room. A room of
        // 1000 twips and a need of 1200 give a scale of 1.2.
        const int needed = screenunits::PixelsToTwipsX(label->sizeHint().width() + 4);
        scale = std::max(scale, double(needed) / std::max(1, c.right - c.left));
    }
    for (const Place& p : aControls)
        if (const int least = LeastWidth(p.widget))
            scale = std::max(scale, double(screenunits::PixelsToTwipsX(least)) / std::max(1, p.width));
    // Widths are taken as x(right) minus x(left), so controls that touch in the design still touch
    // after rounding.
    const auto x = [scale](int twips) { return screenunits::TwipsToPixelsX(int(std::lround(twips * scale))); };
    // The boxes of several lines: where each ends as designed (twips), and how much higher it is (pixels).
    QList<QPair<int, int>> grown;
    for (const Place& p : aControls)
        if (const int lines = LinesHeight(p.widget)) grown.append({p.top + p.height, lines - screenunits::TwipsToPixelsY(p.height)});
    // Everything at or below a grown box's designed bottom shifts by its growth. A box at top 1000
    // with height 500 that grows 20 pixels moves anything at 1500 or more down by 20.
    const auto y = [&grown](int twips) {
        int pixels = screenunits::TwipsToPixelsY(twips);
        for (const auto& [bottom, by] : grown)
            if (twips >= bottom) pixels += by;
        return pixels;
    };

    for (const Place& p : aControls) {
        const int lines = LinesHeight(p.widget);
        p.widget->setGeometry(x(p.left), y(p.top), x(p.left + p.width) - x(p.left),
                              lines ? lines : screenunits::TwipsToPixelsY(p.height));
    }
    for (int i = 0; i < labels.size(); ++i) {
        const Caption& c = aCaptions[i];
        QLabel* label = labels[i];
        const int top = y(c.top);
        // A caption centres on its control only when its designed top is within 150 twips of the
        // control's placed top; otherwise it keeps its own top.
        const bool beside = c.beside && std::abs(c.beside->y() - top) < screenunits::TwipsToPixelsY(150);
        if (c.wrapHeight > 0) {
            // Its lines on the middle of the control it names, however high either is.
            label->setWordWrap(true);
            const int width = x(c.right) - x(c.left);
            const int height = std::max({screenunits::TwipsToPixelsY(c.wrapHeight), label->heightForWidth(width),
                                         beside ? c.beside->height() : 0});
            // Centred on the control; a label taller than the control reaches above it.
            label->setGeometry(x(c.left), beside ? c.beside->y() + (c.beside->height() - height) / 2 : top, width, height);
            continue;
        }
        label->adjustSize();
        label->move(x(c.left), beside ? c.beside->y() + (c.beside->height() - label->height()) / 2 : top);
    }
    // The client size goes through the same x and y, so the scale and the growth of the boxes are
    // included.
    SetDesignSize(QSize(x(aClientWidth), y(aClientHeight)));
}

// The first element with that index; null when there is none.
QWidget* RefBookCard::Control(int aIndex) const {
    for (const Element& e : m_elements)
        if (e.index == aIndex) return e.control;
    return nullptr;
}

bool RefBookCard::Run(QStringList& rArray, const QString& aTitle, const Store& aStore) {
    bool result = false;
    VM_PROC_BEGIN
    VM_STEP(100);
    m_result = false;
    // Kept for OK, which reads the controls back into this array for the store.
    m_given = rArray;
    m_store = aStore;
    RestorePersistent(rArray, aTitle);
    VM_STEP(110);
    // Blocks until done, through OK, Отмена or the close box.
    exec();
    VM_STEP(120);
    StorePersistent(rArray);
    result = m_result;
    VM_PROC_REPORT(m_formName, QStringLiteral("Execute"))
    return result;
}

void RefBookCard::RestorePersistent(const QStringList& aArray, const QString& aTitle) {
    VM_PROC_BEGIN
    VM_STEP(100);
    if (!aTitle.isEmpty()) setWindowTitle(aTitle);
    VM_STEP(110);
    // A failure on one control is reported and the next one is filled all the same.
    for (const Element& e : m_elements) {
        SetValue(aArray, e);
        // The snapshot is taken after SetValue, so a code box's normalised text counts as
        // untouched.
        m_opened[e.control] = {Shown(e), false};
    }
    VM_STEP(120);
    m_fields->PlaceAt(formposition::StoredPlace(*this, SettingsKeys::Sub(m_formName)));
    setWindowState(Qt::WindowNoState);
    VM_PROC_REPORT(m_formName, QStringLiteral("RestorePersistent"))
}

void RefBookCard::SetValue(const QStringList& aArray, const Element& aElement) {
    // value gives an empty string for an index past the array's end.
    const QString value = aArray.value(aElement.index);
    switch (aElement.kind) {
    case Kind::Code: {
        VM_PROC_BEGIN
        VM_STEP(100);
        static_cast<QxLabelBoxAndButton*>(aElement.control)->SetText(value);
        VM_STEP(110);
        QxLabelBoxAndButton__Normalize(aElement);
        VM_PROC_REPORT(m_formName, QStringLiteral("SetValueToQxLabelBoxAndButton"))
        return;
    }
    case Kind::List: {
        VM_PROC_BEGIN
        static_cast<QComboBox*>(aElement.control)->setCurrentIndex(dealcodes::EntryIndexOfValue(aElement.list, value));
        VM_PROC_REPORT(m_formName, QStringLiteral("SetValueToComboBox"))
        return;
    }
    case Kind::Text: {
        VM_PROC_BEGIN
        auto* edit = static_cast<QLineEdit*>(aElement.control);
        boxlimit::ShowWhole(*edit, value, aElement.limit);
        // The start of the value shows first.
        edit->setCursorPosition(0);
        VM_PROC_REPORT(m_formName, QStringLiteral("SetValueToTextBox"))
        return;
    }
    case Kind::TextML: {
        VM_PROC_BEGIN
        static_cast<QxLabelBox*>(aElement.control)->SetText(value);
        VM_PROC_REPORT(m_formName, QStringLiteral("SetValueToTextBox"))
        return;
    }
    }
}

QString RefBookCard::Shown(const Element& aElement) const {
    switch (aElement.kind) {
    case Kind::Code: return static_cast<QxLabelBoxAndButton*>(aElement.control)->Text();
    // A list is compared by its entry index, not by its text.
    case Kind::List: return QString::number(static_cast<QComboBox*>(aElement.control)->currentIndex());
    case Kind::Text: return static_cast<QLineEdit*>(aElement.control)->text();
    case Kind::TextML: return static_cast<QxLabelBox*>(aElement.control)->Text();
    }
    return QString();
}

bool RefBookCard::Touched(const Element& aElement) const {
    const Opened opened = m_opened.value(aElement.control);
    // Retyping the original text leaves a control untouched, while choosing the same list entry
    // again touches it.
    return opened.chosen || Shown(aElement) != opened.shown;
}

QString RefBookCard::ReadValue(const Element& aElement) const {
    switch (aElement.kind) {
    case Kind::Code: {
        const QString text = static_cast<QxLabelBoxAndButton*>(aElement.control)->Text();
        // A first-word code box gives back its first word; any other gives its text cut to the
        // field width.
        return aElement.firstWord ? codebox::ReadBackWord(text, aElement.width) : codebox::ReadBack(text, aElement.width);
    }
    case Kind::List: return dealcodes::CodeOfEntry(aElement.list, static_cast<QComboBox*>(aElement.control)->currentIndex());
    case Kind::Text: return static_cast<QLineEdit*>(aElement.control)->text();
    case Kind::TextML: return static_cast<QxLabelBox*>(aElement.control)->Text();
    }
    return QString();
}

void RefBookCard::StorePersistent(QStringList& rArray) {
    VM_PROC_BEGIN
    VM_STEP(100);
    // rArray changes only after OK; otherwise it stays exactly as it was given.
    if (m_result) rArray = ReadBack(rArray);
    VM_PROC_REPORT(m_formName, QStringLiteral("StorePersistent"))
}

QStringList RefBookCard::ReadBack(const QStringList& aArray) const {
    QStringList values = aArray;
    for (const Element& e : m_elements) {
        while (values.size() <= e.index) values.append(QString());
        // What the user left alone comes back as it came: never cut, its line ends kept.
        if (Touched(e)) values[e.index] = ReadValue(e);
    }
    return values;
}

// The box shows "code – name", or its own text (red when the classifier lacks the code). A failing
// classifier is reported here; the box keeps its text and its colour.
void RefBookCard::QxLabelBoxAndButton__Normalize(const Element& aElement, const QString& aCode) {
    VM_PROC_BEGIN
    VM_STEP(100);
    auto* box = static_cast<QxLabelBoxAndButton*>(aElement.control);
    // An empty aCode normalises the box's current text; Click passes the code chosen in the
    // picker.
    const codebox::Shown shown = codebox::Normalize(aElement.dictKind, box->Text(), aCode);
    VM_STEP(110);
    box->SetText(shown.text);
    // The code leads the text: a long name must not push it out of a narrow box.
    box->QxLabelBox1->TextBox->setCursorPosition(0);
    box->SetCorrectly(shown.correctly);
    VM_PROC_REPORT(m_formName, QStringLiteral("QxLabelBoxAndButton__Normalize"))
}

void RefBookCard::theQxLabelBoxAndButton__Click(const Element& aElement) {
    VM_PROC_BEGIN
    VM_STEP(100);
    const QString code = DictSelectForm::Execute(aElement.dictKind, this);
    VM_STEP(110);
    // An empty code means the picker was left without a choice: the box stays as it was and is not
    // marked as chosen.
    if (code.isEmpty()) return;
    // Marked before normalising, so picking the same code that was already shown still writes it
    // back.
    m_opened[aElement.control].chosen = true;
    QxLabelBoxAndButton__Normalize(aElement, code);
    VM_PROC_REPORT(m_formName, aElement.control->objectName() + QStringLiteral("_Click"))
}

void RefBookCard::done(int aResult) {
    try {
        formposition::Store(*this, SettingsKeys::Sub(m_formName));
    } catch (...) {
        // A failed write only costs the stored place: the card still closes.
    }
    QDialog::done(aResult);
}

void RefBookCard::OnListLeft(QComboBox* aList, std::function<void()> aLeft) { m_listLeft.insert(aList, std::move(aLeft)); }

bool RefBookCard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        const auto left = m_listLeft.constFind(watched);
        // Popup and window-activation focus-outs are skipped, so opening the list's own drop-down
        // or switching windows does not call aLeft.
        if (left != m_listLeft.cend() && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            (*left)();
    }
    // Each key press on the card or any filtered child reaches Form_KeyDown first; true swallows
    // it.
    if (event->type() == QEvent::KeyPress && Form_KeyDown(static_cast<QKeyEvent*>(event))) return true;
    return QDialog::eventFilter(watched, event);
}

// Page Down anywhere moves to OK (leaving a code box normalises it on the way).
bool RefBookCard::Form_KeyDown(QKeyEvent* event) {
    if (event->key() != Qt::Key_PageDown) return false;
    VM_PROC_BEGIN
    m_ok->setFocus(Qt::TabFocusReason);
    VM_PROC_REPORT(m_formName, QStringLiteral("Form_KeyDown"))
    return true;
}

// Enter presses the button that has the focus and nothing else; Esc does nothing (the close box
// still cancels).
void RefBookCard::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Only a focused button is clicked; Enter elsewhere is swallowed and does nothing.
        if (auto* button = qobject_cast<QPushButton*>(focusWidget())) button->click();
        event->accept();
        return;
    case Qt::Key_Escape:
        // Accepting Esc stops QDialog from rejecting the card.
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

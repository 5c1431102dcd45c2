#include "refbooks/ui/qx_label_box.h"

#include "shared/box_text.h"
#include "shared/common_helper.h"
#include "shared/program_error.h"
#include "shared/ui/box_limit.h"
#include "shared/ui/focus_crossing.h"
#include "shared/ui/screen_units.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

const QString kQxLabelBoxModule = QStringLiteral("QxLabelBox");

void SetTextColour(QWidget* w, QPalette::ColorRole role, const QColor& colour) {
    QPalette p = w->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) p.setColor(g, role, colour);
    w->setPalette(p);
}

// What the box of several lines holds, its line breaks as CR LF.
QString MultiLineText(const QPlainTextEdit* aBox) { return boxtext::WithCrLf(aBox->document()->toRawText()); }

// The program puts a value into a text box: shown whole, whatever the limit on typing, and with no
// change notification (only the user's edits reach the caption).
void PutInto(QLineEdit* aBox, const QString& aValue, int aLimit) {
    const QSignalBlocker block(aBox);
    boxlimit::ShowWhole(*aBox, aValue, aLimit);
}
void PutInto(QPlainTextEdit* aBox, const QString& aValue) {
    if (MultiLineText(aBox) == boxtext::WithCrLf(aValue)) return;
    const QSignalBlocker block(aBox);
    aBox->setPlainText(aValue);
}

// The box of several lines keeps its padding outside its view: the document's own margin, which it
// replaces, lies inside the view and would show the top of the line below the whole ones.
class WholeLinesEdit : public QPlainTextEdit {
public:
    explicit WholeLinesEdit(QWidget* aParent) : QPlainTextEdit(aParent) {
        const int pad = qRound(document()->documentMargin());
        document()->setDocumentMargin(0);
        // The room a line end's mark would take stands right of every line: the caret at the end of a
        // full line stays in view, and the text never scrolls across.
        QTextOption option = document()->defaultTextOption();
        option.setFlags(option.flags() | QTextOption::AddSpaceForLineAndParagraphSeparators);
        document()->setDefaultTextOption(option);
        setViewportMargins(pad, pad, 0, pad);
        setBackgroundRole(QPalette::Base);
        setAutoFillBackground(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }

    int HeightForLines(int aLines) const {
        // A line as the box lays it out: its leading included, a negative one taken off.
        QTextLayout layout(QStringLiteral("X"), font());
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLeadingIncluded(true);
        layout.endLayout();
        const double height = line.height() + (line.leading() < 0 ? std::ceil(line.leading()) : 0.0);
        // The box counts a line as in view only with a pixel of the view below it to spare: without that
        // pixel lines that fit would still bring up its scroll bar.
        const QMargins pad = viewportMargins();
        return int(std::ceil(aLines * height)) + 1 + pad.top() + pad.bottom() + 2 * frameWidth();
    }
};

void Show(QWidget* w, bool on) {
    w->setVisible(on);
    w->setEnabled(on);
    w->setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
}

}  // namespace

QxLabelBox::QxLabelBox(QWidget* parent) : QWidget(parent) {
    Label = new QLabel(this);
    Label->setFrameStyle(QFrame::Box | QFrame::Plain);
    Label->setLineWidth(1);
    Label->setWordWrap(true);
    Label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label->setTextFormat(Qt::PlainText);
    Label->setEnabled(false);
    Label->setAutoFillBackground(true);
    QPalette lp = Label->palette();
    const QColor back = screenunits::ToQColor(CommonHelper::GetLabelBackColor(0, 0));
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) lp.setColor(g, QPalette::Window, back);
    Label->setPalette(lp);

    TextBox = new QLineEdit(this);
    TextBox->setMaxLength(INT_MAX);
    TextBoxML = new WholeLinesEdit(this);
    TextBoxML->setTabChangesFocus(true);
    TextBoxML->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    for (QWidget* w : {static_cast<QWidget*>(TextBox), static_cast<QWidget*>(TextBoxML)}) {
        Show(w, false);
        w->installEventFilter(this);
    }
    setFocusProxy(nullptr);

    connect(TextBox, &QLineEdit::textEdited, this, &QxLabelBox::TextBox_Edited);
    connect(TextBoxML, &QPlainTextEdit::textChanged, this, &QxLabelBox::TextBoxML_Change);
    focuscrossing::Watch(*this, [this](focuscrossing::Crossing aCrossing) {
        if (aCrossing == focuscrossing::Crossing::Left) emit LostFocus();
    });

    // A new box: enabled, wrapping words, empty, no length limit.
    SetAutoSize(false);
    SetEnabled(true);
    SetWordWrap(true);
    SetText(QString());
    SetMaxLength(0);
}

// The child that holds the focus goes after this destructor; the focus leaving it must not reach a box
// (or a host) that is half destroyed.
QxLabelBox::~QxLabelBox() { focuscrossing::Unwatch(*this); }

void QxLabelBox::SetCorrectly(bool aValue) {
    m_correctly = aValue;
    ApplyColour();
}

void QxLabelBox::ApplyColour() {
    const QColor colour = m_correctly ? QApplication::palette().color(QPalette::Active, QPalette::WindowText) : QColor(255, 0, 0);
    SetTextColour(TextBox, QPalette::Text, colour);
    SetTextColour(TextBoxML, QPalette::Text, colour);
    SetTextColour(Label, QPalette::WindowText, colour);
}

void QxLabelBox::SetMaxLength(int aValue) {
    if (aValue == m_maxLength) return;
    m_maxLength = qMax(0, aValue);
    // The limit holds for typing; the value shown stays whole.
    boxlimit::Cap(*TextBox, m_maxLength, Label->text());
}

QString QxLabelBox::Caption() const { return Label->text(); }

void QxLabelBox::SetCaption(const QString& aValue) {
    VM_PROC_BEGIN
    if (aValue == Label->text()) return;
    // The label first: the boxes' change notifications then find the caption equal and stay quiet.
    Label->setText(aValue);
    if (TextBox->text() != aValue) PutInto(TextBox, aValue, m_maxLength);
    PutInto(TextBoxML, aValue);
    emit Change();
    DoLayout();
    VM_PROC_REPORT(kQxLabelBoxModule, QStringLiteral("Let Caption"))
}

void QxLabelBox::SetText(const QString& aValue) {
    VM_PROC_BEGIN
    if (Label->text() == aValue && TextBox->text() == aValue && MultiLineText(TextBoxML) == boxtext::WithCrLf(aValue))
        return;
    Label->setText(aValue);
    if (TextBox->text() != aValue) PutInto(TextBox, aValue, m_maxLength);
    PutInto(TextBoxML, aValue);
    DoLayout();
    VM_PROC_REPORT(kQxLabelBoxModule, QStringLiteral("Let Text"))
}

int QxLabelBox::HeightForLines(int aLines) const { return static_cast<const WholeLinesEdit*>(TextBoxML)->HeightForLines(aLines); }

QFont QxLabelBox::Font() const { return TextBox->font(); }

void QxLabelBox::SetFont(const QFont& aFont) {
    Label->setFont(aFont);
    TextBox->setFont(aFont);
    TextBoxML->setFont(aFont);
    DoLayout();
}

void QxLabelBox::SetEnabled(bool aValue) {
    if (aValue == m_enabled) return;
    m_enabled = aValue;
    Refresh();
    QWidget::setEnabled(aValue);
}

void QxLabelBox::SetAutoSize(bool aValue) {
    if (aValue == m_autoSize) return;
    m_autoSize = aValue;
    DoLayout();
}

bool QxLabelBox::WordWrap() const { return Label->wordWrap(); }

void QxLabelBox::SetWordWrap(bool aValue) {
    if (aValue == Label->wordWrap()) return;
    Label->setWordWrap(aValue);
    DoLayout();
    Refresh();
}

// Exactly one view shows: the label when disabled, else the multi-line box when wrapping words,
// else the one-line box.
void QxLabelBox::Refresh() {
    const bool wrap = Label->wordWrap();
    Label->setVisible(!m_enabled);
    Show(TextBoxML, wrap && m_enabled);
    Show(TextBox, !wrap && m_enabled);
    setFocusProxy(!m_enabled ? nullptr : wrap ? static_cast<QWidget*>(TextBoxML) : static_cast<QWidget*>(TextBox));
    setFocusPolicy(m_enabled ? Qt::StrongFocus : Qt::NoFocus);
}

void QxLabelBox::DoLayout() {
    const int w = width();
    Label->move(0, 0);
    if (m_autoSize) {
        const int h = Label->hasHeightForWidth() && Label->wordWrap() ? Label->heightForWidth(w) : Label->sizeHint().height();
        Label->resize(w, h);
        if (height() != h) resize(w, h);
    } else {
        Label->resize(w, height());
    }
    TextBox->setGeometry(0, 0, w, height());
    TextBoxML->setGeometry(0, 0, w, height());
}

void QxLabelBox::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    DoLayout();
}

// The user's edits: what goes beyond the limit is dropped where it came in; line breaks become CR LF.
void QxLabelBox::TextBox_Edited(const QString& aText) {
    VM_PROC_BEGIN
    const boxtext::Edit edit = boxtext::WithinLimit(Label->text(), aText, TextBox->cursorPosition(), m_maxLength);
    if (edit.text != aText) {
        PutInto(TextBox, edit.text, m_maxLength);
        TextBox->setCursorPosition(edit.caret);
    }
    SetCaption(edit.text);
    VM_PROC_REPORT(kQxLabelBoxModule, QStringLiteral("TextBox_Change"))
}

void QxLabelBox::TextBoxML_Change() {
    VM_PROC_BEGIN
    const QString typed = TextBoxML->document()->toRawText();
    if (boxtext::WithCrLf(typed) == Label->text()) return;
    const boxtext::Edit edit =
        boxtext::WithinLimit(Label->text(), typed, TextBoxML->textCursor().position(), m_maxLength);
    if (edit.text != typed) {
        PutInto(TextBoxML, edit.text);
        QTextCursor cursor = TextBoxML->textCursor();
        cursor.setPosition(edit.caret);
        TextBoxML->setTextCursor(cursor);
        // What the limit refused whole is no edit: the value stays as it came, its line breaks too.
        if (boxtext::WithCrLf(edit.text) == boxtext::WithCrLf(Label->text())) return;
    }
    SetCaption(boxtext::WithCrLf(edit.text));
    VM_PROC_REPORT(kQxLabelBoxModule, QStringLiteral("TextBoxML_Change"))
}

bool QxLabelBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == TextBox || watched == TextBoxML) {
        switch (event->type()) {
        case QEvent::FocusIn:
            if (watched == TextBox && !TextBox->text().isEmpty()) TextBox->selectAll();
            if (watched == TextBoxML && !TextBoxML->toPlainText().isEmpty()) TextBoxML->selectAll();
            break;
        case QEvent::FocusOut:
            if (watched == TextBox && !TextBox->text().isEmpty()) TextBox->deselect();
            if (watched == TextBoxML && !TextBoxML->toPlainText().isEmpty()) {
                QTextCursor c = TextBoxML->textCursor();
                c.clearSelection();
                TextBoxML->setTextCursor(c);
            }
            break;
        case QEvent::KeyRelease: {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (!key->isAutoRepeat()) emit KeyUp(key->key(), key->modifiers());
            break;
        }
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

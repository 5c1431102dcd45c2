#include "refbooks/ui/refbook_card.h"

#include "data/dicts/ui/dict_select_form.h"
#include "mainwindow/ui/form_position.h"
#include "refbooks/code_box.h"
#include "refbooks/ui/qx_label_box.h"
#include "refbooks/ui/qx_label_box_and_button.h"
#include "shared/program_error.h"
#include "shared/settings_keys.h"
#include "shared/ui/screen_units.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cmath>

RefBookCard::RefBookCard(const QString& aFormName, const QString& aCaption, QWidget* aParent)
    : QDialog(aParent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_formName(aFormName) {
    setObjectName(aFormName);
    setWindowTitle(aCaption);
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
        m_result = true;
        accept();
        VM_PROC_REPORT(Module(), QStringLiteral("theOK_Click"))
    });
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        VM_PROC_BEGIN
        reject();
        VM_PROC_REPORT(Module(), QStringLiteral("theCancel_Click"))
    });
}

QxLabelBoxAndButton* RefBookCard::AddCodeBox(int aIndex, int aKind, int aWidth, const char* aName) {
    auto* box = new QxLabelBoxAndButton(this);
    box->setObjectName(QString::fromLatin1(aName));
    box->SetWordWrap(false);
    box->SetEnabled(true);
    box->SetMaxLength(0);
    const CodeBox code{aIndex, aKind, aWidth, box};
    m_codeBoxes.append(code);
    connect(box, &QxLabelBoxAndButton::Click, this, [this, code] { theQxLabelBoxAndButton__Click(code); });
    connect(box, &QxLabelBoxAndButton::LostFocus, this, [this, code] {
        VM_PROC_BEGIN
        QxLabelBoxAndButton__Normalize(code);
        VM_PROC_REPORT(Module(), code.box->objectName() + QStringLiteral("_LostFocus"))
    });
    return box;
}

void RefBookCard::WatchKeys() {
    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

void RefBookCard::SetTabChain(const QList<QWidget*>& aInputs) {
    QWidget* previous = nullptr;
    for (QWidget* w : aInputs + QList<QWidget*>{m_ok, m_cancel}) {
        if (previous) setTabOrder(previous, w);
        previous = w;
    }
}

QxLabelBoxAndButton* RefBookCard::CodeBoxOf(int aIndex) const {
    for (const CodeBox& c : m_codeBoxes)
        if (c.index == aIndex) return c.box;
    return nullptr;
}

bool RefBookCard::Run(QStringList& rArray, const QString& aTitle) {
    bool result = false;
    VM_PROC_BEGIN
    VM_STEP(100);
    m_result = false;
    VM_STEP(110);
    RestorePersistent(rArray, aTitle);
    VM_STEP(120);
    exec();
    VM_STEP(130);
    StorePersistent(rArray);
    result = m_result;
    VM_PROC_REPORT(Module(), QStringLiteral("Execute"))
    return result;
}

void RefBookCard::RestorePersistent(const QStringList& aArray, const QString& aTitle) {
    VM_PROC_BEGIN
    VM_STEP(100);
    if (!aTitle.isEmpty()) setWindowTitle(aTitle);
    VM_STEP(110);
    FillControls(aArray);
    VM_STEP(120);
    formposition::Restore(*this, SettingsKeys::Sub(m_formName));
    setWindowState(Qt::WindowNoState);
    VM_PROC_REPORT(Module(), QStringLiteral("RestorePersistent"))
}

void RefBookCard::StorePersistent(QStringList& rArray) {
    VM_PROC_BEGIN
    VM_STEP(100);
    if (m_result) ReadControls(rArray);
    VM_PROC_REPORT(Module(), QStringLiteral("StorePersistent"))
}

void RefBookCard::SetValueToQxLabelBoxAndButton(const QStringList& aArray, const CodeBox& aBox) {
    VM_PROC_BEGIN
    VM_STEP(100);
    aBox.box->SetText(aArray.value(aBox.index));
    VM_STEP(110);
    QxLabelBoxAndButton__Normalize(aBox);
    VM_PROC_REPORT(Module(), QStringLiteral("SetValueToQxLabelBoxAndButton"))
}

// The box shows "code – name", or its own text (red when the classifier lacks the code). A failing
// classifier is reported here; the box keeps its text and its colour.
void RefBookCard::QxLabelBoxAndButton__Normalize(const CodeBox& aBox, const QString& aCode) {
    VM_PROC_BEGIN
    VM_STEP(100);
    const codebox::Shown shown = codebox::Normalize(aBox.kind, aBox.box->Text(), aCode);
    VM_STEP(110);
    aBox.box->SetText(shown.text);
    // The code leads the text: a long name must not push it out of a narrow box.
    aBox.box->QxLabelBox1->TextBox->setCursorPosition(0);
    aBox.box->SetCorrectly(shown.correctly);
    VM_PROC_REPORT(Module(), QStringLiteral("QxLabelBoxAndButton__Normalize"))
}

void RefBookCard::theQxLabelBoxAndButton__Click(const CodeBox& aBox) {
    VM_PROC_BEGIN
    VM_STEP(100);
    const QString code = DictSelectForm::Execute(aBox.kind, this);
    VM_STEP(110);
    if (!code.isEmpty()) QxLabelBoxAndButton__Normalize(aBox, code);
    VM_PROC_REPORT(Module(), aBox.box->objectName() + QStringLiteral("_Click"))
}

void RefBookCard::done(int aResult) {
    try {
        formposition::Store(*this, SettingsKeys::Sub(m_formName));
    } catch (...) {
        // A failed write only costs the stored place: the card still closes.
    }
    QDialog::done(aResult);
}

bool RefBookCard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && Form_KeyDown(static_cast<QKeyEvent*>(event))) return true;
    return QDialog::eventFilter(watched, event);
}

// Page Down anywhere moves to OK (leaving a code box normalises it on the way).
bool RefBookCard::Form_KeyDown(QKeyEvent* event) {
    if (event->key() != Qt::Key_PageDown) return false;
    VM_PROC_BEGIN
    m_ok->setFocus(Qt::TabFocusReason);
    VM_PROC_REPORT(Module(), QStringLiteral("Form_KeyDown"))
    return true;
}

// Enter presses the button that has the focus and nothing else; Esc does nothing (the close box
// still cancels).
void RefBookCard::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (auto* button = qobject_cast<QPushButton*>(focusWidget())) button->click();
        event->accept();
        return;
    case Qt::Key_Escape:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

double RefBookCard::FitCaptions(const QList<Caption>& aCaptions) {
    double scale = 1.0;
    for (const Caption& c : aCaptions) {
        const int needed = screenunits::PixelsToTwipsX(c.label->sizeHint().width() + 4);
        scale = std::max(scale, double(needed) / std::max(1, c.room));
    }
    return scale;
}

QRect RefBookCard::Place(double aScale, int aLeft, int aTop, int aWidth, int aHeight) {
    const auto x = [aScale](int twips) { return screenunits::TwipsToPixelsX(int(std::lround(twips * aScale))); };
    const int left = x(aLeft);
    return QRect(left, screenunits::TwipsToPixelsY(aTop), x(aLeft + aWidth) - left, screenunits::TwipsToPixelsY(aHeight));
}

void RefBookCard::PlaceCaptions(const QList<Caption>& aCaptions, double aScale) {
    for (const Caption& c : aCaptions) {
        c.label->adjustSize();
        const QRect place = Place(aScale, c.left, c.top, 0, 150);
        int top = place.top();
        if (c.beside && std::abs(c.beside->y() - top) < place.height())
            top = c.beside->y() + (c.beside->height() - c.label->height()) / 2;
        c.label->move(place.left(), top);
    }
}

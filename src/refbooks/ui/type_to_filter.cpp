/*
 * Turns key presses anywhere in a form into filter text. The filter sits on the form and on each
 * watched child, and passes printable keys and Backspace to filterkeys::Apply along with the kept
 * text. It emits Changed with the result but does not keep it: only Show sets m_text, once the
 * form applies the filter. Down and Up move the focus between the locked box and the current grid.
 */
#include "refbooks/ui/type_to_filter.h"

#include "shared/ui/filter_keys.h"

#include <QAbstractItemView>
#include <QFont>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>

const QString TypeToFilter::kPrompt =
    QStringLiteral("  Набирайте цифры и буквы кода или наименования нужного элемента справочника");

TypeToFilter::TypeToFilter(QWidget& aForm, QLineEdit& aBox, QAbstractItemView& aGrid)
    : QObject(&aForm), m_box(aBox), m_grid(&aGrid) {
    // Read-only, so the box never edits itself; its keys reach the filter only through
    // eventFilter.
    m_box.setReadOnly(true);
    Watch(aForm);
    for (QWidget* child : aForm.findChildren<QWidget*>()) Watch(*child);
}

void TypeToFilter::Watch(QWidget& aWidget) { aWidget.installEventFilter(this); }

void TypeToFilter::Show(const QString& aText) {
    m_text = aText;
    // The font starts from the parent's each time, so bold and italic never pile up over calls.
    QFont font = m_box.parentWidget() ? m_box.parentWidget()->font() : m_box.font();
    QPalette palette = m_box.palette();
    if (!aText.isEmpty()) {
        font.setBold(true);
        palette.setColor(QPalette::Text, palette.color(QPalette::WindowText));
        m_box.setText(aText);
        m_box.setCursorPosition(int(aText.size()));
    } else {
        font.setItalic(true);
        palette.setColor(QPalette::Text, palette.color(QPalette::PlaceholderText));
        m_box.setText(kPrompt);
        m_box.setCursorPosition(0);
    }
    m_box.setFont(font);
    m_box.setPalette(palette);
    m_box.deselect();
}

bool TypeToFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Down && watched == &m_box) {
        m_grid->setFocus(Qt::OtherFocusReason);
        return true;
    }
    auto* grid = qobject_cast<QAbstractItemView*>(watched);
    if (key->key() == Qt::Key_Up && grid) {
        // Row -1 (no current item) counts as the top too; the key is not taken, so the grid still
        // moves.
        if (grid->currentIndex().row() <= 0) m_box.setFocus(Qt::OtherFocusReason);
        return false;  // the grid still gets it
    }
    // m_text stays as it is here; Changed only proposes the new text.
    const filterkeys::Typed typed = filterkeys::Apply(m_text, *key);
    if (typed.text) emit Changed(*typed.text);
    return typed.taken;
}

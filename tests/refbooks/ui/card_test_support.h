#pragma once
// What the tests of the reference-book cards share: the captions and lists of a card that do not show
// whole.
#include "list_text_room.h"

#include "refbooks/ui/refbook_card.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>

namespace cardtest {

// The card's own captions (on its page of fields) that are narrower than their text (a caption that
// wraps excepted) or reach past the card's right edge as designed.
inline QStringList CutCaptions(const RefBookCard& aCard) {
    QStringList cut;
    const QList<QLabel*> labels = aCard.Page()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    if (labels.isEmpty()) cut << QStringLiteral("no captions");
    for (const QLabel* label : labels) {
        const bool narrow = !label->wordWrap() && label->width() < label->sizeHint().width();
        if (narrow || label->geometry().right() >= aCard.width()) cut << label->text();
    }
    return cut;
}

// The card's lists that cut their longest entry (one of whole sentences named in aSentences: unless its
// tooltip shows that entry whole) or stand over another of the card's controls or captions.
inline QStringList CutLists(const RefBookCard& aCard, const QStringList& aSentences = {}) {
    QStringList cut;
    const QList<QWidget*> children = aCard.Page()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    const QList<QComboBox*> lists = aCard.Page()->findChildren<QComboBox*>(Qt::FindDirectChildrenOnly);
    if (lists.isEmpty()) cut << QStringLiteral("no lists");
    for (QComboBox* list : lists) {
        const QString missed = testsupport::EntriesMissed(*list, aSentences.contains(list->objectName()));
        if (!missed.isEmpty()) cut << missed;
        for (const QWidget* other : children)
            if (other != list && !other->isHidden() && other->geometry().intersects(list->geometry()))
                cut << list->objectName() + QStringLiteral(" over ") + other->objectName();
    }
    return cut;
}

// Whether aBox shows its whole text at once: the box looks the same with its caret at the start and at
// the end (it scrolls neither way). The box must not have the focus, which would draw the caret.
inline bool ShowsWhole(QLineEdit& aBox) {
    const int caret = aBox.cursorPosition();
    aBox.setCursorPosition(0);
    const QImage start = aBox.grab().toImage();
    aBox.setCursorPosition(int(aBox.text().size()));
    const QImage end = aBox.grab().toImage();
    aBox.setCursorPosition(caret);
    return start == end;
}

// The card's one-line text boxes that do not show their values whole, as "name: value".
inline QStringList CutValues(const RefBookCard& aCard) {
    QStringList cut;
    for (QLineEdit* box : aCard.Page()->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly))
        if (!ShowsWhole(*box)) cut << box->objectName() + QStringLiteral(": ") + box->text();
    return cut;
}

}  // namespace cardtest

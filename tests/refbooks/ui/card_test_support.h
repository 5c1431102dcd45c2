#pragma once
// What the tests of the reference-book cards share: the captions and lists of a card that do not show
// whole.
#include "list_text_room.h"

#include <QComboBox>
#include <QLabel>
#include <QStringList>
#include <QWidget>

namespace cardtest {

// The card's own captions that are narrower than their text (a caption that wraps excepted) or reach
// past the card's right edge.
inline QStringList CutCaptions(const QWidget& aCard) {
    QStringList cut;
    for (const QLabel* label : aCard.findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        const bool narrow = !label->wordWrap() && label->width() < label->sizeHint().width();
        if (narrow || label->geometry().right() >= aCard.width()) cut << label->text();
    }
    return cut;
}

// The card's lists that cut their longest entry (one of whole sentences named in aSentences: unless its
// tooltip shows that entry whole) or stand over another of the card's controls or captions.
inline QStringList CutLists(QWidget& aCard, const QStringList& aSentences = {}) {
    QStringList cut;
    const QList<QWidget*> children = aCard.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QComboBox* list : aCard.findChildren<QComboBox*>(Qt::FindDirectChildrenOnly)) {
        const QString missed = testsupport::EntriesMissed(*list, aSentences.contains(list->objectName()));
        if (!missed.isEmpty()) cut << missed;
        for (const QWidget* other : children)
            if (other != list && !other->isHidden() && other->geometry().intersects(list->geometry()))
                cut << list->objectName() + QStringLiteral(" over ") + other->objectName();
    }
    return cut;
}

}  // namespace cardtest

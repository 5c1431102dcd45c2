#pragma once
// What the tests of the reference-book cards share: the captions and lists of a card that do not show
// whole.
#include "list_text_room.h"

#include "refbooks/ui/refbook_card.h"

#include <QComboBox>
#include <QLabel>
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

}  // namespace cardtest

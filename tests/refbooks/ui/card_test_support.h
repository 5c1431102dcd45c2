#pragma once
// What the tests of the reference-book cards share: the captions of a card that do not show whole.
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

}  // namespace cardtest

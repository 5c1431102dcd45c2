#pragma once
// Whether a dialog shows its texts whole: every caption of a label, button, check box, option
// button and frame gets at least the room its font needs. For dialog tests (widgets).
#include <QAbstractButton>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

namespace testsupport {

// The texts of aDialog's visible controls that are cut, each with the room it got and the room it needs.
inline QStringList CutTexts(const QWidget& aDialog) {
    QStringList cut;
    auto check = [&cut](const QWidget* w, const QString& text, QSize got, QSize needed) {
        if (got.width() < needed.width() || got.height() < needed.height())
            cut << QStringLiteral("%1 \"%2\": %3x%4 of %5x%6")
                       .arg(w->objectName(), text)
                       .arg(got.width())
                       .arg(got.height())
                       .arg(needed.width())
                       .arg(needed.height());
    };
    for (const QWidget* w : aDialog.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&aDialog)) continue;
        if (const auto* label = qobject_cast<const QLabel*>(w)) {
            if (label->text().isEmpty()) continue;
            // A wrapped text needs its height at the width it got.
            const QSize needed = label->wordWrap() ? QSize(0, label->heightForWidth(label->width()))
                                                   : label->minimumSizeHint();
            check(w, label->text(), label->size(), needed);
        } else if (const auto* push = qobject_cast<const QPushButton*>(w)) {
            // A push button's hint holds the style's least width; its caption needs its text and the
            // padding the style gives a caption (measured on a width above that least one).
            if (push->text().isEmpty()) continue;
            const QFontMetrics metrics(push->font());
            const QString shown = QString(push->text()).remove(QLatin1Char('&'));
            QStyleOptionButton option;
            option.initFrom(push);
            option.text = push->text();
            if (push->autoDefault()) option.features |= QStyleOptionButton::AutoDefaultButton;
            const QSize wide(1000, metrics.height());
            const int padding =
                push->style()->sizeFromContents(QStyle::CT_PushButton, &option, wide, push).width() - wide.width();
            check(w, push->text(), push->size(), QSize(metrics.horizontalAdvance(shown) + padding, metrics.height()));
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
            if (!button->text().isEmpty()) check(w, button->text(), button->size(), button->sizeHint());
        } else if (const auto* frame = qobject_cast<const QGroupBox*>(w)) {
            // The frame's title; what it holds is checked control by control.
            if (frame->title().isEmpty()) continue;
            const QFontMetrics metrics(frame->font());
            check(w, frame->title(), frame->size(),
                  QSize(metrics.horizontalAdvance(frame->title()) + 2 * metrics.averageCharWidth(), metrics.height()));
        }
    }
    return cut;
}

}  // namespace testsupport

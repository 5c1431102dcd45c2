#include "shared/ui/scrolling_page.h"

#include "shared/ui/screen_area.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <climits>

namespace {

// Moves aBar as little as brings aLength from aStart into a view aView long: with a few pixels round
// it where they fit, its start first where it is longer than the view.
void Reveal(QScrollBar& aBar, int aStart, int aLength, int aView) {
    constexpr int kAround = 4;
    if (aLength + 2 * kAround <= aView) {
        aStart -= kAround;
        aLength += 2 * kAround;
    }
    aBar.setValue(std::min(aStart, std::max(aBar.value(), aStart + aLength - aView)));
}

}  // namespace

void KeepFocusInView(QScrollArea& aArea) {
    // Queued: after the area's own scrolling to a text box's caret on Tab, which shows only that.
    QObject::connect(
        qApp, &QApplication::focusChanged, &aArea,
        [&aArea] {
            const QWidget* field = QApplication::focusWidget();
            const QWidget* page = aArea.widget();
            // A click shows what it clicks: the field does not move under the mouse.
            if (!field || !page || !page->isAncestorOf(field) || QGuiApplication::mouseButtons() != Qt::NoButton) return;
            const QRect place(field->mapTo(page, QPoint()), field->size());
            Reveal(*aArea.horizontalScrollBar(), place.left(), place.width(), aArea.viewport()->width());
            Reveal(*aArea.verticalScrollBar(), place.top(), place.height(), aArea.viewport()->height());
        },
        Qt::QueuedConnection);
}

void MakeFieldsArea(QScrollArea& aArea) {
    aArea.setFrameShape(QFrame::NoFrame);
    aArea.setFocusPolicy(Qt::NoFocus);
    KeepFocusInView(aArea);
}

QScrollArea* NewFieldsArea(QWidget* aParent) {
    auto* area = new QScrollArea(aParent);
    area->setWidgetResizable(true);
    MakeFieldsArea(*area);
    return area;
}

void FitScrolling(QWidget& aDialog, QScrollArea& aFields) {
    aDialog.setMinimumSize(0, 0);
    aDialog.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    QSize fields = aFields.widget()->sizeHint();
    aFields.setMinimumSize(fields);
    const QSize natural = aDialog.sizeHint();
    QRect area = screenarea::OwnersArea(aDialog);
    if (area.isNull()) area = QRect(QPoint(), natural);
    const QSize room = area.size().shrunkBy(screenarea::FrameOf(aDialog));
    // Where the fields fit, no bar: the area, once its bar has shown, asks whether the page fits a pixel
    // narrower than it is, and captions wrapping there would keep the bar.
    const bool lower = natural.height() > room.height();
    aFields.setVerticalScrollBarPolicy(lower ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    if (lower) {
        fields.rheight() -= natural.height() - room.height();
        fields.rwidth() += aFields.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &aFields);
        aFields.setMinimumSize(fields);
    }
    aDialog.setFixedSize(aDialog.sizeHint().boundedTo(room));
}

ScrollingPage::ScrollingPage(QWidget& aDialog) : QScrollArea(&aDialog), m_dialog(aDialog) {
    setObjectName(QStringLiteral("theFields"));
    setWidgetResizable(false);
    MakeFieldsArea(*this);
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("thePage"));
    setWidget(page);
}

void ScrollingPage::SetDesign(const QSize& aClient, const QList<QWidget*>& aButtons) {
    m_natural = aClient;
    m_buttons.clear();
    int buttonsTop = aClient.height();
    for (QWidget* button : aButtons) {
        m_buttons.append({button, button->pos()});
        buttonsTop = std::min(buttonsTop, button->y());
    }
    // The fields that will show (the page itself shows only later).
    int fieldsBottom = 0;
    for (const QWidget* field : Page()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (field->isVisibleTo(Page())) fieldsBottom = std::max(fieldsBottom, field->geometry().bottom() + 1);
    const int pageHeight = std::min(buttonsTop, (fieldsBottom + buttonsTop + 1) / 2);
    Page()->resize(aClient.width(), pageHeight);
    setGeometry(0, 0, aClient.width(), pageHeight);
    m_dialog.setFixedSize(aClient);
}

void ScrollingPage::PlaceAt(const std::optional<QPoint>& aFrameTopLeft) {
    m_place = aFrameTopLeft;
    Fit();
    if (!screenarea::FrameKnown(m_dialog)) screenarea::WhenFrameKnown(m_dialog, [this] { Fit(); });
}

void ScrollingPage::Fit() {
    const QMargins frame = screenarea::FrameOf(m_dialog);
    const QPoint place = m_place.value_or(screenarea::Centred(m_dialog, m_natural));
    const QRect area = m_place ? screenarea::AreaFor(QRect(place, m_natural.grownBy(frame))) : screenarea::OwnersArea(m_dialog);
    const QSize room = area.size().shrunkBy(frame);
    QSize size = m_natural.boundedTo(room);
    // A scroll bar takes its breadth from the page: the dialog grows by it where the screen has the room,
    // so that a page cut only across does not scroll down as well.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    if (size.width() < m_natural.width()) size.setHeight(std::min(room.height(), m_natural.height() + bar));
    if (size.height() < m_natural.height()) size.setWidth(std::min(room.width(), m_natural.width() + bar));
    const int band = m_natural.height() - Page()->height();
    setGeometry(0, 0, size.width(), size.height() - band);
    // The buttons as far from the bottom as designed, their row as far from the middle, never past an edge.
    int left = INT_MAX, right = 0;
    for (const auto& [button, designed] : m_buttons) {
        left = std::min(left, designed.x());
        right = std::max(right, designed.x() + button->width());
    }
    const int shift = std::max(-left, std::min((size.width() - m_natural.width()) / 2, size.width() - right));
    const int drop = size.height() - m_natural.height();
    for (const auto& [button, designed] : m_buttons) button->move(designed.x() + shift, designed.y() + drop);
    m_dialog.setFixedSize(size);
    screenarea::PlaceFrameInside(m_dialog, place);
}

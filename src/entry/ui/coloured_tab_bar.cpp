#include "entry/ui/coloured_tab_bar.h"

#include <QResizeEvent>
#include <QStyleOptionTab>
#include <QStylePainter>

namespace {

constexpr int kPadX = 8;
constexpr int kPadY = 5;

}  // namespace

void ColouredTabBar::SetTabColour(int aIndex, const QColor& aColour) {
    m_colours.insert(aIndex, aColour);
    update();
}

int ColouredTabBar::Room() const {
    const QWidget* tabs = parentWidget();
    return tabs ? tabs->width() : width();
}

bool ColouredTabBar::Wraps() const {
    int natural = 0;
    for (int i = 0; i < count(); ++i) natural += QTabBar::tabSizeHint(i).width();
    return count() > 0 && natural > Room();
}

QSize ColouredTabBar::tabSizeHint(int index) const {
    const QSize natural = QTabBar::tabSizeHint(index);
    if (!Wraps()) return natural;
    const int width = Room() / count();
    // As tall as the longest caption wraps to, measured as it is painted: a face whose lines stand
    // closer than their height (a negative leading) needs more than its line spacing.
    int captions = 0;
    for (int i = 0; i < count(); ++i)
        captions = std::max(captions, fontMetrics()
                                          .boundingRect(QRect(0, 0, width - 2 * kPadX, QWIDGETSIZE_MAX),
                                                        Qt::AlignCenter | Qt::TextWordWrap, tabText(i))
                                          .height());
    return QSize(width, std::max(natural.height(), captions + 2 * kPadY));
}

QRect ColouredTabBar::CaptionRect(int aIndex) const { return tabRect(aIndex).adjusted(kPadX, kPadY, -kPadX, -kPadY); }

void ColouredTabBar::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    const bool wraps = Wraps();
    auto paintTab = [&](int i) {
        QStyleOptionTab option;
        initStyleOption(&option, i);
        if (m_colours.contains(i)) {
            const QColor colour = m_colours.value(i);
            for (QPalette::ColorRole role : {QPalette::Button, QPalette::Window, QPalette::Base})
                option.palette.setColor(role, colour);
        }
        painter.drawControl(QStyle::CE_TabBarTabShape, option);
        if (!wraps) {
            painter.drawControl(QStyle::CE_TabBarTabLabel, option);
            return;
        }
        painter.setPen(option.palette.color(QPalette::WindowText));
        painter.drawText(CaptionRect(i), Qt::AlignCenter | Qt::TextWordWrap, tabText(i));
    };
    // The current tab last, so its shape lies over its neighbours'.
    for (int i = 0; i < count(); ++i)
        if (i != currentIndex()) paintTab(i);
    if (currentIndex() >= 0) paintTab(currentIndex());
}

ColouredTabWidget::ColouredTabWidget(QWidget* parent) : QTabWidget(parent) { setTabBar(new ColouredTabBar(this)); }

void ColouredTabWidget::SetTabColour(int aIndex, const QColor& aColour) {
    static_cast<ColouredTabBar*>(tabBar())->SetTabColour(aIndex, aColour);
    if (QWidget* page = widget(aIndex)) {
        QPalette p = page->palette();
        p.setColor(QPalette::Window, aColour);
        page->setPalette(p);
        page->setAutoFillBackground(true);
    }
}

// The tabs' sizes follow the control's width: the bar lays them out again.
void ColouredTabWidget::resizeEvent(QResizeEvent* event) {
    // Setting the flag again makes the bar measure its tabs anew.
    tabBar()->setUsesScrollButtons(false);
    QTabWidget::resizeEvent(event);
}

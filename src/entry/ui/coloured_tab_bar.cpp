#include "entry/ui/coloured_tab_bar.h"

#include <QStyleOptionTab>
#include <QStylePainter>

void ColouredTabBar::SetTabColour(int aIndex, const QColor& aColour) {
    m_colours.insert(aIndex, aColour);
    update();
}

void ColouredTabBar::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    auto paintTab = [&](int i) {
        QStyleOptionTab option;
        initStyleOption(&option, i);
        if (m_colours.contains(i)) {
            const QColor colour = m_colours.value(i);
            for (QPalette::ColorRole role : {QPalette::Button, QPalette::Window, QPalette::Base})
                option.palette.setColor(role, colour);
        }
        painter.drawControl(QStyle::CE_TabBarTabShape, option);
        painter.drawControl(QStyle::CE_TabBarTabLabel, option);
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

#pragma once
// A tab control whose tabs carry colours of their own: each tab is painted in the colour of its page,
// so the section shown is recognisable from the strip of tabs alone.
#include <QColor>
#include <QHash>
#include <QTabBar>
#include <QTabWidget>

class ColouredTabBar : public QTabBar {
    Q_OBJECT
public:
    using QTabBar::QTabBar;
    void SetTabColour(int aIndex, const QColor& aColour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QHash<int, QColor> m_colours;
};

class ColouredTabWidget : public QTabWidget {
    Q_OBJECT
public:
    explicit ColouredTabWidget(QWidget* parent = nullptr);
    // The tab's colour and its page's background.
    void SetTabColour(int aIndex, const QColor& aColour);
};

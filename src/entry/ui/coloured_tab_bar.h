#pragma once
// A tab control whose tabs carry colours of their own: each tab is painted in the colour of its page,
// so the section shown is recognisable from the strip of tabs alone. When the captions do not fit
// the control's width on one line, the tabs share the width equally and their captions wrap, so every
// caption is read whole.
#include <QColor>
#include <QHash>
#include <QTabBar>
#include <QTabWidget>

class ColouredTabBar : public QTabBar {
    Q_OBJECT
public:
    using QTabBar::QTabBar;
    void SetTabColour(int aIndex, const QColor& aColour);
    // The rectangle a caption is written in within its tab.
    QRect CaptionRect(int aIndex) const;

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }
    void paintEvent(QPaintEvent* event) override;

private:
    // The room the tabs have: the tab control's width.
    int Room() const;
    bool Wraps() const;
    QHash<int, QColor> m_colours;
};

class ColouredTabWidget : public QTabWidget {
    Q_OBJECT
public:
    explicit ColouredTabWidget(QWidget* parent = nullptr);
    // The tab's colour and its page's background.
    void SetTabColour(int aIndex, const QColor& aColour);

protected:
    void resizeEvent(QResizeEvent* event) override;
};

#pragma once
// Builds a tab page of the row editor from its page rows (entry/row_editor_pages.h) and
// places its items: rows top to bottom, items left to right, each field where its row
// puts it, line codes just before their fields, captions wrapping within the room left to them,
// the "Выбрать" buttons at the right edge. A list is as wide as its longest entry needs as far as
// its row leaves room (the grid of short lists widens for them). The gaps between rows shrink to
// fit the page.
#include "entry/row_editor_pages.h"

#include <QFont>
#include <QList>
#include <QSize>
#include <QWidget>

#include <functional>

namespace roweditor {

struct BuiltItem {
    PageItem spec;
    QWidget* widget = nullptr;
};

struct BuiltRow {
    int number = 0;
    bool under = false;
    QList<BuiltItem> items;
};

struct BuiltPage {
    QWidget* picture = nullptr;
    QList<BuiltRow> rows;
    // The item of a given control name; nullptr when the page has none.
    QWidget* Named(const QString& aName) const;
};

struct PageFonts {
    QFont label;    // captions, line codes, fields
    QFont heading;  // the bold section headings
};

// The fonts of the pages: "MS Sans Serif" 8.25 in the design; the Arial-compatible face reads alike.
QFont LabelFont();
QFont BoldFont();

// A page's borderless picture box: its items are placed again (onResize) whenever its size changes
// while it shows, and when it first shows, so a hidden page costs nothing until it is opened.
class PagePicture : public QWidget {
public:
    explicit PagePicture(QWidget* parent) : QWidget(parent) {}
    std::function<void()> onResize;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Place();
    QSize m_placedFor;
};

// Makes the page's labels and buttons as children of aPicture, and asks aField for the control of
// each bound column (created as a child of aPicture and sized by the caller's rules).
BuiltPage BuildPage(const PageSpec& aSpec, QWidget* aPicture, const PageFonts& aFonts,
                    const std::function<QWidget*(int aColumn, QWidget* aParent)>& aField);

// Places the items of a page built by BuildPage within its picture's present size.
void FlowPage(const BuiltPage& aPage);

// The least picture height at which FlowPage keeps every item of the page inside a picture aWidth
// wide: more than the design's where the system's font is taller than the one it was drawn with.
int HeightNeeded(const BuiltPage& aPage, int aWidth);

}  // namespace roweditor

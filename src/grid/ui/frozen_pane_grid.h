#pragma once
// The fixed left pane of a grid: a second view laid over the grid's row-header area that shows the
// first columns while the grid scrolls the rest. The main grid and the view by sections' rows list
// both work this way.
class QStyle;
class QTableView;

namespace frozenpane {

// What both views of a grid share: no selection of their own (the grid paints it), Tab moving
// between cells, no wrapping, headings centred on up to three lines in the header font.
void SetUpGridView(QTableView& aView);
// Makes aPane the fixed pane of aHost: the host's model, style and selection, no scroll bars or
// frame, fixed column widths, and one vertical position for both views.
void Attach(QTableView& aHost, QTableView& aPane, QStyle& aStyle);
// Lays the pane over the host's row-header area, as tall as the heading and the rows together.
void Place(const QTableView& aHost, QTableView& aPane);

}  // namespace frozenpane

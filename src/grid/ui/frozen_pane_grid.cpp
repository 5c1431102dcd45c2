#include "grid/ui/frozen_pane_grid.h"

#include "grid/ui/for_draw_cells.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>

namespace frozenpane {

void SetUpGridView(QTableView& aView) {
    aView.setSelectionMode(QAbstractItemView::NoSelection);
    aView.setTabKeyNavigation(true);
    aView.setWordWrap(false);
    aView.setCornerButtonEnabled(false);
    QHeaderView* v = aView.verticalHeader();
    v->setSectionResizeMode(QHeaderView::Fixed);
    v->setMinimumSectionSize(1);
    QHeaderView* h = aView.horizontalHeader();
    h->setSectionsClickable(false);
    h->setHighlightSections(false);
    h->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    h->setTextElideMode(Qt::ElideNone);
    h->setFont(mForDrawCells::HeaderFont());
    h->setMinimumSectionSize(4);
}

void Attach(QTableView& aHost, QTableView& aPane, QStyle& aStyle) {
    aPane.setStyle(&aStyle);
    aPane.setModel(aHost.model());
    QItemSelectionModel* own = aPane.selectionModel();
    aPane.setSelectionModel(aHost.selectionModel());
    delete own;
    aPane.verticalHeader()->hide();
    aPane.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    aPane.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    aPane.setFrameShape(QFrame::NoFrame);
    aPane.horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QObject::connect(aHost.verticalScrollBar(), &QScrollBar::valueChanged, aPane.verticalScrollBar(),
                     &QScrollBar::setValue);
    QObject::connect(aPane.verticalScrollBar(), &QScrollBar::valueChanged, aHost.verticalScrollBar(),
                     &QScrollBar::setValue);
}

void Place(const QTableView& aHost, QTableView& aPane) {
    const int frame = aHost.frameWidth();
    aPane.setGeometry(frame, frame, aHost.verticalHeader()->width(),
                      aHost.horizontalHeader()->height() + aHost.viewport()->geometry().height());
}

}  // namespace frozenpane

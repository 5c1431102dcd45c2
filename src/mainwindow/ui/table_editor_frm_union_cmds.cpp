// Joining equal deal subjects and sums per deal.
#include "mainwindow/ui/table_editor_frm.h"

// Command "union_deals".
void TableEditorFrm::DoUnionDeals() {}

// Command "summ_by_deal".
void TableEditorFrm::DoSummByDeal() {}

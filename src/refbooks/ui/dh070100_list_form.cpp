#include "refbooks/ui/dh070100_list_form.h"

#include "refbooks/dicts_heap.h"
#include "refbooks/ui/dh070100_blank_form.h"
#include "refbooks/ui/grouped_header_view.h"
#include "shared/ui/screen_units.h"

#include <QTableView>

#include <algorithm>

namespace {

// Fields of DH070100: SrcOksm, LoadOksm, LoadReg, LoadCity, LoadPoint, DealOksm, DealReg, DealCity,
// DealPoint, CondCode. The filter searches the cities, the settlement of dispatch and the region of
// the deal, in this order.
const QList<int> kSearchedFields = {3, 4, 6, 7};

const QStringList kColumnCaptions = {
    QStringLiteral("страны происхождения"), QStringLiteral("ОКСМ"), QStringLiteral("регион"),
    QStringLiteral("город"), QStringLiteral("населённый пункт"), QStringLiteral("ОКСМ"),
    QStringLiteral("регион"), QStringLiteral("город"), QStringLiteral("населённый пункт"),
    QStringLiteral("условия поставки")};

// Column widths in twips.
constexpr int kFixedGroup = 1500;  // groups 1 and 4
constexpr int kLoadOksmWidth = 1217;
constexpr int kLoadRegWidth = 1323;

int Px(int twips) { return screenunits::TwipsToPixelsX(twips); }

RefBookListForm::Setup TerritorialSetup() {
    RefBookListForm::Setup s;
    s.formName = DH070100ListForm::kFormName;
    s.caption = QStringLiteral("Выбор территориальных параметров (070-100)");
    s.browseCaption = DH070100ListForm::kBrowseCaption;
    s.addTitle = DH070100ListForm::kAddTitle;
    s.editTitle = DH070100ListForm::kEditTitle;
    s.deleteTitle = DH070100ListForm::kBrowseCaption;
    s.mismatchTitle = DH070100ListForm::kMismatchTitle;
    s.searched = kSearchedFields;
    s.columns = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    s.captions = kColumnCaptions;
    s.designHeight = 7680;
    return s;
}

}  // namespace

DH070100ListForm::DH070100ListForm(QWidget* aParent) : RefBookListForm(TerritorialSetup(), aParent) {
    Header()->SetGroups({{0, 0, QStringLiteral("ОКСМ")},
                         {1, 4, QStringLiteral("Место отправки (погрузки) - только для товаров")},
                         {5, 8, QStringLiteral("Место совершения сделки")},
                         {9, 9, QStringLiteral("Код")}});
}

HeapRecordset* DH070100ListForm::Recordset() const { return mxDictsHeap::DH070100RS(); }

bool DH070100ListForm::ExecuteCard(QStringList& rValues, const QString& aTitle) {
    return DH070100BlankForm::Execute(rValues, aTitle, this);
}

// Groups 1 and 4 keep 1500 twips; groups 2 and 3 share the rest equally, their country and region
// columns keep their widths (up to a fifth of the group each), the city takes half of what is left
// and the settlement the remainder.
void DH070100ListForm::LayoutColumns() {
    GroupedHeaderView* header = Header();
    const int width = Grid()->viewport()->width();
    const QFontMetrics fm = header->fontMetrics();
    // Groups 1 and 4 are wide enough for the longest word of their captions.
    int fixed = Px(kFixedGroup);
    for (int c : {0, 9})
        for (const QString& word : kColumnCaptions[c].split(QLatin1Char(' ')))
            fixed = std::max(fixed, fm.horizontalAdvance(word) + 12);
    const int half = std::max(0, (width - 2 * fixed) / 2);
    // In a narrow window the country and region columns give way, so the cities stay readable.
    const int oksm = std::min(Px(kLoadOksmWidth), half / 5);
    const int region = std::min(Px(kLoadRegWidth), half / 5);
    const int city = std::max(0, (half - oksm - region) / 2);
    const int point = std::max(0, half - oksm - region - city);
    const int widths[] = {fixed, oksm, region, city, point, oksm, region, city,
                          std::max(0, width - 2 * fixed - half - oksm - region - city), fixed};
    for (int c = 0; c < 10; ++c)
        if (header->sectionSize(c) != widths[c]) header->resizeSection(c, widths[c]);

    // As many heading lines as the longest caption needs at these widths.
    int groupLines = 1;
    for (const GroupedHeaderView::Group& g : header->Groups()) {
        int w = 0;
        for (int c = g.first; c <= g.last; ++c) w += widths[c];
        groupLines = std::max(groupLines, CaptionLines(g.caption, w));
    }
    int columnLines = 1;
    for (int c = 0; c < 10; ++c) columnLines = std::max(columnLines, CaptionLines(kColumnCaptions[c], widths[c]));
    header->SetLines(groupLines, columnLines);
}

#include "refbooks/ui/dh070100_list_form.h"

#include "refbooks/dicts_heap.h"
#include "refbooks/ui/dh070100_blank_form.h"
#include "refbooks/ui/grouped_header_view.h"
#include "shared/ui/screen_units.h"

#include <QTableView>

#include <algorithm>

namespace {

const QString kDh070100ListCaption = QStringLiteral("Выбор территориальных параметров (070-100)");

// Fields of DH070100: SrcOksm, LoadOksm, LoadReg, LoadCity, LoadPoint, DealOksm, DealReg, DealCity,
// DealPoint, CondCode. The filter searches the cities, the settlement of dispatch and the region of
// the deal, in this order.
const QList<int> kSearchedFields = {3, 4, 6, 7};

const QStringList kDh070100ListColumnCaptions = {
    QStringLiteral("страны происхождения"), QStringLiteral("ОКСМ"), QStringLiteral("регион"),
    QStringLiteral("город"), QStringLiteral("населённый пункт"), QStringLiteral("ОКСМ"),
    QStringLiteral("регион"), QStringLiteral("город"), QStringLiteral("населённый пункт"),
    QStringLiteral("условия поставки")};

// Layout in twips.
constexpr int kDh070100ListDesignWidth = 14460;
constexpr int kDh070100ListDesignHeight = 7680;
constexpr int kDh070100ListMargin = 195;
constexpr int kFixedGroup = 1500;  // groups 1 and 4
constexpr int kLoadOksmWidth = 1217;
constexpr int kLoadRegWidth = 1323;

using screenunits::Px;

}  // namespace

DH070100ListForm::DH070100ListForm(QWidget* aParent)
    : RefBookListForm(kFormName, kDh070100ListCaption, kBrowseCaption, kDh070100ListDesignWidth, kDh070100ListDesignHeight, aParent) {
    m_dict = new QTableView(this);
    m_dict->setObjectName(QStringLiteral("theDict"));
    m_header = new GroupedHeaderView(m_dict);
    m_header->SetGroups({{0, 0, QStringLiteral("ОКСМ")},
                         {1, 4, QStringLiteral("Место отправки (погрузки) - только для товаров")},
                         {5, 8, QStringLiteral("Место совершения сделки")},
                         {9, 9, QStringLiteral("Код")}});
    m_header->setMinimumSectionSize(1);
    m_dict->setHorizontalHeader(m_header);
    m_dict->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    RefBookPageSpec page;
    page.recordset = [] { return mxDictsHeap::DH070100RS(); };
    page.searchedFields = kSearchedFields;
    page.columnFields = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    page.columnCaptions = kDh070100ListColumnCaptions;
    page.card = &RefBookCard::ExecuteStoring<DH070100BlankForm>;
    page.values = DH070100BlankForm::kValues;
    page.addTitle = kAddTitle;
    page.editTitle = kEditTitle;
    page.questionTitle = kBrowseCaption;
    page.mismatchTitle = kMismatchTitle;
    AddPage(page, m_dict);
    FinishPages();
}

void DH070100ListForm::LayoutBody(const QRect& aArea) {
    m_dict->setGeometry(aArea.adjusted(Px(kDh070100ListMargin), 0, -Px(kDh070100ListMargin), 0));
}

// Groups 1 and 4 keep 1500 twips; groups 2 and 3 share the rest equally, their country and region
// columns keep their widths (up to a fifth of the group each), the city takes half of what is left
// and the settlement the remainder.
void DH070100ListForm::LayoutColumns(int) {
    const int width = m_dict->viewport()->width();
    const QFontMetrics fm = m_header->fontMetrics();
    // Groups 1 and 4 are wide enough for the longest word of their captions.
    int fixed = Px(kFixedGroup);
    for (int c : {0, 9})
        for (const QString& word : kDh070100ListColumnCaptions[c].split(QLatin1Char(' ')))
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
        if (m_header->sectionSize(c) != widths[c]) m_header->resizeSection(c, widths[c]);
    // As many heading lines as the longest caption needs at these widths.
    m_header->FitLines();
}

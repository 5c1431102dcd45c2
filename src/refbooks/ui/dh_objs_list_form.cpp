#include "refbooks/ui/dh_objs_list_form.h"

#include "refbooks/dicts_heap.h"
#include "refbooks/ui/dh_objs_blank_form.h"
#include "refbooks/ui/grouped_header_view.h"
#include "shared/ui/screen_units.h"

#include <QTableView>

#include <algorithm>

namespace {

// Fields of DHObjs: Name, ObjType, TNVED, OKP, OKVED, OKEI. The filter searches the name only.
const QStringList kDhObjsListColumnCaptions = {QStringLiteral("Наименование предмета сделки"),
                                     QStringLiteral("Тип предмета сделки"), QStringLiteral("ТН ВЭД"),
                                     QStringLiteral("ОКПД2"), QStringLiteral("ОКВЭД2"), QStringLiteral("ОКЕИ")};

// Layout in twips.
constexpr int kDhObjsListDesignWidth = 14460;
constexpr int kDhObjsListDesignHeight = 7755;
constexpr int kDhObjsListMargin = 195;
// The widths of columns 1 to 5; the name takes the rest.
constexpr int kCodeWidths[] = {1425, 1050, 735, 885, 720};
// The widths of their fields in characters: a full code shows whole in any font.
constexpr int kFieldWidths[] = {1, 10, 6, 8, 3};

using screenunits::Px;

}  // namespace

DHObjsListForm::DHObjsListForm(QWidget* aParent)
    : RefBookListForm(kFormName, kCaption, kBrowseCaption, kDhObjsListDesignWidth, kDhObjsListDesignHeight, aParent) {
    m_dict = new QTableView(this);
    m_dict->setObjectName(QStringLiteral("theDict"));
    m_header = new GroupedHeaderView(m_dict);
    m_header->setMinimumSectionSize(1);
    m_dict->setHorizontalHeader(m_header);
    m_dict->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    RefBookPageSpec page;
    page.recordset = [] { return mxDictsHeap::DHObjsRS(); };
    page.searchedFields = {0};
    page.columnFields = {0, 1, 2, 3, 4, 5};
    page.columnCaptions = kDhObjsListColumnCaptions;
    page.card = &RefBookCard::ExecuteStoring<DHObjsBlankForm>;
    page.values = DHObjsBlankForm::kValues;
    page.addTitle = kAddTitle;
    page.editTitle = kEditTitle;
    page.questionTitle = kDeleteTitle;
    page.mismatchTitle = kMismatchTitle;
    AddPage(page, m_dict);
    FinishPages();
}

void DHObjsListForm::LayoutBody(const QRect& aArea) {
    m_dict->setGeometry(aArea.adjusted(Px(kDhObjsListMargin), 0, -Px(kDhObjsListMargin), 0));
}

// The code columns keep their widths, wider where the font needs it for the longest word of a heading
// or for a full code; the name ends flush with the grid's right edge.
void DHObjsListForm::LayoutColumns(int) {
    const QFontMetrics fm = m_header->fontMetrics();
    int widths[6] = {};
    int codes = 0;
    for (int c = 1; c < 6; ++c) {
        widths[c] = std::max(Px(kCodeWidths[c - 1]),
                             fm.horizontalAdvance(QString(kFieldWidths[c - 1], QLatin1Char('0'))) + 12);
        for (const QString& word : kDhObjsListColumnCaptions[c].split(QLatin1Char(' ')))
            widths[c] = std::max(widths[c], fm.horizontalAdvance(word) + 12);
        codes += widths[c];
    }
    widths[0] = std::max(0, m_dict->viewport()->width() - codes);
    for (int c = 0; c < 6; ++c)
        if (m_header->sectionSize(c) != widths[c]) m_header->resizeSection(c, widths[c]);
    m_header->FitLines();
}

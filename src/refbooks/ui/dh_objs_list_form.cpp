#include "refbooks/ui/dh_objs_list_form.h"

#include "refbooks/dicts_heap.h"
#include "refbooks/ui/dh_objs_blank_form.h"
#include "refbooks/ui/grouped_header_view.h"
#include "shared/ui/screen_units.h"

#include <QTableView>

#include <algorithm>

namespace {

// Fields of DHObjs: Name, ObjType, TNVED, OKP, OKVED, OKEI. The filter searches the name only.
const QStringList kColumnCaptions = {QStringLiteral("Наименование предмета сделки"),
                                     QStringLiteral("Тип предмета сделки"), QStringLiteral("ТН ВЭД"),
                                     QStringLiteral("ОКПД2"), QStringLiteral("ОКВЭД2"), QStringLiteral("ОКЕИ")};

// The widths of columns 1 to 5 in twips; the name takes the rest.
constexpr int kCodeWidths[] = {1425, 1050, 735, 885, 720};
// The widths of their fields in characters: a full code shows whole in any font.
constexpr int kFieldWidths[] = {1, 10, 6, 8, 3};
// The heading holds two and a half lines at least.
constexpr int kHeadingLines = 2;

RefBookListForm::Setup SubjectsSetup() {
    RefBookListForm::Setup s;
    s.formName = DHObjsListForm::kFormName;
    s.caption = DHObjsListForm::kCaption;
    s.browseCaption = DHObjsListForm::kBrowseCaption;
    s.addTitle = DHObjsListForm::kAddTitle;
    s.editTitle = DHObjsListForm::kEditTitle;
    s.deleteTitle = DHObjsListForm::kDeleteTitle;
    s.mismatchTitle = DHObjsListForm::kMismatchTitle;
    s.searched = {0};
    s.columns = {0, 1, 2, 3, 4, 5};
    s.captions = kColumnCaptions;
    s.designHeight = 7755;
    return s;
}

}  // namespace

DHObjsListForm::DHObjsListForm(QWidget* aParent) : RefBookListForm(SubjectsSetup(), aParent) {}

HeapRecordset* DHObjsListForm::Recordset() const { return mxDictsHeap::DHObjsRS(); }

bool DHObjsListForm::ExecuteCard(QStringList& rValues, const QString& aTitle) {
    return DHObjsBlankForm::Execute(rValues, aTitle, this);
}

// The code columns keep their widths, wider where the font needs it for the longest word of a heading
// or for a full code; the name ends flush with the grid's right edge.
void DHObjsListForm::LayoutColumns() {
    GroupedHeaderView* header = Header();
    const QFontMetrics fm = header->fontMetrics();
    int widths[6] = {};
    int codes = 0;
    for (int c = 1; c < 6; ++c) {
        widths[c] = std::max(screenunits::TwipsToPixelsX(kCodeWidths[c - 1]),
                             fm.horizontalAdvance(QString(kFieldWidths[c - 1], QLatin1Char('0'))) + 12);
        for (const QString& word : kColumnCaptions[c].split(QLatin1Char(' ')))
            widths[c] = std::max(widths[c], fm.horizontalAdvance(word) + 12);
        codes += widths[c];
    }
    widths[0] = std::max(0, Grid()->viewport()->width() - codes);
    int lines = kHeadingLines;
    for (int c = 0; c < 6; ++c) {
        if (header->sectionSize(c) != widths[c]) header->resizeSection(c, widths[c]);
        lines = std::max(lines, CaptionLines(kColumnCaptions[c], widths[c]));
    }
    header->SetLines(1, lines);
}

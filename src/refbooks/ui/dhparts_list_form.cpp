#include "refbooks/ui/dhparts_list_form.h"

#include "refbooks/dicts_heap.h"
#include "refbooks/ui/dhparts_blank_lp_form.h"
#include "refbooks/ui/dhparts_blank_np_form.h"
#include "refbooks/ui/grouped_header_view.h"
#include "shared/common_helper.h"
#include "shared/settings_keys.h"
#include "shared/ui/screen_units.h"

#include <QHeaderView>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

const QString kDhpartsListCaption = QStringLiteral("Выбор участника сделки");
const QString kBrowseCaption = QStringLiteral("Участники сделок");

constexpr int kDhpartsListDesignWidth = 16350;
constexpr int kDhpartsListDesignHeight = 10560;
// Headings wrap onto at most this many lines.
constexpr int kHeadLines = 3;

// A grid column: the item field it shows, its heading and designed width in twips.
struct Column {
    int field;
    const char* caption;
    int width;
};

// Fields of DHPartsLp: LpResident, LpOksm, LpName, LpInn, LpKpp, LpForeignNum, LpForeignCode,
// LpForeignAddr. The name column takes the rest of the width.
const Column kLpColumns[] = {
    {3, "ИНН", 1905},
    {4, "КПП", 1879},
    {2, "Наименование организации", 11192},
    {0, "Российская или иностранная", 2805},
    {1, "Страна по ОКСМ", 1799},
    {5, "Регистрационный номер в стране регистрации", 4128},
};
constexpr int kLpNameColumn = 2;

// Fields of DHPartsNp 0..24 in the order of lines 3_020..3_260 but for 11 and 12 (NpPassportDate holds
// the issuing authority, NpPassportSource the date of issue). Surname, name and patronymic share
// the rest of the width with the place of birth.
const Column kNpColumns[] = {
    {1, "ИНН", 2249},
    {2, "Фамилия", 3334},
    {3, "Имя", 3281},
    {4, "Отчество", 2858},
    {5, "Дата рождения", 1826},
    {6, "Место рождения", 3651},
    {7, "Гражданство", 2302},
    {8, "Страна гражданства по ОКСМ", 3545},
};

// A page over a table with its card; the delete question and the refusals under the book's title.
template <class Card, size_t N>
RefBookPageSpec Spec(std::function<HeapRecordset*()> aRecordset, QList<int> aSearched, const Column (&aColumns)[N],
                     const QString& aAddTitle, const QString& aEditTitle, const QString& aBookTitle,
                     const QString& aTag) {
    RefBookPageSpec spec;
    spec.recordset = std::move(aRecordset);
    spec.searchedFields = std::move(aSearched);
    for (const Column& c : aColumns) {
        spec.columnFields << c.field;
        spec.columnCaptions << QString::fromUtf8(c.caption);
    }
    spec.card = &RefBookCard::ExecuteStoring<Card>;
    spec.values = Card::kValues;
    spec.addTitle = aAddTitle;
    spec.editTitle = aEditTitle;
    spec.questionTitle = spec.mismatchTitle = aBookTitle;
    spec.resultTag = aTag;
    return spec;
}

QTableView* NewGrid(QWidget* aParent, const char* aName) {
    auto* grid = new QTableView(aParent);
    grid->setObjectName(QString::fromLatin1(aName));
    auto* header = new GroupedHeaderView(grid);
    header->setMinimumSectionSize(1);
    grid->setHorizontalHeader(header);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    return grid;
}

using screenunits::Px;

// The width column aColumn of aGrid needs to show whole the texts of the rows it shows and each word
// of its heading.
int ShownTextsWidth(const QTableView& aGrid, int aColumn) {
    const QAbstractItemModel& model = *aGrid.model();
    const QFontMetrics cells = aGrid.fontMetrics();
    // The delegate's margins either side of the text and the grid's line.
    const int margin = 2 * (aGrid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &aGrid) + 1) + 1;
    int widest = 0;
    const QFontMetrics heading = aGrid.horizontalHeader()->fontMetrics();
    for (const QString& word : model.headerData(aColumn, Qt::Horizontal).toString().split(QLatin1Char(' ')))
        widest = std::max(widest, heading.horizontalAdvance(word));
    const int first = std::max(0, aGrid.rowAt(0));
    int last = aGrid.rowAt(aGrid.viewport()->height() - 1);
    if (last < 0) last = model.rowCount() - 1;
    for (int r = first; r <= last; ++r)
        widest = std::max(widest, cells.horizontalAdvance(model.index(r, aColumn).data().toString()));
    return widest + margin;
}

}  // namespace

DHPartsListForm::DHPartsListForm(QWidget* aParent)
    : RefBookListForm(kFormName, kDhpartsListCaption, kBrowseCaption, kDhpartsListDesignWidth, kDhpartsListDesignHeight, aParent) {
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("theSSActiveTabs"));
    m_dictLp = NewGrid(m_tabs, "theDictLp");
    m_dictNp = NewGrid(m_tabs, "theDictNp");

    AddPage(Spec<DHPartsBlankLpForm>([] { return mxDictsHeap::DHPartsLpRS(); }, {2, 3},  // LpName, LpInn
                                     kLpColumns, QStringLiteral("Добавление сведений об организации"),
                                     QStringLiteral("Редактирование сведений об организации"),
                                     QStringLiteral("ВЕНДР: Справочник организаций"), QStringLiteral("ЮЛ")),
            m_dictLp);
    // NpSurname, NpName, NpPatronymic, NpInn
    AddPage(Spec<DHPartsBlankNpForm>([] { return mxDictsHeap::DHPartsNpRS(); }, {2, 3, 4, 1}, kNpColumns,
                                     QStringLiteral("Добавление сведений о физическом лице"),
                                     QStringLiteral("Редактирование сведений о физическом лице"),
                                     QStringLiteral("ВЕНДР: Справочник физических лиц"), QStringLiteral("ФЛ")),
            m_dictNp);

    m_tabs->addTab(m_dictLp, QStringLiteral("Организации"));
    m_tabs->addTab(m_dictNp, QStringLiteral("Физические лица"));
    for (int p : {kLpPage, kNpPage}) {
        const auto* columns = p == kLpPage ? kLpColumns : kNpColumns;
        const int count = p == kLpPage ? int(std::size(kLpColumns)) : int(std::size(kNpColumns));
        for (int c = 0; c < count; ++c) GridOf(p)->horizontalHeader()->resizeSection(c, Px(columns[c].width));
    }
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] { PageBecameCurrent(); });
    // The persons' names are measured again once the rows shown change (a filter typed, a record
    // added), after the list has settled on its row.
    connect(m_dictNp->model(), &QAbstractItemModel::modelReset, this, [this] { LayoutColumns(kNpPage); },
            Qt::QueuedConnection);
    FinishPages();
}

int DHPartsListForm::CurrentPage() const { return m_tabs->currentIndex() == kNpPage ? kNpPage : kLpPage; }

bool DHPartsListForm::Offered(int aPage) const {
    return m_pages.isEmpty() || m_pages == (aPage == kLpPage ? kLp : kNp);
}

// One page offered: it is current and the other cannot be chosen. Both: the page the list was last
// closed on.
void DHPartsListForm::RestorePages() {
    if (!m_pages.isEmpty()) {
        const int page = m_pages == kLp ? kLpPage : kNpPage;
        m_tabs->setCurrentIndex(page);
        m_tabs->setTabVisible(1 - page, false);
        return;
    }
    const QString key =
        CommonHelper::instance().ReadSettingString(SettingsKeys::Sub(kFormName), kSelectedTab, kLp);
    if (key == kLp) m_tabs->setCurrentIndex(kLpPage);
    else if (key == kNp) m_tabs->setCurrentIndex(kNpPage);
}

void DHPartsListForm::StorePages() {
    if (!m_pages.isEmpty()) return;
    CommonHelper::instance().WriteSettingValue(SettingsKeys::Sub(kFormName), kSelectedTab,
                                               Value(CurrentPage() == kNpPage ? kNp : kLp));
}

void DHPartsListForm::LayoutBody(const QRect& aArea) { m_tabs->setGeometry(aArea); }

std::pair<int, int> DHPartsListForm::SplitPersonRest(int aRest) {
    const int quarter = int(std::nearbyint(aRest / 4.0));  // the default rounding: halves to even
    return {quarter, aRest - 3 * quarter};
}

// The fixed columns keep their widths; a computed width below zero is not applied (the grid scrolls
// sideways instead). The persons' names take the quarters only where those show them.
void DHPartsListForm::LayoutColumns(int aPage) {
    QTableView* grid = GridOf(aPage);
    QHeaderView* header = grid->horizontalHeader();
    const int width = grid->viewport()->width();
    if (aPage == kLpPage) {
        int fixed = 0;
        for (int c = 0; c < int(std::size(kLpColumns)); ++c)
            if (c != kLpNameColumn) fixed += header->sectionSize(c);
        if (width - fixed >= 0) header->resizeSection(kLpNameColumn, width - fixed);
    } else {
        const int rest = width - header->sectionSize(0) - header->sectionSize(4) - header->sectionSize(6) -
                         header->sectionSize(7);
        const auto [quarter, place] = SplitPersonRest(rest);
        const int needs[] = {ShownTextsWidth(*grid, 1), ShownTextsWidth(*grid, 2), ShownTextsWidth(*grid, 3)};
        if (quarter >= *std::max_element(std::begin(needs), std::end(needs))) {
            for (int c : {1, 2, 3}) header->resizeSection(c, quarter);
            header->resizeSection(5, place);
        } else {
            // Too narrow for quarters that show the names: they get the room their texts need first,
            // the place of birth what they leave, at least its own (the grid then scrolls sideways).
            for (int c : {1, 2, 3}) header->resizeSection(c, needs[c - 1]);
            header->resizeSection(5, std::max(rest - needs[0] - needs[1] - needs[2], ShownTextsWidth(*grid, 5)));
        }
    }
    static_cast<GroupedHeaderView*>(header)->FitLines(kHeadLines);
}

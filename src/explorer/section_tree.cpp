#include "explorer/section_tree.h"

#include "processing/cell_text.h"
#include "shared/busy_pointer.h"
#include "shared/mx_globals.h"
#include "shared/program_error.h"
#include "shared/ui_service.h"

namespace {

const QString kSectionTreeModule = QStringLiteral("ExplorerForm");
const QString kBoxTitle = mxGlobals::kProgramName;

void PlainMessage(const QString& aText) {
    UiService::instance().messageBox(MsgIcon::None, kBoxTitle, aText, MsgButtons::Ok);
}

QString Count(const RowList& aList) { return QStringLiteral(" {") + QString::number(aList.size()) + QStringLiteral("} "); }

}  // namespace

QString KindText(NodeKind aKind) {
    switch (aKind) {
    case NodeKind::Root: return QStringLiteral("Root");
    case NodeKind::Deals: return QStringLiteral("Deals");
    case NodeKind::Deal: return QStringLiteral("Deals\\Deal");
    case NodeKind::DealObjs: return QStringLiteral("Deals\\Deal\\Objs");
    case NodeKind::DealObj: return QStringLiteral("Deals\\Deal\\Objs\\Obj");
    case NodeKind::DealLpParts: return QStringLiteral("Deals\\Deal\\LpParts");
    case NodeKind::DealLpPart: return QStringLiteral("Deals\\Deal\\LpParts\\LpPart");
    case NodeKind::DealLpPartObjs: return QStringLiteral("Deals\\Deal\\LpParts\\LpPart\\Objs");
    case NodeKind::DealNpParts: return QStringLiteral("Deals\\Deal\\NpParts");
    case NodeKind::DealNpPart: return QStringLiteral("Deals\\Deal\\NpParts\\NpPart");
    case NodeKind::DealNpPartObjs: return QStringLiteral("Deals\\Deal\\NpParts\\NpPart\\Objs");
    case NodeKind::LpParts: return QStringLiteral("LpParts");
    case NodeKind::LpPart: return QStringLiteral("LpParts\\LpPart");
    case NodeKind::NpParts: return QStringLiteral("NpParts");
    case NodeKind::NpPart: return QStringLiteral("NpParts\\NpPart");
    }
    return QStringLiteral("Unknown%1").arg(int(aKind));
}

SectionTree::SectionTree(SectionsModel& aModel, CellReader aCells) : m_model(aModel), m_cells(std::move(aCells)) {
    Reset();
}

void SectionTree::Reset() {
    m_root = std::make_unique<SectionNode>();
    m_root->kind = NodeKind::Root;
    m_root->childMode = kChildrenOnDemand;
}

bool SectionTree::Prepare(NodeKind aKind) {
    switch (aKind) {
    case NodeKind::Root:
    case NodeKind::Deals:
    case NodeKind::Deal:
    case NodeKind::DealObjs:
    case NodeKind::LpParts:
    case NodeKind::DealLpParts:
    case NodeKind::LpPart:
    case NodeKind::DealLpPart:
    case NodeKind::NpParts:
    case NodeKind::DealNpParts:
    case NodeKind::NpPart:
    case NodeKind::DealNpPart: return true;
    default: return false;
    }
}

NodeKind SectionTree::ChildKind(NodeKind aParent, int32_t aPos) {
    switch (aParent) {
    case NodeKind::Root:
        return aPos == 0 ? NodeKind::Deals : (aPos == 1 ? NodeKind::LpParts : NodeKind::NpParts);
    case NodeKind::Deals: return NodeKind::Deal;
    case NodeKind::Deal:
        return aPos == 0 ? NodeKind::DealObjs : (aPos == 1 ? NodeKind::DealLpParts : NodeKind::DealNpParts);
    case NodeKind::DealObjs: return NodeKind::DealObj;
    case NodeKind::DealLpParts: return NodeKind::DealLpPart;
    case NodeKind::DealLpPart: return NodeKind::DealLpPartObjs;
    case NodeKind::DealNpParts: return NodeKind::DealNpPart;
    case NodeKind::DealNpPart: return NodeKind::DealNpPartObjs;
    case NodeKind::LpParts: return NodeKind::LpPart;
    case NodeKind::NpParts: return NodeKind::NpPart;
    default: return aParent;
    }
}

bool SectionTree::FetchBounds(const SectionNode& aParent, int32_t& rFirst, int32_t& rLast) const {
    switch (aParent.kind) {
    case NodeKind::Root:
    case NodeKind::Deal: rFirst = 0, rLast = 2; return true;
    case NodeKind::Deals:
    case NodeKind::DealObjs: rFirst = aParent.lower, rLast = aParent.upper; return true;
    case NodeKind::LpParts:
    case NodeKind::DealLpParts:
    case NodeKind::NpParts:
    case NodeKind::DealNpParts: rFirst = 0, rLast = aParent.upper; return true;
    case NodeKind::DealObj:
    case NodeKind::LpPart:
    case NodeKind::DealLpPart:
    case NodeKind::NpPart:
    case NodeKind::DealNpPart: rFirst = 0, rLast = 0; return true;
    default:
        PlainMessage(QStringLiteral("Куда это мы попали? Не понятный узел дероева!") + KindText(aParent.kind));
        return false;
    }
}

int32_t SectionTree::ChildCount(const SectionNode& aParent) const {
    switch (aParent.kind) {
    case NodeKind::Root:
    case NodeKind::Deal: return 3;
    case NodeKind::Deals:
    case NodeKind::DealObjs: return std::max(0, aParent.upper + 1);
    case NodeKind::LpParts:
    case NodeKind::DealLpParts:
    case NodeKind::NpParts:
    case NodeKind::DealNpParts: return std::max(0, aParent.upper + 1);
    case NodeKind::DealLpPart:
    case NodeKind::DealNpPart: return 1;
    default: return 0;
    }
}

void SectionTree::CountChildren(SectionNode& aParent) {
    if (aParent.childrenCounted) return;
    aParent.children.resize(size_t(ChildCount(aParent)));
    aParent.childrenCounted = true;
}

bool SectionTree::IsGroupDeal(int32_t d) const { return IsGroupRow(m_model.fDealFirstRows.at(size_t(d))); }

bool SectionTree::IsGroupRow(int32_t aRow) const {
    // Read as the check reads the group mark: " 1 " is 1, "01" is no mark at all.
    return cellText::ReadAsValue(Cell(aRow, 12)) == QLatin1String("1");
}

QString SectionTree::PartCaption(int32_t aRow, bool aPerson) const {
    QString caption = QStringLiteral(" Участник № ") + Cell(aRow, 41) + QStringLiteral(" - ");
    if (aPerson)
        caption += Cell(aRow, 69) + QLatin1Char(' ') + Cell(aRow, 70) + QLatin1Char(' ') + Cell(aRow, 71);
    else
        caption += Cell(aRow, 61);
    return caption + QLatin1Char(' ');
}

void SectionTree::SetList(SectionNode& rNode, const RowList& aList) const {
    rNode.holdsRow = false;
    rNode.lower = 0;
    rNode.upper = int32_t(aList.size()) - 1;
}

std::unique_ptr<SectionNode> SectionTree::MakeChild(SectionNode& aParent, int32_t p) {
    auto c = std::make_unique<SectionNode>();
    SectionNode& n = *c;
    n.parent = &aParent;
    n.position = p;
    n.kind = ChildKind(aParent.kind, p);
    n.deal = aParent.deal;
    n.part = aParent.part;
    n.childMode = kNoChildren;
    const QString pos = QString::number(p);
    const int32_t d = aParent.deal;
    auto setRow = [&n](int32_t r) {
        n.holdsRow = true;
        n.row = r;
    };
    switch (aParent.kind) {
    case NodeKind::Root: {
        n.bold = true;
        if (p == 0) {
            n.key = QStringLiteral("Deals:0");
            n.caption = QStringLiteral(" Сделки (группы однородных сделок) ") + QLatin1Char('{') +
                        QString::number(m_model.fDealFirstRows.size()) + QStringLiteral("} ");
            n.imageKey = QStringLiteral("Deals");
            SetList(n, m_model.fDealFirstRows);
            n.childMode = kChildrenOnDemand;
        } else {
            const bool persons = p == 2;
            const RowList& list = persons ? m_model.fNpFirstRows : m_model.fLpFirstRows;
            n.key = persons ? QStringLiteral("NpParts:0") : QStringLiteral("LpParts:0");
            n.caption = (persons ? QStringLiteral(" Участники - физические лица")
                                 : QStringLiteral(" Участники - организации")) +
                        Count(list);
            n.imageKey = persons ? QStringLiteral("NpParts") : QStringLiteral("LpParts");
            SetList(n, list);
            n.childMode = list.empty() ? kNoChildren : kChildrenOnDemand;
        }
        break;
    }
    case NodeKind::Deals: {
        const int32_t r = m_model.fDealFirstRows.at(size_t(p));
        n.deal = p;
        n.key = aParent.key + QStringLiteral("\\Deal:") + pos;
        n.caption = QLatin1Char(' ') + QString::number(p + 1) + QLatin1Char('.') +
                    (IsGroupRow(r) ? QStringLiteral(" Группа сделок") : QStringLiteral(" Сделка")) +
                    QStringLiteral(" № ") + Cell(r, 1) + QLatin1Char(' ');
        n.imageKey = QStringLiteral("Deal");
        setRow(r);
        n.childMode = kChildrenOnDemand;
        break;
    }
    case NodeKind::Deal: {
        const bool group = IsGroupDeal(d);
        if (p == 0) {
            const RowList& list = m_model.GetDealRows(d);
            n.key = aParent.key + QStringLiteral("\\Objs");
            n.caption = (group ? QStringLiteral(" Предметы группы сделок") : QStringLiteral(" Предметы сделки")) + Count(list);
            n.imageKey = QStringLiteral("Objs");
            SetList(n, list);
            n.childMode = kChildrenOnDemand;
        } else {
            const bool persons = p == 2;
            const RowList& list = persons ? m_model.GetNpPartRows(d) : m_model.GetLpPartRows(d);
            n.key = aParent.key + (persons ? QStringLiteral("\\NpParts") : QStringLiteral("\\LpParts"));
            n.caption = (group ? QStringLiteral(" Другие участники группы сделок") : QStringLiteral(" Другие участники сделки")) +
                        (persons ? QStringLiteral(" - физические лица") : QStringLiteral(" - организации")) + Count(list);
            n.imageKey = persons ? QStringLiteral("NpParts") : QStringLiteral("LpParts");
            SetList(n, list);
            n.childMode = list.empty() ? kNoChildren : kChildrenOnDemand;
        }
        break;
    }
    case NodeKind::DealObjs: {
        const RowList& list = m_model.GetDealRows(d);
        const int32_t r = list.at(size_t(p));
        n.key = aParent.key + QStringLiteral("\\Obj:") + pos;
        n.caption = QStringLiteral(" Предмет ") + QString::number(p + 1) +
                    (IsGroupRow(list.front()) ? QStringLiteral(" Группы сделок") : QStringLiteral(" Сделки")) +
                    QStringLiteral(" № ") + Cell(r, 1) + QLatin1Char(' ');
        n.imageKey = QStringLiteral("Obj");
        setRow(r);
        break;
    }
    case NodeKind::LpParts:
    case NodeKind::NpParts: {
        const bool persons = aParent.kind == NodeKind::NpParts;
        const int32_t r = (persons ? m_model.fNpFirstRows : m_model.fLpFirstRows).at(size_t(p));
        n.key = aParent.key + (persons ? QStringLiteral("\\NpPart:") : QStringLiteral("\\LpPart:")) + pos;
        n.caption = PartCaption(r, persons);
        n.imageKey = persons ? QStringLiteral("NpPart") : QStringLiteral("LpPart");
        setRow(r);
        break;
    }
    case NodeKind::DealLpParts:
    case NodeKind::DealNpParts: {
        const bool persons = aParent.kind == NodeKind::DealNpParts;
        const int32_t r = (persons ? m_model.GetNpPartRows(d) : m_model.GetLpPartRows(d)).at(size_t(p));
        n.part = p;
        n.key = aParent.key + (persons ? QStringLiteral("\\NpPart:") : QStringLiteral("\\LpPart:")) + pos;
        n.caption = PartCaption(r, persons);
        n.imageKey = persons ? QStringLiteral("NpPart") : QStringLiteral("LpPart");
        setRow(r);
        n.childMode = kChildrenOnDemand;
        break;
    }
    case NodeKind::DealLpPart:
    case NodeKind::DealNpPart: {
        if (p != 0) {
            PlainMessage(QStringLiteral("Сюда не должны попадать."));
            return nullptr;
        }
        const bool persons = aParent.kind == NodeKind::DealNpPart;
        const int32_t partId = (persons ? m_model.fDealNpPartIds : m_model.fDealLpPartIds).at(size_t(d)).at(size_t(aParent.part));
        const RowList list = m_model.GetRowsByDealAndPart(d + 1, partId);
        n.key = aParent.key + QStringLiteral("\\Objs");
        n.caption = (IsGroupDeal(d) ? QStringLiteral(" Предметы группы сделок") : QStringLiteral(" Предметы сделки")) + Count(list);
        n.imageKey = QStringLiteral("Objs");
        SetList(n, list);
        break;
    }
    default: return nullptr;  // kinds without children
    }
    return c;
}

std::vector<int32_t> SectionTree::Fetch(SectionNode& aParent, std::optional<int32_t> aRelative, bool aBackward,
                                        int16_t aWanted) {
    std::vector<int32_t> made;
    const BusyPointer busy;
    VM_PROC_BEGIN
    VM_STEP(100);
    CountChildren(aParent);
    VM_STEP(110);
    // This fetch's own position and bounds: nothing else can change them while it runs.
    int32_t first = 0, last = -1;
    if (!FetchBounds(aParent, first, last)) first = 0, last = -1;
    int32_t pos = aRelative ? (aBackward ? *aRelative - 1 : *aRelative + 1) : (aBackward ? last : first);
    QString lastCaption;
    VM_STEP(120);
    for (int16_t i = 0; i < aWanted; ++i) {
        if (pos < first || pos > last) break;
        if (size_t(pos) < aParent.children.size()) {
            std::unique_ptr<SectionNode>& place = aParent.children[size_t(pos)];
            if (place) break;
            place = MakeChild(aParent, pos);
            if (place) {
                lastCaption = place->caption;
                made.push_back(pos);
            }
        }
        pos += aBackward ? -1 : 1;
        if (FetchProgress) FetchProgress(lastCaption);
    }
    VM_STEP(130);
    if (FetchProgress) FetchProgress(QString());
    return made;
    }
    catch (...) {
        if (FetchProgress) FetchProgress(QString());
        mErrorHandling::ReRaiseWithTrace(kSectionTreeModule, QStringLiteral("theTree_OnDemandFetch"), vmStatement_);
    }
}

SectionNode* SectionTree::Child(SectionNode& aParent, int32_t aPos) {
    if (!aParent.childrenCounted || aPos < 0 || size_t(aPos) >= aParent.children.size()) return nullptr;
    auto& places = aParent.children;
    if (!places[size_t(aPos)]) {
        const int32_t n = int32_t(places.size());
        const bool belowMade = aPos > 0 && places[size_t(aPos - 1)];
        const bool aboveMade = aPos + 1 < n && places[size_t(aPos + 1)];
        if (belowMade || aPos == 0) Fetch(aParent, aPos > 0 ? std::optional<int32_t>(aPos - 1) : std::nullopt, false, kBatch);
        else if (aboveMade) Fetch(aParent, aPos + 1, true, kBatch);
        else if (aPos == n - 1) Fetch(aParent, std::nullopt, true, kBatch);
        else Fetch(aParent, aPos - 1, false, kBatch);
    }
    return places[size_t(aPos)].get();
}

int SectionTree::ChildModeAt(SectionNode& aParent, int32_t aPos) {
    if (aParent.childrenCounted && aPos >= 0 && size_t(aPos) < aParent.children.size() && aParent.children[size_t(aPos)])
        return aParent.children[size_t(aPos)]->childMode;
    switch (ChildKind(aParent.kind, aPos)) {
    case NodeKind::Deal:
    case NodeKind::DealLpPart:
    case NodeKind::DealNpPart: return kChildrenOnDemand;
    case NodeKind::DealObj:
    case NodeKind::LpPart:
    case NodeKind::NpPart:
    case NodeKind::DealLpPartObjs:
    case NodeKind::DealNpPartObjs: return kNoChildren;
    default: {
        const SectionNode* child = Child(aParent, aPos);
        return child ? child->childMode : kNoChildren;
    }
    }
}

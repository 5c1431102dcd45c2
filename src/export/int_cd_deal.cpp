/*
 * Describes the deal record's 34 text columns, Dependent through Summ311, in one static table that
 * pairs each column name with its member. Comparing, reading, writing and the InfoSrc check all
 * walk that table or a slice of it. ID, ImpNumber, ExpNumber and FirstRowNum are handled by name
 * around the table.
 */
#include "export/int_cd_deal.h"

#include "shared/program_error.h"

#include <array>

namespace {

using DealColumn = TextColumn<IntCdDeal>;
// #field turns the member's name into the column name, so a column and its member always share one
// spelling.
#define DEAL_COLUMN(field) DealColumn{QStringLiteral(#field), &IntCdDeal::field}

// Built on the first call and returned by reference, so the spans handed out below stay valid.
const std::array<DealColumn, 34>& Content() {
    static const std::array<DealColumn, 34> columns = {
        DEAL_COLUMN(Dependent),    DEAL_COLUMN(Basis1),        DEAL_COLUMN(Basis2),     DEAL_COLUMN(Basis3),
        DEAL_COLUMN(Basis4),       DEAL_COLUMN(Feature1),      DEAL_COLUMN(Feature2),   DEAL_COLUMN(Feature3),
        DEAL_COLUMN(Feature4),     DEAL_COLUMN(Feature5),      DEAL_COLUMN(GroupReg),   DEAL_COLUMN(NameCode),
        DEAL_COLUMN(MainSideCode), DEAL_COLUMN(PriceFlag3),    DEAL_COLUMN(PriceComm3), DEAL_COLUMN(PriceFlag4),
        DEAL_COLUMN(PriceComm4),   DEAL_COLUMN(PriceFlag5),    DEAL_COLUMN(PriceComm5), DEAL_COLUMN(InfoSrc1),
        DEAL_COLUMN(InfoSrc2),     DEAL_COLUMN(InfoSrc3),      DEAL_COLUMN(InfoSrc4),   DEAL_COLUMN(InfoSrc5),
        DEAL_COLUMN(InfoSrc6),     DEAL_COLUMN(InfoSrc7),      DEAL_COLUMN(InfoSrc8),   DEAL_COLUMN(InfoSrc9),
        DEAL_COLUMN(PartCount),    DEAL_COLUMN(PartCountComm), DEAL_COLUMN(Summ300),    DEAL_COLUMN(Summ301),
        DEAL_COLUMN(Summ310),      DEAL_COLUMN(Summ311)};
    return columns;
}
#undef DEAL_COLUMN

// Counting Dependent as 0 gives Basis1..4 at 1-4, Feature1..5 at 5-9, GroupReg 10, NameCode 11,
// MainSideCode 12 and the six price fields at 13-18, so InfoSrc1 is 19. Both constants must follow
// any reordering of Content().
constexpr size_t kFirstInfoSrc = 19;  // InfoSrc1 in Content()
constexpr size_t kInfoSrcCount = 9;

const QString kDealRowID = QStringLiteral("ID");

}  // namespace

std::span<const TextColumn<IntCdDeal>> IntCdDeal::ContentColumns() { return Content(); }

std::span<const TextColumn<IntCdDeal>> IntCdDeal::InfoSrcColumns() {
    // Elements 19 through 27 are InfoSrc1..InfoSrc9; PartCount at 28 falls outside.
    return std::span<const DealColumn>(Content()).subspan(kFirstInfoSrc, kInfoSrcCount);
}

bool IntCdDeal::IsContentEqualTo(const IntCdDeal& aOther) const {
    return recordfields::Equal<IntCdDeal>(*this, aOther, Content());
}

void IntCdDeal::ReadFromRs(dbe::TableCursor& rs) {
    VM_PROC_BEGIN
    VM_STEP(100);
    // ImpNumber is kept as entered text, while ExpNumber and FirstRowNum are read as whole
    // numbers.
    ID = recordfields::ReadLong(rs, kDealRowID);
    ImpNumber = rs.GetText(recordfields::kImpNumber);
    ExpNumber = recordfields::ReadLong(rs, recordfields::kExpNumber);
    FirstRowNum = recordfields::ReadLong(rs, recordfields::kFirstRowNum);
    VM_STEP(110);
    recordfields::Read<IntCdDeal>(rs, *this, Content());
    VM_PROC_END("IntCdDeal", "ReadFromRs")
}

void IntCdDeal::WriteToRs(dbe::TableCursor& rs) const {
    VM_PROC_BEGIN
    VM_STEP(100);
    rs.SetValue(recordfields::kFirstRowNum, Value(FirstRowNum));
    rs.SetValue(recordfields::kImpNumber, Value(ImpNumber));
    rs.SetValue(recordfields::kExpNumber, Value(ExpNumber));
    VM_STEP(110);
    recordfields::Write<IntCdDeal>(rs, *this, Content());
    VM_PROC_END("IntCdDeal", "WriteToRs")
}

bool IntCdDeal::IsInfoSrcEmpty() const {
    // A null and an empty QString both count as empty, so the result is true only when all nine
    // are blank.
    for (const DealColumn& c : InfoSrcColumns())
        if (!(this->*c.Member).isEmpty()) return false;
    return true;
}

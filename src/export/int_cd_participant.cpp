/*
 * Maps a participant to its Parts row using two static column tables, 8 organisation columns and
 * 25 person columns. PersonType decides which table reading, writing and comparison use. The other
 * kind's fields are left alone on read, blanked on write and ignored when comparing. A PersonType
 * other than 1 or 2 reads neither kind, blanks both on write and compares equal to any participant
 * of that same type.
 */
#include "export/int_cd_participant.h"

#include "shared/program_error.h"

#include <array>

namespace {

using PartColumn = TextColumn<IntCdParticipant>;
// #field makes the column name the member's own name.
#define PART_COLUMN(field) PartColumn{QStringLiteral(#field), &IntCdParticipant::field}

const std::array<PartColumn, 8>& Organisation() {
    static const std::array<PartColumn, 8> columns = {
        PART_COLUMN(LpResident), PART_COLUMN(LpOksm),       PART_COLUMN(LpName),        PART_COLUMN(LpInn),
        PART_COLUMN(LpKpp),      PART_COLUMN(LpForeignNum), PART_COLUMN(LpForeignCode), PART_COLUMN(LpForeignAddr)};
    return columns;
}

const std::array<PartColumn, 25>& Person() {
    // NpPassportDate stands before NpPassportSource here, so the column order of Parts follows
    // this array, not the declaration order.
    static const std::array<PartColumn, 25> columns = {
        PART_COLUMN(NpActivityCode),   PART_COLUMN(NpInn),          PART_COLUMN(NpSurname),
        PART_COLUMN(NpName),           PART_COLUMN(NpPatronymic),   PART_COLUMN(NpBirthDate),
        PART_COLUMN(NpBirthPlace),     PART_COLUMN(NpIsCitiz),      PART_COLUMN(NpOksm),
        PART_COLUMN(NpPassportCode),   PART_COLUMN(NpPassportNumber), PART_COLUMN(NpPassportDate),
        PART_COLUMN(NpPassportSource), PART_COLUMN(NpAddrType),     PART_COLUMN(NpAddrIndex),
        PART_COLUMN(NpAddrRegion),     PART_COLUMN(NpAddrArea),     PART_COLUMN(NpAddrCity),
        PART_COLUMN(NpAddrPoint),      PART_COLUMN(NpAddrStreet),   PART_COLUMN(NpAddrHouse),
        PART_COLUMN(NpAddrBuild),      PART_COLUMN(NpAddrFlat),     PART_COLUMN(NpForeignOksm),
        PART_COLUMN(NpForeignAddr)};
    return columns;
}
#undef PART_COLUMN

// Column names used only by ReadFromRs and WriteToRs. "ID" is read but never written.
const QString kPartRowID = QStringLiteral("ID");
const QString kPartImpNumber = QStringLiteral("ImpNumber");
const QString kPartExpNumber = QStringLiteral("ExpNumber");
const QString kPartFirstRowNum = QStringLiteral("FirstRowNum");
const QString kPersonType = QStringLiteral("PersonType");

}  // namespace

std::span<const TextColumn<IntCdParticipant>> IntCdParticipant::OrganisationColumns() { return Organisation(); }
std::span<const TextColumn<IntCdParticipant>> IntCdParticipant::PersonColumns() { return Person(); }

bool IntCdParticipant::IsContentEqualTo(const IntCdParticipant& aOther) const {
    // Checked first, so the switch below only sees participants of one kind. A person and an
    // organisation never compare equal, whatever their fields hold.
    if (PersonType != aOther.PersonType) return false;
    switch (PersonType) {
    case kOrganisation: return recordfields::Equal<IntCdParticipant>(*this, aOther, Organisation());
    case kPerson: return recordfields::Equal<IntCdParticipant>(*this, aOther, Person());
    // For example, two participants with PersonType 0 compare equal whatever their fields hold.
    // ImpNumber, ExpNumber and FirstRowNum are never compared for any kind.
    default: return true;
    }
}

void IntCdParticipant::ReadFromRs(dbe::TableCursor& rs) {
    VM_PROC_BEGIN
    VM_STEP(100);
    ID = recordfields::ReadLong(rs, kPartRowID);
    ImpNumber = rs.GetText(kPartImpNumber);
    // The column holds a whole number, while the member holds its decimal text: a stored 17
    // becomes "17".
    ExpNumber = QString::number(recordfields::ReadLong(rs, kPartExpNumber));
    FirstRowNum = recordfields::ReadLong(rs, kPartFirstRowNum);
    // This value chooses which column table is read next, so it must be read before the other
    // fields.
    PersonType = recordfields::ReadLong(rs, kPersonType);
    VM_STEP(110);
    // Fields of the kind not chosen keep whatever this object held before the call.
    if (PersonType == kPerson)
        recordfields::Read<IntCdParticipant>(rs, *this, Person());
    else if (PersonType == kOrganisation)
        recordfields::Read<IntCdParticipant>(rs, *this, Organisation());
    VM_PROC_END("IntCdParticipant", "ReadFromRs")
}

void IntCdParticipant::WriteToRs(dbe::TableCursor& rs) const {
    VM_PROC_BEGIN
    VM_STEP(100);
    rs.SetValue(kPartImpNumber, Value(ImpNumber));
    rs.SetValue(kPartFirstRowNum, Value(FirstRowNum));
    rs.SetValue(kPersonType, Value(PersonType));
    rs.SetValue(kPartExpNumber, Value(ExpNumber));
    VM_STEP(110);
    // Blanking the other kind's columns means the row ends up with only the current kind's values,
    // whatever the cursor's row held before.
    if (PersonType == kPerson) {
        recordfields::WriteEmpty<IntCdParticipant>(rs, Organisation());
        recordfields::Write<IntCdParticipant>(rs, *this, Person());
    } else if (PersonType == kOrganisation) {
        recordfields::Write<IntCdParticipant>(rs, *this, Organisation());
        recordfields::WriteEmpty<IntCdParticipant>(rs, Person());
    } else {
        // With neither kind, all 33 participant columns are written blank.
        recordfields::WriteEmpty<IntCdParticipant>(rs, Organisation());
        recordfields::WriteEmpty<IntCdParticipant>(rs, Person());
    }
    VM_PROC_END("IntCdParticipant", "WriteToRs")
}

/*
 * Maps a deal subject to its DObjs row. A static 21-entry table drives reading and writing of the
 * detail columns Name..DealDate, while ID, DealID, PartID and ObjType are handled by name.
 * WriteToRs also stores ObjTypeForIndexing, derived from ObjType, so the index key always matches
 * the type it writes.
 */
#include "export/int_cd_object.h"

#include "shared/program_error.h"

#include <array>

namespace {

using ObjectColumn = TextColumn<IntCdObject>;
#define OBJ_COLUMN(field) ObjectColumn{QStringLiteral(#field), &IntCdObject::field}

// Name .. DealDate, after ObjType and ObjTypeForIndexing.
const std::array<ObjectColumn, 21>& ObjectDetails() {
    // The array size must equal the number of OBJ_COLUMN entries, and their order is the column
    // order that DetailColumns exposes.
    static const std::array<ObjectColumn, 21> columns = {
        OBJ_COLUMN(Name),      OBJ_COLUMN(Tnved),     OBJ_COLUMN(Okp),       OBJ_COLUMN(Okved),
        OBJ_COLUMN(ActNumber), OBJ_COLUMN(ActDate),   OBJ_COLUMN(SrcOksm),   OBJ_COLUMN(LoadOksm),
        OBJ_COLUMN(LoadReg),   OBJ_COLUMN(LoadCity),  OBJ_COLUMN(LoadPoint), OBJ_COLUMN(DealOksm),
        OBJ_COLUMN(DealReg),   OBJ_COLUMN(DealCity),  OBJ_COLUMN(DealPoint), OBJ_COLUMN(CondCode),
        OBJ_COLUMN(Okei),      OBJ_COLUMN(Quantity),  OBJ_COLUMN(UnitPrice), OBJ_COLUMN(TotalPrice),
        OBJ_COLUMN(DealDate)};
    return columns;
}
#undef OBJ_COLUMN

const QString kObjectID = QStringLiteral("ID");
const QString kDealID = QStringLiteral("DealID");
const QString kPartID = QStringLiteral("PartID");
const QString kObjTypeField = QStringLiteral("ObjType");
const QString kObjTypeForIndexingField = QStringLiteral("ObjTypeForIndexing");

}  // namespace

std::span<const TextColumn<IntCdObject>> IntCdObject::DetailColumns() { return ObjectDetails(); }

void IntCdObject::ReadFromRs(dbe::TableCursor& rs) {
    VM_PROC_BEGIN
    VM_STEP(100);
    // ID is read here, but WriteToRs never sets it.
    ID = recordfields::ReadLong(rs, kObjectID);
    DealID = recordfields::ReadLong(rs, kDealID);
    PartID = recordfields::ReadLong(rs, kPartID);
    // ObjTypeForIndexing is not read back: it is only derived from ObjType.
    ObjType = rs.GetText(kObjTypeField);
    VM_STEP(110);
    recordfields::Read<IntCdObject>(rs, *this, ObjectDetails());
    VM_PROC_END("IntCdObject", "ReadFromRs")
}

void IntCdObject::WriteToRs(dbe::TableCursor& rs) const {
    VM_PROC_BEGIN
    VM_STEP(100);
    rs.SetValue(kDealID, Value(DealID));
    rs.SetValue(kPartID, Value(PartID));
    rs.SetValue(kObjTypeField, Value(ObjType));
    // For example, a 250-character type is stored whole in ObjType and cut to its first 200
    // characters here.
    rs.SetValue(kObjTypeForIndexingField, Value(TypeIndexKey(ObjType)));
    VM_STEP(110);
    recordfields::Write<IntCdObject>(rs, *this, ObjectDetails());
    VM_PROC_END("IntCdObject", "WriteToRs")
}

#pragma once
// One deal subject (one table row), as the working table DObjs holds it.
#include "export/record_fields.h"
#include "shared/box_text.h"

#include <QString>

#include <cstdint>
#include <span>

class IntCdObject {
public:
    // How much of the subject type the index "Deal" of DObjs orders and groups by.
    static constexpr int kTypeIndexLength = 200;

    int32_t ID = 0;
    int32_t DealID = 0;
    int32_t PartID = 0;
    QString ObjType;
    QString Name, Tnved, Okp, Okved;
    QString ActNumber, ActDate;
    QString SrcOksm;
    QString LoadOksm, LoadReg, LoadCity, LoadPoint;
    QString DealOksm, DealReg, DealCity, DealPoint;
    QString CondCode, Okei;
    QString Quantity, UnitPrice, TotalPrice, DealDate;

    void ReadFromRs(dbe::TableCursor& rs);
    // Every field but ID, and ObjTypeForIndexing, without committing.
    void WriteToRs(dbe::TableCursor& rs) const;

    // The key of a subject type in the index: its first 200 characters.
    static QString TypeIndexKey(const QString& aObjType) { return boxtext::Left(aObjType, kTypeIndexLength); }
    // Name .. DealDate, the columns after ObjType and ObjTypeForIndexing.
    static std::span<const TextColumn<IntCdObject>> DetailColumns();
};

#pragma once
// One distinct deal of the notification, as the working table Deals holds it.
#include "export/record_fields.h"

#include <QString>

#include <cstdint>
#include <span>

class IntCdDeal {
public:
    int32_t ID = 0;
    QString ImpNumber;  // column 1, the deal number as entered
    int32_t ExpNumber = 0;
    int32_t FirstRowNum = 0;
    // Columns 2..35 in order.
    QString Dependent;
    QString Basis1, Basis2, Basis3, Basis4;
    QString Feature1, Feature2, Feature3, Feature4, Feature5;
    QString GroupReg, NameCode, MainSideCode;
    QString PriceFlag3, PriceComm3, PriceFlag4, PriceComm4, PriceFlag5, PriceComm5;
    QString InfoSrc1, InfoSrc2, InfoSrc3, InfoSrc4, InfoSrc5, InfoSrc6, InfoSrc7, InfoSrc8, InfoSrc9;
    QString PartCount, PartCountComm;
    QString Summ300, Summ301, Summ310, Summ311;

    // The same content: Dependent .. Summ311 equal exactly.
    bool IsContentEqualTo(const IntCdDeal& aOther) const;
    void ReadFromRs(dbe::TableCursor& rs);
    // Every field but ID, without committing.
    void WriteToRs(dbe::TableCursor& rs) const;
    bool IsInfoSrcEmpty() const;

    // Dependent .. Summ311, element i being the table's column i + 2.
    static std::span<const TextColumn<IntCdDeal>> ContentColumns();
    static std::span<const TextColumn<IntCdDeal>> InfoSrcColumns();
};

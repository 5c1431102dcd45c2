#pragma once
// One distinct deal participant, an organisation (PersonType 2), a natural person (1) or neither
// (0), as the working table Parts holds it.
#include "export/record_fields.h"

#include <QString>

#include <cstdint>
#include <span>

class IntCdParticipant {
public:
    static constexpr int32_t kOrganisation = 2;
    static constexpr int32_t kPerson = 1;

    int32_t ID = 0;
    int32_t FirstRowNum = 0;
    QString ImpNumber;  // column 41, the participant number as entered
    QString ExpNumber;  // decimal text; stored as a whole number
    int32_t PersonType = 0;
    // Organisation: columns 59..66.
    QString LpResident, LpOksm, LpName, LpInn, LpKpp, LpForeignNum, LpForeignCode, LpForeignAddr;
    // Person: columns 67..91 (the date of issue before the issuing authority).
    QString NpActivityCode, NpInn, NpSurname, NpName, NpPatronymic;
    QString NpBirthDate, NpBirthPlace, NpIsCitiz, NpOksm;
    QString NpPassportCode, NpPassportNumber, NpPassportDate, NpPassportSource;
    QString NpAddrType, NpAddrIndex, NpAddrRegion, NpAddrArea, NpAddrCity, NpAddrPoint;
    QString NpAddrStreet, NpAddrHouse, NpAddrBuild, NpAddrFlat;
    QString NpForeignOksm, NpForeignAddr;

    // Same kind and, for organisations and persons, the same fields of that kind.
    bool IsContentEqualTo(const IntCdParticipant& aOther) const;
    // Reads the fields of the record's kind; the others keep their values.
    void ReadFromRs(dbe::TableCursor& rs);
    // Writes the fields of the record's kind and blanks the other kind's columns; no commit, no ID.
    void WriteToRs(dbe::TableCursor& rs) const;

    static std::span<const TextColumn<IntCdParticipant>> OrganisationColumns();
    static std::span<const TextColumn<IntCdParticipant>> PersonColumns();
};

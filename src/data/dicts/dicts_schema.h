#pragma once
// Layout of the classifier database "ZvDealDicts.mdb": one table per dictionary kind. Shared by the
// program, which reads it, and by the build tool, which writes it from the CSV lists.
#include <array>

namespace mxDicts {

// Dictionary kinds as the column catalog and the callers number them.
enum DictKind {
    kTnved = 1,
    kOkved = 2,
    kOkpd2 = 3,
    kOkei = 4,
    kOksm = 5,
    kRegion = 6,
    kDealCond = 7,
};

struct DictSpec {
    int kind;
    const char* table;
    // Index on the code field that the seek goes through; stored as IndexObjectName(table, index).
    const char* index;
    const char* pickerNameField; // name the picker lists
    const char* lookupNameField; // name the name lookup gives
    const char* listFile;        // CSV list the table is built from
};

inline constexpr const char* kDictsFileName = "ZvDealDicts.mdb";
inline constexpr const char* kCodeField = "Code";

inline constexpr std::array<DictSpec, 7> kDictSpecs = {{
    {kTnved, "NSI_TNVED4", "CODE", "KR_NAIM", "KR_NAIM", "tnved.csv"},
    {kOkved, "NSI_OKVED", "CODE", "Name", "Name", "okved2.csv"},
    {kOkpd2, "NSI_OKPD2_SHORT", "ID", "Naim", "Naim", "okpd2_short.csv"},
    {kOkei, "NSI_OKEI", "CODE", "Name", "Name", "okei.csv"},
    {kOksm, "Country", "CODE", "FullName", "ShortName", "oksm.csv"},
    {kRegion, "Region", "CODE", "Name", "Name", "regions.csv"},
    {kDealCond, "DealConds", "CODE", "Name", "Name", "dealconds.csv"},
}};

// The spec of a kind, or nullptr for a number outside 1..7.
constexpr const DictSpec* FindDictSpec(int kind) {
    return kind >= 1 && kind <= int(kDictSpecs.size()) ? &kDictSpecs[kind - 1] : nullptr;
}

// SQLite index names are per database, not per table, so every index carries its table's name.
template <class String> String IndexObjectName(const String& table, const String& index) {
    return table + String("_") + index;
}

} // namespace mxDicts

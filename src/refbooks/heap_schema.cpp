/*
 * Builds the definitions of the seven reference-book tables once and hands out that same list on
 * every call. Each field becomes a text field of the given width, or a memo field when the width
 * is 0, and the three name tables each get a single Text field of 60 characters with an index "ID"
 * over it. Tables and their fields are appended in the order written here, which is the order they
 * are created in and the field order callers rely on.
 */
#include "refbooks/heap_schema.h"

namespace heapschema {

namespace {

// Size 0 makes a memo field.
struct F {
    const char* name;
    int size;
};

// Fields are appended in the order listed, so their ordinals follow that order.
dbe::TableDef Table(const char* name, std::initializer_list<F> fields) {
    dbe::TableDef def(QString::fromLatin1(name));
    for (const F& f : fields)
        def.AppendField(f.size > 0 ? dbe::FieldDef::Text(QString::fromLatin1(f.name), f.size)
                                   : dbe::FieldDef::Memo(QString::fromLatin1(f.name)));
    return def;
}

dbe::TableDef NameTable(const char* name) {
    dbe::TableDef def = Table(name, {{"Text", 60}});
    // The index "ID" covers the one Text field of the name table.
    def.AppendIndex({QStringLiteral("ID"), {QStringLiteral("Text")}, true, true});
    return def;
}

QList<dbe::TableDef> Build() {
    QList<dbe::TableDef> tables;
    tables << NameTable("Surname") << NameTable("Name") << NameTable("Patronymic");
    // Name, with size 0, becomes a memo field; ObjType, with size 1, holds at most one character.
    tables << Table("DHObjs", {{"Name", 0}, {"ObjType", 1}, {"TNVED", 10}, {"OKP", 6}, {"OKVED", 8}, {"OKEI", 3}});
    tables << Table("DHPartsLp", {{"LpResident", 1},
                                  {"LpOksm", 3},
                                  {"LpName", 0},
                                  {"LpInn", 10},
                                  {"LpKpp", 9},
                                  {"LpForeignNum", 50},
                                  {"LpForeignCode", 50},
                                  {"LpForeignAddr", 255}});
    // NpPassportDate receives the issuing authority (the person card writes by position), so it
    // holds as much as an authority's name needs.
    tables << Table("DHPartsNp", {{"NpActivityCode", 1},  {"NpInn", 12},          {"NpSurname", 60},
                                  {"NpName", 60},         {"NpPatronymic", 60},   {"NpBirthDate", 10},
                                  {"NpBirthPlace", 255},  {"NpIsCitiz", 1},       {"NpOksm", 3},
                                  {"NpPassportCode", 2},  {"NpPassportNumber", 25}, {"NpPassportDate", 255},
                                  {"NpPassportSource", 255}, {"NpAddrType", 1},   {"NpAddrIndex", 6},
                                  {"NpAddrRegion", 2},    {"NpAddrArea", 50},     {"NpAddrCity", 50},
                                  {"NpAddrPoint", 50},    {"NpAddrStreet", 50},   {"NpAddrHouse", 20},
                                  {"NpAddrBuild", 20},    {"NpAddrFlat", 20},     {"NpForeignOksm", 3},
                                  {"NpForeignAddr", 255}});
    tables << Table("DH070100", {{"SrcOksm", 3},
                                 {"LoadOksm", 3},
                                 {"LoadReg", 2},
                                 {"LoadCity", 50},
                                 {"LoadPoint", 50},
                                 {"DealOksm", 3},
                                 {"DealReg", 2},
                                 {"DealCity", 50},
                                 {"DealPoint", 50},
                                 {"CondCode", 3}});
    return tables;
}

}  // namespace

const QList<dbe::TableDef>& Tables() {
    // A function-local static: Build runs on the first call only, and every caller gets a
    // reference to the same list for the rest of the program.
    static const QList<dbe::TableDef> tables = Build();
    return tables;
}

}  // namespace heapschema

#pragma once
// Records of texts packed one after another into large blocks (shared/block_store.h): a record is a
// head its owner fills, its field count and then each field's bytes behind their length
// (shared/packed_length.h). A list of many records keeps them this way rather than as a string per
// field: an allocation per block instead of one per text, and all of it given back at once.
//
//   PackedRecords packed;
//   char* head = packed.Add(9, texts, 10);                  // valid while packed lives
//   const char* record = head + 9;
//   const std::string_view city = PackedRecords::Field(record, 3);
//
// A record is never moved or removed: a changed record is added anew (its old bytes stay until the
// whole goes).
#include "shared/block_store.h"

#include <cstddef>
#include <string_view>

class PackedRecords {
public:
    // Stores aCount texts as one record behind aHead bytes (zeroed) left to the caller; where the
    // head lies. The record itself begins aHead bytes further.
    char* Add(size_t aHead, const std::string_view* aTexts, int aCount);

    // The number of fields of a record.
    static int FieldCount(const char* aRecord);
    // Field aField of a record; empty beyond its last field.
    static std::string_view Field(const char* aRecord, int aField);
    // The fields in turn: First gives where the first field lies, Next reads the field there and
    // moves on to the next.
    static const char* First(const char* aRecord);
    static std::string_view Next(const char*& rAt);

private:
    BlockStore m_store;
};

/*
 * Lays each record out in one piece of block storage, as a zeroed head, its field count and each
 * text behind its length, and reads it back by walking those lengths from the front.
 */
#include "refbooks/packed_records.h"

#include "shared/packed_length.h"

#include <cstring>

char* PackedRecords::Add(size_t aHead, const std::string_view* aTexts, int aCount) {
    // Everything is sized before room is asked for: the head, the count's length, and for each
    // text its length plus its bytes.
    size_t bytes = aHead + packedlength::Bytes(size_t(aCount));
    for (int i = 0; i < aCount; ++i)
        bytes += packedlength::Bytes(aTexts[i].size()) + aTexts[i].size();
    char* head = m_store.Room(bytes);
    std::memset(head, 0, aHead);
    char* at = packedlength::Put(head + aHead, size_t(aCount));
    for (int i = 0; i < aCount; ++i) {
        at = packedlength::Put(at, aTexts[i].size());
        if (!aTexts[i].empty()) std::memcpy(at, aTexts[i].data(), aTexts[i].size());
        at += aTexts[i].size();
    }
    return head;
}

int PackedRecords::FieldCount(const char* aRecord) {
    return int(packedlength::Read(aRecord));
}

const char* PackedRecords::First(const char* aRecord) {
    packedlength::Read(aRecord);
    return aRecord;
}

std::string_view PackedRecords::Next(const char*& rAt) {
    const size_t size = packedlength::Read(rAt);
    const std::string_view text(rAt, size);
    rAt += size;
    return text;
}

std::string_view PackedRecords::Field(const char* aRecord, int aField) {
    // Fields are reached by stepping from the first, so the cost grows with aField; a field
    // outside the range gives an empty view.
    if (aField < 0 || aField >= FieldCount(aRecord)) return {};
    const char* at = First(aRecord);
    for (int i = 0; i < aField; ++i)
        Next(at);
    return Next(at);
}

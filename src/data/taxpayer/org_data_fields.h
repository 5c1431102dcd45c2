#pragma once
// The stored fields of the taxpayer record, described once for the settings store and the
// taxpayer file.
#include "data/taxpayer/org_data.h"

#include <cstdint>

// A text field, or a number field that the settings store reads with its range and default.
struct OrgDataField {
    const char* name;
    QString OrgData::*text = nullptr;
    int32_t OrgData::*number = nullptr;
    int32_t lowest = INT32_MIN;
    int32_t highest = INT32_MAX;
    int32_t defaultValue = 0;

    QString valueName() const { return QString::fromLatin1(name); }
};

// The stored field of that name; there must be one.
const OrgDataField& OrgDataFieldNamed(const char* name);

#pragma once
// One entry per file reader: the bytes are written to a file and read as the program would. Used by
// the libFuzzer programs (clang builds) and replayed over the seeds by the test suite.
#include <QString>

#include <cstddef>
#include <cstdint>

namespace fuzz {

// Each returns true when the bytes were read as rows (or as a taxpayer record), false for a clear
// failure; a crash, a hang or a sanitizer report is the only fault.
bool Csv(const uint8_t* data, size_t size);
bool Xlsx(const uint8_t* data, size_t size);
bool Xls(const uint8_t* data, size_t size);
bool NotificationXml(const uint8_t* data, size_t size);
bool TaxpayerFile(const uint8_t* data, size_t size);
// The schema check of a file the user picks, against the program's schema: true when it is valid.
bool SchemaCheck(const uint8_t* data, size_t size);

} // namespace fuzz

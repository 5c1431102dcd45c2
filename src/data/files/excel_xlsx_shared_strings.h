#pragma once
// The shared strings table of a workbook, read with one SAX pass and held as UTF-8 with escapes
// decoded, in one buffer.
#include "data/files/excel_zip_package.h"

#include <string>
#include <string_view>
#include <vector>

namespace excel {

class XlsxSharedStrings {
public:
    // Reads the part; raises when it is broken.
    void Load(const ZipPackage& package, const QString& partName);
    size_t Size() const { return m_ends.size(); }
    std::string_view At(size_t index) const {
        const size_t begin = index == 0 ? 0 : m_ends[index - 1];
        return std::string_view(m_bytes).substr(begin, m_ends[index] - begin);
    }
    // The item whose index a cell's text gives ("3"; digits after a number are ignored, as before);
    // false when there is none.
    bool Find(std::string_view cellText, std::string_view& rItem) const;

private:
    std::string m_bytes;
    std::vector<size_t> m_ends;
};

}  // namespace excel

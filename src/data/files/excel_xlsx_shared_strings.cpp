/*
 * Reads the shared strings part in one SAX pass into one byte buffer plus the end offset of each
 * item. Items "ab" and "c" give "abc" with ends {2, 3}, so item 1 is the byte from offset 2 to 3.
 * The sink counts element depth so the string-item helper can match each <si> with its end, and
 * the collected text is decoded as the item closes.
 */
#include "data/files/excel_xlsx_shared_strings.h"

#include "data/files/excel_sax_part.h"
#include "data/files/excel_xlsx_cell_text.h"
#include "data/files/excel_xlsx_string_item.h"

#include <charconv>

namespace excel {

namespace {

class SharedStringsSink final : public SaxSink {
public:
    SharedStringsSink(std::string& bytes, std::vector<size_t>& ends) : m_bytes(bytes), m_ends(ends) {}

    void StartElement(const char* local, int nAttributes, const xmlChar** attributes) override {
        ++m_depth;
        if (m_item.Active()) {
            m_item.Start(local, m_depth);
        } else if (std::strcmp(local, "si") == 0) {
            m_item.Begin(m_depth);
            m_text.clear();
        } else if (std::strcmp(local, "sst") == 0) {
            ForEachAttribute(nAttributes, attributes, [&](const char* name, std::string_view value) {
                int count = 0;
                // uniqueCount only presizes the offsets; a missing, unparsable or implausible
                // count just skips the reservation.
                if (std::strcmp(name, "uniqueCount") == 0 &&
                    std::from_chars(value.data(), value.data() + value.size(), count).ec == std::errc() && count > 0 &&
                    count < 10'000'000)
                    m_ends.reserve(size_t(count));
            });
        }
    }
    void EndElement(const char*, bool) override {
        if (m_item.Active() && m_item.End(m_depth)) {
            AppendDecoded(m_text, m_bytes);
            m_ends.push_back(m_bytes.size());
        }
        --m_depth;
    }
    void Characters(const char* text, int size) override {
        if (m_item.Collecting()) m_text.append(text, size_t(size));
    }

private:
    std::string& m_bytes;
    std::vector<size_t>& m_ends;
    XlsxStringItem m_item;
    std::string m_text;
    int m_depth = 0;
};

}  // namespace

void XlsxSharedStrings::Load(const ZipPackage& package, const QString& partName) {
    auto bytes = package.OpenBytes(partName);
    // A workbook without the part keeps an empty table, so every lookup fails.
    if (!bytes) return;
    SharedStringsSink sink(m_bytes, m_ends);
    SaxPart part(std::move(bytes), sink);
    while (part.ParseNext()) {}
    if (part.Failed()) part.RaiseFailure();
}

bool XlsxSharedStrings::Find(std::string_view cellText, std::string_view& rItem) const {
    int index = -1;
    // If no digits lead the text, index stays -1 and the lookup fails; "12abc" finds item 12.
    std::from_chars(cellText.data(), cellText.data() + cellText.size(), index);
    if (index < 0 || size_t(index) >= m_ends.size()) return false;
    rItem = At(size_t(index));
    return true;
}

}  // namespace excel

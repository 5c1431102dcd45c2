#include "shared/xml_encoding.h"

#include <libxml/parser.h>

#include <string_view>

namespace xmlencoding {

const char* ByteOrderMark(const char* aData, size_t aSize) {
    const std::string_view head(aData, aData ? aSize : 0);
    if (head.starts_with("\xEF\xBB\xBF")) return "UTF-8";
    if (head.starts_with("\xFF\xFE")) return "UTF-16LE";
    if (head.starts_with("\xFE\xFF")) return "UTF-16BE";
    return nullptr;
}

int ByteOrderMarkOptions(const char* aData, size_t aSize) {
    return ByteOrderMark(aData, aSize) ? XML_PARSE_IGNORE_ENC : 0;
}

}  // namespace xmlencoding

/*
 * Detects a leading byte-order mark and turns it into the libxml2 option that makes the parser
 * ignore the declared encoding. Once a parse fails, it decides whether the error means the bytes
 * do not match that mark, and builds the reader's refusal text. ByteOrderMark runs first on the
 * raw bytes, and its answer is passed on to MarkMisleads and MarkMisleadsText.
 */
#include "shared/xml_encoding.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <cstring>
#include <string_view>

namespace xmlencoding {

const char* ByteOrderMark(const char* aData, size_t aSize) {
    // A null pointer counts as zero bytes, so no mark matches and nullptr is returned.
    const std::string_view head(aData, aData ? aSize : 0);
    if (head.starts_with("\xEF\xBB\xBF")) return "UTF-8";
    if (head.starts_with("\xFF\xFE")) return "UTF-16LE";
    if (head.starts_with("\xFE\xFF")) return "UTF-16BE";
    return nullptr;
}

int ByteOrderMarkOptions(const char* aData, size_t aSize) {
    return ByteOrderMark(aData, aSize) ? XML_PARSE_IGNORE_ENC : 0;
}

bool MarkMisleads(const char* aMark, const _xmlError& aError) {
    if (!aMark) return false;
    // libxml2 tells bytes that are no UTF-8 under the code of any character XML forbids.
    const char* const notUtf8 = "Input is not proper UTF-8";
    return aError.code == XML_ERR_INVALID_ENCODING || aError.code == XML_I18N_CONV_FAILED ||
           (aError.code == XML_ERR_INVALID_CHAR && aError.message &&
            std::strncmp(aError.message, notUtf8, std::strlen(notUtf8)) == 0);
}

QString MarkMisleadsText(const char* aMark) {
    return QStringLiteral("файл начинается с метки кодировки %1, но в этой кодировке не читается как XML")
        .arg(QLatin1String(aMark));
}

}  // namespace xmlencoding

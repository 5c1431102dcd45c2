#include "shared/utf8_text.h"

#include <QStringDecoder>

namespace utf8 {

QString ToQString(std::string_view aUtf8) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder(QByteArrayView(aUtf8.data(), qsizetype(aUtf8.size())));
}

}  // namespace utf8

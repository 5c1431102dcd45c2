#include "data/files/file_adapter.h"

namespace mxGlobals {
QString& LastAdapterError() {
    static QString text;
    return text;
}
}  // namespace mxGlobals

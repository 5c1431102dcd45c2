#pragma once
// zlib (Flate) compression of PDF streams, one deflater reused for every stream.
#include <string>
#include <string_view>

struct z_stream_s;

class PdfDeflater {
public:
    // aLevel: zlib's level, 1 (fastest) to 9 (smallest).
    explicit PdfDeflater(int aLevel);
    ~PdfDeflater();
    PdfDeflater(const PdfDeflater&) = delete;
    PdfDeflater& operator=(const PdfDeflater&) = delete;

    // The zlib data of aData; valid until the next call.
    std::string_view Compress(std::string_view aData);

private:
    z_stream_s* m_stream;
    std::string m_out;
};

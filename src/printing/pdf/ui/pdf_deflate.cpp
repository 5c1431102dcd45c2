/*
 * Wraps one zlib deflate stream that is reset and reused for each input, writing into an output
 * buffer that only grows, so repeated compressions allocate only when a larger input arrives.
 */
#include "printing/pdf/ui/pdf_deflate.h"

#include <zlib.h>

#include <new>

PdfDeflater::PdfDeflater(int aLevel) : m_stream(new z_stream{}) {
    if (deflateInit(m_stream, aLevel) != Z_OK) {
        delete m_stream;
        throw std::bad_alloc();
    }
}

PdfDeflater::~PdfDeflater() {
    deflateEnd(m_stream);
    delete m_stream;
}

std::string_view PdfDeflater::Compress(std::string_view aData) {
    deflateReset(m_stream);
    const uLong bound = deflateBound(m_stream, uLong(aData.size()));
    if (m_out.size() < bound) m_out.resize(bound);
    m_stream->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(aData.data()));
    m_stream->avail_in = uInt(aData.size());
    m_stream->next_out = reinterpret_cast<Bytef*>(m_out.data());
    m_stream->avail_out = uInt(m_out.size());
    // With room for deflateBound's size one call finishes the stream.
    deflate(m_stream, Z_FINISH);
    // total_out starts again at zero after deflateReset, so it is the compressed length of this
    // input alone.
    return std::string_view(m_out.data(), m_stream->total_out);
}

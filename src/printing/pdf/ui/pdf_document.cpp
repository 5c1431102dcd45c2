/*
 * Writes each object straight to the file as it is given and records only its byte offset; Commit
 * then builds the cross-reference table from those offsets. Reserve hands out object numbers
 * starting at 1, and every reserved number must be written before Commit. Put counts bytes into
 * m_written, which gives both each object's offset and the table's own start. Once a write fails,
 * later Puts write nothing.
 */
#include "printing/pdf/ui/pdf_document.h"

#include <charconv>
#include <cmath>

PdfDocument::PdfDocument(const QString& aPath) : m_file(aPath) {}

bool PdfDocument::Open() {
    if (!m_file.Open()) return m_good = false;
    // The comment's high bytes tell transfer programs that the file is binary.
    Put("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    return m_good;
}

void PdfDocument::Put(std::string_view aText) {
    if (!m_good) return;
    m_good = m_file.Write(aText.data(), qint64(aText.size()));
    m_written += qint64(aText.size());
}

// Numbers start at 1: the first call returns 1 and sets m_offsets[0] to -1 until Begin records
// that object's offset.
int PdfDocument::Reserve() {
    m_offsets.push_back(-1);
    return int(m_offsets.size());
}

void PdfDocument::Begin(int aNumber) {
    m_offsets[size_t(aNumber) - 1] = m_written;
    m_scratch.clear();
    pdfformat::Integer(m_scratch, aNumber);
    m_scratch += " 0 obj\n";
    Put(m_scratch);
}

void PdfDocument::WriteObject(int aNumber, std::string_view aBody) {
    Begin(aNumber);
    Put(aBody);
    Put("\nendobj\n");
}

void PdfDocument::WriteStream(int aNumber, std::string_view aDict, std::string_view aData, bool aCompressed) {
    Begin(aNumber);
    m_scratch = "<<";
    m_scratch += aDict;
    if (aCompressed) m_scratch += "/Filter/FlateDecode";
    m_scratch += "/Length ";
    pdfformat::Integer(m_scratch, qint64(aData.size()));
    m_scratch += ">>\nstream\n";
    Put(m_scratch);
    Put(aData);
    Put("\nendstream\nendobj\n");
}

bool PdfDocument::Commit(int aCatalog, int aInfo) {
    const qint64 xref = m_written;
    std::string table = "xref\n0 ";
    // The table starts at object 0, the free head entry, so it has one entry more than there are
    // reserved numbers; three objects give "0 4".
    pdfformat::Integer(table, qint64(m_offsets.size()) + 1);
    table += "\n0000000000 65535 f \n";
    for (qint64 offset : m_offsets) {
        // A number reserved but never written would make a broken file.
        if (offset < 0) return false;
        char entry[] = "0000000000 00000 n \n";
        // Fills the ten-digit offset from the right over the zeros, so offset 15 becomes
        // 0000000015, and each entry stays exactly 20 bytes.
        for (int i = 9; i >= 0 && offset > 0; --i, offset /= 10) entry[i] = char('0' + offset % 10);
        table.append(entry, 20);
    }
    table += "trailer\n<</Size ";
    pdfformat::Integer(table, qint64(m_offsets.size()) + 1);
    pdfformat::Entry(table, "/Root", aCatalog);
    pdfformat::Entry(table, "/Info", aInfo);
    table += ">>\nstartxref\n";
    pdfformat::Integer(table, xref);
    table += "\n%%EOF\n";
    Put(table);
    return m_good && m_file.Commit();
}

namespace pdfformat {

void Integer(std::string& rOut, long long aValue) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, aValue);
    rOut.append(buf, r.ptr);
}

void Reference(std::string& rOut, int aObject) {
    Integer(rOut, aObject);
    rOut += " 0 R";
}

void Entry(std::string& rOut, std::string_view aKey, int aObject) {
    rOut += aKey;
    rOut += ' ';
    Reference(rOut, aObject);
}

void Number(std::string& rOut, double aValue) {
    // Rounds to hundredths and drops trailing zeros: 12.345 gives 1235 and "12.35", 3.05 gives
    // "3.05", 0.5 gives "0.5" and 2.0 gives "2".
    long long hundredths = std::llround(aValue * 100);
    if (hundredths < 0) {
        rOut += '-';
        hundredths = -hundredths;
    }
    Integer(rOut, hundredths / 100);
    const int fraction = int(hundredths % 100);
    if (fraction == 0) return;
    rOut += '.';
    rOut += char('0' + fraction / 10);
    if (fraction % 10) rOut += char('0' + fraction % 10);
}

std::string TextString(const QString& aText) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out = "<FEFF";
    // Each UTF-16 code unit, surrogates included, becomes four hex digits, so "A" gives
    // <FEFF0041>.
    for (const QChar c : aText) {
        const char16_t u = c.unicode();
        for (int shift = 12; shift >= 0; shift -= 4) out += digits[(u >> shift) & 0xF];
    }
    out += '>';
    return out;
}

}  // namespace pdfformat

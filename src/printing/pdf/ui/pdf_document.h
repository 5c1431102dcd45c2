#pragma once
// The file level of a PDF file written front to back: numbered objects, streams (Flate-compressed
// where asked), the cross-reference table and the trailer. Every byte goes through the checked
// writer, so the file named is replaced only by a complete one (Commit). Nothing but the objects'
// offsets is kept, so memory does not grow with the document.
#include "shared/checked_file.h"

#include <QByteArray>
#include <QString>

#include <string>
#include <string_view>
#include <vector>

class PdfDocument {
public:
    explicit PdfDocument(const QString& aPath);

    // Creates the temporary file and writes the header; false with the cause in ErrorText.
    bool Open();
    // A new object number; the object is written later (every reserved number must be written).
    int Reserve();
    // Writes object aNumber whole: "aNumber 0 obj", aBody, "endobj".
    void WriteObject(int aNumber, std::string_view aBody);
    // Writes object aNumber as a stream: aDict holds the dictionary's entries other than /Length and
    // /Filter. aCompressed: aData is already zlib data (pdfdeflate).
    void WriteStream(int aNumber, std::string_view aDict, std::string_view aData, bool aCompressed);
    // Writes the cross-reference table and the trailer naming the catalog and the information
    // dictionary, and puts the file in place; false with the cause in ErrorText.
    bool Commit(int aCatalog, int aInfo);
    // False once a write failed (every later one fails too).
    bool Good() const { return m_good; }
    const QString& ErrorText() const { return m_file.ErrorText(); }
    // The system's error number of the failed call; 0 when none failed.
    int ErrorNumber() const { return m_file.ErrorNumber(); }

private:
    void Put(std::string_view aText);
    void Begin(int aNumber);

    CheckedFile m_file;
    std::vector<qint64> m_offsets;  // by object number - 1; -1 until written
    qint64 m_written = 0;
    bool m_good = true;
    std::string m_scratch;
};

// Appends numbers as PDF writes them: at most two decimals, no exponent, no trailing zeros.
namespace pdfformat {
void Number(std::string& rOut, double aValue);
void Integer(std::string& rOut, long long aValue);
// A reference to object aObject: "aObject 0 R".
void Reference(std::string& rOut, int aObject);
// A dictionary entry referring to object aObject: "/Key aObject 0 R".
void Entry(std::string& rOut, std::string_view aKey, int aObject);
// A text string for the information dictionary: UTF-16BE with its byte order mark, in hex.
std::string TextString(const QString& aText);
}  // namespace pdfformat

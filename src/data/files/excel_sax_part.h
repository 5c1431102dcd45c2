#pragma once
// An XML part of a workbook fed block by block to libxml2's SAX2 push parser, its events handed to
// a sink. The parts are outside XML: no network, no entity substitution, no DTD loading.
#include "data/files/excel_zip_package.h"

#include <libxml/parser.h>

#include <QString>

#include <memory>
#include <string_view>

namespace excel {

class SaxSink {
public:
    virtual ~SaxSink() = default;
    // attributes: nAttributes groups of five (local name, prefix, URI, value, end of value).
    virtual void StartElement(const char* local, int nAttributes, const xmlChar** attributes) = 0;
    // aEmptyTag: the element was written as <name/>.
    virtual void EndElement(const char* local, bool aEmptyTag) = 0;
    virtual void Characters(const char* text, int size) = 0;
};

// Calls f(localName, value) for every attribute of a start element.
template <typename F>
void ForEachAttribute(int nAttributes, const xmlChar** attributes, F f) {
    for (int i = 0; i < nAttributes; ++i, attributes += 5)
        f(Str(attributes[0]), std::string_view(Str(attributes[3]), size_t(attributes[4] - attributes[3])));
}

class SaxPart {
public:
    // The first bytes go in small pieces, as a text reader would take them, so a part broken near
    // its start fails while it is opened.
    static constexpr int kFirstPieceSize = 512;
    static constexpr int kBlockSize = 1 << 16;

    SaxPart(std::unique_ptr<ZipPackage::Bytes> bytes, SaxSink& sink);
    ~SaxPart();
    SaxPart(const SaxPart&) = delete;
    SaxPart& operator=(const SaxPart&) = delete;

    // Parses the next piece (small ones while aSmall). False once the part is done: its end
    // reached, Stop called, or a failure met (Failed()).
    bool ParseNext(bool aSmall = false);
    // What follows is not wanted: the parser stops here and later damage goes unnoticed.
    void Stop();
    // The sink's own reason to give up; the part stops and fails with it.
    void StopWithFailure(const QString& reason);
    bool Failed() const { return !m_failure.isEmpty(); }
    // Raises the read error of the workbook with the failure.
    [[noreturn]] void RaiseFailure() const;
    double ConsumedShare() const { return m_bytes->ConsumedShare(); }
    int LineNumber() const;

private:
    static void OnStart(void* ctx, const xmlChar* local, const xmlChar*, const xmlChar*, int, const xmlChar**,
                        int nAttributes, int, const xmlChar** attributes);
    static void OnEnd(void* ctx, const xmlChar* local, const xmlChar*, const xmlChar*);
    static void OnCharacters(void* ctx, const xmlChar* text, int size);
    static void OnCData(void* ctx, const xmlChar* text, int size);
    static void OnOther(void* ctx, const xmlChar*, const xmlChar*);
    static void OnError(void* ctx, xmlErrorPtr error);
    // The part of the event, nullptr for events of an entity's content checked on the side.
    static SaxPart* Of(void* ctx);
    void CountText(int size, bool cdata);

    std::unique_ptr<ZipPackage::Bytes> m_bytes;
    SaxSink& m_sink;
    xmlParserCtxtPtr m_ctxt = nullptr;
    bool m_done = false;
    bool m_stopped = false;
    QString m_firstError;
    QString m_failure;
    // A tree builder refuses text nodes over this size; so do we, with its words.
    size_t m_textRun = 0;
    bool m_textRunIsCData = false;
};

}  // namespace excel

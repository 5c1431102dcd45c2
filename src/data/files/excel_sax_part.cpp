/*
 * Feeds one XML part of a workbook to a libxml2 push parser and turns its SAX2 events into calls
 * on a SaxSink. The constructor builds the handler set, creates the context from the first four
 * bytes and points the context's _private at the object. ParseNext then pulls blocks from the
 * Bytes source until it gets none. The static callbacks find the object again through Of, which
 * ignores side contexts and everything after Stop. The first libxml2 message is kept in
 * m_firstError and becomes m_failure, which RaiseFailure raises through the Bytes source.
 */
#include "data/files/excel_sax_part.h"

#include <libxml/SAX2.h>
#include <libxml/parserInternals.h>

namespace excel {

namespace {

constexpr size_t kMaxTextNode = 10000000;  // libxml2's limit of a text node without XML_PARSE_HUGE

xmlSAXHandler MakeHandler() {
    // The tree builder's handlers keep the document type part as a text reader keeps it (entities are
    // declared, never substituted); elements and text come to us, comments and instructions go nowhere.
    xmlSAXHandler sax;
    xmlSAXVersion(&sax, 2);
    // Messages reach the part only through serror, which the constructor sets.
    sax.error = nullptr;
    sax.warning = nullptr;
    sax.reference = nullptr;
    // Only the namespace-aware element callbacks are set in the constructor; the older ones stay
    // empty so each element is reported once.
    sax.startElement = nullptr;
    sax.endElement = nullptr;
    return sax;
}

}  // namespace

SaxPart::SaxPart(std::unique_ptr<ZipPackage::Bytes> bytes, SaxSink& sink)
    : m_bytes(std::move(bytes)), m_sink(sink) {
    xmlSAXHandler sax = MakeHandler();
    sax.startElementNs = &SaxPart::OnStart;
    sax.endElementNs = &SaxPart::OnEnd;
    sax.characters = &SaxPart::OnCharacters;
    sax.ignorableWhitespace = &SaxPart::OnCharacters;
    sax.cdataBlock = &SaxPart::OnCData;
    // The comment callback takes two arguments, so a lambda adapts it to OnOther, which ends the
    // current text run.
    sax.comment = [](void* ctx, const xmlChar*) { OnOther(ctx, nullptr, nullptr); };
    sax.processingInstruction = &SaxPart::OnOther;
    sax.serror = &SaxPart::OnError;
    // The first bytes tell the encoding.
    const char* data = nullptr;
    // A negative count is a read error; it is handled below once the context exists, so the
    // destructor still frees the context.
    const int head = m_bytes->Next(data, 4);
    const QByteArray name = m_bytes->Name().toUtf8();
    // No user data: callbacks get the parser, whose _private leads here.
    m_ctxt = xmlCreatePushParserCtxt(&sax, nullptr, head > 0 ? data : nullptr, head > 0 ? head : 0, name.constData());
    if (!m_ctxt) m_bytes->Fail(QStringLiteral("часть \"%1\" книги не читается.").arg(m_bytes->Name()));
    m_ctxt->_private = this;
    // Nothing is fetched over the network for the part.
    xmlCtxtUseOptions(m_ctxt, XML_PARSE_NONET);
    // A part whose first bytes cannot be read is done and failed from the start: ParseNext returns
    // false at once and Failed() is true.
    if (head < 0) {
        m_firstError = m_bytes->ErrorText();
        m_failure = QStringLiteral("ошибка в части \"%1\" книги: %2").arg(m_bytes->Name(), m_firstError);
        m_done = true;
    }
}

SaxPart::~SaxPart() {
    if (!m_ctxt) return;
    // The default start-document handler builds myDoc to hold the document type part; freeing the
    // context does not free it, so it goes first.
    if (m_ctxt->myDoc) xmlFreeDoc(m_ctxt->myDoc);
    m_ctxt->myDoc = nullptr;
    xmlFreeParserCtxt(m_ctxt);
}

bool SaxPart::ParseNext(bool aSmall) {
    if (m_done) return false;
    const char* data = nullptr;
    // A count of 0 means the bytes are used up.
    const int n = m_bytes->Next(data, aSmall ? kFirstPieceSize : kBlockSize);
    if (n < 0) {
        if (m_firstError.isEmpty()) m_firstError = m_bytes->ErrorText();
        m_failure = QStringLiteral("ошибка в части \"%1\" книги: %2").arg(m_bytes->Name(), m_firstError);
        m_done = true;
        return false;
    }
    // An empty read passes the terminate flag, so libxml2 checks that the document ended properly.
    const int rc = xmlParseChunk(m_ctxt, n > 0 ? data : nullptr, n, n == 0 ? 1 : 0);
    // Checked before rc: after xmlStopParser the parse reports an error, yet a plain Stop is no
    // failure, and StopWithFailure has already set m_failure.
    if (m_stopped) {
        m_done = true;
        return false;
    }
    // The failure names the part and the first message OnError kept, or a generic "invalid XML"
    // when libxml2 gave none.
    if (rc != 0) {
        m_failure = QStringLiteral("ошибка в части \"%1\" книги: %2")
                        .arg(m_bytes->Name(), m_firstError.isEmpty() ? QStringLiteral("неверный XML") : m_firstError);
        m_done = true;
        return false;
    }
    if (n == 0) m_done = true;
    return !m_done;
}

void SaxPart::Stop() {
    m_stopped = true;
    // Stops within the current chunk; any callback libxml2 still makes gets nullptr from Of.
    xmlStopParser(m_ctxt);
}

void SaxPart::StopWithFailure(const QString& reason) {
    m_failure = reason;
    Stop();
}

void SaxPart::RaiseFailure() const { m_bytes->Fail(m_failure); }

int SaxPart::LineNumber() const { return xmlSAX2GetLineNumber(m_ctxt); }

SaxPart* SaxPart::Of(void* ctx) {
    // An internal entity's content is parsed once on the side with the same handlers: not ours.
    auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    auto* part = static_cast<SaxPart*>(ctxt->_private);
    // Also nullptr once stopped, so no event reaches the sink after Stop.
    return part && part->m_ctxt == ctxt && !part->m_stopped ? part : nullptr;
}

void SaxPart::OnStart(void* ctx, const xmlChar* local, const xmlChar*, const xmlChar*, int, const xmlChar**,
                      int nAttributes, int, const xmlChar** attributes) {
    if (SaxPart* part = Of(ctx)) {
        // An element ends any text node, so the run of text counted toward the limit starts over.
        part->m_textRun = 0;
        part->m_sink.StartElement(Str(local), nAttributes, attributes);
    }
}

void SaxPart::OnEnd(void* ctx, const xmlChar* local, const xmlChar*, const xmlChar*) {
    SaxPart* part = Of(ctx);
    if (!part) return;
    part->m_textRun = 0;
    // The parser has just passed the tag: "/>" right behind it marks an empty element.
    const xmlParserInputPtr in = part->m_ctxt->input;
    // The distance check keeps both reads inside the buffer; for "<c/>" cur stands behind '>' with
    // '/' before it, while "</c>" gives false.
    const bool emptyTag = in && in->cur - in->base >= 2 && in->cur[-1] == '>' && in->cur[-2] == '/';
    part->m_sink.EndElement(Str(local), emptyTag);
}

void SaxPart::OnCharacters(void* ctx, const xmlChar* text, int size) {
    SaxPart* part = Of(ctx);
    if (!part) return;
    // CountText may stop the part, so the text goes on to the sink only when it did not.
    part->CountText(size, false);
    if (!part->m_stopped) part->m_sink.Characters(Str(text), size);
}

void SaxPart::OnCData(void* ctx, const xmlChar* text, int size) {
    SaxPart* part = Of(ctx);
    if (!part) return;
    part->CountText(size, true);
    if (!part->m_stopped) part->m_sink.Characters(Str(text), size);
}

void SaxPart::OnOther(void* ctx, const xmlChar*, const xmlChar*) {
    if (SaxPart* part = Of(ctx)) part->m_textRun = 0;
}

void SaxPart::CountText(int size, bool cdata) {
    // Text and CDATA are counted as separate runs; switching kinds starts a new run.
    if (cdata != m_textRunIsCData) m_textRun = 0;
    m_textRunIsCData = cdata;
    // Only ordinary text is limited, and never its first piece: with 9,999,000 characters counted,
    // a next piece of 2,000 makes 10,001,000 and fails the part.
    if (!cdata && m_textRun > 0 && m_textRun + size_t(size) > kMaxTextNode) {
        const QString error = QStringLiteral("xmlSAX2Characters: huge text node (строка %1)").arg(LineNumber());
        if (m_firstError.isEmpty()) m_firstError = error;
        StopWithFailure(QStringLiteral("ошибка в части \"%1\" книги: %2").arg(m_bytes->Name(), m_firstError));
        return;
    }
    m_textRun += size_t(size);
}

void SaxPart::OnError(void* ctx, xmlErrorPtr error) {
    auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    // Reads _private directly rather than through Of, so a message is kept even from a side
    // context or after Stop; only the first one is kept, with its line.
    auto* part = ctxt ? static_cast<SaxPart*>(ctxt->_private) : nullptr;
    if (part && part->m_firstError.isEmpty() && error && error->message)
        part->m_firstError =
            QStringLiteral("%1 (строка %2)").arg(QString::fromUtf8(error->message).trimmed()).arg(error->line);
}

}  // namespace excel

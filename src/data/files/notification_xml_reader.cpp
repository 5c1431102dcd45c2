#include "data/files/notification_xml_reader.h"

#include "data/document/participant_columns.h"
#include "data/files/notification_xml_reader_encoding.h"
#include "data/files/notification_xml_reader_nodes.h"
#include "shared/checked_read.h"
#include "shared/file_refusal.h"
#include "shared/program_error.h"
#include "shared/utf8_text.h"
#include "shared/xml_encoding.h"

#include <QFile>

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

using namespace notification_xml;

namespace {

const QString kNotificationXmlReaderModule = QStringLiteral("SAXContentHandler");
constexpr qint64 kBlockSize = 256 * 1024;
constexpr int kDealColumns = 35;
constexpr int kSubjectFirst = 36;
constexpr int kParticipantFirst = partCols::kFirst;
constexpr int kParticipantLast = partCols::kLast;
constexpr int kSubjectParticipantCol = partCols::kNumber;
constexpr int kPersonInnCol = partCols::kPersonInn;
const char* const kParticipantNumber = "НомПорСд";

}  // namespace

// Not in the anonymous namespace: SAXContentHandler::Impl holds one, and in a unity batch a class
// with linkage holding a type private to the file is warned of (-Wsubobject-linkage).
namespace notification_xml {
// Rows kept for the next deal, so their buffers serve again.
class RowPool {
public:
    Utf8Row& Add() {
        if (m_count == m_rows.size()) m_rows.emplace_back();
        Utf8Row& row = m_rows[m_count++];
        row.Clear();
        return row;
    }
    void Clear() { m_count = 0; }
    size_t Size() const { return m_count; }
    bool Empty() const { return m_count == 0; }
    Utf8Row& operator[](size_t i) { return m_rows[i]; }
    Utf8Row& Back() { return m_rows[m_count - 1]; }
    std::span<const Utf8Row> From(size_t first) const {
        return std::span<const Utf8Row>(m_rows.data() + first, m_count - first);
    }

private:
    std::vector<Utf8Row> m_rows;
    size_t m_count = 0;
};
}  // namespace notification_xml

struct SAXContentHandler::Impl {
    enum class Stop { None, WrongRoot, HasDtd, HandlerFailed, QuietStop };

    explicit Impl(SAXContentHandler& owner) : q(owner) {}

    SAXContentHandler& q;
    xmlParserCtxtPtr ctxt = nullptr;

    // The known elements open now, innermost last; skipDepth counts the unknown ones open below them.
    std::vector<const Node*> stack;
    int skipDepth = 0;
    bool rootSeen = false;
    bool started = false;        // "Документ" seen
    bool contentStarted = false; // the taxpayer part or a deal seen, fOnNotificationStart called
    bool taxpayerRead = false;
    // Row 0 is the deal, rows 1..n its subjects.
    RowPool dealRows;
    bool inDeal = false;
    RowPool participants;
    std::unordered_map<std::string, size_t> participantIndex; // participant number -> index in participants
    std::string subjectType;
    bool capturingInn = false;
    std::string innText;
    std::string scratch;
    int64_t rowsRead = 0;

    Stop stop = Stop::None;
    QString rootName;
    // The handler's failure, kept whole: a working data short of room or rights stays marked so.
    std::optional<ProgramError> savedError;
    QString savedDescription;

    bool parseFailed = false;
    QString parseMessage;
    int parseLine = 0;
    int parseColumn = 0;

    void Reset() {
        stack.clear();
        skipDepth = 0;
        rootSeen = started = contentStarted = taxpayerRead = inDeal = capturingInn = false;
        dealRows.Clear();
        participants.Clear();
        participantIndex.clear();
        subjectType.clear();
        innText.clear();
        rowsRead = 0;
        stop = Stop::None;
        rootName.clear();
        savedError.reset();
        savedDescription.clear();
        parseFailed = false;
        parseMessage.clear();
        parseLine = parseColumn = 0;
    }

    // Keeps the first failure of a handler operation and stops the parser. Only from a catch block.
    void Fail(const char* operation, int statement) {
        const ProgramError e = mErrorHandling::CurrentError();
        if (stop != Stop::None) return;
        savedError = e;
        if ((e.number() & 0xFFFF) == kErrQuietStop) {
            savedDescription = e.description();
            stop = Stop::QuietStop;
        } else {
            // The statement number is always written, 0 included.
            const QString procedure = QStringLiteral("%1 (%2)").arg(QLatin1String(operation)).arg(statement);
            savedDescription = QStringLiteral("[MSXML SAX engine]\r\n") +
                               mErrorHandling::BuildTraceDescription(kNotificationXmlReaderModule, procedure, 0, QString(),
                                                                     e.source(), e.description());
            stop = Stop::HandlerFailed;
        }
        xmlStopParser(ctxt);
    }

    void StartDocument() {
        int step = 100;
        try {
            q.fOrgData = OrgData();
        } catch (...) {
            Fail("StartDocument", step);
        }
    }

    void StartElement(const xmlChar* localName, int nbAttributes, const xmlChar** attributes) {
        int step = 100;
        try {
            const char* name = reinterpret_cast<const char*>(localName);
            if (skipDepth > 0) {
                ++skipDepth;
                return;
            }
            if (!rootSeen) {
                rootSeen = true;
                if (std::strcmp(name, kRootName) != 0) {
                    rootName = QString::fromUtf8(name);
                    stop = Stop::WrongRoot;
                    xmlStopParser(ctxt);
                    return;
                }
                stack.push_back(&Root());
                return;
            }
            step = 110;
            const Node* node = stack.empty() ? nullptr : stack.back()->Child(name);
            if (!node) {
                ++skipDepth;
                return;
            }
            stack.push_back(node);
            step = 120;
            Utf8Row* row = Begin(*node);
            step = 130;
            ReadAttributes(*node, row, nbAttributes, attributes);
        } catch (...) {
            Fail("StartElement", step);
        }
    }

    // Does what the element starts; gives the row its attributes go to (none for the header).
    Utf8Row* Begin(const Node& node) {
        switch (node.start) {
        case StartKind::Document:
            started = true;
            break;
        case StartKind::Taxpayer:
            taxpayerRead = true;
            StartContent();
            break;
        case StartKind::Deal:
            StartContent();
            dealRows.Clear();
            dealRows.Add();
            participants.Clear();
            participantIndex.clear();
            inDeal = true;
            break;
        case StartKind::Subject:
            dealRows.Add().SetCell(kSubjectFirst, subjectType);
            break;
        case StartKind::Participant:
            participants.Add();
            break;
        case StartKind::PersonInnText:
            capturingInn = true;
            innText.clear();
            break;
        case StartKind::SubjectType:
        case StartKind::Nothing:
            break;
        }
        switch (node.target) {
        case Target::Deal:
            return dealRows.Empty() ? nullptr : &dealRows[0];
        case Target::Subject:
            return dealRows.Size() < 2 ? nullptr : &dealRows.Back();
        case Target::Participant:
            return participants.Empty() ? nullptr : &participants.Back();
        case Target::Header:
        case Target::SubjectType:
            break;
        }
        return nullptr;
    }

    // The caller replaces what it holds only for a file that brings something in its place.
    void StartContent() {
        if (contentStarted) return;
        contentStarted = true;
        if (q.fOnNotificationStart) q.fOnNotificationStart();
    }

    // Without entity substitution the parser hands every "&" of an attribute value over as "&#38;".
    std::string_view AttributeBytes(const xmlChar* begin, const xmlChar* end) {
        const std::string_view raw(reinterpret_cast<const char*>(begin), size_t(end - begin));
        if (raw.find('&') == std::string_view::npos) return raw;
        scratch.clear();
        constexpr std::string_view kAmp = "&#38;";
        for (size_t at = 0;;) {
            const size_t hit = raw.find(kAmp, at);
            if (hit == std::string_view::npos) {
                scratch.append(raw.substr(at));
                break;
            }
            scratch.append(raw.substr(at, hit - at)).push_back('&');
            at = hit + kAmp.size();
        }
        return scratch;
    }

    // Reads the attributes the element's node names; a missing one, or a number that is none, is skipped.
    // Of attributes of one name (only possible with an undeclared prefix) the first counts.
    void ReadAttributes(const Node& node, Utf8Row* row, int nbAttributes, const xmlChar** attributes) {
        if (node.attrs.empty()) return;
        bool numberSeen = !(node.start == StartKind::Participant && row);
        uint64_t taken = 0;
        const xmlChar** a = attributes;
        size_t next = 0;
        for (int i = 0; i < nbAttributes; ++i, a += 5) {
            // localname, prefix, URI, value, end; only attributes without a namespace count.
            if (a[2] != nullptr) continue;
            const char* name = reinterpret_cast<const char*>(a[0]);
            if (!numberSeen && std::strcmp(name, kParticipantNumber) == 0) {
                numberSeen = true;
                // The first participant with a number keeps it.
                const std::string_view number = AttributeBytes(a[3], a[4]);
                if (!number.empty()) participantIndex.try_emplace(std::string(number), participants.Size() - 1);
            }
            const AttrTarget* target = node.Attr(name, next);
            if (!target) continue;
            const uint64_t bit = uint64_t(1) << (target - node.attrs.data());
            if (taken & bit) continue;
            taken |= bit;
            Assign(node, *target, row, AttributeBytes(a[3], a[4]));
        }
    }

    void Assign(const Node& node, const AttrTarget& target, Utf8Row* row, std::string_view value) {
        switch (node.target) {
        case Target::Header: {
            const QString text = utf8::ToQString(value);
            if (target.text) {
                q.fOrgData.*target.text = text;
            } else if (target.number) {
                bool ok = false;
                const int n = text.trimmed().toInt(&ok);
                if (ok) q.fOrgData.*target.number = n;
            }
            break;
        }
        case Target::SubjectType:
            subjectType.assign(value);
            break;
        case Target::Deal:
        case Target::Subject:
        case Target::Participant:
            if (row) row->SetCell(target.column, value);
            break;
        }
    }

    void EndElement() {
        int step = 100;
        try {
            if (skipDepth > 0) {
                --skipDepth;
                return;
            }
            if (stack.empty()) return;
            const Node& node = *stack.back();
            if (inDeal && node.end == EndKind::Deal) EndDeal();
            step = 110;
            if (capturingInn && node.end == EndKind::PersonInnText) {
                capturingInn = false;
                const QString inn = utf8::ToQString(innText).trimmed();
                if (!inn.isEmpty() && !participants.Empty()) {
                    const QByteArray bytes = inn.toUtf8();
                    participants.Back().SetCell(kPersonInnCol, std::string_view(bytes.constData(), size_t(bytes.size())));
                }
            }
            step = 120;
            stack.pop_back();
        } catch (...) {
            Fail("EndElement", step);
        }
    }

    // One row per subject: the deal's columns, the subject's, and those of the participant it names.
    void EndDeal() {
        inDeal = false;
        const size_t count = dealRows.Size();
        if (count < 2) {
            dealRows.Clear();
            return;
        }
        const Utf8Row& deal = dealRows[0];
        for (size_t r = 1; r < count; ++r) {
            Utf8Row& row = dealRows[r];
            for (int c = 1; c <= kDealColumns; ++c)
                if (!deal.Cell(c).empty()) row.SetCell(c, deal.Cell(c));
            if (participantIndex.empty()) continue;
            scratch.assign(row.Cell(kSubjectParticipantCol));
            const auto it = participantIndex.find(scratch);
            if (it == participantIndex.end()) continue;
            const Utf8Row& participant = participants[it->second];
            for (int c = kParticipantFirst; c <= kParticipantLast; ++c)
                if (!participant.Cell(c).empty()) row.SetCell(c, participant.Cell(c));
        }
        rowsRead += int64_t(count - 1);
        // The rows stay in the pool until the next deal starts, so the callback reads them whole.
        if (q.fOnDealRows) q.fOnDealRows(dealRows.From(1));
        dealRows.Clear();
    }

    void Characters(const xmlChar* text, int length) {
        if (capturingInn) innText.append(reinterpret_cast<const char*>(text), size_t(length));
    }

    void ParserError(const xmlError* error) {
        if (parseFailed || error == nullptr || error->level != XML_ERR_FATAL) return;
        parseFailed = true;
        parseMessage = QString::fromUtf8(error->message).trimmed();
        parseLine = error->line;
        parseColumn = error->int2;
    }

    void Push(const char* data, int size, bool terminate) {
        const int rc = xmlParseChunk(ctxt, data, size, terminate ? 1 : 0);
        // Bytes the declared encoding cannot decode make the parser give up without a fatal error of
        // its own; that is a failed read all the same, never the end of the file.
        if ((rc == XML_PARSER_EOF || rc == XML_ERR_INVALID_ENCODING) && stop == Stop::None && !parseFailed) {
            parseFailed = true;
            const xmlError* last = xmlGetLastError();
            parseMessage = last && (last->domain == XML_FROM_I18N || last->domain == XML_FROM_IO) && last->message
                               ? QString::fromUtf8(last->message).trimmed()
                               : QStringLiteral("encoding error");
            parseLine = ctxt->input ? ctxt->input->line : 0;
            parseColumn = ctxt->input ? ctxt->input->col : 0;
        }
    }

    // libxml2 callbacks.
    static Impl* Self(void* ctx) { return static_cast<Impl*>(ctx); }
    static void OnStartDocument(void* ctx) { Self(ctx)->StartDocument(); }
    static void OnStartElement(void* ctx, const xmlChar* localName, const xmlChar*, const xmlChar*, int,
                               const xmlChar**, int nbAttributes, int, const xmlChar** attributes) {
        Self(ctx)->StartElement(localName, nbAttributes, attributes);
    }
    static void OnEndElement(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
        Self(ctx)->EndElement();
    }
    static void OnCharacters(void* ctx, const xmlChar* text, int length) {
        Self(ctx)->Characters(text, length);
    }
    // A notification has no document type declaration; one with it is refused before any of its
    // declarations is read, so no entity can leave a file half-loaded.
    static void OnInternalSubset(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
        Impl* self = Self(ctx);
        if (self->stop != Stop::None) return;
        self->stop = Stop::HasDtd;
        xmlStopParser(self->ctxt);
    }
    static void OnError(void* ctx, xmlErrorPtr error) { Self(ctx)->ParserError(error); }
};

SAXContentHandler::SAXContentHandler() : d(std::make_unique<Impl>(*this)) {}
SAXContentHandler::~SAXContentHandler() = default;

bool SAXContentHandler::NotificationStarted() const {
    return d->started;
}
bool SAXContentHandler::TaxpayerPartRead() const {
    return d->taxpayerRead;
}
int64_t SAXContentHandler::RowsRead() const {
    return d->rowsRead;
}

namespace {
struct ParserCtxtFree {
    void operator()(xmlParserCtxtPtr c) const {
        // A declared entity makes the parser build a side document of its own that it never frees.
        if (c->myDoc) xmlFreeDoc(c->myDoc);
        c->myDoc = nullptr;
        xmlFreeParserCtxt(c);
    }
};
} // namespace

bool SAXContentHandler::RunParsing(const QString& fileName, QString& rErrorMessage) {
    Impl& s = *d;
    s.Reset();
    {
        VM_PROC_BEGIN
        VM_STEP(100);
        CheckedReadFile file(fileName);
        if (!file.Open()) {
            rErrorMessage = mFileRefusal::Text(mFileRefusal::Access::Read, QStringLiteral("Файл не открыт: "), fileName,
                                               file.ErrorNumber());
            return false;
        }
        VM_STEP(110);
        xmlInitParser();
        xmlSAXHandler sax;
        std::memset(&sax, 0, sizeof sax);
        sax.initialized = XML_SAX2_MAGIC;
        sax.startDocument = &Impl::OnStartDocument;
        sax.startElementNs = &Impl::OnStartElement;
        sax.endElementNs = &Impl::OnEndElement;
        sax.characters = &Impl::OnCharacters;
        sax.cdataBlock = &Impl::OnCharacters;
        sax.serror = &Impl::OnError;
        sax.internalSubset = &Impl::OnInternalSubset;
        // No entity declaration, entity lookup or external subset callbacks: declared entities are never
        // recorded, so none can be expanded or fetched.
        std::unique_ptr<xmlParserCtxt, ParserCtxtFree> ctxt(
            xmlCreatePushParserCtxt(&sax, &s, nullptr, 0, QFile::encodeName(fileName).constData()));
        if (!ctxt) mErrorHandling::Raise(7, QString(), QStringLiteral("Out of memory"));
        s.ctxt = ctxt.get();
        xmlResetLastError();

        VM_STEP(120);
        const qint64 size = file.Size();
        QByteArray block(kBlockSize, Qt::Uninitialized);
        bool atEnd = false, first = true;
        while (!atEnd && s.stop == Impl::Stop::None && !s.parseFailed) {
            block.resize(kBlockSize);
            const qint64 got = file.Read(block.data(), kBlockSize);
            if (got < 0) {
                rErrorMessage = mFileRefusal::Text(mFileRefusal::Access::Read,
                                                   QStringLiteral("Файл прочитан не до конца: "), fileName,
                                                   file.ErrorNumber());
                s.ctxt = nullptr;
                return false;
            }
            block.resize(got);
            // The end is where a read gives nothing: the file may have grown since it was opened.
            atEnd = got == 0;
            qsizetype from = 0;
            if (first) {
                first = false;
                // A byte-order mark decides the encoding over the declaration; the options wait for the
                // file's first bytes.
                xmlCtxtUseOptions(ctxt.get(), XML_PARSE_NONET | xmlencoding::ByteOrderMarkOptions(
                                                                    block.constData(), size_t(block.size())));
                // The declaration alone first: for windows-1251 our table then decodes the rest.
                from = qsizetype(DeclarationEnd(block.constData(), size_t(block.size())));
                if (from > 0 && from < block.size()) {
                    s.Push(block.constData(), int(from), false);
                    UseTableDecoder(ctxt.get());
                } else {
                    from = 0;
                }
            }
            s.Push(block.constData() + from, int(block.size() - from), atEnd);
            if (fOnProgress && size > 0 && got > 0) fOnProgress(std::min(1.0, double(file.Position()) / double(size)));
        }
        if (!s.parseFailed && !ctxt->wellFormed && s.stop == Impl::Stop::None) {
            // A fatal error that did not come through the error callback.
            s.parseFailed = true;
            const xmlError* last = xmlCtxtGetLastError(ctxt.get());
            s.parseMessage = last && last->message ? QString::fromUtf8(last->message).trimmed() : QString();
            s.parseLine = last ? last->line : 0;
            s.parseColumn = last ? last->int2 : 0;
        }
        s.ctxt = nullptr;
        VM_PROC_END(kNotificationXmlReaderModule, "RunParsing")
    }

    switch (s.stop) {
    case Impl::Stop::HandlerFailed: {
        const QString description = mErrorHandling::BuildTraceDescription(
            kNotificationXmlReaderModule, QStringLiteral("RunParsing (0)"), 0, QString(), QString(), s.savedDescription);
        throw s.savedError->retraced(QString(), description);
    }
    case Impl::Stop::QuietStop:
        return true;
    case Impl::Stop::WrongRoot:
        rErrorMessage = QStringLiteral("Файл \"%1\" не является файлом уведомления о контролируемых сделках: "
                                       "его корневой элемент - \"%2\", а не \"Файл\".")
                            .arg(fileName, s.rootName);
        return false;
    case Impl::Stop::HasDtd:
        rErrorMessage = QStringLiteral("Файл \"%1\" не является файлом уведомления о контролируемых сделках: "
                                       "в нём есть объявление типа документа (DOCTYPE).")
                            .arg(fileName);
        return false;
    case Impl::Stop::None:
        break;
    }
    if (s.parseFailed) {
        // One pass of arg: a "%" in a file name or in the parser's text stays as it is.
        const QString where =
            QStringLiteral("ошибка в строке %1, позиция %2 (%3)")
                .arg(QString::number(s.parseLine), QString::number(s.parseColumn), s.parseMessage);
        if (s.started)
            rErrorMessage = QStringLiteral("Чтение файла \"%1\" прервано: %2. Прочитано строк: %3.")
                                .arg(fileName, where, QString::number(s.rowsRead));
        else
            rErrorMessage =
                QStringLiteral("Файл \"%1\" не является правильным XML-файлом: %2.").arg(fileName, where);
        return false;
    }
    if (!s.started) {
        rErrorMessage = QStringLiteral("Файл \"%1\" не является файлом уведомления о контролируемых сделках: "
                                       "в нём нет элемента \"Документ\".")
                            .arg(fileName);
        return false;
    }
    if (!s.contentStarted) {
        rErrorMessage = QStringLiteral("Файл \"%1\" не содержит ни сведений о налогоплательщике (элемент \"СвНП\"), "
                                       "ни сведений о сделках (элемент \"СвКонтрСд\"). Данные таблицы и титульный "
                                       "лист не изменены.")
                            .arg(fileName);
        return false;
    }
    return true;
}

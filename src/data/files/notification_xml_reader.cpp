#include "data/files/notification_xml_reader.h"

#include "data/files/notification_xml_reader_paths.h"
#include "shared/program_error.h"

#include <QFile>
#include <QHash>

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <cstring>

using namespace notification_xml;

namespace {

const QString kModule = QStringLiteral("SAXContentHandler");
constexpr qint64 kBlockSize = 256 * 1024;
constexpr int kDealColumns = 35;
constexpr int kSubjectFirst = 36;
constexpr int kParticipantFirst = 59;
constexpr int kParticipantLast = 91;
constexpr int kSubjectParticipantCol = 41;
constexpr int kPersonInnCol = 68;

// Without entity substitution the parser hands every "&" of an attribute value over as "&#38;".
QString AttributeText(const xmlChar* begin, const xmlChar* end) {
    QString s = QString::fromUtf8(reinterpret_cast<const char*>(begin), int(end - begin));
    if (s.contains(QLatin1Char('&'))) s.replace(QStringLiteral("&#38;"), QStringLiteral("&"));
    return s;
}

} // namespace

struct SAXContentHandler::Impl {
    enum class Stop { None, WrongRoot, HasDtd, HandlerFailed, QuietStop };

    explicit Impl(SAXContentHandler& owner) : q(owner) {}

    SAXContentHandler& q;
    xmlParserCtxtPtr ctxt = nullptr;

    QString path;
    bool rootSeen = false;
    bool started = false;
    // Row 0 is the deal, rows 1..n its subjects.
    std::vector<RawRow> dealRows;
    bool inDeal = false;
    std::vector<RawRow> participants;
    QHash<QString, int> participantIndex; // participant number (text) -> index in participants
    QString subjectType;
    bool capturingInn = false;
    QString innText;
    int64_t rowsRead = 0;

    Stop stop = Stop::None;
    QString rootName;
    int savedNumber = 0;
    QString savedDescription;

    bool parseFailed = false;
    QString parseMessage;
    int parseLine = 0;
    int parseColumn = 0;

    void Reset() {
        path.clear();
        rootSeen = started = inDeal = capturingInn = false;
        dealRows.clear();
        participants.clear();
        participantIndex.clear();
        subjectType.clear();
        innText.clear();
        rowsRead = 0;
        stop = Stop::None;
        rootName.clear();
        savedNumber = 0;
        savedDescription.clear();
        parseFailed = false;
        parseMessage.clear();
        parseLine = parseColumn = 0;
    }

    // Keeps the first failure of a handler operation and stops the parser. Only from a catch block.
    void Fail(const char* operation, int statement) {
        const ProgramError e = mErrorHandling::CurrentError();
        if (stop != Stop::None) return;
        savedNumber = e.number();
        if ((e.number() & 0xFFFF) == kErrQuietStop) {
            savedDescription = e.description();
            stop = Stop::QuietStop;
        } else {
            // The statement number is always written, 0 included.
            const QString procedure = QStringLiteral("%1 (%2)").arg(QLatin1String(operation)).arg(statement);
            savedDescription = QStringLiteral("[MSXML SAX engine]\r\n") +
                               mErrorHandling::BuildTraceDescription(kModule, procedure, 0, QString(),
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
            const QString name = QString::fromUtf8(reinterpret_cast<const char*>(localName));
            path += QLatin1Char('\\') + name;
            if (!rootSeen) {
                rootSeen = true;
                if (name != RootName()) {
                    rootName = name;
                    stop = Stop::WrongRoot;
                    xmlStopParser(ctxt);
                    return;
                }
            }
            step = 110;
            const PathAction* action = FindPathAction(path);
            if (!action) return;
            step = 120;
            RawRow* row = Begin(*action);
            step = 130;
            ReadAttributes(*action, row, nbAttributes, attributes);
        } catch (...) {
            Fail("StartElement", step);
        }
    }

    // Does what the element starts; gives the row its attributes go to (none for the header).
    RawRow* Begin(const PathAction& action) {
        switch (action.start) {
        case StartKind::Document:
            if (!started) {
                started = true;
                if (q.fOnNotificationStart) q.fOnNotificationStart();
            }
            break;
        case StartKind::Deal:
            dealRows.assign(1, RawRow());
            participants.clear();
            participantIndex.clear();
            inDeal = true;
            break;
        case StartKind::Subject:
            dealRows.emplace_back();
            dealRows.back().SetCell(kSubjectFirst, subjectType);
            break;
        case StartKind::Participant:
            participants.emplace_back();
            break;
        case StartKind::PersonInnText:
            capturingInn = true;
            innText.clear();
            break;
        case StartKind::SubjectType:
        case StartKind::Nothing:
            break;
        }
        switch (action.target) {
        case Target::Deal:
            return dealRows.empty() ? nullptr : &dealRows.front();
        case Target::Subject:
            return dealRows.size() < 2 ? nullptr : &dealRows.back();
        case Target::Participant:
            return participants.empty() ? nullptr : &participants.back();
        case Target::Header:
        case Target::SubjectType:
            break;
        }
        return nullptr;
    }

    // Reads the attributes the action names; a missing one, or a number that is none, is skipped.
    void ReadAttributes(const PathAction& action, RawRow* row, int nbAttributes, const xmlChar** attributes) {
        for (const AttrTarget& target : action.attrs) {
            const xmlChar** a = attributes;
            for (int i = 0; i < nbAttributes; ++i, a += 5) {
                // localname, prefix, URI, value, end; only attributes without a namespace count.
                if (a[2] != nullptr ||
                    std::strcmp(reinterpret_cast<const char*>(a[0]), target.name.constData()) != 0)
                    continue;
                const QString value = AttributeText(a[3], a[4]);
                Assign(action, target, row, value);
                break;
            }
        }
        if (action.start == StartKind::Participant && row) {
            const QString number = Attribute("НомПорСд", nbAttributes, attributes);
            // The first participant with a number keeps it.
            if (!number.isEmpty() && !participantIndex.contains(number))
                participantIndex.insert(number, int(participants.size()) - 1);
        }
    }

    static QString Attribute(const char* name, int nbAttributes, const xmlChar** attributes) {
        const xmlChar** a = attributes;
        for (int i = 0; i < nbAttributes; ++i, a += 5)
            if (a[2] == nullptr && std::strcmp(reinterpret_cast<const char*>(a[0]), name) == 0)
                return AttributeText(a[3], a[4]);
        return QString();
    }

    void Assign(const PathAction& action, const AttrTarget& target, RawRow* row, const QString& value) {
        switch (action.target) {
        case Target::Header:
            if (target.text) {
                q.fOrgData.*target.text = value;
            } else if (target.number) {
                bool ok = false;
                const int n = value.trimmed().toInt(&ok);
                if (ok) q.fOrgData.*target.number = n;
            }
            break;
        case Target::SubjectType:
            subjectType = value;
            break;
        case Target::Deal:
        case Target::Subject:
        case Target::Participant:
            if (row) row->SetCell(target.column, value);
            break;
        }
    }

    void EndElement(const xmlChar* localName) {
        int step = 100;
        try {
            if (inDeal && path == DealPath()) EndDeal();
            step = 110;
            if (capturingInn && path == PersonInnPath()) {
                capturingInn = false;
                const QString inn = innText.trimmed();
                if (!inn.isEmpty() && !participants.empty()) participants.back().SetCell(kPersonInnCol, inn);
            }
            step = 120;
            const QString tail =
                QLatin1Char('\\') + QString::fromUtf8(reinterpret_cast<const char*>(localName));
            if (path.endsWith(tail)) path.chop(tail.size());
        } catch (...) {
            Fail("EndElement", step);
        }
    }

    // One row per subject: the deal's columns, the subject's, and those of the participant it names.
    void EndDeal() {
        inDeal = false;
        std::vector<RawRow> rows(dealRows.begin() + 1, dealRows.end());
        const RawRow& deal = dealRows.front();
        for (RawRow& row : rows) {
            for (int c = 1; c <= kDealColumns; ++c)
                row.SetCell(c, deal.Cell(c));
            const auto it = participantIndex.constFind(row.Cell(kSubjectParticipantCol));
            if (it == participantIndex.cend()) continue;
            const RawRow& participant = participants[size_t(*it)];
            for (int c = kParticipantFirst; c <= kParticipantLast; ++c)
                row.SetCell(c, participant.Cell(c));
        }
        dealRows.clear();
        if (rows.empty()) return;
        rowsRead += int64_t(rows.size());
        if (q.fOnDealRows) q.fOnDealRows(rows);
    }

    void Characters(const xmlChar* text, int length) {
        if (capturingInn) innText += QString::fromUtf8(reinterpret_cast<const char*>(text), length);
    }

    void ParserError(const xmlError* error) {
        if (parseFailed || error == nullptr || error->level != XML_ERR_FATAL) return;
        parseFailed = true;
        parseMessage = QString::fromUtf8(error->message).trimmed();
        parseLine = error->line;
        parseColumn = error->int2;
    }

    // libxml2 callbacks.
    static Impl* Self(void* ctx) { return static_cast<Impl*>(ctx); }
    static void OnStartDocument(void* ctx) { Self(ctx)->StartDocument(); }
    static void OnStartElement(void* ctx, const xmlChar* localName, const xmlChar*, const xmlChar*, int,
                               const xmlChar**, int nbAttributes, int, const xmlChar** attributes) {
        Self(ctx)->StartElement(localName, nbAttributes, attributes);
    }
    static void OnEndElement(void* ctx, const xmlChar* localName, const xmlChar*, const xmlChar*) {
        Self(ctx)->EndElement(localName);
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
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly)) {
            rErrorMessage =
                QStringLiteral("Не удалось открыть файл \"%1\": %2.").arg(fileName, file.errorString());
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
        xmlCtxtUseOptions(ctxt.get(), XML_PARSE_NONET);
        s.ctxt = ctxt.get();

        VM_STEP(120);
        const qint64 size = file.size();
        QByteArray block;
        bool atEnd = false;
        while (!atEnd && s.stop == Impl::Stop::None && !s.parseFailed) {
            block = file.read(kBlockSize);
            if (block.isEmpty() && file.error() != QFileDevice::NoError) {
                rErrorMessage =
                    QStringLiteral("Не удалось прочитать файл \"%1\": %2.").arg(fileName, file.errorString());
                s.ctxt = nullptr;
                return false;
            }
            atEnd = file.atEnd();
            xmlParseChunk(ctxt.get(), block.constData(), int(block.size()), atEnd ? 1 : 0);
            if (fOnProgress && size > 0) fOnProgress(double(file.pos()) / double(size));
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
        VM_PROC_END(kModule, "RunParsing")
    }

    switch (s.stop) {
    case Impl::Stop::HandlerFailed: {
        const QString description = mErrorHandling::BuildTraceDescription(
            kModule, QStringLiteral("RunParsing (0)"), 0, QString(), QString(), s.savedDescription);
        mErrorHandling::Raise(s.savedNumber, QString(), description);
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
    return true;
}

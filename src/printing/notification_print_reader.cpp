/*
 * Reads a controlled-deals notification XML file as a stream and turns it into print blocks: first
 * a title block made from the header attributes, then, for each deal, a deal block followed by its
 * subject and participant blocks. Each block is passed to a callback as soon as it is complete.
 * Reader keeps a stack of known schema nodes by depth, so an unknown element and everything under
 * it is skipped; Start fills the current block from attributes and End passes it on. ReadBlocks
 * runs the reader on the calling thread; ReadBlocksAhead runs it on a worker thread and passes the
 * blocks back in bounded batches. Both report a read the system refused apart from format or parse
 * errors.
 */
#include "printing/notification_print_reader.h"

#include "data/document/column_catalog.h"
#include "data/document/participant_columns.h"
#include "data/files/notification_xml_reader_nodes.h"
#include "shared/checked_read.h"
#include "shared/file_refusal.h"
#include "shared/utf8_text.h"
#include "shared/xml_encoding.h"

#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>

#include <libxml/xmlreader.h>

#include <array>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace mxNotificationPrint {

namespace {

using notification_xml::Node;

// The file's text as it stands (a leading U+FEFF too).
QString Utf8(const xmlChar* aText) { return aText ? utf8::ToQString(reinterpret_cast<const char*>(aText)) : QString(); }

// Code and short name of every column, made once: the catalog's grid headers break words with "- ".
struct ColumnLabels {
    // Indexed by column number from 1 to kColumnsCount; index 0 stays empty so a column number can
    // be used directly.
    std::array<QString, mxBigData::kColumnsCount + 1> code, label;
    ColumnLabels() {
        // Joins a word broken as "ab- cd" into "abcd". A spaced dash such as "a - b" stays,
        // because the pattern needs a word character right before the hyphen.
        static const QRegularExpression brokenWord(QStringLiteral("(\\w)- (\\w)"), QRegularExpression::UseUnicodePropertiesOption);
        for (int c = 1; c <= mxBigData::kColumnsCount; ++c) {
            const ColumnProps* p = mxBigData::GetColumnProps(c);
            code[c] = p->ColCode;
            label[c] = QString(p->ShortName).replace(brokenWord, QStringLiteral("\\1\\2"));
        }
    }
};

// A function-local static is built on the first call and is initialised once even when the worker
// thread of ReadBlocksAhead gets there first.
const ColumnLabels& Labels() {
    static const ColumnLabels labels;
    return labels;
}

// The title part's values, gathered from the document's header elements.
struct Title {
    // Every value stays empty until an attribute of a header element fills it.
    QString fileId, date, year, correction, office, inPlace, oktmo, okved, phone, email, name, inn, kpp, reorgForm,
        reorgInn, reorgKpp, signerType, surname, firstName, patronymic, agentOrg, agentDoc;

    // The field each attribute of the header elements fills.
    struct Source {
        const char* element;
        const char* attribute;
        QString Title::*field;
    };
    // The element is matched together with the attribute because the same attribute name fills
    // different fields under different elements, e.g. ИННЮЛ under НПЮЛ and under СвРеоргЮЛ.
    static constexpr Source kSources[] = {
        {"Файл", "ИдФайл", &Title::fileId},        {"Документ", "ДатаДок", &Title::date},
        {"Документ", "ОтчетГод", &Title::year},    {"Документ", "НомКорр", &Title::correction},
        {"Документ", "КодНО", &Title::office},     {"Документ", "ПоМесту", &Title::inPlace},
        {"СвНП", "ОКАТО", &Title::oktmo},          {"СвНП", "ОКВЭД", &Title::okved},
        {"СвНП", "Тлф", &Title::phone},            {"СвНП", "E-mail", &Title::email},
        {"НПЮЛ", "НаимОрг", &Title::name},         {"НПЮЛ", "ИННЮЛ", &Title::inn},
        {"НПЮЛ", "КПП", &Title::kpp},              {"СвРеоргЮЛ", "ФормРеорг", &Title::reorgForm},
        {"СвРеоргЮЛ", "ИННЮЛ", &Title::reorgInn},  {"СвРеоргЮЛ", "КПП", &Title::reorgKpp},
        {"Подписант", "ПрПодп", &Title::signerType}, {"ФИО", "Фамилия", &Title::surname},
        {"ФИО", "Имя", &Title::firstName},         {"ФИО", "Отчество", &Title::patronymic},
        {"СвПред", "НаимОрг", &Title::agentOrg},   {"СвПред", "НаимДок", &Title::agentDoc},
    };

    // A linear search over the 22 pairs; the first match is taken, an unknown pair is ignored, and
    // a repeated attribute overwrites the earlier value.
    void Take(const char* aElement, const char* aAttribute, const QString& aValue) {
        for (const Source& s : kSources)
            if (std::strcmp(s.element, aElement) == 0 && std::strcmp(s.attribute, aAttribute) == 0) {
                this->*s.field = aValue;
                return;
            }
    }

    // The tax office the file passes through, from the file's name ("UT_UVKNRSD_<it>_<recipient>_..."),
    // where it is not the recipient itself.
    QString Intermediary() const {
        // Example: an id "UT_UVKNRSD_7701_7702_x" splits into parts[2]="7701" and parts[3]="7702".
        // They differ, so "7701" is returned; equal parts, or fewer than four parts, give an empty
        // string.
        const QStringList parts = fileId.split(QLatin1Char('_'));
        return parts.size() > 3 && parts[2] != parts[3] ? parts[2] : QString();
    }

    // In the order of the form's title page; the values a file may leave out only where it holds them.
    PrintBlock Block(const QString& aRecipient) const {
        PrintBlock b;
        b.kind = PrintBlock::Kind::Title;
        b.heading = QStringLiteral("Уведомление о контролируемых сделках (форма по КНД 1110025)");
        // add always prints a row, even an empty one; held prints a row only when the value is
        // present.
        const auto add = [&b](const char* label, const QString& value) {
            b.fields.push_back({QString(), QString::fromUtf8(label), value});
        };
        const auto held = [&add](const char* label, const QString& value) {
            if (!value.isEmpty()) add(label, value);
        };
        add("Налоговый орган-получатель", aRecipient);
        add("ИНН", inn);
        add("КПП", kpp);
        add("Номер корректировки", correction);
        add("Отчетный год", year);
        add("Код налогового органа", office);
        held("Номер МРИ", Intermediary());
        add("Отчетность предоставляется (код)", inPlace);
        add("Налогоплательщик", name);
        held("Форма реорганизации (код)", reorgForm);
        // One row appears when either the INN or the KPP is present; the missing side is left
        // blank around " / ".
        if (!reorgInn.isEmpty() || !reorgKpp.isEmpty())
            add("ИНН/КПП реорганизованной организации", reorgInn + QStringLiteral(" / ") + reorgKpp);
        held("ОКВЭД", okved);
        add("ОКТМО", oktmo);
        held("Телефон", phone);
        held("E-mail", email);
        // Codes "1" and "2" become words, any other code is shown as it stands, and an empty code
        // leaves out the parentheses.
        const QString who = signerType == QLatin1String("1")   ? QStringLiteral("руководитель организации")
                            : signerType == QLatin1String("2") ? QStringLiteral("представитель")
                                                               : signerType;
        // simplified() closes the gap a missing name part leaves: "A", "" and "C" join to "A  C"
        // and become "A C".
        add("Подписант", QStringList{surname, firstName, patronymic}.join(QLatin1Char(' ')).simplified() +
                             (who.isEmpty() ? QString() : QStringLiteral(" (") + who + QLatin1Char(')')));
        held("Организация-представитель", agentOrg);
        held("Дата документа", date);
        held("Документ, подтверждающий полномочия", agentDoc);
        return b;
    }
};

// One Reader serves one file: the state carried between Start and End calls holds the blocks being
// filled.
class Reader {
public:
    Reader(const QString& aRecipient, const std::function<void(PrintBlock&&)>& aOnBlock)
        : m_recipient(aRecipient), m_onBlock(aOnBlock) {}

    // rUnread: the system's error number of a read it refused, 0 for any other failure.
    bool Run(const QString& aFile, QString& rError, int& rUnread);

private:
    void Start(xmlTextReaderPtr r, int aDepth);
    void End(int aDepth);
    void FlushDeal();
    void FlushTitle();
    // Uses the number of the deal being read. A participant first gets a heading without its own
    // number, which is replaced once its НомПорСд attribute is seen.
    QString ParticipantHeading(PrintBlock::Kind aKind, const QString& aNumber) const {
        return QStringLiteral("Сделка № %1. %2%3")
            .arg(m_dealNumber,
                 aKind == PrintBlock::Kind::Organisation ? QStringLiteral("Раздел 2. Участник сделки - организация")
                                                         : QStringLiteral("Раздел 3. Участник сделки - физическое лицо"),
                 aNumber.isEmpty() ? QString() : QStringLiteral(" № ") + aNumber);
    }

    // The m_onBlock reference must outlive the Reader; both callers keep the function in the same
    // scope as the reader.
    QString m_recipient;
    // Takes each block over; the reader starts the next one afresh.
    const std::function<void(PrintBlock&&)>& m_onBlock;
    // The known element at each depth (nullptr: skipped, with everything below it).
    std::vector<const Node*> m_stack;
    Title m_title;
    // Makes sure the title is passed on only once, whichever of a deal start or the document's end
    // comes first.
    bool m_titleDone = false;
    PrintBlock m_deal, m_part;
    // True from a deal's start until its block is passed on.
    bool m_dealPending = false;
    QString m_dealNumber, m_subjectType;
    PrintBlock m_subject;
    // Counts the subjects of the current deal; it restarts at each deal to number the subject
    // headings.
    int m_subjects = 0;
    // True only inside a non-empty person INN element, whose text Run adds to the participant.
    bool m_inPersonInn = false;
};

// Called when the first deal starts, so the title prints before every deal, and again at the end
// of Документ for a file without deals.
void Reader::FlushTitle() {
    if (m_titleDone) return;
    m_titleDone = true;
    m_onBlock(m_title.Block(m_recipient));
}

// The deal block is passed on as soon as its first subject type or participant starts, so it
// prints before them; a later call at the deal's end then does nothing.
void Reader::FlushDeal() {
    if (!m_dealPending) return;
    m_dealPending = false;
    m_onBlock(std::move(m_deal));
}

// Looks up the parent among the nodes stacked by depth. A null parent (an unknown element above)
// leaves this node null too, so a whole unknown subtree is skipped.
void Reader::Start(xmlTextReaderPtr r, int aDepth) {
    const char* name = reinterpret_cast<const char*>(xmlTextReaderConstLocalName(r));
    const Node* parent = aDepth > 0 && m_stack.size() >= size_t(aDepth) ? m_stack[size_t(aDepth) - 1] : nullptr;
    const Node* node = nullptr;
    if (aDepth == 0)
        node = std::strcmp(name, notification_xml::kRootName) == 0 ? &notification_xml::Root() : nullptr;
    else if (parent)
        node = parent->Child(name);
    // Cutting the stack to the depth drops the entries of siblings that have already ended before
    // this node is pushed.
    m_stack.resize(size_t(aDepth));
    m_stack.push_back(node);
    if (!node) return;

    // The libxml2 text reader gives no end event for a self-closing element, so End is called by
    // hand at the end of Start.
    const bool empty = xmlTextReaderIsEmptyElement(r) == 1;
    PrintBlock* target = nullptr;
    switch (node->start) {
    case notification_xml::StartKind::Deal:
        FlushTitle();
        // A new deal clears the previous deal's fields and restarts the subject numbering.
        m_deal = PrintBlock{PrintBlock::Kind::Deal, QString(), {}};
        m_dealPending = true;
        m_subjects = 0;
        break;
    case notification_xml::StartKind::SubjectType:
        FlushDeal();
        break;
    case notification_xml::StartKind::Subject:
        // Example: the second subject of deal 3 is headed "Сделка № 3 … Предмет сделки № 2". Its
        // first field is the subject type last seen, under column 36's code and label.
        m_subject = PrintBlock{PrintBlock::Kind::Subject,
                               QStringLiteral("Сделка № %1. Раздел 1Б. Предмет сделки № %2").arg(m_dealNumber).arg(++m_subjects),
                               {}};
        m_subject.fields.push_back({Labels().code[36], Labels().label[36], m_subjectType});
        break;
    case notification_xml::StartKind::Participant:
        FlushDeal();
        // The element name alone tells an organisation from a person.
        m_part = PrintBlock{std::strcmp(name, "СвОргУчаст") == 0 ? PrintBlock::Kind::Organisation
                                                                  : PrintBlock::Kind::Person,
                            QString(), {}};
        m_part.heading = ParticipantHeading(m_part.kind, QString());
        break;
    case notification_xml::StartKind::PersonInnText:
        // An empty INN element has no text, so the flag stays false and nothing waits for text.
        m_inPersonInn = !empty;
        break;
    default:
        break;
    }
    switch (node->target) {
    case notification_xml::Target::Deal: target = &m_deal; break;
    case notification_xml::Target::Subject: target = &m_subject; break;
    case notification_xml::Target::Participant: target = &m_part; break;
    default: break;
    }

    // Header attributes go to the title by element name whether or not the schema lists them. A
    // subject type is kept only when the schema knows the attribute. НомПорСд on a deal sets the
    // heading and still goes on to the field lookup, while on a participant it only sets the
    // heading.
    while (xmlTextReaderMoveToNextAttribute(r) == 1) {
        const char* attr = reinterpret_cast<const char*>(xmlTextReaderConstLocalName(r));
        const QString value = Utf8(xmlTextReaderConstValue(r));
        size_t next = 0;
        const notification_xml::AttrTarget* t = node->Attr(attr, next);
        if (node->target == notification_xml::Target::Header) {
            m_title.Take(node->name, attr, value);
            continue;
        }
        if (node->target == notification_xml::Target::SubjectType) {
            if (t) m_subjectType = value;
            continue;
        }
        if (node->start == notification_xml::StartKind::Deal && std::strcmp(attr, "НомПорСд") == 0) {
            m_dealNumber = value;
            m_deal.heading = QStringLiteral("Сделка № %1. Раздел 1А. Сведения о контролируемой сделке").arg(value);
        }
        if (node->start == notification_xml::StartKind::Participant && std::strcmp(attr, "НомПорСд") == 0) {
            m_part.heading = ParticipantHeading(m_part.kind, value);
            continue;
        }
        // Skipped: attributes without a target column, elements that fill no block, and empty
        // values.
        if (!t || !target || t->column <= 0 || value.isEmpty()) continue;
        target->fields.push_back({Labels().code[t->column], Labels().label[t->column], value});
    }
    // Moves the reader back from the last attribute to the element itself before the next read.
    xmlTextReaderMoveToElement(r);
    if (empty) End(aDepth);
}

// A depth beyond the stack means a skipped or already closed element and does nothing. Subjects
// and participants are passed on when they end, the deal through FlushDeal, and the title at the
// end of Документ.
void Reader::End(int aDepth) {
    if (size_t(aDepth) >= m_stack.size()) return;
    const Node* node = m_stack[size_t(aDepth)];
    m_stack.resize(size_t(aDepth));
    if (!node) return;
    if (node->start == notification_xml::StartKind::Subject) m_onBlock(std::move(m_subject));
    else if (node->start == notification_xml::StartKind::Participant) m_onBlock(std::move(m_part));
    else if (node->start == notification_xml::StartKind::PersonInnText) m_inPersonInn = false;
    else if (node->start == notification_xml::StartKind::Deal) FlushDeal();
    else if (node->start == notification_xml::StartKind::Document) FlushTitle();
}

// Deleter so that unique_ptr frees the libxml2 reader.
struct ReaderFree {
    void operator()(xmlTextReaderPtr r) const { xmlFreeTextReader(r); }
};

// The file as the streaming reader reads it: through the checked reader, which keeps why a read was
// refused.
struct PrintInput {
    explicit PrintInput(const QString& aPath) : file(aPath) {}
    CheckedReadFile file;
    int unread = 0;
};

// The libxml2 input callback. A negative count tells the parser that reading failed, and the
// system error number is kept in unread so that Run can tell a refused read from bad XML. The
// count is at most aLength, so it fits in an int.
int ReadPrintInput(void* aContext, char* aBuffer, int aLength) {
    auto* in = static_cast<PrintInput*>(aContext);
    const qint64 n = in->file.Read(aBuffer, aLength);
    if (n < 0) in->unread = in->file.ErrorNumber();
    return int(n);
}

// Does nothing: the file belongs to the PrintInput in Run, not to the parser.
int ClosePrintInput(void*) { return 0; }

// Opens the file, reads up to three bytes to find a byte-order mark, seeks back to the start, then
// walks the parser's events. r is declared after input, so it is freed first, while its input
// context still exists.
bool Reader::Run(const QString& aFile, QString& rError, int& rUnread) {
    rUnread = 0;
    PrintInput input(aFile);
    if (!input.file.Open()) {
        rUnread = input.file.ErrorNumber();
        rError = mFileRefusal::Text(mFileRefusal::Access::Read, QStringLiteral("Файл не открыт: "), aFile, rUnread);
        return false;
    }
    // A file an editor saved again with a byte-order mark is read in the encoding the mark names.
    char head[3];
    // A file shorter than three bytes passes its real size, 0 to 2, to the mark check.
    const qint64 headSize = input.file.Read(head, sizeof head);
    if (headSize < 0 || !input.file.Seek(0)) {
        rUnread = input.file.ErrorNumber();
        rError = mFileRefusal::Text(mFileRefusal::Access::Read, QStringLiteral("Файл прочитан не до конца: "), aFile, rUnread);
        return false;
    }
    // No XML_PARSE_NOENT and no DTD loading: entities stay unresolved and nothing outside is read.
    std::unique_ptr<xmlTextReader, ReaderFree> r(
        xmlReaderForIO(ReadPrintInput, ClosePrintInput, &input, QFile::encodeName(aFile).constData(), nullptr,
                       XML_PARSE_NONET | XML_PARSE_NOWARNING | XML_PARSE_NOERROR |
                           xmlencoding::ByteOrderMarkOptions(head, size_t(headSize))));
    if (!r) {
        rError = QStringLiteral("Не удалось открыть файл \"%1\".").arg(aFile);
        return false;
    }
    bool rootSeen = false;
    bool documentSeen = false;
    int rc = 0;
    // xmlTextReaderRead returns 1 for each node, 0 at the end of the document and -1 on an error.
    while ((rc = xmlTextReaderRead(r.get())) == 1) {
        const int type = xmlTextReaderNodeType(r.get());
        const int depth = xmlTextReaderDepth(r.get());
        // Any DOCTYPE is refused outright, before anything of it is used.
        if (type == XML_READER_TYPE_DOCUMENT_TYPE) {
            rError = QStringLiteral("Файл \"%1\" не является файлом уведомления о контролируемых сделках: "
                                    "в нём есть объявление типа документа (DOCTYPE).")
                         .arg(aFile);
            return false;
        }
        if (type == XML_READER_TYPE_ELEMENT) {
            // The element at depth 0 is the root; any root other than the notification's stops the
            // read.
            if (depth == 0) {
                rootSeen = true;
                const QString root = Utf8(xmlTextReaderConstLocalName(r.get()));
                if (root != QString::fromUtf8(notification_xml::kRootName)) {
                    rError = QStringLiteral("Файл \"%1\" не является файлом уведомления о контролируемых сделках: "
                                            "его корневой элемент - \"%2\", а не \"Файл\".")
                                 .arg(aFile, root);
                    return false;
                }
            }
            // Only a Документ directly under the root counts.
            if (depth == 1 && std::strcmp(reinterpret_cast<const char*>(xmlTextReaderConstLocalName(r.get())),
                                          "Документ") == 0)
                documentSeen = true;
            Start(r.get(), depth);
        } else if (type == XML_READER_TYPE_END_ELEMENT) {
            End(depth);
        } else if ((type == XML_READER_TYPE_TEXT || type == XML_READER_TYPE_CDATA) && m_inPersonInn) {
            m_part.fields.push_back({Labels().code[partCols::kPersonInn], Labels().label[partCols::kPersonInn],
                                     Utf8(xmlTextReaderConstValue(r.get())).trimmed()});
        }
    }
    // Checked before the parse error, because a refused read also ends the parser with an error.
    if (rc != 0 && input.unread != 0) {
        // What the parser made of the bytes before a refused read says nothing of the file.
        rUnread = input.unread;
        rError = mFileRefusal::Text(mFileRefusal::Access::Read, QStringLiteral("Файл прочитан не до конца: "), aFile,
                                    rUnread);
        return false;
    }
    if (rc != 0) {
        const xmlError* e = xmlGetLastError();
        const QString where = e ? QStringLiteral("ошибка в строке %1 (%2)")
                                      .arg(QString::number(e->line), Utf8(reinterpret_cast<const xmlChar*>(e->message)).trimmed())
                                : QStringLiteral("ошибка чтения");
        // A failure before any root element means the bytes are not XML at all; a later one means
        // the read broke off partway.
        rError = rootSeen ? QStringLiteral("Чтение файла \"%1\" прервано: %2.").arg(aFile, where)
                          : QStringLiteral("Файл \"%1\" не является правильным XML-файлом: %2.").arg(aFile, where);
        return false;
    }
    // A well-formed file with the right root but no Документ is still refused.
    if (!documentSeen) {
        rError = QStringLiteral("Файл \"%1\" не является файлом уведомления о контролируемых сделках: "
                                "в нём нет элемента \"Документ\".")
                     .arg(aFile);
        return false;
    }
    return true;
}

}  // namespace

// Turns the caller's const-reference callback into the move form the Reader calls; rUnread is
// optional.
bool ReadBlocks(const QString& aFile, const QString& aRecipient,
                const std::function<void(const PrintBlock&)>& aOnBlock, QString& rError, int* rUnread) {
    const std::function<void(PrintBlock&&)> hand = [&aOnBlock](PrintBlock&& aBlock) { aOnBlock(aBlock); };
    Reader reader(aRecipient, hand);
    int unread = 0;
    const bool read = reader.Run(aFile, rError, unread);
    if (rUnread) *rUnread = unread;
    return read;
}

bool ReadBlocksAhead(const QString& aFile, const QString& aRecipient,
                     const std::function<void(const PrintBlock&)>& aOnBlock, QString& rError, int* rUnread) {
    // The worker hands the blocks over in batches; a few batches wait at most, so memory stays flat.
    // Batches go back to the worker when done with and are filled anew there, so the blocks' memory
    // is freed by the thread that took it (cheaper than freeing it across threads).
    constexpr size_t kBatch = 64, kBatches = 4;
    // count is the number of valid blocks; blocks may hold more slots kept from an earlier use of
    // the batch.
    struct Batch {
        std::vector<PrintBlock> blocks;
        size_t count = 0;
    };
    // Thrown from send to unwind the worker's Reader once the consumer has stopped.
    struct Stopped {};
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Batch> full, spare;
    bool done = false, stop = false, read = false;
    QString error;
    int unread = 0;
    xmlInitParser();  // before a second thread uses the library
    std::thread worker([&] {
        Batch batch;
        // Waits while four full batches are queued, then queues this one and takes a spare batch,
        // if any, so its slots are filled again.
        const auto send = [&] {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return stop || full.size() < kBatches; });
            if (stop) throw Stopped();
            full.push_back(std::move(batch));
            batch = Batch();
            if (!spare.empty()) {
                batch = std::move(spare.front());
                spare.pop_front();
            }
            batch.count = 0;
            changed.notify_all();
        };
        bool ok = false;
        QString why;
        int refused = 0;
        try {
            const std::function<void(PrintBlock&&)> hand = [&](PrintBlock&& aBlock) {
                // Slots below the vector's size are reused by move-assignment; growth happens only
                // while a batch is new.
                if (batch.count < batch.blocks.size()) batch.blocks[batch.count] = std::move(aBlock);
                else batch.blocks.push_back(std::move(aBlock));
                // Example: the 64th block sends the batch and the next block starts a fresh or
                // spare one.
                if (++batch.count >= kBatch) send();
            };
            Reader reader(aRecipient, hand);
            ok = reader.Run(aFile, why, refused);
            // Blocks read before a fault are handed over too.
            if (batch.count > 0) send();
        } catch (const Stopped&) {
        } catch (const std::bad_alloc&) {
            // Running out of memory while building blocks ends the read with this message instead
            // of ending the program.
            why = QStringLiteral("Недостаточно памяти для чтения файла \"%1\".").arg(aFile);
            ok = false;
        }
        // The worker publishes its result under the lock and frees the spare batches itself, so
        // their memory is released on its own thread.
        std::lock_guard lock(mutex);
        done = true;
        read = ok;
        error = why;
        unread = refused;
        spare.clear();
        changed.notify_all();
    });
    // However the caller's work ends (a failure raised in aOnBlock included), the worker stops first.
    const auto join = qScopeGuard([&] {
        {
            // Setting stop wakes a worker waiting in send, which throws Stopped and ends; the join
            // then waits for it.
            std::lock_guard lock(mutex);
            stop = true;
        }
        changed.notify_all();
        worker.join();
    });
    // The loop breaks only when the worker is done and no full batch is left, so every block read
    // is passed on before the result is taken.
    for (;;) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return done || !full.empty(); });
        if (full.empty()) break;
        Batch batch = std::move(full.front());
        full.pop_front();
        // The lock is released while the caller handles the blocks, so the worker can fill the
        // next batch meanwhile; the notify wakes a worker waiting for room.
        lock.unlock();
        changed.notify_all();
        for (size_t i = 0; i < batch.count; ++i) aOnBlock(batch.blocks[i]);
        lock.lock();
        // Once the worker is done, a batch is no longer given back to it and is freed here
        // instead.
        if (!done) spare.push_back(std::move(batch));
    }
    std::lock_guard lock(mutex);
    if (!read) rError = error;
    // rUnread is zero on success and otherwise the number of a read the system refused.
    if (rUnread) *rUnread = read ? 0 : unread;
    return read;
}

}  // namespace mxNotificationPrint

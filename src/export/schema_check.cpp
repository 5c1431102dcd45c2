#include "export/schema_check.h"

#include "export/schema_check_messages.h"

#include "shared/checked_read.h"
#include "shared/common_calc.h"
#include "shared/file_look.h"
#include "shared/file_refusal.h"
#include "shared/processes.h"
#include "shared/program_error.h"
#include "shared/settings_keys.h"
#include "shared/xml_encoding.h"
#include "shared/registry_tools.h"

#include <QFile>

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlschemas.h>
#include <algorithm>
#include <memory>
#include <optional>

SchemaCheckOutput::~SchemaCheckOutput() = default;

namespace mxSchemaCheck {

QString TesterDownloadAddress() {
    const QString& key = SettingsKeys::Product();
    const QString value = QString::fromLatin1(kTesterAddressValue);
    const QString own = mRegistryTools::GetRegistryValue_String(HKEY_CURRENT_USER, key, value, QString()).trimmed();
    if (!own.isEmpty()) return own;
    return mRegistryTools::GetRegistryValue_String(HKEY_LOCAL_MACHINE, key, value, QString()).trimmed();
}

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// While a check runs, nothing libxml2 reads may come from the network, and every message it
// raises, also those without a parser at hand, comes to the check instead of standard error.
class LibxmlScope {
public:
    LibxmlScope(xmlStructuredErrorFunc handler, void* data)
        : m_loader(xmlGetExternalEntityLoader()), m_handler(xmlStructuredError),
          m_handlerData(xmlStructuredErrorContext) {
        xmlSetExternalEntityLoader(xmlNoNetExternalEntityLoader);
        xmlSetStructuredErrorFunc(data, handler);
    }
    ~LibxmlScope() {
        xmlSetStructuredErrorFunc(m_handlerData, m_handler);
        xmlSetExternalEntityLoader(m_loader);
    }
    LibxmlScope(const LibxmlScope&) = delete;
    LibxmlScope& operator=(const LibxmlScope&) = delete;

private:
    xmlExternalEntityLoader m_loader;
    xmlStructuredErrorFunc m_handler;
    void* m_handlerData;
};

QString MessageText(const xmlError* e) {
    return e->message ? QString::fromUtf8(e->message).trimmed() : QString();
}

// The first message of the schema's own reading.
struct SchemaLoadError {
    bool any = false;
    QString message;
    int code = 0;
};

void OnSchemaLoadError(void* data, xmlErrorPtr e) {
    auto* s = static_cast<SchemaLoadError*>(data);
    if (!e || e->level < XML_ERR_ERROR || s->any) return;
    s->any = true;
    s->code = e->code;
    s->message = e->line > 0 ? QStringLiteral("Строка %1: %2").arg(e->line).arg(MessageText(e)) : MessageText(e);
}

struct SchemaDeleter {
    void operator()(xmlSchema* p) const { xmlSchemaFree(p); }
};
struct DocDeleter {
    void operator()(xmlDoc* p) const { xmlFreeDoc(p); }
};

// The compiled schema; its document stays alive as long as the schema.
struct LoadedSchema {
    std::unique_ptr<xmlSchema, SchemaDeleter> schema;
    std::unique_ptr<xmlDoc, DocDeleter> doc;
    ~LoadedSchema() { schema.reset(); }
};

void LogMissingSchema(const QString& path, SchemaCheckOutput& rOut) {
    rOut.WriteExportLog(ExportLogKind::Severe,
                        QStringLiteral("Отсутствует xsd-файл, необходимый для проведения проверки сформированных "
                                       "файлов по xsd-схеме:") +
                            kCrLf + path + kCrLf + QStringLiteral("Проверка по xsd-схеме не производилась.") + kCrLf);
}

void LogBrokenSchema(const QString& path, const SchemaLoadError& err, SchemaCheckOutput& rOut) {
    const QString description =
        err.any ? err.message : QStringLiteral("Файл не является схемой XML или не может быть прочитан.");
    rOut.WriteExportLog(ExportLogKind::Severe,
                        QStringLiteral("Ошибка при загрузке файла со схемой для проверки:") + kCrLf + description +
                            QStringLiteral("(") + QString::number(err.code) + QStringLiteral(").") + kCrLf +
                            QStringLiteral("Файл со схемой: ") + path + kCrLf + kCrLf +
                            QStringLiteral("Проверка по xsd-схеме не производилась.") + kCrLf);
}

// A read of a file of the check (aPath) that the system refused: what was not done and why, in the
// words of every refused read; a line of its own in the log.
QString RefusedReadLine(const QString& aHead, const QString& aPath, int aErrno) {
    return mFileRefusal::Text(mFileRefusal::Access::Read, aHead, aPath, aErrno) + kCrLf;
}

// A read of the schema the system refused.
void LogRefusedSchema(const QString& path, int aErrno, SchemaCheckOutput& rOut) {
    rOut.WriteExportLog(ExportLogKind::Severe,
                        RefusedReadLine(QStringLiteral("Файл со схемой для проверки не загружен: "), path, aErrno) +
                            QStringLiteral("Проверка по xsd-схеме не производилась.") + kCrLf);
}

// Reads and compiles the schema; logs why when it cannot.
bool LoadXsdSchema(const QString& path, LoadedSchema& rLoaded, SchemaCheckOutput& rOut) {
    VM_PROC_BEGIN
    VM_STEP(100);
    // Only what the system says is not there is missing: a look it refused is a refused read, and
    // a folder, a pipe or a schema that may not be read are told as the read below tells them.
    const fileLook::Look look = fileLook::Through(path);
    if (look.IsAbsent()) {
        LogMissingSchema(path, rOut);
        return false;
    }
    if (look.IsRefused()) {
        LogRefusedSchema(path, look.error, rOut);
        return false;
    }
    VM_STEP(110);
    SchemaLoadError err;
    LibxmlScope scope(OnSchemaLoadError, &err);
    QByteArray bytes;
    int unread = 0;
    if (!ReadFileChecked(path, bytes, unread)) {
        LogRefusedSchema(path, unread, rOut);
        return false;
    }
    const QByteArray url = QFile::encodeName(path);
    if (!bytes.isEmpty())
        rLoaded.doc.reset(xmlReadMemory(bytes.constData(), int(bytes.size()), url.constData(), nullptr,
                                        XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING |
                                            xmlencoding::ByteOrderMarkOptions(bytes.constData(), size_t(bytes.size()))));
    if (!rLoaded.doc) {
        if (!err.any) {
            if (const xmlError* last = xmlGetLastError()) OnSchemaLoadError(&err, const_cast<xmlError*>(last));
        }
        LogBrokenSchema(path, err, rOut);
        return false;
    }
    VM_STEP(120);
    xmlSchemaParserCtxtPtr pctxt = xmlSchemaNewDocParserCtxt(rLoaded.doc.get());
    if (pctxt) {
        xmlSchemaSetParserStructuredErrors(pctxt, OnSchemaLoadError, &err);
        rLoaded.schema.reset(xmlSchemaParse(pctxt));
        xmlSchemaFreeParserCtxt(pctxt);
    }
    if (!rLoaded.schema) {
        LogBrokenSchema(path, err, rOut);
        return false;
    }
    return true;
    VM_PROC_END("DataProcessor", "LoadXsdSchema")
}

// What one file's check has found so far.
struct FileCheck {
    SchemaCheckOutput* out = nullptr;
    bool extended = false;
    int32_t count = 0;
    bool overflow = false;
    bool hasAnyError = false;
    // The standard route keeps the first error only.
    bool firstKept = false;
    QString firstReason;
    int firstLine = 0;
    int firstColumn = 0;
    // The file's parser while it runs: where the validator's findings stand.
    xmlParserCtxtPtr parser = nullptr;
    // The system's error number of a read of the file it refused; what the parser says after it is
    // of the bytes it never got, not of the file.
    int unread = 0;
    // The encoding the file's byte-order mark names (nullptr: none), and whether its text turned out
    // not to be in it: the parser's letters after that are no text of the file.
    const char* mark = nullptr;
    bool markMisleads = false;
};

// One line of findings; the check's own findings carry no libxml2 code.
struct Finding {
    xmlErrorLevel level = XML_ERR_ERROR;
    int line = 0;
    int column = 0;
    std::optional<int> code;
    QString text;
};

QString CodeText(int code) {
    return QString::number(code) + QStringLiteral(" (0x") + QString::number(uint32_t(code), 16).toUpper();
}

void WriteExtendedLine(FileCheck& c, const Finding& f) {
    c.count += 1;
    if (c.overflow) return;
    if (c.count > kMaxMessages) {
        c.overflow = true;
        c.out->WriteExportLog(ExportLogKind::Warning, QStringLiteral("Количество ошибок превысило ") +
                                                          QString::number(kMaxMessages) +
                                                          QStringLiteral(". Дальнейшие ошибки не будут фиксироваться "
                                                                         "в протоколе.") +
                                                          kCrLf);
        return;
    }
    QString prefix;
    if (f.line > 0) {
        prefix = QStringLiteral("Строка ") + QString::number(f.line) + QStringLiteral(", позиция в строке ") +
                 QString::number(f.column);
        prefix += f.code ? QStringLiteral(", код ") + CodeText(*f.code) + QStringLiteral("): ") : QStringLiteral(": ");
    } else if (f.code && *f.code != 0) {
        prefix = QStringLiteral("Код ошибки ") + CodeText(*f.code) + QStringLiteral("). ");
    }
    const int32_t kind = f.level == XML_ERR_WARNING ? ExportLogKind::Warning
                         : f.level == XML_ERR_ERROR ? ExportLogKind::Error
                                                    : ExportLogKind::Severe;
    c.out->WriteExportLog(kind, prefix + f.text + kCrLf);
}

void Report(FileCheck* c, const Finding& f) {
    if (!c || f.level == XML_ERR_NONE || c->unread != 0 || c->markMisleads) return;
    if (f.level >= XML_ERR_ERROR) c->hasAnyError = true;
    if (c->extended) {
        WriteExtendedLine(*c, f);
    } else if (f.level >= XML_ERR_ERROR && !c->firstKept) {
        c->firstKept = true;
        c->firstReason = f.text;
        c->firstLine = f.line;
        c->firstColumn = f.column;
    }
}

void OnFileError(void* data, xmlErrorPtr e) {
    auto* c = static_cast<FileCheck*>(data);
    if (!c || !e) return;
    // A mark over text in another encoding: the file is refused in one line, not read on as letters
    // it does not hold.
    if (!c->markMisleads && c->unread == 0 && xmlencoding::MarkMisleads(c->mark, *e)) {
        c->markMisleads = true;
        if (c->parser) xmlStopParser(c->parser);
        return;
    }
    Finding f{e->level, e->line, e->int2, e->code, FindingText(*e)};
    // The validator knows the line through the locator; both stand where the parser is.
    if (e->domain == XML_FROM_SCHEMASV && c->parser && c->parser->input) {
        if (f.line == 0) f.line = c->parser->input->line;
        if (f.column == 0) f.column = c->parser->input->col;
    }
    Report(c, f);
}

// Parser messages reach the check through the global handler of the scope: the parser hands its
// own handler the schema plug's data, not ours.
thread_local FileCheck* tCurrentFile = nullptr;
void OnParserError(void*, xmlErrorPtr e) { OnFileError(tCurrentFile, e); }

int LocateInFile(void* ctx, const char** rFile, unsigned long* rLine) {
    const auto* parser = static_cast<xmlParserCtxtPtr>(ctx);
    *rFile = nullptr;
    *rLine = 0;
    if (parser && parser->input) {
        *rFile = parser->input->filename;
        *rLine = (unsigned long)(std::max(parser->input->line, 0));
    }
    return 0;
}

// A notification has no DOCTYPE. The parse stops before any of its declarations is read, so no
// entity, external subset or parameter entity ever reaches the parser or the validator.
void OnDoctype(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
    auto* c = static_cast<FileCheck*>(ctx);
    if (!c || !c->parser) return;
    const xmlParserInputPtr in = c->parser->input;
    Report(c, Finding{XML_ERR_FATAL, in ? in->line : 0, in ? in->col : 0, std::nullopt, DoctypeRefusalText()});
    xmlStopParser(c->parser);
}

// The parser's input: the file through the checked reader, which keeps why a read was refused.
struct CheckedInput {
    CheckedReadFile& file;
    FileCheck& check;
};

int ReadCheckedInput(void* aContext, char* aBuffer, int aLength) {
    auto* in = static_cast<CheckedInput*>(aContext);
    const qint64 n = in->file.Read(aBuffer, aLength);
    if (n < 0) in->check.unread = in->file.ErrorNumber();
    return int(n);
}

int CloseCheckedInput(void* aContext) {
    delete static_cast<CheckedInput*>(aContext);
    return 0;
}

// Streams the open file through our parser into the validator; no tree is built, no DTD is read and
// no entity expanded.
int ParseAndValidate(CheckedReadFile& file, const xmlSchemaPtr schema, FileCheck& c) {
    // A file an editor saved again with a byte-order mark is read in the encoding the mark names.
    char head[3];
    const qint64 headSize = file.Read(head, sizeof head);
    if (headSize < 0 || !file.Seek(0)) {
        c.unread = file.ErrorNumber();
        return -1;
    }
    c.mark = xmlencoding::ByteOrderMark(head, size_t(headSize));
    // The input owns its context from here on.
    xmlParserInputBufferPtr input = xmlParserInputBufferCreateIO(ReadCheckedInput, CloseCheckedInput,
                                                                 new CheckedInput{file, c}, XML_CHAR_ENCODING_NONE);
    if (!input) return -1;
    xmlParserCtxtPtr parser = xmlNewParserCtxt();
    xmlSchemaValidCtxtPtr vctxt = parser ? xmlSchemaNewValidCtxt(schema) : nullptr;
    xmlParserInputPtr stream = vctxt ? xmlNewIOInputStream(parser, input, XML_CHAR_ENCODING_NONE) : nullptr;
    if (!stream) {
        xmlFreeParserInputBuffer(input);
        if (vctxt) xmlSchemaFreeValidCtxt(vctxt);
        if (parser) xmlFreeParserCtxt(parser);
        return -1;
    }
    xmlCtxtUseOptions(parser, XML_PARSE_NONET | xmlencoding::ByteOrderMarkOptions(head, size_t(headSize)));
    parser->linenumbers = 1;
    inputPush(parser, stream);
    // Element events go to the validator alone; ours are the DOCTYPE and the messages.
    xmlSAXHandler sax{};
    sax.initialized = XML_SAX2_MAGIC;
    sax.serror = OnParserError;
    sax.internalSubset = OnDoctype;
    xmlSAXHandlerPtr ownSax = parser->sax;
    parser->sax = &sax;
    parser->userData = &c;
    c.parser = parser;
    xmlSchemaSetValidStructuredErrors(vctxt, OnFileError, &c);
    xmlSchemaValidateSetLocator(vctxt, LocateInFile, parser);
    int ret = -1;
    if (xmlSchemaSAXPlugPtr plug = xmlSchemaSAXPlug(vctxt, &parser->sax, &parser->userData)) {
        ret = xmlParseDocument(parser);
        xmlSchemaSAXUnplug(plug);
    }
    c.parser = nullptr;
    // Entity declarations of a DTD the parse broke off in are kept in a document of their own.
    if (parser->myDoc) {
        xmlFreeDoc(parser->myDoc);
        parser->myDoc = nullptr;
    }
    parser->sax = ownSax;
    parser->userData = parser;
    xmlFreeParserCtxt(parser);
    xmlSchemaFreeValidCtxt(vctxt);
    return ret;
}

// A read of the checked file the system refused.
QString UnfinishedCheckLine(const QString& path, int aErrno) {
    return RefusedReadLine(QStringLiteral("Проверка по схеме не завершена: "), path, aErrno);
}

void ValidateFile(const QString& path, const xmlSchemaPtr schema, FileCheck& c) {
    LibxmlScope scope(OnParserError, nullptr);
    tCurrentFile = &c;
    CheckedReadFile file(path);
    const int ret = file.Open() ? ParseAndValidate(file, schema, c) : -1;
    if (!file.IsOpen() && c.unread == 0) c.unread = file.ErrorNumber();
    tCurrentFile = nullptr;
    // A read the system refused is told as that, whatever the parser made of the bytes before it.
    if (c.unread != 0) {
        c.hasAnyError = true;
        c.firstKept = false;
        c.out->WriteExportLog(ExportLogKind::Severe, UnfinishedCheckLine(path, c.unread));
        return;
    }
    // So is a file whose mark names an encoding its text is not in, as the program's readers refuse it.
    if (c.markMisleads) {
        c.hasAnyError = true;
        c.firstKept = false;
        c.out->WriteExportLog(ExportLogKind::Severe, QStringLiteral("Файл ") + path + QStringLiteral(" не проверен по схеме: ") +
                                                         xmlencoding::MarkMisleadsText(c.mark) + QLatin1Char('.') + kCrLf);
        return;
    }
    // A file that could not be read to its end is never reported as clean.
    if (ret != 0 && !c.hasAnyError) {
        c.hasAnyError = true;
        const QString text = QStringLiteral("Файл ") + path +
                             QStringLiteral(" не удалось прочитать до конца. Проверка по схеме не завершена.") + kCrLf;
        if (c.extended) {
            c.out->WriteExportLog(ExportLogKind::Severe, text);
        } else {
            c.firstKept = true;
            c.firstReason = text.trimmed();
        }
    }
}

QString TesterAdvice() {
    const QString address = TesterDownloadAddress();
    QString text = QStringLiteral("Проверку по xsd-схеме файлов размером больше 256 Мбайт следует производить "
                                  "программой Tester, разработанной ФГУП ГНИВЦ ФНС России.");
    if (!address.isEmpty()) text += kCrLf + QStringLiteral("Скачать данную программу можно на ") + address;
    return text;
}

// One file of either route: heading, findings, closing blank line.
void CheckOneFile(const QString& path, const xmlSchemaPtr schema, bool extended, SchemaCheckOutput& rOut) {
    rOut.WriteExportLog(ExportLogKind::Heading,
                        (extended ? QStringLiteral("Расширенная проверка по xsd-схеме файла ")
                                  : QStringLiteral("Проверка по xsd-схеме файла ")) +
                            path + QStringLiteral(":") + kCrLf);
    // Only what the system says is not there is missing: a look it refused is a refused read, and a
    // folder, a pipe or a file that may not be read are told as the check's read tells them.
    const fileLook::Look look = fileLook::Through(path);
    if (look.IsAbsent()) {
        rOut.WriteExportLog(ExportLogKind::Error, QStringLiteral("Сформированный файл ") + path +
                                                      QStringLiteral(" не найден. Проверка по схеме невозможна.") +
                                                      kCrLf);
        return;
    }
    if (look.IsRefused()) {
        // The size cannot be had: the size's own words, then the system's reason.
        rOut.WriteExportLog(ExportLogKind::Severe,
                            RefusedReadLine(QStringLiteral("Ошибка при попытке определить размер файла \"") + path +
                                                QStringLiteral("\". Проверка по схеме не завершена: "),
                                            path, look.error));
        return;
    }
    if (look.size > kMaxFileSize) {
        if (extended) {
            rOut.WriteExportLog(ExportLogKind::Text, QStringLiteral("Размер выбранного файла равен ") +
                                                         QString::number(look.size) +
                                                         QStringLiteral(" байт (это больше 256 Мбайт).") + kCrLf +
                                                         TesterAdvice());
        } else {
            rOut.WriteExportLog(ExportLogKind::Text,
                                QStringLiteral("Проверку по xsd-схеме файлов размером больше 256 Мбайт следует "
                                               "производить программой Tester при разбиении файла на части.") +
                                    kCrLf);
        }
        return;
    }
    FileCheck c;
    c.out = &rOut;
    c.extended = extended;
    ValidateFile(path, schema, c);
    if (!extended && c.firstKept) {
        rOut.WriteExportLog(ExportLogKind::Error, QStringLiteral("Ошибка: ") + c.firstReason + kCrLf);
        rOut.WriteExportLog(ExportLogKind::Error, QStringLiteral("Строка: ") + QString::number(c.firstLine) +
                                                      QStringLiteral(", позиция в строке: ") +
                                                      QString::number(c.firstColumn) + kCrLf);
    } else if (!c.hasAnyError) {
        rOut.WriteExportLog(ExportLogKind::Success, QStringLiteral("Ошибок не найдено.") + kCrLf);
    }
}

}  // namespace

namespace {
QString& SchemaPathOverride() {
    static QString path;
    return path;
}
}  // namespace

QString SchemaPath() {
    return SchemaPathOverride().isEmpty() ? DefaultSchemaPath() : SchemaPathOverride();
}

void SetSchemaPath(const QString& aPath) { SchemaPathOverride() = aPath; }

QString DefaultSchemaPath() {
    return mZvCommonCalc::ConcatenatePaths(mProcesses::GetModulePathName(), QString::fromLatin1(kSchemaFileName));
}

void DoXsdChecking(const QStringList& aFiles, int32_t aMode, const QString& aSeparator, SchemaCheckOutput& rOut,
                   const QString& aSchemaPath) {
    VM_PROC_BEGIN
    VM_STEP(100);
    if (!aSeparator.isEmpty()) rOut.WriteExportLog(ExportLogKind::Text, aSeparator);
    if (aMode != kExtended && aMode != kStandard) return;
    VM_STEP(110);
    LoadedSchema loaded;
    if (!LoadXsdSchema(aSchemaPath, loaded, rOut)) return;
    VM_STEP(120);
    const qsizetype total = aFiles.size();
    for (qsizetype n = 0; n < total; ++n) {
        CheckOneFile(aFiles.at(n), loaded.schema.get(), aMode == kExtended, rOut);
        rOut.WriteExportLog(ExportLogKind::Text, kCrLf);
        rOut.SchemaProgressChange(0.9 + 0.1 * double(n + 1) / double(total));
    }
    VM_PROC_END("DataProcessor", "DoXsdChecking")
}

void CheckFileBySchema(const QString& aFileName, SchemaCheckOutput& rOut, const QString& aSchemaPath) {
    DoXsdChecking(QStringList{aFileName}, kExtended, QString(), rOut, aSchemaPath);
}

}  // namespace mxSchemaCheck

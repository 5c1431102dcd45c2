// The taxpayer file "Velmora.xml": one element under Velmora/Налогоплательщики whose 24
// attributes carry the record, in windows-1251.
#include "data/taxpayer/org_data.h"

#include "data/taxpayer/org_data_fields.h"
#include "shared/checked_file.h"
#include "shared/checked_read.h"
#include "shared/common_calc.h"
#include "shared/file_refusal.h"
#include "shared/program_error.h"
#include "shared/utf8_text.h"
#include "shared/xml_chars.h"
#include "shared/xml_encoding.h"

#include <QFile>

#include <cerrno>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <limits>
#include <memory>

namespace {

const QString kFileName = QStringLiteral("Velmora.xml");
const char* const kEncoding = "windows-1251";
const char* const kTaxpayerRootName = "Velmora";
const char* const kListName = "Налогоплательщики";
const char* const kItemName = "Налогоплательщик";
const char* const kIdName = "Id";
const char* const kIdValue = "1";

// The attributes in the order the file holds them; Id comes last.
const char* const kAttributes[] = {
    "Ocato",      "Ocved",        "Phone",      "Email",       "ReorgForm",     "ReorgInn",
    "ReorgKpp",   "MiddleImns",   "EndImns",    "EndImnsName", "InPlace",       "RepYear",
    "CorrNumber", "SignerType",   "SigSurname", "SigName",     "SigPatronymic", "AgentOrg",
    "AgentDoc",   "UnionDateAlg", "Kpp",        "Inn",         "OrgName",
};

struct DocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using DocPtr = std::unique_ptr<xmlDoc, DocFree>;

const xmlChar* X(const char* utf8) {
    return reinterpret_cast<const xmlChar*>(utf8);
}

QString FromXml(const xmlChar* s) {
    return utf8::ToQString(reinterpret_cast<const char*>(s));
}

QString TaxpayerFilePath(const QString& folder) {
    return mZvCommonCalc::ConcatenatePaths(folder, kFileName);
}

// What XML 1.0 cannot hold is written as a blank so that the file always reads back.
QByteArray XmlSafeUtf8(const QString& text) {
    QString t = text;
    for (QChar& c : t)
        if (xmlchars::Forbidden(c.unicode())) c = QLatin1Char(' ');
    return utf8::FromQString(t);
}

// Sets an attribute and gives its previous value (empty when it had none).
QString SetElementAttribute(xmlNode* element, const char* name, const QString& value) {
    QString previous;
    if (xmlChar* old = xmlGetNoNsProp(element, X(name))) {
        previous = FromXml(old);
        xmlFree(old);
    }
    if (!xmlSetProp(element, X(name), X(XmlSafeUtf8(value).constData())))
        mErrorHandling::Raise(7, QString(), QStringLiteral("Out of memory"));
    return previous;
}

bool IsElement(const xmlNode* node, const char* name) {
    return node->type == XML_ELEMENT_NODE && node->ns == nullptr && xmlStrEqual(node->name, X(name));
}

// The first Velmora/Налогоплательщики/Налогоплательщик element whose Id is "1".
xmlNode* FindTaxpayer(xmlDoc* doc) {
    xmlNode* root = xmlDocGetRootElement(doc);
    if (!root || !IsElement(root, kTaxpayerRootName)) return nullptr;
    for (xmlNode* list = root->children; list; list = list->next) {
        if (!IsElement(list, kListName)) continue;
        for (xmlNode* item = list->children; item; item = item->next) {
            if (!IsElement(item, kItemName)) continue;
            xmlChar* id = xmlGetNoNsProp(item, X(kIdName));
            const bool match = id && xmlStrEqual(id, X(kIdValue));
            xmlFree(id);
            if (match) return item;
        }
    }
    return nullptr;
}

bool ReadAttribute(xmlNode* element, const char* name, QString& rText) {
    xmlChar* value = xmlGetNoNsProp(element, X(name));
    if (!value) return false;
    rText = FromXml(value);
    xmlFree(value);
    return true;
}

} // namespace

QByteArray OrgData::DOMXMLGenerate() const {
    QByteArray result;
    VM_PROC_BEGIN
    VM_STEP(100);
    DocPtr doc(xmlNewDoc(X("1.0")));
    xmlNode* root = doc ? xmlNewDocNode(doc.get(), nullptr, X(kTaxpayerRootName), nullptr) : nullptr;
    if (!root) mErrorHandling::Raise(7, QString(), QStringLiteral("Out of memory"));
    xmlDocSetRootElement(doc.get(), root);
    VM_STEP(110);
    xmlNode* list = xmlNewChild(root, nullptr, X(kListName), nullptr);
    xmlNode* item = list ? xmlNewChild(list, nullptr, X(kItemName), nullptr) : nullptr;
    if (!item) mErrorHandling::Raise(7, QString(), QStringLiteral("Out of memory"));
    VM_STEP(120);
    for (const char* name : kAttributes) {
        const OrgDataField& f = OrgDataFieldNamed(name);
        SetElementAttribute(item, name, f.text ? this->*f.text : QString::number(this->*f.number));
    }
    SetElementAttribute(item, kIdName, QString::fromLatin1(kIdValue));
    VM_STEP(130);
    xmlChar* bytes = nullptr;
    int size = 0;
    xmlDocDumpFormatMemoryEnc(doc.get(), &bytes, &size, kEncoding, 1);
    if (!bytes || size < 0) {
        xmlFree(bytes);
        mErrorHandling::Raise(
            5, QString(),
            QStringLiteral("Не удалось перевести сведения о налогоплательщике в кодировку windows-1251."));
    }
    result = QByteArray(reinterpret_cast<const char*>(bytes), size);
    xmlFree(bytes);
    VM_PROC_END("OrgData", "DOMXMLGenerate")
    return result;
}

bool OrgData::WriteToXML(const QString& folder, QString& rError) const {
    VM_PROC_BEGIN
    VM_STEP(100);
    const QByteArray content = DOMXMLGenerate();
    VM_STEP(110);
    const QString path = TaxpayerFilePath(folder);
    QString cause;
    if (WriteFileChecked(path, content, cause)) return true;
    rError = QStringLiteral("Не удалось записать файл \"%1\": %2").arg(path, cause);
    return false;
    VM_PROC_END("OrgData", "WriteToXML")
}

void OrgData::WriteToXML(const QString& folder) const {
    VM_PROC_BEGIN
    VM_STEP(100);
    QString error;
    if (!WriteToXML(folder, error)) mErrorHandling::Raise(75, QString(), error);
    VM_PROC_END("OrgData", "WriteToXML")
}

bool OrgData::ReadFromXML(const QString& folder, QString& rFailure) {
    rFailure.clear();
    bool result = false;
    VM_PROC_BEGIN
    VM_STEP(100);
    const QString path = TaxpayerFilePath(folder);
    QByteArray content;
    int unread = 0;
    if (!ReadFileChecked(path, content, unread, std::numeric_limits<int>::max())) {
        // A folder without the file has no title page to give; one whose file the system would not
        // read is told, so the user knows the title page was not taken from it.
        if (unread != ENOENT && unread != ENOTDIR && unread != EFBIG)
            rFailure = mFileRefusal::Text(mFileRefusal::Access::Read,
                                          QStringLiteral("Сведения о налогоплательщике не взяты: "), path, unread);
        return false;
    }
    VM_STEP(110);
    const auto fail = [&](const QString& why) {
        rFailure = QStringLiteral("Сведения о налогоплательщике не взяты из файла \"") + path +
                   QStringLiteral("\": ") + why + QLatin1Char('.');
        return false;
    };
    // No network, no entity substitution, no DTD loading; a document type declaration is not
    // part of this file at all, so a file with one is refused before any entity is looked at.
    const char* const mark = xmlencoding::ByteOrderMark(content.constData(), size_t(content.size()));
    DocPtr doc(xmlReadMemory(content.constData(), int(content.size()), nullptr, nullptr,
                             XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING |
                                 xmlencoding::ByteOrderMarkOptions(content.constData(), size_t(content.size()))));
    // A file that is not well-formed is passed over, but one an editor marked with an encoding its
    // text is not in is told: the user saved it so and would otherwise never learn why.
    if (!doc && mark) return fail(xmlencoding::MarkMisleadsText(mark));
    if (!doc) return false;
    if (doc->intSubset || doc->extSubset)
        return fail(QStringLiteral("файл содержит объявление типа документа (DTD)"));
    VM_STEP(120);
    xmlNode* item = FindTaxpayer(doc.get());
    if (!item)
        return fail(
            QStringLiteral("в файле нет элемента \"Velmora/Налогоплательщики/Налогоплательщик\" с Id=\"1\""));
    VM_STEP(130);
    // Read into a copy: the record changes only when the whole file was read.
    OrgData read = *this;
    for (const char* name : kAttributes) {
        const OrgDataField& f = OrgDataFieldNamed(name);
        QString text;
        if (!ReadAttribute(item, name, text))
            return fail(QStringLiteral("у элемента \"Налогоплательщик\" нет атрибута \"%1\"")
                            .arg(QLatin1String(name)));
        if (f.text) {
            read.*f.text = text;
        } else {
            bool ok = false;
            const int value = text.trimmed().toInt(&ok);
            if (!ok)
                return fail(QStringLiteral("значение атрибута \"%1\" (\"%2\") не является целым числом")
                                .arg(QLatin1String(name), text));
            read.*f.number = value;
        }
    }
    VM_STEP(140);
    *this = read;
    result = true;
    VM_PROC_END("OrgData", "ReadFromXML")
    return result;
}

bool OrgData::ReadFromXML(const QString& folder) {
    bool result = false;
    VM_PROC_BEGIN
    VM_STEP(100);
    QString failure;
    result = ReadFromXML(folder, failure);
    VM_STEP(110);
    if (!failure.isEmpty()) mErrorHandling::Raise(5, QString(), failure);
    VM_PROC_END("OrgData", "ReadFromXML")
    return result;
}

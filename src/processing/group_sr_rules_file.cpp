#include "processing/group_sr_rules_file.h"

#include "data/document/raw_row.h"
#include "shared/checked_file.h"
#include "shared/checked_read.h"
#include "shared/cp1251.h"
#include "shared/utf8_text.h"
#include "shared/xml_chars.h"
#include "shared/xml_encoding.h"

#include <cerrno>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <limits>
#include <memory>

namespace groupsr {

namespace {

const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n";
const char kRoot[] = "VelmoraSR";
const char kConds[] = "Conds";
const char kOpers[] = "Opers";
const char kCond[] = "Cond";
const char kOper[] = "Oper";
const char kColumn[] = "Column";
const char kCondition[] = "Condition";
const char kStrValue[] = "StrValue";

// A rules file is a few hundred bytes; anything far larger is no rules file.
constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;
// A list of more rows than the table has columns repeats a column and cannot pass the check, but it
// is the user's: it is saved and loaded back as it stands. The bound only keeps a file from making the
// form build a row of controls for each of hundreds of thousands of items; the save keeps to it too.
constexpr int kMaxItems = 1000;

// An attribute value that reads back as it was written: markup characters and line breaks as
// references, characters XML cannot carry at all as a blank, half a surrogate pair as U+FFFD.
void AppendAttributeText(const QString& aText, QByteArray& rOut) {
    QString t;
    t.reserve(aText.size());
    const qsizetype n = aText.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = aText.at(i);
        const char16_t u = c.unicode();
        switch (u) {
        case u'&': t += QStringLiteral("&amp;"); continue;
        case u'<': t += QStringLiteral("&lt;"); continue;
        case u'>': t += QStringLiteral("&gt;"); continue;
        case u'"': t += QStringLiteral("&quot;"); continue;
        case u'\t': t += QStringLiteral("&#9;"); continue;
        case u'\n': t += QStringLiteral("&#10;"); continue;
        case u'\r': t += QStringLiteral("&#13;"); continue;
        default: break;
        }
        if (c.isHighSurrogate() && i + 1 < n && aText.at(i + 1).isLowSurrogate()) {
            t += c;
            t += aText.at(++i);
        } else if (c.isSurrogate()) {
            t += QChar(QChar::ReplacementCharacter);
        } else if (xmlchars::Forbidden(u)) {
            t += QLatin1Char(' ');
        } else {
            t += c;
        }
    }
    cp1251::EncodeAppend(t, cp1251::Unmappable::XmlCharRef, rOut);
}

void AppendAttribute(const char* aName, const QString& aValue, QByteArray& rOut) {
    rOut += ' ';
    rOut += aName;
    rOut += "=\"";
    AppendAttributeText(aValue, rOut);
    rOut += '"';
}

void AppendList(const char* aListName, const char* aItemName, const TColOperItems& aItems, bool aConditions,
                QByteArray& rOut) {
    rOut += '<';
    rOut += aListName;
    if (aItems.isEmpty()) {
        rOut += "/>";
        return;
    }
    rOut += '>';
    for (const TColOperItem& item : aItems) {
        rOut += '<';
        rOut += aItemName;
        AppendAttribute(kColumn, QString::number(item.Column), rOut);
        if (aConditions) AppendAttribute(kCondition, QString::number(item.Condition), rOut);
        AppendAttribute(kStrValue, item.StrValue, rOut);
        rOut += "/>";
    }
    rOut += "</";
    rOut += aListName;
    rOut += '>';
}

struct DocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using DocPtr = std::unique_ptr<xmlDoc, DocFree>;

const xmlChar* X(const char* s) { return reinterpret_cast<const xmlChar*>(s); }

bool IsElementNamed(const xmlNode* aNode, const char* aName) {
    return aNode->type == XML_ELEMENT_NODE && xmlStrEqual(aNode->name, X(aName));
}

const xmlNode* FirstChildNamed(const xmlNode* aParent, const char* aName) {
    for (const xmlNode* n = aParent->children; n; n = n->next)
        if (IsElementNamed(n, aName)) return n;
    return nullptr;
}

bool Attribute(const xmlNode* aNode, const char* aName, QString& rText) {
    xmlChar* v = xmlGetNoNsProp(aNode, X(aName));
    if (!v) return false;
    rText = utf8::ToQString(reinterpret_cast<const char*>(v));
    xmlFree(v);
    return true;
}

// Blanks around allowed, an optional sign, digits, within 32 bits.
bool ReadWholeNumber(const QString& aText, int32_t& rValue) {
    const QString t = aText.trimmed();
    if (t.isEmpty()) return false;
    qsizetype i = t.at(0) == QLatin1Char('-') || t.at(0) == QLatin1Char('+') ? 1 : 0;
    if (i == t.size()) return false;
    for (qsizetype j = i; j < t.size(); ++j)
        if (t.at(j) < QLatin1Char('0') || t.at(j) > QLatin1Char('9')) return false;
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    if (!ok || v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
    rValue = int32_t(v);
    return true;
}

// The items of a list element; false when it has none, too many, or an unreadable number.
bool ReadList(const xmlNode* aList, const char* aItemName, bool aConditions, TColOperItems& rItems) {
    TColOperItems items;
    for (const xmlNode* n = aList->children; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE) continue;
        if (items.size() == kMaxItems) return false;
        TColOperItem item;
        if (xmlStrEqual(n->name, X(aItemName))) {
            QString text;
            if (Attribute(n, kColumn, text) && !ReadWholeNumber(text, item.Column)) return false;
            // A number that names no table column names none.
            if (item.Column < 1 || item.Column > RawRow::kColsCount) item.Column = 0;
            if (aConditions && Attribute(n, kCondition, text) && !ReadWholeNumber(text, item.Condition)) return false;
            if (Attribute(n, kStrValue, text)) item.StrValue = text;
        }
        items.append(item);
    }
    if (items.isEmpty()) return false;
    rItems = items;
    return true;
}

}  // namespace

QByteArray RulesToXml(const TColOperItems& aConds, const TColOperItems& aOpers) {
    QByteArray out(kDeclaration);
    out += '<';
    out += kRoot;
    out += '>';
    AppendList(kConds, kCond, aConds, true, out);
    AppendList(kOpers, kOper, aOpers, false, out);
    out += "</";
    out += kRoot;
    out += ">\r\n";
    return out;
}

bool SaveRulesFile(const QString& aPath, const TColOperItems& aConds, const TColOperItems& aOpers,
                   QString& rError) {
    // Told before anything is written: a file the load would refuse is no save.
    if (aConds.size() > kMaxItems || aOpers.size() > kMaxItems) {
        rError = (aConds.size() > kMaxItems ? QStringLiteral("в списке условий") : QStringLiteral("в списке заполняемых колонок")) +
                 QStringLiteral(" больше %1 строк, а в файле правил их может быть не больше. "
                                "Удалите повторяющиеся строки и сохраните правила снова.")
                     .arg(kMaxItems);
        return false;
    }
    return WriteFileChecked(aPath, RulesToXml(aConds, aOpers), rError);
}

bool RulesFromXml(const QByteArray& aContent, TColOperItems& rConds, TColOperItems& rOpers, QString* rWhy) {
    if (rWhy) rWhy->clear();
    if (aContent.size() > kMaxFileSize) return false;
    // No network, no entity substitution, no DTD loading; a file with a document type declaration
    // is refused before anything of it is used.
    DocPtr doc(xmlReadMemory(aContent.constData(), int(aContent.size()), nullptr, nullptr,
                             XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING |
                                 xmlencoding::ByteOrderMarkOptions(aContent.constData(), size_t(aContent.size()))));
    // A file an editor marked with an encoding its text is not in is told, as the other readers tell it.
    const char* const mark = xmlencoding::ByteOrderMark(aContent.constData(), size_t(aContent.size()));
    if (!doc && mark && rWhy) *rWhy = xmlencoding::MarkMisleadsText(mark);
    if (!doc || doc->intSubset || doc->extSubset) return false;
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    if (!root || !IsElementNamed(root, kRoot)) return false;
    const xmlNode* conds = FirstChildNamed(root, kConds);
    const xmlNode* opers = FirstChildNamed(root, kOpers);
    if (!conds || !opers) return false;
    TColOperItems c, o;
    if (!ReadList(conds, kCond, true, c) || !ReadList(opers, kOper, false, o)) return false;
    rConds = c;
    rOpers = o;
    return true;
}

bool LoadRulesFile(const QString& aPath, TColOperItems& rConds, TColOperItems& rOpers, int* rUnread, QString* rWhy) {
    if (rUnread) *rUnread = 0;
    if (rWhy) rWhy->clear();
    CheckedReadFile file(aPath);
    QByteArray content;
    const bool read = file.Open() && file.Size() <= kMaxFileSize && file.ReadAll(content, kMaxFileSize);
    // A file too large is no rules file; a read the system refused is that refusal.
    if (!read && rUnread && file.ErrorNumber() != EFBIG) *rUnread = file.ErrorNumber();
    return read && RulesFromXml(content, rConds, rOpers, rWhy);
}

}  // namespace groupsr

#include "data/files/excel_xlsx_reader.h"

#include <QDateTime>
#include <QFile>
#include <QHash>


#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

constexpr int kMaxSheetRows = 1 << 20;

using excel::Is;
using excel::Str;

bool IsHexDigit(QChar c) {
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// Spreadsheet texts escape characters XML cannot carry as _xHHHH_ (and a literal "_x" as _x005F_).
QString DecodeEscapes(const std::string& utf8) {
    QString s = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    if (utf8.find("_x") == std::string::npos) return s;
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == QLatin1Char('_') && i + 6 < s.size() && s[i + 1] == QLatin1Char('x') && s[i + 6] == QLatin1Char('_')) {
            // Exactly four hex digits: toUInt alone would also take blanks, a sign or "0x".
            const QStringView digits = QStringView(s).mid(i + 2, 4);
            bool ok = std::all_of(digits.begin(), digits.end(), [](QChar c) { return IsHexDigit(c); });
            const uint code = ok ? digits.toUInt(&ok, 16) : 0;
            if (ok) {
                out.append(QChar(char16_t(code)));
                i += 6;
                continue;
            }
        }
        out.append(s[i]);
    }
    return out;
}

// Resolves a relationship target against the folder of the part that holds the relationship.
QString ResolveTarget(const QString& sourcePart, const QString& target) {
    QString path = target.startsWith(QLatin1Char('/'))
                       ? target.mid(1)
                       : sourcePart.left(sourcePart.lastIndexOf(QLatin1Char('/')) + 1) + target;
    QStringList out;
    for (const QString& seg : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (seg == QLatin1String("..")) {
            if (!out.isEmpty()) out.removeLast();
        } else if (seg != QLatin1String(".")) {
            out.append(seg);
        }
    }
    return out.join(QLatin1Char('/'));
}

// The relationships part of a part: "xl/workbook.xml" -> "xl/_rels/workbook.xml.rels".
QString RelsPartOf(const QString& part) {
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

// "CR300" -> column 96 / row 300; parts that are missing stay 0.
void ParseCellRef(const char* ref, int& rCol, int& rRow) {
    rCol = 0;
    rRow = 0;
    if (!ref) return;
    const char* p = ref;
    for (; (*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z'); ++p) {
        rCol = rCol * 26 + ((*p & 0x1F));
        if (rCol > 1 << 20) return;
    }
    if (*p == '$') ++p;
    std::from_chars(p, p + std::strlen(p), rRow);
}

int ReadInt(const xmlChar* s, int fallback) {
    if (!s) return fallback;
    int v = fallback;
    const char* p = Str(s);
    const auto r = std::from_chars(p, p + std::strlen(p), v);
    return r.ec == std::errc() ? v : fallback;
}

bool IsTrue(const xmlChar* s) { return Is(s, "1") || Is(s, "true"); }

}  // namespace

namespace {

struct Relationship {
    QString type;  // the last segment of the type URI: "worksheet", "sharedStrings", ...
    QString target;
};

}  // namespace

XlsxSheetReader::XlsxSheetReader(const QString& fileName, int colsCount)
    : m_fileName(fileName), m_colsCount(colsCount), m_package(fileName) {
    LoadStructure();
}

XlsxSheetReader::~XlsxSheetReader() = default;

void XlsxSheetReader::Fail(const QString& reason) const { m_package.Fail(reason); }

void XlsxSheetReader::LoadStructure() {
    auto readRels = [&](const QString& part) {
        QHash<QString, Relationship> rels;
        auto p = m_package.OpenPart(RelsPartOf(part));
        if (!p) return rels;
        while (p->Next()) {
            if (!p->IsStart("Relationship")) continue;
            QString id, type, target;
            p->Attributes([&](const xmlChar* n, const xmlChar* v) {
                if (Is(n, "Id")) id = QString::fromUtf8(Str(v));
                else if (Is(n, "Type")) type = QString::fromUtf8(Str(v));
                else if (Is(n, "Target")) target = QString::fromUtf8(Str(v));
            });
            rels.insert(id, {type.mid(type.lastIndexOf(QLatin1Char('/')) + 1), ResolveTarget(part, target)});
        }
        return rels;
    };

    QString workbookPart = QStringLiteral("xl/workbook.xml");
    for (const Relationship& r : readRels(QString()))
        if (r.type == QLatin1String("officeDocument")) workbookPart = r.target;

    auto wb = m_package.OpenPart(workbookPart);
    if (!wb) Fail(QStringLiteral("в архиве нет книги Excel."));
    QString firstSheetId;
    bool sheetSeen = false;
    while (wb->Next()) {
        if (wb->IsStart("workbookPr")) {
            m_date1904 = IsTrue(BAD_CAST wb->Attribute("date1904").toUtf8().constData());
        } else if (wb->IsStart("sheet") && !sheetSeen) {
            sheetSeen = true;
            firstSheetId = wb->Attribute("id");  // r:id
        }
    }
    if (!sheetSeen) Fail(QStringLiteral("в книге нет листов."));

    const QHash<QString, Relationship> rels = readRels(workbookPart);
    const auto sheet = rels.constFind(firstSheetId);
    if (sheet == rels.constEnd()) Fail(QStringLiteral("не найден первый лист книги."));
    if (sheet->type != QLatin1String("worksheet"))
        Fail(QStringLiteral("первый лист книги не является листом с ячейками."));
    for (const Relationship& r : rels) {
        if (r.type == QLatin1String("sharedStrings")) LoadSharedStrings(r.target);
        else if (r.type == QLatin1String("styles")) LoadStyles(r.target);
    }

    m_sheetPartName = sheet->target;
    m_sheet = m_package.OpenPart(m_sheetPartName);
    if (!m_sheet) Fail(QStringLiteral("в архиве нет части \"%1\".").arg(m_sheetPartName));
    // Up to the cells: the announced size of the sheet.
    while (m_sheet->Next()) {
        if (m_sheet->IsStart("dimension")) {
            const QByteArray ref = m_sheet->Attribute("ref").toLatin1();
            const qsizetype colon = ref.indexOf(':');
            int col = 0;
            ParseCellRef(ref.constData() + (colon + 1), col, m_announcedLastRow);
        } else if (m_sheet->IsStart("sheetData")) {
            m_inSheetData = true;
            m_finished = m_sheet->IsEmptyElement();
            return;
        }
    }
    m_finished = true;
}

void XlsxSheetReader::LoadSharedStrings(const QString& partName) {
    auto p = m_package.OpenPart(partName);
    if (!p) return;
    std::string text;
    while (p->Next()) {
        if (p->IsStart("sst")) {
            const int count = p->Attribute("uniqueCount").toInt();
            if (count > 0 && count < 10'000'000) m_sharedStrings.reserve(size_t(count));
        } else if (p->IsStart("si")) {
            p->ReadStringItem(text);
            m_sharedStrings.push_back(DecodeEscapes(text));
        }
    }
}

void XlsxSheetReader::LoadStyles(const QString& partName) {
    auto p = m_package.OpenPart(partName);
    if (!p) return;
    QHash<int, bool> customDate;
    bool inCellXfs = false;
    while (p->Next()) {
        if (p->IsStart("numFmt")) {
            int id = -1;
            QString code;
            p->Attributes([&](const xmlChar* n, const xmlChar* v) {
                if (Is(n, "numFmtId")) id = ReadInt(v, -1);
                else if (Is(n, "formatCode")) code = QString::fromUtf8(Str(v));
            });
            customDate.insert(id, excel::IsDateFormatCode(code));
        } else if (p->IsStart("cellXfs")) {
            inCellXfs = !p->IsEmptyElement();
        } else if (p->IsEnd("cellXfs")) {
            inCellXfs = false;
        } else if (inCellXfs && p->IsStart("xf")) {
            const int id = ReadInt(BAD_CAST p->Attribute("numFmtId").toLatin1().constData(), 0);
            const auto custom = customDate.constFind(id);
            m_dateStyles.push_back(custom != customDate.constEnd() ? *custom : excel::IsBuiltInDateFormat(id));
        }
    }
}

double XlsxSheetReader::ConsumedShare() const {
    return m_finished || !m_sheet ? 1.0 : m_sheet->ConsumedShare();
}

Value XlsxSheetReader::CellValue(const std::string& type, int style, const std::string& text) const {
    if (type == "s") {
        int index = -1;
        std::from_chars(text.data(), text.data() + text.size(), index);
        return index >= 0 && size_t(index) < m_sharedStrings.size() ? Value(m_sharedStrings[size_t(index)]) : Value();
    }
    if (type == "inlineStr" || type == "str") return Value(DecodeEscapes(text));
    if (type == "e") return Value(excel::kErrorCellText);
    if (type == "b") return Value(text == "1" || text == "true");
    if (text.empty()) return Value();
    if (type == "d") {
        const QDateTime dt = QDateTime::fromString(QString::fromLatin1(text.data(), qsizetype(text.size())), Qt::ISODate);
        if (!dt.isValid()) return Value(QString::fromUtf8(text.data(), qsizetype(text.size())));
        const QTime t = dt.time();
        return Value::date(double(QDate(1899, 12, 30).daysTo(dt.date())) + t.msecsSinceStartOfDay() / 86400000.0);
    }
    double number = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    while (begin < end && *begin == ' ') ++begin;
    if (begin < end && *begin == '+') ++begin;
    if (std::from_chars(begin, end, number).ec != std::errc()) return Value();
    if (style >= 0 && size_t(style) < m_dateStyles.size() && m_dateStyles[size_t(style)])
        return Value::date(excel::DateFromSheetSerial(number, m_date1904));
    return Value(number);
}

void XlsxSheetReader::ReadCell(int& rPrevCol, std::vector<Value>& rCells, bool& rHasValue) {
    int col = 0;
    int row = 0;
    int style = 0;
    m_type.clear();
    m_sheet->Attributes([&](const xmlChar* n, const xmlChar* v) {
        if (Is(n, "r")) ParseCellRef(Str(v), col, row);
        else if (Is(n, "t")) m_type = Str(v);
        else if (Is(n, "s")) style = ReadInt(v, 0);
    });
    if (col <= rPrevCol) col = rPrevCol + 1;
    rPrevCol = col;
    if (m_sheet->IsEmptyElement()) return;

    m_text.clear();
    bool hasContent = false;
    const int depth = m_sheet->Depth();
    while (m_sheet->Next()) {
        if (m_sheet->Type() == XML_READER_TYPE_END_ELEMENT && m_sheet->Depth() == depth) break;
        if (m_sheet->Type() != XML_READER_TYPE_ELEMENT) continue;
        const xmlChar* name = m_sheet->LocalName();
        if (Is(name, "v")) {
            m_sheet->ReadText(m_text);
            hasContent = true;
        } else if (Is(name, "is")) {
            m_sheet->ReadStringItem(m_text);
            hasContent = true;
        } else if (!m_sheet->IsEmptyElement()) {
            std::string skipped;  // a formula or an extension: not a value
            m_sheet->ReadText(skipped);
        }
    }
    if (!hasContent || col > m_colsCount) return;
    Value v = CellValue(m_type, style, m_text);
    if (v.isEmpty()) return;
    rCells[size_t(col - 1)] = std::move(v);
    rHasValue = true;
}

bool XlsxSheetReader::NextRow(int& rRowNum, std::vector<Value>& rCells) {
    rCells.assign(size_t(m_colsCount), Value());
    while (!m_finished) {
        if (!m_sheet->Next() || m_sheet->IsEnd("sheetData")) {
            m_finished = true;
            break;
        }
        if (!m_sheet->IsStart("row")) continue;
        int row = ReadInt(BAD_CAST m_sheet->Attribute("r").toLatin1().constData(), 0);
        if (row <= m_prevRow) row = m_prevRow + 1;  // rows without a number, or out of order, follow on
        // Every row up to this one is delivered: a number no sheet can have would flood the table.
        if (row > kMaxSheetRows)
            Fail(QStringLiteral("номер строки %1 больше, чем строк в листе Excel (%2).").arg(row).arg(kMaxSheetRows));
        m_prevRow = row;
        if (m_sheet->IsEmptyElement()) continue;
        bool hasValue = false;
        int prevCol = 0;
        const int depth = m_sheet->Depth();
        while (m_sheet->Next()) {
            if (m_sheet->Type() == XML_READER_TYPE_END_ELEMENT && m_sheet->Depth() == depth) break;
            if (m_sheet->IsStart("c")) ReadCell(prevCol, rCells, hasValue);
        }
        if (hasValue) {
            rRowNum = row;
            return true;
        }
    }
    return false;
}

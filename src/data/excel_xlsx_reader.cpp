/*
 * Streams the first worksheet of an xlsx package row by row, using libzip for the archive and a
 * libxml2 text reader for each XML part. The constructor opens the archive and LoadStructure finds
 * the workbook through the root relationships. It reads the 1904 flag and the first sheet's
 * relationship id, resolves the sheet through the workbook's relationships, and loads shared
 * strings and per-style date flags before any cell is read. It then leaves the sheet's reader
 * standing on <sheetData>, so each NextRow call pulls one row with values through ReadCell and
 * CellValue. Part wraps one zip entry and counts the bytes it hands the parser, which
 * ConsumedShare turns into progress. Every failure goes through Fail, which raises a read error
 * naming the file.
 */
#include "data/excel_xlsx_reader.h"

#include <QDateTime>
#include <QFile>
#include <QHash>

#include <libxml/xmlreader.h>
#include <zip.h>

#include <charconv>
#include <cstring>

namespace {

// libxml2 strings are unsigned char; Str recasts them for the standard and Qt calls, and Is treats
// a null name as no match.
const char* Str(const xmlChar* s) { return reinterpret_cast<const char*>(s); }
bool Is(const xmlChar* name, const char* expected) { return name && std::strcmp(Str(name), expected) == 0; }

// Spreadsheet texts escape characters XML cannot carry as _xHHHH_ (and a literal "_x" as _x005F_).
QString DecodeEscapes(const std::string& utf8) {
    // Fast path: text with no "_x" anywhere has no escape to decode.
    QString s = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    if (utf8.find("_x") == std::string::npos) return s;
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        // An escape is exactly seven characters, "_x" plus four hex digits plus "_"; for example
        // "A_x000D_B" becomes A, carriage return, B, and "_x005F_" becomes "_". A non-hex group is
        // copied as it stands.
        if (s[i] == QLatin1Char('_') && i + 6 < s.size() && s[i + 1] == QLatin1Char('x') && s[i + 6] == QLatin1Char('_')) {
            bool ok = false;
            const uint code = QStringView(s).mid(i + 2, 4).toUInt(&ok, 16);
            if (ok) {
                out.append(QChar(char16_t(code)));
                // Added to the loop's ++i, this steps past the whole seven-character escape.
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
    // An absolute target drops its leading slash; a relative one joins the source part's folder.
    // With "xl/workbook.xml" as the source, "worksheets/sheet1.xml" gives
    // "xl/worksheets/sheet1.xml". An empty source (the root relationships) keeps the target as is.
    QString path = target.startsWith(QLatin1Char('/'))
                       ? target.mid(1)
                       : sourcePart.left(sourcePart.lastIndexOf(QLatin1Char('/')) + 1) + target;
    QStringList out;
    for (const QString& seg : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (seg == QLatin1String("..")) {
            // ".." above the package root is dropped rather than kept, so "../a.xml" from the root
            // gives "a.xml".
            if (!out.isEmpty()) out.removeLast();
        } else if (seg != QLatin1String(".")) {
            out.append(seg);
        }
    }
    return out.join(QLatin1Char('/'));
}

// The relationships part of a part: "xl/workbook.xml" -> "xl/_rels/workbook.xml.rels".
QString RelsPartOf(const QString& part) {
    // For a top-level or empty part, slash is -1, so the empty name maps to "_rels/.rels", the
    // package's root relationships.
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
        // Letters count base 26 with A as 1, and "& 0x1F" folds both cases to 1..26: "CR" gives
        // 3*26+18 = 96.
        rCol = rCol * 26 + ((*p & 0x1F));
        // An absurdly long column stops the parse here, with the row left at 0.
        if (rCol > 1 << 20) return;
    }
    if (*p == '$') ++p;
    // from_chars leaves rRow untouched on failure, so a reference with no digits keeps row 0.
    std::from_chars(p, p + std::strlen(p), rRow);
}

int ReadInt(const xmlChar* s, int fallback) {
    if (!s) return fallback;
    int v = fallback;
    const char* p = Str(s);
    // Only the start must be a number: "12px" gives 12, while a null or non-numeric value gives
    // the fallback.
    const auto r = std::from_chars(p, p + std::strlen(p), v);
    return r.ec == std::errc() ? v : fallback;
}

// "1" and "true" count as true; null, "0", "false" or anything else count as false.
bool IsTrue(const xmlChar* s) { return Is(s, "1") || Is(s, "true"); }

}  // namespace

// One zip entry fed to a libxml2 text reader through Read; firstError keeps the first zip or parse
// message, so a broken part names its cause.
struct XlsxSheetReader::Part {
    zip_file_t* file = nullptr;
    xmlTextReaderPtr reader = nullptr;
    zip_uint64_t size = 0;
    zip_uint64_t consumed = 0;
    QString name;
    QString firstError;

    static int Read(void* ctx, char* buffer, int len) {
        auto* part = static_cast<Part*>(ctx);
        // zip_fread yields uncompressed bytes, which is what size holds, so consumed/size is the
        // share of the part read.
        const zip_int64_t n = zip_fread(part->file, buffer, zip_uint64_t(len));
        if (n < 0) {
            if (part->firstError.isEmpty()) part->firstError = QString::fromUtf8(zip_file_strerror(part->file));
            // -1 tells libxml2 the input failed, and the next xmlTextReaderRead then reports an
            // error.
            return -1;
        }
        part->consumed += zip_uint64_t(n);
        return int(n);
    }
    static void OnError(void* ctx, const xmlError* error) {
        auto* part = static_cast<Part*>(ctx);
        // Only the first parse message is kept, with its line, since later ones usually follow
        // from it.
        if (part->firstError.isEmpty() && error && error->message)
            part->firstError = QStringLiteral("%1 (строка %2)").arg(QString::fromUtf8(error->message).trimmed()).arg(error->line);
    }

    ~Part() {
        if (reader) xmlFreeTextReader(reader);  // closes through the callbacks below
        if (file) zip_fclose(file);
    }

    // Next node; false at the end of the part. A broken part raises.
    bool Next(const XlsxSheetReader& owner) {
        // xmlTextReaderRead returns 1 for a node, 0 at the end and -1 on an error.
        const int r = xmlTextReaderRead(reader);
        if (r == 1) return true;
        if (r == 0) return false;
        owner.Fail(QStringLiteral("ошибка в части \"%1\" книги: %2")
                       .arg(name, firstError.isEmpty() ? QStringLiteral("неверный XML") : firstError));
    }
    int Type() const { return xmlTextReaderNodeType(reader); }
    const xmlChar* LocalName() const { return xmlTextReaderConstLocalName(reader); }
    bool IsStart(const char* local) const { return Type() == XML_READER_TYPE_ELEMENT && Is(LocalName(), local); }
    bool IsEnd(const char* local) const { return Type() == XML_READER_TYPE_END_ELEMENT && Is(LocalName(), local); }
    bool IsEmptyElement() const { return xmlTextReaderIsEmptyElement(reader) == 1; }

    // Calls f(localName, value) for every attribute of the element the reader stands on.
    template <typename F>
    void Attributes(F f) {
        if (xmlTextReaderMoveToFirstAttribute(reader) != 1) return;
        do {
            f(xmlTextReaderConstLocalName(reader), xmlTextReaderConstValue(reader));
        } while (xmlTextReaderMoveToNextAttribute(reader) == 1);
        // Returns the reader to the element, so Depth and IsEmptyElement afterwards still describe
        // it and not its last attribute.
        xmlTextReaderMoveToElement(reader);
    }
    QString Attribute(const char* local) {
        QString value;
        Attributes([&](const xmlChar* n, const xmlChar* v) {
            // Matches the local name only, so "r:id" is found as "id". A missing attribute gives
            // an empty string.
            if (Is(n, local)) value = QString::fromUtf8(Str(v));
        });
        return value;
    }

    // The text content of the element the reader stands on, up to its end (nested elements' text included).
    void ReadText(const XlsxSheetReader& owner, std::string& rText) {
        rText.clear();
        // A self-closing element yields no end node; without this check the loop below would run
        // on into the following siblings.
        if (IsEmptyElement()) return;
        const int depth = xmlTextReaderDepth(reader);
        while (Next(owner)) {
            const int type = Type();
            // The end node at the start element's depth is its own end; deeper end nodes belong to
            // nested elements.
            if (type == XML_READER_TYPE_END_ELEMENT && xmlTextReaderDepth(reader) == depth) return;
            if (type == XML_READER_TYPE_TEXT || type == XML_READER_TYPE_CDATA ||
                type == XML_READER_TYPE_WHITESPACE || type == XML_READER_TYPE_SIGNIFICANT_WHITESPACE) {
                if (const xmlChar* v = xmlTextReaderConstValue(reader)) rText.append(Str(v));
            }
        }
    }

    // The text of a string item (<si> or <is>): its <t> elements, directly or in runs, without phonetic runs.
    void ReadStringItem(const XlsxSheetReader& owner, std::string& rText) {
        rText.clear();
        if (IsEmptyElement()) return;
        // Any <t> at any depth is taken, so rich text <r><t>ab</t></r><r><t>c</t></r> gives "abc".
        const int depth = xmlTextReaderDepth(reader);
        std::string piece;
        while (Next(owner)) {
            if (Type() == XML_READER_TYPE_END_ELEMENT && xmlTextReaderDepth(reader) == depth) return;
            if (IsStart("rPh")) {
                // Reading the phonetic run to its end keeps its <t> from being picked up below.
                ReadText(owner, piece);  // skipped
            } else if (IsStart("t")) {
                ReadText(owner, piece);
                rText += piece;
            }
        }
    }
};

namespace {

struct Relationship {
    QString type;  // the last segment of the type URI: "worksheet", "sharedStrings", ...
    QString target;
};

}  // namespace

// Names in a package are compared without case; nullptr when the part is missing.
std::unique_ptr<XlsxSheetReader::Part> XlsxSheetReader::OpenPart(const QString& name) const {
    const QByteArray n = name.toUtf8();
    // The Part's address is the reader's callback context. make_unique puts it on the heap, so the
    // pointer stays valid when the unique_ptr is returned.
    const zip_int64_t index = zip_name_locate(m_zip, n.constData(), ZIP_FL_NOCASE);
    if (index < 0) return nullptr;
    auto part = std::make_unique<XlsxSheetReader::Part>();
    part->name = name;
    zip_stat_t st;
    zip_stat_init(&st);
    // Without a known size, size stays 0 and ConsumedShare reports the part as fully read.
    if (zip_stat_index(m_zip, zip_uint64_t(index), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) part->size = st.size;
    part->file = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
    if (!part->file)
        Fail(QStringLiteral("часть \"%1\" книги не читается (%2).").arg(name, QString::fromUtf8(zip_strerror(m_zip))));
    // Outside XML: no network, no entity substitution, no DTD loading.
    part->reader = xmlReaderForIO(&Part::Read, nullptr, part.get(), n.constData(), nullptr, XML_PARSE_NONET);
    if (!part->reader) Fail(QStringLiteral("часть \"%1\" книги не читается.").arg(name));
    xmlTextReaderSetStructuredErrorHandler(
        part->reader, [](void* ctx, xmlErrorPtr e) { Part::OnError(ctx, e); }, part.get());
    return part;
}

XlsxSheetReader::XlsxSheetReader(const QString& fileName, int colsCount) : m_fileName(fileName), m_colsCount(colsCount) {
    int error = 0;
    m_zip = zip_open(QFile::encodeName(fileName).constData(), ZIP_RDONLY, &error);
    if (!m_zip) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, error);
        const QString reason = QString::fromUtf8(zip_error_strerror(&ze));
        zip_error_fini(&ze);
        Fail(QStringLiteral("повреждённый архив книги (%1).").arg(reason));
    }
    // A throwing constructor runs no destructor, so what LoadStructure may already hold is
    // released here before the error goes on.
    try {
        LoadStructure();
    } catch (...) {
        delete m_sheet;
        zip_discard(m_zip);
        throw;
    }
}

XlsxSheetReader::~XlsxSheetReader() {
    // The sheet's Part closes its zip file, so it must go before the archive is discarded.
    delete m_sheet;
    if (m_zip) zip_discard(m_zip);
}

void XlsxSheetReader::Fail(const QString& reason) const { excel::RaiseReadError(m_fileName, reason); }

void XlsxSheetReader::LoadStructure() {
    // A missing relationships part gives an empty map; a repeated Id keeps the last entry.
    auto readRels = [&](const QString& part) {
        QHash<QString, Relationship> rels;
        auto p = OpenPart(RelsPartOf(part));
        if (!p) return rels;
        while (p->Next(*this)) {
            if (!p->IsStart("Relationship")) continue;
            QString id, type, target;
            p->Attributes([&](const xmlChar* n, const xmlChar* v) {
                if (Is(n, "Id")) id = QString::fromUtf8(Str(v));
                else if (Is(n, "Type")) type = QString::fromUtf8(Str(v));
                else if (Is(n, "Target")) target = QString::fromUtf8(Str(v));
            });
            // Types keep only their last URI segment, and targets are resolved against the part
            // holding the relationships.
            rels.insert(id, {type.mid(type.lastIndexOf(QLatin1Char('/')) + 1), ResolveTarget(part, target)});
        }
        return rels;
    };

    // Used when the root relationships are missing or name no officeDocument.
    QString workbookPart = QStringLiteral("xl/workbook.xml");
    for (const Relationship& r : readRels(QString()))
        if (r.type == QLatin1String("officeDocument")) workbookPart = r.target;

    auto wb = OpenPart(workbookPart);
    if (!wb) Fail(QStringLiteral("в архиве нет книги Excel."));
    QString firstSheetId;
    bool sheetSeen = false;
    while (wb->Next(*this)) {
        if (wb->IsStart("workbookPr")) {
            // The 1904 flag moves every date serial in the book to the other epoch (see
            // CellValue).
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
    // Shared strings and styles must be loaded before any cell, since cells refer to them by
    // index.
    for (const Relationship& r : rels) {
        if (r.type == QLatin1String("sharedStrings")) LoadSharedStrings(r.target);
        else if (r.type == QLatin1String("styles")) LoadStyles(r.target);
    }

    m_sheetPartName = sheet->target;
    // The class owns the raw pointer from here on; the destructor or the constructor's catch
    // deletes it.
    m_sheet = OpenPart(m_sheetPartName).release();
    if (!m_sheet) Fail(QStringLiteral("в архиве нет части \"%1\".").arg(m_sheetPartName));
    // Up to the cells: the announced size of the sheet.
    while (m_sheet->Next(*this)) {
        if (m_sheet->IsStart("dimension")) {
            const QByteArray ref = m_sheet->Attribute("ref").toLatin1();
            const qsizetype colon = ref.indexOf(':');
            int col = 0;
            // "A1:D200" is parsed after the colon, giving last row 200; a ref with no colon such
            // as "A1" is parsed whole (colon + 1 is 0), giving 1.
            ParseCellRef(ref.constData() + (colon + 1), col, m_announcedLastRow);
        } else if (m_sheet->IsStart("sheetData")) {
            m_inSheetData = true;
            // The reader stays on <sheetData> for NextRow; a self-closing one has no rows.
            m_finished = m_sheet->IsEmptyElement();
            return;
        }
    }
    // Reached when the sheet has no <sheetData>: NextRow then returns false at once.
    m_finished = true;
}

void XlsxSheetReader::LoadSharedStrings(const QString& partName) {
    auto p = OpenPart(partName);
    if (!p) return;
    std::string text;
    while (p->Next(*this)) {
        if (p->IsStart("sst")) {
            const int count = p->Attribute("uniqueCount").toInt();
            // The announced count only sizes the vector and is ignored outside 1..9,999,999;
            // entries come from the <si> items themselves.
            if (count > 0 && count < 10'000'000) m_sharedStrings.reserve(size_t(count));
        } else if (p->IsStart("si")) {
            p->ReadStringItem(*this, text);
            // Each <si> is appended in order, so its position is the index an "s" cell carries.
            m_sharedStrings.push_back(DecodeEscapes(text));
        }
    }
}

void XlsxSheetReader::LoadStyles(const QString& partName) {
    auto p = OpenPart(partName);
    if (!p) return;
    QHash<int, bool> customDate;
    bool inCellXfs = false;
    while (p->Next(*this)) {
        if (p->IsStart("numFmt")) {
            int id = -1;
            QString code;
            p->Attributes([&](const xmlChar* n, const xmlChar* v) {
                if (Is(n, "numFmtId")) id = ReadInt(v, -1);
                else if (Is(n, "formatCode")) code = QString::fromUtf8(Str(v));
            });
            // A <numFmt> without numFmtId is stored under -1.
            customDate.insert(id, excel::IsDateFormatCode(code));
        } else if (p->IsStart("cellXfs")) {
            // Only <xf> inside <cellXfs> counts; a cell's s attribute is an index into this list,
            // while <cellStyleXfs> also holds <xf> items.
            inCellXfs = !p->IsEmptyElement();
        } else if (p->IsEnd("cellXfs")) {
            inCellXfs = false;
        } else if (inCellXfs && p->IsStart("xf")) {
            const int id = ReadInt(BAD_CAST p->Attribute("numFmtId").toLatin1().constData(), 0);
            const auto custom = customDate.constFind(id);
            // A custom format with that id outranks the built-in meaning of the id.
            m_dateStyles.push_back(custom != customDate.constEnd() ? *custom : excel::IsBuiltInDateFormat(id));
        }
    }
}

double XlsxSheetReader::ConsumedShare() const {
    // 1.0 once the rows are done or when the part's size is unknown; min guards against passing 1.
    if (m_finished || !m_sheet || m_sheet->size == 0) return 1.0;
    return std::min(1.0, double(m_sheet->consumed) / double(m_sheet->size));
}

Value XlsxSheetReader::CellValue(const std::string& type, int style, const std::string& text) const {
    if (type == "s") {
        int index = -1;
        // A non-numeric index leaves -1, which, like one past the table, gives an empty value.
        std::from_chars(text.data(), text.data() + text.size(), index);
        return index >= 0 && size_t(index) < m_sharedStrings.size() ? Value(m_sharedStrings[size_t(index)]) : Value();
    }
    if (type == "inlineStr" || type == "str") return Value(DecodeEscapes(text));
    if (type == "e") return Value(excel::kErrorCellText);
    if (type == "b") return Value(text == "1" || text == "true");
    // Only the number and date paths below need text; an empty "b" cell already gave false above.
    if (text.empty()) return Value();
    if (type == "d") {
        const QDateTime dt = QDateTime::fromString(QString::fromLatin1(text.data(), qsizetype(text.size())), Qt::ISODate);
        if (!dt.isValid()) return Value(QString::fromUtf8(text.data(), qsizetype(text.size())));
        const QTime t = dt.time();
        // Serial days count from 1899-12-30, plus the time as a fraction of 86,400,000 ms: noon
        // adds 0.5. Unparseable text is kept as text.
        return Value::date(double(QDate(1899, 12, 30).daysTo(dt.date())) + t.msecsSinceStartOfDay() / 86400000.0);
    }
    double number = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    while (begin < end && *begin == ' ') ++begin;
    if (begin < end && *begin == '+') ++begin;
    if (std::from_chars(begin, end, number).ec != std::errc()) return Value();
    // A number whose style is flagged as a date becomes a date, using the workbook's epoch.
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
    // A cell with no reference, or one out of order, takes the next column. Since prevCol starts
    // at 0 this keeps col at 1 or more, so col - 1 below is a valid index.
    if (col <= rPrevCol) col = rPrevCol + 1;
    rPrevCol = col;
    if (m_sheet->IsEmptyElement()) return;

    m_text.clear();
    bool hasContent = false;
    const int depth = xmlTextReaderDepth(m_sheet->reader);
    while (m_sheet->Next(*this)) {
        // The cell's own end at its depth ends it; <f> and extension elements are read through
        // whole so their text is never taken as the value.
        if (m_sheet->Type() == XML_READER_TYPE_END_ELEMENT && xmlTextReaderDepth(m_sheet->reader) == depth) break;
        if (m_sheet->Type() != XML_READER_TYPE_ELEMENT) continue;
        const xmlChar* name = m_sheet->LocalName();
        if (Is(name, "v")) {
            m_sheet->ReadText(*this, m_text);
            hasContent = true;
        } else if (Is(name, "is")) {
            m_sheet->ReadStringItem(*this, m_text);
            hasContent = true;
        } else if (!m_sheet->IsEmptyElement()) {
            std::string skipped;  // a formula or an extension: not a value
            m_sheet->ReadText(*this, skipped);
        }
    }
    // A cell past the requested columns is still read through, to keep the reader in step, but
    // dropped.
    if (!hasContent || col > m_colsCount) return;
    Value v = CellValue(m_type, style, m_text);
    // An empty value does not mark the row as holding data.
    if (v.isEmpty()) return;
    rCells[size_t(col - 1)] = std::move(v);
    rHasValue = true;
}

bool XlsxSheetReader::NextRow(int& rRowNum, std::vector<Value>& rCells) {
    // Each call starts from m_colsCount empty values, so nothing carries over from the previous
    // row.
    rCells.assign(size_t(m_colsCount), Value());
    while (!m_finished) {
        // Once the end is reached, m_finished stays set and later calls return false at once.
        if (!m_sheet->Next(*this) || m_sheet->IsEnd("sheetData")) {
            m_finished = true;
            break;
        }
        if (!m_sheet->IsStart("row")) continue;
        int row = ReadInt(BAD_CAST m_sheet->Attribute("r").toLatin1().constData(), 0);
        if (row <= m_prevRow) row = m_prevRow + 1;  // rows without a number, or out of order, follow on
        m_prevRow = row;
        // Empty rows and rows without values still advance m_prevRow, so numbering stays right for
        // the rows that follow.
        if (m_sheet->IsEmptyElement()) continue;
        bool hasValue = false;
        int prevCol = 0;
        const int depth = xmlTextReaderDepth(m_sheet->reader);
        while (m_sheet->Next(*this)) {
            if (m_sheet->Type() == XML_READER_TYPE_END_ELEMENT && xmlTextReaderDepth(m_sheet->reader) == depth) break;
            if (m_sheet->IsStart("c")) ReadCell(prevCol, rCells, hasValue);
        }
        if (hasValue) {
            rRowNum = row;
            return true;
        }
    }
    return false;
}

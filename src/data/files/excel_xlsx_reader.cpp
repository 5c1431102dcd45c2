/*
 * Opens an .xlsx package, finds its first worksheet through the relationship parts, and streams
 * that sheet's rows. The constructor loads the shared strings and the per-format date flags in
 * full. It builds the row machine on them and the SAX part over the sheet bytes, then parses up to
 * the first cells so a broken header fails at once. NextRowUtf8 starts the parse thread on the
 * first request and drains it, then raises whatever failure the machine or the part recorded.
 */
#include "data/files/excel_xlsx_reader.h"

#include "data/files/excel_sax_part.h"
#include "data/files/excel_xlsx_parse_thread.h"
#include "data/files/excel_xlsx_sheet_rows.h"
#include "data/document/utf8_row.h"
#include "shared/utf8_text.h"

#include <QHash>

#include <charconv>
#include <cstring>

namespace {

using excel::Is;
using excel::Str;

// Resolves a relationship target against the folder of the part that holds the relationship.
QString ResolveTarget(const QString& sourcePart, const QString& target) {
    // A leading '/' counts from the package root; otherwise the target is relative to the source's
    // folder, so "worksheets/sheet1.xml" from "xl/workbook.xml" gives "xl/worksheets/sheet1.xml".
    // Dots are then folded, and a ".." above the root is dropped.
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
    // For the package's root relationships an empty part name gives slash -1, so the result is
    // "_rels/.rels".
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

int ReadInt(const xmlChar* s, int fallback) {
    if (!s) return fallback;
    int v = fallback;
    const char* p = Str(s);
    // from_chars reads a leading integer only, so "12x" gives 12; no leading digits, or a null
    // attribute, gives the fallback.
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

XlsxSheetReader::~XlsxSheetReader() {
    m_parser.reset();  // before the part and the machine it works on
}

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
                if (Is(n, "Id")) id = utf8::ToQString(Str(v));
                else if (Is(n, "Type")) type = utf8::ToQString(Str(v));
                else if (Is(n, "Target")) target = utf8::ToQString(Str(v));
            });
            rels.insert(id, {type.mid(type.lastIndexOf(QLatin1Char('/')) + 1), ResolveTarget(part, target)});
        }
        return rels;
    };

    QString workbookPart = QStringLiteral("xl/workbook.xml");
    // The root relationships name the workbook part; without an officeDocument entry the usual
    // path stands.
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
    // The shared strings and date styles must be complete before the row machine is built, since
    // it keeps references to both.
    for (const Relationship& r : rels) {
        if (r.type == QLatin1String("sharedStrings")) m_sharedStrings.Load(m_package, r.target);
        else if (r.type == QLatin1String("styles")) LoadStyles(r.target);
    }

    auto bytes = m_package.OpenBytes(sheet->target);
    if (!bytes) Fail(QStringLiteral("в архиве нет части \"%1\".").arg(sheet->target));
    m_rows = std::make_unique<excel::XlsxSheetRows>(m_colsCount, m_sharedStrings, m_dateStyles, m_date1904);
    m_sheet = std::make_unique<excel::SaxPart>(std::move(bytes), *m_rows);
    // The back link lets the machine stop the part once it has passed the cells or met an
    // impossible row number.
    m_rows->SetPart(m_sheet.get());
    // Up to the cells, in small pieces: a sheet broken there fails now, the rest while rows are read.
    while (m_rows->BeforeCells() && m_sheet->ParseNext(true)) {}
    if (m_sheet->Failed()) m_sheet->RaiseFailure();
    // Still before the cells after the whole part means the sheet has no sheetData, so no rows
    // will come.
    if (m_rows->BeforeCells()) m_finished = true;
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
                else if (Is(n, "formatCode")) code = utf8::ToQString(Str(v));
            });
            // Custom formats are keyed by numFmtId and looked up before the built-in ids, so a
            // custom code that reuses an id wins.
            customDate.insert(id, excel::IsDateFormatCode(code));
        } else if (p->IsStart("cellXfs")) {
            // An empty <cellXfs/> has no end event, so it must not leave the flag set.
            inCellXfs = !p->IsEmptyElement();
        } else if (p->IsEnd("cellXfs")) {
            inCellXfs = false;
        } else if (inCellXfs && p->IsStart("xf")) {
            const int id = ReadInt(BAD_CAST p->Attribute("numFmtId").toLatin1().constData(), 0);
            const auto custom = customDate.constFind(id);
            // Each xf in cellXfs takes the next index, matching a cell's s attribute; an xf
            // without numFmtId counts as format 0.
            m_dateStyles.push_back(custom != customDate.constEnd() ? *custom : excel::IsBuiltInDateFormat(id));
        }
    }
}

double XlsxSheetReader::ConsumedShare() const {
    if (m_finished || !m_sheet) return 1.0;
    // Once the thread runs it reports the share, since the part is then read only on that thread.
    return m_parser ? m_parser->ConsumedShare() : m_sheet->ConsumedShare();
}

int XlsxSheetReader::AnnouncedLastRow() const { return m_rows ? m_rows->AnnouncedLastRow() : 0; }

bool XlsxSheetReader::NextRowUtf8(int& rRowNum, Utf8Row& rCells) {
    if (!m_finished) {
        if (!m_parser) m_parser = std::make_unique<excel::XlsxParseThread>(*m_sheet, *m_rows);
        if (m_parser->Take(rRowNum, rCells)) return true;
        // Rows read before the damage have gone out; now it tells.
        if (!m_rows->Failure().isEmpty()) Fail(m_rows->Failure());
        if (m_sheet->Failed()) m_sheet->RaiseFailure();
        m_finished = true;
    }
    rCells.Clear();
    return false;
}

bool XlsxSheetReader::NextRow(int& rRowNum, std::vector<Value>& rCells) {
    rCells.assign(size_t(m_colsCount), Value());
    Utf8Row row;
    if (!NextRowUtf8(rRowNum, row)) return false;
    // Columns past either limit stay empty, and an empty text stays a default Value.
    for (int c = 1; c <= m_colsCount && c <= Utf8Row::kColsCount; ++c) {
        const std::string_view text = row.Cell(c);
        if (!text.empty()) rCells[size_t(c - 1)] = Value(utf8::ToQString(text));
    }
    return true;
}

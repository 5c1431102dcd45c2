#include "data/files/excel_xls_reader.h"

#include <QDateTime>
#include <QFile>

#include <freexl.h>

namespace {

QString ReasonOf(int code) {
    switch (code) {
    case FREEXL_FILE_NOT_FOUND: return QStringLiteral("файл не найден или недоступен для чтения.");
    case FREEXL_INSUFFICIENT_MEMORY: return QStringLiteral("недостаточно памяти.");
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND: return QStringLiteral("в файле нет книги Excel.");
    case FREEXL_BIFF_ILLEGAL_SHEET_INDEX: return QStringLiteral("в книге нет листов.");
    case FREEXL_UNSUPPORTED_CHARSET:
    case FREEXL_INVALID_CHARACTER: return QStringLiteral("неизвестная кодировка текста книги.");
    default: return QStringLiteral("файл повреждён или имеет неподдерживаемый формат (код %1).").arg(code);
    }
}

// "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS" or "HH:MM:SS" as a date serial of the program.
Value DateValue(const char* text) {
    const QString s = QString::fromLatin1(text);
    QDate date(1899, 12, 30);
    QTime time(0, 0);
    if (s.size() >= 10 && s[4] == QLatin1Char('-')) {
        date = QDate::fromString(s.left(10), Qt::ISODate);
        if (s.size() > 11) time = QTime::fromString(s.mid(11), Qt::ISODate);
    } else {
        time = QTime::fromString(s, Qt::ISODate);
    }
    if (!date.isValid()) return Value(s);
    return Value::date(double(QDate(1899, 12, 30).daysTo(date)) +
                       (time.isValid() ? time.msecsSinceStartOfDay() / 86400000.0 : 0.0));
}

}  // namespace

XlsSheetReader::XlsSheetReader(const QString& fileName, int colsCount) : m_fileName(fileName), m_colsCount(colsCount) {
    int rc = freexl_open(QFile::encodeName(fileName).constData(), &m_handle);
    unsigned int info = 0;
    if (rc == FREEXL_OK && freexl_get_info(m_handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK &&
        info == FREEXL_BIFF_OBFUSCATED) {
        freexl_close(m_handle);
        excel::RaiseReadError(fileName, QStringLiteral("книга защищена паролем."));
    }
    if (rc == FREEXL_OK) rc = freexl_select_active_worksheet(m_handle, 0);
    if (rc == FREEXL_OK) rc = freexl_worksheet_dimensions(m_handle, &m_rows, &m_cols);
    if (rc != FREEXL_OK) {
        freexl_close(m_handle);  // also after a failed opening
        excel::RaiseReadError(fileName, ReasonOf(rc));
    }
    m_formulaResults = excel::ReadXlsFormulaResults(fileName);
}

XlsSheetReader::~XlsSheetReader() { freexl_close(m_handle); }

Value XlsSheetReader::CellValue(unsigned row, unsigned short col) const {
    FreeXL_CellValue cell;
    if (freexl_get_cell_value(m_handle, row, col, &cell) != FREEXL_OK) return Value();
    switch (cell.type) {
    case FREEXL_CELL_INT: return Value(cell.value.int_value);
    case FREEXL_CELL_DOUBLE: return Value(cell.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT: return Value(QString::fromUtf8(cell.value.text_value));
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME: return DateValue(cell.value.text_value);
    default: return Value();
    }
}

bool XlsSheetReader::NextRow(int& rRowNum, std::vector<Value>& rCells) {
    rCells.assign(size_t(m_colsCount), Value());
    const unsigned short cols = (unsigned short)std::min<int>(m_cols, m_colsCount);
    while (m_nextRow < m_rows) {
        const unsigned row = m_nextRow++;
        bool hasValue = false;
        for (unsigned short c = 0; c < cols; ++c) {
            Value v = CellValue(row, c);
            if (v.isEmpty()) continue;
            rCells[c] = std::move(v);
            hasValue = true;
        }
        for (; m_nextResult < m_formulaResults.size() && m_formulaResults[m_nextResult].row <= row; ++m_nextResult) {
            excel::XlsCell& cell = m_formulaResults[m_nextResult];
            if (cell.row < row || cell.col >= unsigned(m_colsCount) || cell.value.isEmpty()) continue;
            rCells[cell.col] = std::move(cell.value);
            hasValue = true;
        }
        if (hasValue) {
            rRowNum = int(row) + 1;
            return true;
        }
    }
    return false;
}

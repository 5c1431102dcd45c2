#include "data/files/excel_xlsx_writer.h"

#include "data/files/excel_sheet_reader.h"
#include "data/files/excel_xlsx_verify.h"
#include "shared/program_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace {

constexpr int kMaxCellChars = 32767;  // what a spreadsheet cell holds

// libxlsxwriter escapes control characters as _xHHHH_ but leaves such sequences typed by the
// user alone, which a reader would then decode; their underscore gets escaped here.
QByteArray CellText(const QString& text) {
    static const QRegularExpression escapeLike(QStringLiteral("_(x[0-9A-Fa-f]{4}_)"));
    QString s = text.size() > kMaxCellChars ? text.left(kMaxCellChars) : text;
    if (s.size() == kMaxCellChars && s.back().isHighSurrogate()) s.chop(1);
    if (s.contains(QLatin1String("_x"))) s.replace(escapeLike, QStringLiteral("_x005F_\\1"));
    // Nor does it escape U+FFFE and U+FFFF, which XML cannot carry: the sheet would not read back.
    s.replace(QChar(0xFFFE), QLatin1String("_xFFFE_")).replace(QChar(0xFFFF), QLatin1String("_xFFFF_"));
    return s.toUtf8();
}

mode_t NewFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

XlsxFileWriter::~XlsxFileWriter() { Discard(); }

bool XlsxFileWriter::Open(const QString& aFileName, const QString& aSheetName, QString& rErrorMessage) {
    Discard();
    QFileInfo target(aFileName);
    if (target.isSymLink()) target = QFileInfo(target.symLinkTarget());  // replace the file, keep the link
    const QString cannotReplace =
        QStringLiteral("Файл %1 уже существует, и его невозможно очистить для повторной записи.").arg(aFileName);
    if (target.exists() && (target.isDir() || !target.isWritable())) {
        rErrorMessage = cannotReplace;
        return false;
    }
    QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    temp.setAutoRemove(false);
    if (!temp.open()) {
        rErrorMessage = target.exists() ? cannotReplace
                                        : QStringLiteral("Ошибка при попытке создания файла %1:\r\n%2")
                                              .arg(aFileName, temp.errorString());
        return false;
    }
    m_tempPath = temp.fileName();
    temp.close();
    m_target = target.absoluteFilePath();

    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;  // rows go to disk as they are written
    const QByteArray path = QFile::encodeName(m_tempPath);
    m_workbook = workbook_new_opt(path.constData(), &options);
    if (m_workbook) m_sheet = workbook_add_worksheet(m_workbook, aSheetName.toUtf8().constData());
    if (!m_sheet) {
        Discard();
        rErrorMessage = QStringLiteral("Ошибка при попытке создания файла %1:\r\n%2")
                            .arg(aFileName, QStringLiteral("не удалось начать книгу Excel."));
        return false;
    }
    return true;
}

lxw_format* XlsxFileWriter::NumberFormat(const QString& numFormat) {
    if (numFormat.isEmpty()) return nullptr;
    const auto it = m_formats.constFind(numFormat);
    if (it != m_formats.constEnd()) return *it;
    lxw_format* f = workbook_add_format(m_workbook);
    format_set_num_format(f, numFormat.toUtf8().constData());
    m_formats.insert(numFormat, f);
    return f;
}

lxw_format* XlsxFileWriter::HeaderFormat() {
    if (!m_header) {
        m_header = workbook_add_format(m_workbook);
        format_set_bold(m_header);
        format_set_text_wrap(m_header);
        format_set_align(m_header, LXW_ALIGN_VERTICAL_TOP);
    }
    return m_header;
}

void XlsxFileWriter::SetColumns(int firstCol, int lastCol, double width, lxw_format* format) {
    Check(worksheet_set_column(m_sheet, lxw_col_t(firstCol), lxw_col_t(lastCol), width, format));
}

void XlsxFileWriter::FreezeHeader(int lastRow, int lastCol) {
    worksheet_freeze_panes(m_sheet, 1, 0);
    Check(worksheet_autofilter(m_sheet, 0, 0, lxw_row_t(std::max(lastRow, 0)), lxw_col_t(lastCol)));
}

void XlsxFileWriter::WriteText(int row, int col, const QString& text, lxw_format* format) {
    if (row >= LXW_ROW_MAX) Fail(QStringLiteral("лист Excel вмещает не более %1 строк.").arg(LXW_ROW_MAX));
    Check(worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(col), CellText(text).constData(), format));
    ++m_cellsWritten;
}

void XlsxFileWriter::WriteTextUtf8(int row, int col, std::string_view text, lxw_format* format) {
    // What CellText would change: a text longer than a cell holds, "_x", U+FFFE, U+FFFF.
    if (text.size() > size_t(kMaxCellChars) || text.find("_x") != std::string_view::npos ||
        text.find("\xEF\xBF\xBE") != std::string_view::npos || text.find("\xEF\xBF\xBF") != std::string_view::npos)
        return WriteText(row, col, QString::fromUtf8(text.data(), qsizetype(text.size())), format);
    if (row >= LXW_ROW_MAX) Fail(QStringLiteral("лист Excel вмещает не более %1 строк.").arg(LXW_ROW_MAX));
    m_text.assign(text);
    Check(worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(col), m_text.c_str(), format));
    ++m_cellsWritten;
}

void XlsxFileWriter::WriteNumber(int row, int col, double number, lxw_format* format) {
    if (row >= LXW_ROW_MAX) Fail(QStringLiteral("лист Excel вмещает не более %1 строк.").arg(LXW_ROW_MAX));
    Check(worksheet_write_number(m_sheet, lxw_row_t(row), lxw_col_t(col), number, format));
    ++m_cellsWritten;
}

void XlsxFileWriter::WriteBoolean(int row, int col, bool flag, lxw_format* format) {
    if (row >= LXW_ROW_MAX) Fail(QStringLiteral("лист Excel вмещает не более %1 строк.").arg(LXW_ROW_MAX));
    Check(worksheet_write_boolean(m_sheet, lxw_row_t(row), lxw_col_t(col), flag ? 1 : 0, format));
    ++m_cellsWritten;
}

bool XlsxFileWriter::Commit(QString& rErrorMessage) {
    if (!m_workbook) return true;
    const lxw_error rc = workbook_close(m_workbook);  // frees the workbook in any case
    m_workbook = nullptr;
    m_sheet = nullptr;
    QString reason;
    if (rc != LXW_NO_ERROR) {
        reason = QString::fromUtf8(lxw_strerror(rc));
    } else if (VerifyPackage(reason)) {
        const QByteArray temp = QFile::encodeName(m_tempPath);
        const QByteArray target = QFile::encodeName(m_target);
        struct stat old {};
        ::chmod(temp.constData(), ::stat(target.constData(), &old) == 0 ? (old.st_mode & 07777) : NewFileMode());
        if (std::rename(temp.constData(), target.constData()) == 0) {
            m_tempPath.clear();
            return true;
        }
        reason = QString::fromLocal8Bit(std::strerror(errno));
    }
    rErrorMessage = FailureText(reason);
    Discard();
    return false;
}

bool XlsxFileWriter::VerifyPackage(QString& rReason) const {
    return excel::VerifyWrittenWorkbook(m_tempPath, QStringLiteral("xl/worksheets/sheet1.xml"), m_cellsWritten, rReason);
}

void XlsxFileWriter::Discard() {
    if (m_workbook) lxw_workbook_free(m_workbook);
    m_workbook = nullptr;
    m_sheet = nullptr;
    m_header = nullptr;
    m_formats.clear();
    m_cellsWritten = 0;
    if (!m_tempPath.isEmpty()) QFile::remove(m_tempPath);
    m_tempPath.clear();
}

void XlsxFileWriter::Check(int lxwError) {
    if (lxwError != LXW_NO_ERROR) Fail(QString::fromUtf8(lxw_strerror(lxw_error(lxwError))));
}

QString XlsxFileWriter::FailureText(const QString& reason) const {
    return QStringLiteral("Не удалось записать файл \"%1\": %2").arg(m_target, reason);
}

void XlsxFileWriter::Fail(const QString& reason) {
    const QString message = FailureText(reason);
    Discard();
    mErrorHandling::Raise(excel::kWorkbookErrorNumber, QStringLiteral("AdapterForExcel"), message);
}

#include "data/files/excel_xlsx_writer.h"

#include "data/files/excel_sheet_reader.h"
#include "data/files/excel_xlsx_close_progress.h"
#include "data/files/excel_xlsx_verify.h"
#include "shared/checked_file.h"
#include "shared/program_error.h"
#include "shared/run_folder.h"
#include "shared/utf8_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <memory>
#include <unistd.h>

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

// Workbooks of every extension the table files save as.
bool IsWorkbookName(const QString& name) {
    return name.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive) ||
           name.endsWith(QLatin1String(".xlsm"), Qt::CaseInsensitive) ||
           name.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive);
}

// A failure of libxlsxwriter's own files, all of them in the folder the workbook is built in.
bool IsFileFailure(lxw_error rc) {
    switch (rc) {
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        return true;
    default:
        return false;
    }
}

// libxlsxwriter's failures in Russian; those of its files name the system's cause when it left one.
QString CloseFailureText(lxw_error rc, int systemError, const QString& folder) {
    if (rc == LXW_ERROR_MEMORY_MALLOC_FAILED) return QStringLiteral("недостаточно памяти.");
    if (!IsFileFailure(rc)) return QStringLiteral("ошибка при сборке книги Excel (код %1).").arg(int(rc));
    if (systemError != 0) return CheckedFileCause(systemError, folder);
    return QStringLiteral("ошибка записи временного файла книги Excel (код %1).").arg(int(rc));
}

}  // namespace

XlsxFileWriter::~XlsxFileWriter() { Discard(); }

bool XlsxFileWriter::Open(const QString& aFileName, const QString& aSheetName, QString& rErrorMessage,
                          int aNewFileMode) {
    Discard();
    QFileInfo target(aFileName);
    if (target.isSymLink()) target = QFileInfo(target.symLinkTarget());  // replace the file, keep the link
    const QString cannotReplace =
        QStringLiteral("Файл %1 уже существует, и его невозможно очистить для повторной записи.").arg(aFileName);
    if (target.exists() && (target.isDir() || !target.isWritable())) {
        rErrorMessage = cannotReplace;
        return false;
    }
    const QString folder = target.absolutePath();
    const auto cannotCreate = [&](const QString& cause) {
        rErrorMessage = QStringLiteral("Ошибка при попытке создания файла %1:\r\n%2").arg(aFileName, cause);
        return false;
    };
    RemoveStaleTemporaries(folder, IsWorkbookName);
    // The folder must take the finished workbook: that is tried before the rows are written.
    {
        CheckedFile probe(target.absoluteFilePath(), aNewFileMode);
        if (!probe.Open()) return cannotCreate(probe.ErrorText());
    }
    const QString runFolder = mxRunFolder::Path();
    if (runFolder.isEmpty())
        return cannotCreate(QStringLiteral("не удалось подготовить личную временную папку пользователя."));
    QByteArray temp = QFile::encodeName(runFolder + QStringLiteral("workbook-XXXXXX"));
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        const int code = errno;
        cannotCreate(CheckedFileCause(code, runFolder));
        RaiseShortageOfBuildFolder(code, runFolder, rErrorMessage);
        return false;
    }
    // The library opens it again by its name to write it: its owner's to write whatever the mask.
    (void)::fchmod(fd, S_IRUSR | S_IWUSR);
    ::close(fd);
    m_tempPath = QFile::decodeName(temp);
    m_tempDir = QFile::encodeName(runFolder);
    m_target = target.absoluteFilePath();
    m_newFileMode = aNewFileMode;

    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;  // rows go to disk as they are written
    options.tmpdir = m_tempDir.data();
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
        return WriteText(row, col, utf8::ToQString(text), format);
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

bool XlsxFileWriter::Commit(QString& rErrorMessage, const std::function<void(double)>& aProgress) {
    if (!m_workbook) return true;
    struct Closed {
        lxw_error rc;
        int systemError;
    };
    lxw_workbook* workbook = m_workbook;
    excel::XlsxCloseProgress watch(m_sheet ? m_sheet->optimize_tmpfile : nullptr);
    m_workbook = nullptr;
    m_sheet = nullptr;
    // Packing takes seconds for a large table: it runs aside while the progress moves here.
    std::future<Closed> closing = std::async(std::launch::async, [workbook, &watch] {
        watch.CloseStarted();
        errno = 0;
        const lxw_error rc = workbook_close(workbook); // frees the workbook in any case
        const Closed closed{rc, errno};
        watch.CloseEnded();
        return closed;
    });
    constexpr double kPackShare = 0.85; // the rest is the check of the finished package
    while (closing.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
        if (!aProgress) continue;
        try {
            aProgress(kPackShare * watch.Rate());
        } catch (...) {
            closing.wait();
            Discard();
            throw;
        }
    }
    const Closed closed = closing.get();
    if (aProgress) aProgress(kPackShare);
    QString reason;
    if (closed.rc != LXW_NO_ERROR) {
        const QString folder = QFile::decodeName(m_tempDir);
        reason = CloseFailureText(closed.rc, closed.systemError, folder);
        if (IsFileFailure(closed.rc)) RaiseShortageOfBuildFolder(closed.systemError, folder, FailureText(reason));
    } else if (VerifyPackage(reason)) {
        if (aProgress) aProgress(0.95);
        if (MoveFileChecked(m_tempPath, m_target, reason, m_newFileMode)) {
            m_tempPath.clear();
            if (aProgress) aProgress(1.0);
            return true;
        }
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

void XlsxFileWriter::RaiseShortageOfBuildFolder(int aErrno, const QString& aFolder, const QString& aMessage) {
    ProgramError::Shortage shortage = FailureShortage(aErrno, aFolder);
    // A failing disk there is the working data's refusal too.
    if (shortage == ProgramError::Shortage::None) shortage = mErrorHandling::ShortageOfErrno(aErrno);
    if (shortage == ProgramError::Shortage::None) return;
    Discard();
    mErrorHandling::RaiseShortage(excel::kWorkbookErrorNumber, QStringLiteral("AdapterForExcel"), aMessage, shortage,
                                  aFolder, aErrno);
}

void XlsxFileWriter::Fail(const QString& reason) {
    const QString message = FailureText(reason);
    Discard();
    mErrorHandling::Raise(excel::kWorkbookErrorNumber, QStringLiteral("AdapterForExcel"), message);
}

#include "data/files/excel_xlsx_writer.h"

#include "data/files/excel_sheet_reader.h"
#include "data/files/excel_xlsx_close_progress.h"
#include "data/files/excel_xlsx_verify.h"
#include "shared/checked_file.h"
#include "shared/file_look.h"
#include "shared/file_refusal.h"
#include "shared/grapheme_clusters.h"
#include "shared/program_error.h"
#include "shared/run_folder.h"
#include "shared/utf8_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

#include <algorithm>
#include <cctype>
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

constexpr int kMaxCellChars = 32767;  // what a spreadsheet cell holds, and libxlsxwriter takes

// Whether the sheet holds unit u as an escape "_xHHHH_": U+0000 (it would end libxlsxwriter's C
// string), U+FFFE and U+FFFF (XML cannot carry them) escaped here, the other control characters but
// TAB and LF (CR included) escaped by libxlsxwriter itself.
bool EscapedHere(char16_t u) { return u == 0 || u == 0xFFFE || u == 0xFFFF; }
bool WrittenAsEscape(char16_t u) { return EscapedHere(u) || (u < 0x20 && u != u'\t' && u != u'\n'); }

// Whether the underscore at aAt reads as the start of an escape in the sheet: "_x", four hex
// digits, then an underscore of the text or of any escape written for the unit that follows.
bool OpensEscape(QStringView s, qsizetype aAt) {
    if (aAt + 6 >= s.size() || s[aAt] != QLatin1Char('_') || s[aAt + 1] != QLatin1Char('x')) return false;
    for (qsizetype i = aAt + 2; i < aAt + 6; ++i)
        if (s[i].unicode() >= 0x80 || !std::isxdigit(s[i].unicode())) return false;
    return s[aAt + 6] == QLatin1Char('_') || WrittenAsEscape(s[aAt + 6].unicode());
}

void AppendEscape(char16_t aUnit, QString& rOut) {
    rOut += QLatin1String("_x") + QString::number(aUnit, 16).toUpper().rightJustified(4, QLatin1Char('0')) +
            QLatin1Char('_');
}

// The text as the sheet is to hold it, so that a reader, which takes every "_xHHHH_" of the sheet
// for an escape, gives every character back. What opens an escape is decided on the text as the
// sheet holds it, with libxlsxwriter's escapes: an underscore that would open one is escaped
// itself. Half a surrogate pair is U+FFFD, as everywhere the program writes text.
QString SheetEscaped(QStringView aText) {
    QString out;
    out.reserve(aText.size());
    for (qsizetype i = 0; i < aText.size(); ++i) {
        const char16_t u = aText[i].unicode();
        if (EscapedHere(u) || (u == u'_' && OpensEscape(aText, i))) {
            AppendEscape(u, out);
        } else if (QChar::isHighSurrogate(u) && i + 1 < aText.size() && aText[i + 1].isLowSurrogate()) {
            out += aText[i];
            out += aText[++i];
        } else {
            out += QChar::isSurrogate(u) ? QChar(QChar::ReplacementCharacter) : QChar(u);
        }
    }
    return out;
}

// A cell holds kMaxCellChars units of the text a reader gives back, whatever the escapes the sheet
// holds it with: the longest start of whole characters (as a reader sees them) that fits. rKept: the
// units of aText kept.
QString SheetText(const QString& aText, qsizetype& rKept) {
    rKept = aText.size();
    if (rKept > kMaxCellChars) {
        const std::vector<qsizetype> bounds = GraphemeBoundaries(aText);
        rKept = *std::prev(std::upper_bound(bounds.begin(), bounds.end(), qsizetype(kMaxCellChars)));
    }
    return SheetEscaped(QStringView(aText).first(rKept));
}

// libxlsxwriter refuses a text of more characters (code points) than a cell holds as it is given,
// before its own escapes, so each escape written here counts seven.
bool LibraryTakes(QStringView aSheetText) {
    if (aSheetText.size() <= kMaxCellChars) return true;
    qsizetype points = 0;
    for (qsizetype i = 0; i < aSheetText.size(); ++i)
        if (!aSheetText[i].isLowSurrogate() || i == 0 || !aSheetText[i - 1].isHighSurrogate()) ++points;
    return points <= kMaxCellChars;
}

// The control characters libxlsxwriter escapes as it takes a text, escaped here for a text it is not given.
QString WithControlsEscaped(const QString& aSheetText) {
    QString out;
    out.reserve(aSheetText.size());
    for (const QChar c : aSheetText) {
        if (c.unicode() < 0x20 && WrittenAsEscape(c.unicode())) AppendEscape(c.unicode(), out);
        else out += c;
    }
    return out;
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
    // The user's own link that leads to a file is kept: that file is replaced. What stands in the way
    // (another user's link or file, a link that leads to no file) and a look the system refused are
    // told by the probe below.
    const fileLook::Destination there = fileLook::ForWriting(aFileName);
    const QFileInfo target(there.path);
    const fileLook::Kind kind = there.look.kind;
    if (RefusedForWhatStandsThere(aFileName) == 0 &&
        (kind == fileLook::Kind::Folder ||
         (kind == fileLook::Kind::File && ::access(QFile::encodeName(there.path).constData(), W_OK) != 0 &&
          (errno == EACCES || errno == EPERM || errno == EROFS)))) {
        rErrorMessage =
            QStringLiteral("Файл %1 уже существует, и его невозможно очистить для повторной записи.").arg(aFileName);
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
        CheckedFile probe(aFileName, aNewFileMode);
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
    m_cellsCut.clear();
    m_tempDir = QFile::encodeName(runFolder);
    // Its own links are followed again as the workbook is put in place.
    m_target = QFileInfo(aFileName).absoluteFilePath();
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
    if (excel::IsDateFormatCode(numFormat)) m_dateFormats.push_back(f);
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
    if (m_columnFormats.size() <= size_t(lastCol)) m_columnFormats.resize(size_t(lastCol) + 1, nullptr);
    std::fill(m_columnFormats.begin() + firstCol, m_columnFormats.begin() + lastCol + 1, format);
}

void XlsxFileWriter::FreezeHeader(int lastRow, int lastCol) {
    worksheet_freeze_panes(m_sheet, 1, 0);
    Check(worksheet_autofilter(m_sheet, 0, 0, lxw_row_t(std::max(lastRow, 0)), lxw_col_t(lastCol)));
}

void XlsxFileWriter::WriteText(int row, int col, const QString& text, lxw_format* format) {
    if (row >= LXW_ROW_MAX) Fail(QStringLiteral("лист Excel вмещает не более %1 строк.").arg(LXW_ROW_MAX));
    qsizetype kept = 0;
    const QString sheetText = SheetText(text, kept);
    const QByteArray shownBytes = utf8::FromQString(QStringView(text).first(kept));
    const std::string_view shown(shownBytes.constData(), size_t(shownBytes.size()));
    if (LibraryTakes(sheetText)) {
        PutString(row, col, utf8::FromQString(sheetText).constData(), shown, format);
    } else {
        // Escapes made it longer than libxlsxwriter takes a text: a stand-in cell gets the text.
        PutString(row, col, "_", shown, format);
        lxw_cell* cell = m_sheet->array ? m_sheet->array[col] : nullptr;
        if (!cell || cell->type != INLINE_STRING_CELL || cell->row_num != lxw_row_t(row))
            Fail(QStringLiteral("ячейка книги Excel не найдена для записи длинного текста."));
        const QByteArray escaped = utf8::FromQString(WithControlsEscaped(sheetText));
        char* copy = static_cast<char*>(std::malloc(size_t(escaped.size()) + 1));
        if (!copy) Fail(QStringLiteral("недостаточно памяти."));
        std::memcpy(copy, escaped.constData(), size_t(escaped.size()) + 1);
        std::free(cell->u.string);  // the library frees the cell's text so
        cell->u.string = copy;
    }
    if (kept < text.size()) m_cellsCut.push_back({row, col});
}

void XlsxFileWriter::WriteTextUtf8(int row, int col, std::string_view text, lxw_format* format) {
    // What SheetText would change: a text longer than a cell holds, "_x", U+0000, U+FFFE, U+FFFF.
    if (text.size() > size_t(kMaxCellChars) || text.find("_x") != std::string_view::npos ||
        text.find('\0') != std::string_view::npos || text.find("\xEF\xBF\xBE") != std::string_view::npos ||
        text.find("\xEF\xBF\xBF") != std::string_view::npos)
        return WriteText(row, col, utf8::ToQString(text), format);
    if (row >= LXW_ROW_MAX) Fail(QStringLiteral("лист Excel вмещает не более %1 строк.").arg(LXW_ROW_MAX));
    m_text.assign(text);
    PutString(row, col, m_text.c_str(), text, format);
}

void XlsxFileWriter::PutString(int row, int col, const char* utf8, std::string_view shown, lxw_format* format) {
    errno = 0;  // what CheckRowsFile finds then, a write of this call set
    Check(worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(col), utf8, format));
    // libxlsxwriter writes no cell for an empty text without a format (a blank one with it): the
    // package's check counts the cells the sheet holds.
    if (*utf8 != '\0' || format) ++m_cellsWritten;
    m_written.AddText(row + 1, col + 1, shown);
    CheckRowsFile();
}

void XlsxFileWriter::WriteNumber(int row, int col, double number, lxw_format* format) {
    if (row >= LXW_ROW_MAX) Fail(QStringLiteral("лист Excel вмещает не более %1 строк.").arg(LXW_ROW_MAX));
    errno = 0;  // what CheckRowsFile finds then, a write of this call set
    Check(worksheet_write_number(m_sheet, lxw_row_t(row), lxw_col_t(col), number, format));
    ++m_cellsWritten;
    // A cell without a format of its own takes its column's.
    if (!format && size_t(col) < m_columnFormats.size()) format = m_columnFormats[size_t(col)];
    m_written.AddNumber(row + 1, col + 1, number,
                        std::find(m_dateFormats.begin(), m_dateFormats.end(), format) != m_dateFormats.end());
    CheckRowsFile();
}

void XlsxFileWriter::WriteBoolean(int row, int col, bool flag, lxw_format* format) {
    if (row >= LXW_ROW_MAX) Fail(QStringLiteral("лист Excel вмещает не более %1 строк.").arg(LXW_ROW_MAX));
    errno = 0;  // what CheckRowsFile finds then, a write of this call set
    Check(worksheet_write_boolean(m_sheet, lxw_row_t(row), lxw_col_t(col), flag ? 1 : 0, format));
    ++m_cellsWritten;
    m_written.AddFlag(row + 1, col + 1, flag);
    CheckRowsFile();
}

void XlsxFileWriter::CheckRowsFile() {
    FILE* rows = m_sheet->optimize_tmpfile;
    if (!rows || !ferror_unlocked(rows)) return;
    // The write that failed was made by the library's call just before, with errno cleared ahead of it.
    const int code = errno;
    const QString folder = QFile::decodeName(m_tempDir);
    const QString reason = code != 0 && code != EINTR
                               ? CheckedFileCause(code, folder)
                               : QStringLiteral("ошибка записи временного файла книги Excel в папке \"%1\".")
                                     .arg(QDir::toNativeSeparators(QDir::cleanPath(folder)));
    RaiseShortageOfBuildFolder(code, folder, FailureText(reason));
    Fail(reason);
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
    // The rest is the check of the finished package and the reading of it back, which takes about as
    // long as the packing.
    constexpr double kPackShare = 0.5;
    constexpr double kCheckedShare = 0.56;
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
    } else if (VerifyPackage(reason) && ReadBack(reason, aProgress, kCheckedShare)) {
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
    bool refused = false;
    if (excel::VerifyWrittenWorkbook(m_tempPath, QStringLiteral("xl/worksheets/sheet1.xml"), m_cellsWritten, rReason,
                                     &refused))
        return true;
    const QString outcome = mFileRefusal::WrittenFileOutcome(m_target);
    rReason = refused ? rReason + QStringLiteral("\r\n") + outcome
                      : excel::UnsoundBookText(rReason, QFile::decodeName(m_tempDir), outcome);
    return false;
}

bool XlsxFileWriter::ReadBack(QString& rReason, const std::function<void(double)>& aProgress, double aFrom) {
    if (aProgress) aProgress(aFrom);
    std::function<void(double)> progress;
    if (aProgress) progress = [&aProgress, aFrom](double aRate) { aProgress(aFrom + (0.98 - aFrom) * aRate); };
    try {
        if (!excel::ReadBackMatches(m_tempPath, QFile::decodeName(m_tempDir),
                                    mFileRefusal::WrittenFileOutcome(m_target), m_written, rReason, progress))
            return false;
    } catch (...) {
        Discard();
        throw;
    }
    if (aProgress) aProgress(0.98);
    return true;
}

void XlsxFileWriter::Discard() {
    if (m_workbook) lxw_workbook_free(m_workbook);
    m_workbook = nullptr;
    m_sheet = nullptr;
    m_header = nullptr;
    m_formats.clear();
    m_cellsWritten = 0;
    m_written = excel::SheetDigest();
    m_columnFormats.clear();
    m_dateFormats.clear();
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

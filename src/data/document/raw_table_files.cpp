// Loading the document from a table file and saving it to one.
#include "data/document/raw_table.h"
#include "data/document/raw_table_progress.h"
#include "data/document/raw_table_store.h"
#include "data/document/table_batch.h"
#include "data/document/utf8_row.h"
#include "data/engine/engine_failures.h"
#include "data/engine/working_database.h"
#include "data/files/file_adapter_factory.h"
#include "data/taxpayer/org_data.h"
#include "shared/checked_file.h"
#include "shared/file_look.h"
#include "shared/file_refusal.h"
#include "shared/files.h"
#include "shared/mx_utils.h"
#include "shared/program_error.h"
#include "shared/settings_file.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

namespace {
constexpr int kProgressEvery = 64;

QString NotSavedMessage(const QString& aFileName, const QString& aCause) {
    return QStringLiteral("Таблица не сохранена, файл \"") + aFileName + QStringLiteral("\" не изменён.\r\n\r\n") + aCause;
}

// Why the rows could not be read back: the disk's refusal told as every other one is (what, the
// system's reason, the folder, what the table shows, what to do), else the program's fault; a
// damaged file named, with what the table still allows and what to do (aDamageLeft).
QString RowsUnreadText(ProgramError aError, const QString& aUnsure, const QString& aDamageLeft) {
    const QString head = QStringLiteral("Строки таблицы после сбоя не удалось прочитать из рабочих данных программы");
    if (aError.shortage() == ProgramError::Shortage::None && aError.damagedFile().isEmpty())
        return head + QStringLiteral(".\r\n") + aError.description();
    if (aError.shortage() == ProgramError::Shortage::None)
        return head + QStringLiteral(": ") + mWorkingDamage::DamagedFileText(aError.damagedFile()) + aDamageLeft;
    aError.setOutcome(aUnsure);
    return mErrorHandling::ShortageText(aError, aError.operation().isEmpty() ? mErrorHandling::CurrentOperation()
                                                                              : aError.operation());
}
}  // namespace

bool RawTable::BeginLoad(const QString& aFileName, QString& rErrorMessage) {
    // Only what the system says is not there is "not found"; a look it refused (a folder the user may
    // not enter, a failing disk), a folder or a pipe is told as the readers tell a refused read. A file
    // that is there but may not be read is told by its reader.
    const fileLook::Look look = fileLook::Through(aFileName);
    if (look.IsAbsent()) {
        rErrorMessage = QStringLiteral("Файл \"") + aFileName + QStringLiteral("\" не найден.");
        return false;
    }
    if (!look.IsFile()) {
        const int refusal = look.IsRefused() ? look.error : look.IsFolder() ? EISDIR : EINVAL;
        rErrorMessage = mFileRefusal::Text(mFileRefusal::Access::Read, QStringLiteral("Файл не открыт: "), aFileName,
                                           refusal);
        return false;
    }
    emit OnProgressStart(QStringLiteral("Загрузка файла ..."));
    return true;
}

bool RawTable::LoadFromFile(const QString& aFileName, QString& rErrorMessage, bool aOnlyAppendRows) {
    VM_PROC_BEGIN
    VM_STEP(100);
    if (!aOnlyAppendRows) m_titlePageMessage.clear();
    if (!BeginLoad(aFileName, rErrorMessage)) return false;
    ProgressStopOnError stopOnError(*this);
    VM_STEP(110);
    QString openMessage;
    std::unique_ptr<IFileAdapter> reader =
        mxFileAdapters::OpenReader(aFileName, RawRow::kColsCount, openMessage);
    if (!reader) {
        emit OnProgressStop();
        rErrorMessage = openMessage;
        return false;
    }
    VM_STEP(120);
    // One step: the file's rows are stored after the document's own, which go (with every error
    // mark) only once the file has been read; the grid shows the document as it was meanwhile. A
    // load the working data refuses leaves the document as it was.
    TableWriteBatch step(*this);
    const int rowsBefore = m_rowsCount;
    bool readFailed = false;
    Utf8Row row;
    for (int count = 1;; ++count) {
        const int result = reader->ReadRowUtf8(row);
        if (result == IFileAdapter::NoMoreRows) break;
        if (result != IFileAdapter::RowRead) {
            rErrorMessage = mxGlobals::LastAdapterError();
            readFailed = true;
            break;
        }
        if (count % kProgressEvery == 0) emit OnProgressChange(reader->ProgressRate());
        if (row.IsRowEmpty()) continue;
        VM_STEP(140);
        if (!AppendRow(row)) {
            step.Cancel();
            emit OnProgressStop();
            return RefusedLoad(Store().LastInsertError(), rErrorMessage);
        }
    }
    VM_STEP(150);
    if (!readFailed) emit OnProgressChange(reader->ProgressRate());
    reader.reset();
    if (!aOnlyAppendRows) DropLeadingRows(rowsBefore);
    ClearErrors();
    // Rows read before a refused read stay; they are not the file, so the table is not named after
    // it (a save would put part of the file in its place) and holds changes no file has.
    m_modified = aOnlyAppendRows || readFailed;
    if (readFailed)
        rErrorMessage += aOnlyAppendRows ? QStringLiteral("\r\nСтроки, прочитанные до сбоя, добавлены в таблицу.")
                                         : QStringLiteral("\r\nВ таблице - строки, прочитанные до сбоя; файла у неё нет.");
    if (!CommitLoad(step, rErrorMessage)) return false;
    // An appended file becomes part of this document, which keeps its own name.
    if (!aOnlyAppendRows) FileName = readFailed ? QString() : aFileName;
    emit OnClearErrors();
    if (!aOnlyAppendRows && !readFailed) {
        VM_STEP(160);
        // The taxpayer file of the table's folder, when it reads well, becomes the stored record;
        // one that cannot be taken, or cannot be stored, leaves the record alone and says why.
        ::OrgData taxpayer = mxUtils::LoadOrgData();
        if (taxpayer.ReadFromXML(QFileInfo(aFileName).absolutePath(), m_titlePageMessage) &&
            !mxUtils::SaveOrgData(taxpayer))
            m_titlePageMessage = mSettingsFile::NotStoredMessage();
    }
    VM_STEP(170);
    emit OnProgressStop();
    emit OnModifiedChanged();
    emit OnRebind();
    return !readFailed;
    VM_PROC_END("RawTable", "LoadFromFile")
}

void RawTable::DropLeadingRows(int aCount) {
    VM_PROC_BEGIN
    VM_STEP(100);
    if (aCount <= 0) return;
    DropCurrentRow();
    // The loaded rows' records came after every other one.
    Store().DeleteRowsBelow(aCount < m_rowsCount ? m_ids[size_t(aCount)] : m_lastRowId + 1);
    VM_STEP(110);
    std::move(m_ids.begin() + aCount, m_ids.begin() + m_rowsCount, m_ids.begin());
    std::fill(m_ids.begin() + (m_rowsCount - aCount), m_ids.begin() + m_rowsCount, 0);
    m_rowsCount -= aCount;
    TouchDealNumbers();
    VM_PROC_END("RawTable", "DropLeadingRows")
}

bool RawTable::RefusedLoad(const ProgramError* aRefusal, QString& rErrorMessage) {
    VM_PROC_BEGIN
    VM_STEP(100);
    // The disk refusing the working data is told as such; the document stayed as it was.
    if (aRefusal && aRefusal->shortage() != ProgramError::Shortage::None) throw *aRefusal;
    rErrorMessage = StoreFailureMessage(m_lastRowId, aRefusal);
    // What the undone step found in the files, when it is more than "nothing changed".
    const QString outcome = mErrorHandling::TakeNotedOutcome();
    if (!outcome.isEmpty()) rErrorMessage += QStringLiteral("\r\n\r\n") + outcome;
    return false;
    VM_PROC_END("RawTable", "RefusedLoad")
}

bool RawTable::CommitLoad(TableWriteBatch& aStep, QString& rErrorMessage) {
    try {
        aStep.Commit();
        return true;
    } catch (const ProgramError& e) {
        // The step is undone: the rows of the file are gone with it.
        emit OnProgressStop();
        return RefusedLoad(&e, rErrorMessage);
    }
}

bool RawTable::AppendRow(const RawRow& aRow) {
    const int32_t id = ++m_lastRowId;
    return Store().InsertRow(id, aRow) && TakeAppendedRow(id);
}

bool RawTable::AppendRow(const Utf8Row& aRow) {
    const int32_t id = ++m_lastRowId;
    return Store().InsertRow(id, aRow) && TakeAppendedRow(id);
}

bool RawTable::TakeAppendedRow(int32_t aId) {
    VM_PROC_BEGIN
    VM_STEP(110);
    Grow();
    m_ids[size_t(m_rowsCount - 1)] = aId;
    return true;
    VM_PROC_END("RawTable", "AppendRow")
}

bool RawTable::SaveToFile(const QString& aFileName, QString& rErrorMessage) {
    VM_PROC_BEGIN
    VM_STEP(100);
    m_saveWarning.clear();
    m_savedWhole = true;
    QString folderMessage;
    if (!mxUtils::PrepareFolderForFileSaving(aFileName, folderMessage)) {
        rErrorMessage = folderMessage;
        return false;
    }
    VM_STEP(105);
    // Rows a failure left unread are read first: a table not known to be whole is not saved.
    if (m_rowsUnsure) {
        try {
            EnsureStoredRows();
        } catch (const ProgramError& e) {
            // Said here in full; nothing is left for a later report.
            mErrorHandling::TakeNotedOutcome();
            rErrorMessage = NotSavedMessage(
                aFileName, RowsUnreadText(e, RowsUnsureText(), mWorkingDamage::DamageLeftText(DamagedBy(e.damagedFile()))));
            return false;
        }
    }
    VM_STEP(110);
    emit OnProgressStart(QStringLiteral("Сохранение файла..."));
    ProgressStopOnError stopOnError(*this);
    QString openMessage;
    std::unique_ptr<IFileAdapter> writer = mxFileAdapters::OpenWriter(aFileName, m_colsCount, openMessage);
    if (!writer) {
        emit OnProgressStop();
        rErrorMessage = openMessage;
        return false;
    }
    VM_STEP(120);
    // The bar goes through the rows, then through whatever completing the file takes.
    const double walkShare = 1.0 - writer->CommitShare();
    writer->SetCommitProgress(
        [this, walkShare](double aRate) { emit OnProgressChange(walkShare + (1.0 - walkShare) * aRate); });
    {
        RawRowsStore& store = Store();
        RawRowsStore::Batch batch(store);
        // The rows in their visible order, read through the store's walk (ascending identifiers
        // step on, any other order seeks) and written from the stored bytes.
        for (int r = 1; r <= m_rowsCount; ++r) {
            // Never fewer rows than the table shows: the file is not written at all then, and
            // the writer leaves the target as it was.
            bool found = false;
            try {
                found = store.WalkTo(m_ids[size_t(r - 1)]);
            } catch (const ProgramError& e) {
                // The rows did not read (a damaged page, the disk): shown unread from now on, as
                // a failed read anywhere leaves them, and not offered for a save again until read.
                NoteReadFailed(r);
                if (e.damagedFile().isEmpty()) throw;
                // A damage is refused as the save after it is, whichever meets it first; this save
                // is the first to say that the rows turned grey.
                store.EndWalk();
                emit OnProgressStop();
                rErrorMessage = NotSavedMessage(aFileName, RowsUnreadText(e, RowsUnsureText(), RowsUnsureText()));
                return false;
            } catch (...) {
                NoteReadFailed(r);
                throw;
            }
            if (!found) {
                store.EndWalk();
                emit OnProgressStop();
                rErrorMessage = NotSavedMessage(
                    aFileName, QStringLiteral("Строка %1 таблицы не найдена в рабочих данных программы.").arg(r));
                return false;
            }
            writer->StartNewRow();
            for (int c = 1; c <= m_colsCount; ++c) writer->WriteCellUtf8(store.WalkCell(c));
            if (r % kProgressEvery == 0) emit OnProgressChange(walkShare * r / m_rowsCount);
        }
        store.EndWalk();
    }
    VM_STEP(130);
    emit OnProgressChange(walkShare);
    if (!writer->CommitFile()) {
        emit OnProgressStop();
        rErrorMessage = mxGlobals::LastAdapterError();
        return false;
    }
    VM_STEP(140);
    // The table is saved: what the file could not take whole, and a taxpayer file that cannot be
    // written beside it, are told of, not a failure.
    m_saveWarning = writer->CommitWarning();
    m_savedWhole = m_saveWarning.isEmpty();
    QString taxpayerError;
    if (!mxUtils::LoadOrgData().WriteToXML(QFileInfo(aFileName).absolutePath(), taxpayerError))
        m_saveWarning += (m_saveWarning.isEmpty() ? QString() : QStringLiteral("\r\n\r\n")) +
                         QStringLiteral("Таблица сохранена, но сведения о налогоплательщике (титульный лист) "
                                        "не записаны рядом с ней в файл \"Velmora.xml\".\r\n\r\n") +
                         taxpayerError;
    VM_STEP(150);
    emit OnProgressStop();
    return true;
    VM_PROC_END("RawTable", "SaveToFile")
}

QString RawTable::StoreFailureMessage(int32_t aRowId, const ProgramError* aRefusal) {
    VM_PROC_BEGIN
    VM_STEP(100);
    // The disk's refusals never come here (RefusedLoad passes them on): this is a fault of the
    // working data itself.
    QString text = QStringLiteral("Сохранение данных в строку с номером ") + QString::number(aRowId) +
                   QStringLiteral(" таблицы \"") + RawRowsStore::TableName() +
                   QStringLiteral("\" завершилось с ошибкой.\r\nВсего в таблице строк - ") +
                   QString::number(m_rowsCount) +
                   QStringLiteral(".\r\nДальнейшая корректная работа программы не гарантируется.\r\n"
                                  "Желательно (необходимо) завершить работу с программой.");
    VM_STEP(110);
    if (!aRefusal) aRefusal = Store().LastInsertError();
    // A damaged working file is said as such: shorter fields would not help.
    if (aRefusal && dbe::IsDamage(*aRefusal)) {
        const QString folder = QFileInfo(mxUtils::WDB().RowsDataBasePath()).absolutePath();
        return text + QStringLiteral("\r\n\r\nПричина: ") + aRefusal->description() +
               QStringLiteral("\r\nПапка рабочих данных: \"") + QDir::toNativeSeparators(folder) + QLatin1Char('"');
    }
    if (mxUtils::WDB().GetDataBaseUseMemoMode() != 2)
        text += QStringLiteral(
            "\r\n\r\nВы сможете обрабатывать больше строк, если в \"Настройке\" программы (в меню "
            "\"Сервис\") на вкладе \"Прочие параметры\" укажете параметр \"Использовать короткие "
            "поля...\" и перезапустите программу.");
    return text;
    VM_PROC_END("RawTable", "StoreFailureMessage")
}

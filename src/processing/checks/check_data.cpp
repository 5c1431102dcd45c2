// The data check: every row against the form's column rules, then the links between rows.
#include "processing/data_processor.h"

#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "data/engine/working_database.h"
#include "shared/common_calc.h"
#include "shared/program_error.h"

#include <QHash>

namespace {

const QString kModule = QStringLiteral("DataProcessor");
constexpr int32_t kErrorLimit = 10000;

// The texts of a run of columns of the current row, as the readers give them.
QStringList ReadColumns(DataProcessor& p, int32_t first, int32_t last) {
    QStringList cells;
    cells.reserve(last - first + 1);
    for (int32_t c = first; c <= last; ++c) cells << p.GetCell(c);
    return cells;
}

// Numbers are keys without regard to letter case.
QString LinkKey(const QString& number) { return QLatin1Char('_') + number.toUpper(); }

}  // namespace

void DataProcessor::CheckData() {
    VM_PROC_BEGIN
    VM_STEP(100);
    emit OnProgressStart(QStringLiteral("Проверка данных..."));
    emit OnProgressChange(0);
    VM_STEP(110);
    fProgressTotal = Table->RowsCount() * 3;
    fProgressDone = 0;
    VM_STEP(120);
    ErrStorage& store = *Table->errStorage();
    store.ClearAllArrors();
    store.LockNotifications = true;
    try {
        VM_STEP(130);
        fErrorLimitReached = false;
        // Every finding of the run is written in one transaction.
        dbe::Transaction transaction(mxUtils::WDB().SecondDataBase());
        VM_STEP(140);
        const int32_t rows = Table->RowsCount();
        for (int32_t r = 1; r <= rows; ++r) {
            IntCheckRow(r);
            StepIsDone();
            if (ExceededLimitOfNumberErrors()) break;
        }
        VM_STEP(150);
        CheckLinks();
        VM_STEP(160);
        transaction.Commit();
    } catch (...) {
        store.LockNotifications = false;
        throw;
    }
    VM_STEP(170);
    store.LockNotifications = false;
    emit OnProgressStop();
    emit OnErrorsChanged();
    VM_PROC_END(kModule, QStringLiteral("CheckData"))
}

void DataProcessor::RecheckRow(int32_t aRowNum) {
    VM_PROC_BEGIN
    VM_STEP(100);
    Table->errStorage()->ClearErrorsInRow(Table->RowNumToRowID(aRowNum));
    VM_STEP(110);
    dbe::Transaction transaction(mxUtils::WDB().SecondDataBase());
    IntCheckRow(aRowNum);
    transaction.Commit();
    VM_PROC_END(kModule, QStringLiteral("RecheckRow"))
}

void DataProcessor::IntCheckRow(int32_t aRowNum) {
    VM_PROC_BEGIN
    fCurrRow = aRowNum;
    VM_STEP(100);
    CheckDealColumns();
    VM_STEP(110);
    CheckObjectColumns();
    VM_STEP(120);
    CheckParticipantColumns();
    VM_PROC_END(kModule, QStringLiteral("IntCheckRow"))
}

bool DataProcessor::ExceededLimitOfNumberErrors() {
    VM_PROC_BEGIN
    if (Table->errStorage()->ErrorsCount() > kErrorLimit && !fErrorLimitReached) {
        mZvCommonCalc::ShowWarning(QStringLiteral("Количество обнаруженных ошибок превысило 10 000.\r\n"
                                                  " Процесс проверки данных прерван."),
                                   QStringLiteral("Проверка данных"));
        fErrorLimitReached = true;
    }
    return fErrorLimitReached;
    VM_PROC_END(kModule, QStringLiteral("ExceededLimitOfNumberErrors"))
}

void DataProcessor::CheckLinks() {
    VM_PROC_BEGIN
    VM_STEP(100);
    CheckDealLinks();
    VM_STEP(110);
    CheckPartLinks();
    VM_PROC_END(kModule, QStringLiteral("CheckLinks"))
}

void DataProcessor::CheckDealLinks() {
    VM_PROC_BEGIN
    struct Deal {
        int32_t firstRow;
        QStringList cells;  // columns 2..35
    };
    QHash<QString, Deal> deals;
    const int32_t rows = Table->RowsCount();
    for (int32_t r = 1; r <= rows; ++r) {
        VM_STEP(100);
        if (ExceededLimitOfNumberErrors()) break;
        fCurrRow = r;
        const QString number = GetCell(1);
        if (!number.isEmpty()) {
            VM_STEP(110);
            QStringList cells = ReadColumns(*this, 2, 35);
            const QString key = LinkKey(number);
            const auto it = deals.constFind(key);
            if (it == deals.constEnd()) {
                deals.insert(key, Deal{r, std::move(cells)});
            } else if (it->cells != cells) {
                // Every later row of a deal answers to the deal's first row.
                VM_STEP(120);
                const QString msg =
                    QStringLiteral("Значение должно совпадать со значением в строке %1.").arg(it->firstRow);
                for (int32_t i = 0; i < cells.size(); ++i)
                    if (it->cells.at(i) != cells.at(i)) LogCellErrorAt(msg, i + 2);
            }
        }
        StepIsDone();
    }
    VM_PROC_END(kModule, QStringLiteral("CheckDealLinks"))
}

void DataProcessor::CheckPartLinks() {
    VM_PROC_BEGIN
    struct Part {
        int32_t firstRow;
        int32_t kind;
        QStringList cells;  // the columns of its kind
    };
    QHash<QString, Part> parts;
    const int32_t rows = Table->RowsCount();
    for (int32_t r = 1; r <= rows; ++r) {
        VM_STEP(100);
        if (ExceededLimitOfNumberErrors()) break;
        fCurrRow = r;
        const QString number = GetCell(41);
        if (!number.isEmpty()) {
            VM_STEP(110);
            const int32_t kind = RecognizePartPersonType() == 1 ? 1 : 2;
            QStringList cells = kind == 1 ? ReadColumns(*this, 67, 91) : ReadColumns(*this, 59, 66);
            const QString key = LinkKey(number);
            const auto it = parts.constFind(key);
            if (it == parts.constEnd()) {
                parts.insert(key, Part{r, kind, std::move(cells)});
            } else if (it->kind != kind) {
                VM_STEP(120);
                LogRowError(QStringLiteral("Тип участника сделки № %1 (юридическое/физическое лицо) не совпадает с "
                                           "типом участника сделки с тем же номером в строке %2.")
                                .arg(number, QString::number(it->firstRow)));
            } else if (it->cells != cells) {
                VM_STEP(130);
                const QString section = kind == 1 ? QStringLiteral("физическое лицо, раздел 3")
                                                  : QStringLiteral("юридическое лицо, раздел 2");
                LogRowError(QStringLiteral("Сведения об участнике сделки № %1 (%2) не совпадают со сведениями об "
                                           "участнике с тем же номером в строке %3.")
                                .arg(number, section, QString::number(it->firstRow)));
            }
        }
        StepIsDone();
    }
    VM_PROC_END(kModule, QStringLiteral("CheckPartLinks"))
}

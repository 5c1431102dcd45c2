#include "data/document/working_damage.h"

#include "data/document/raw_table.h"

#include <QFileInfo>
#include <QStringList>

namespace mWorkingDamage {

namespace {

// The damaged file holds the rows: what a save can still keep of them.
QString RowsLeftText(const DamagedTable& t) {
    if (t.hasFile && !t.modified) return QStringLiteral("Несохранённых изменений в таблице нет.");
    // Rows shown grey are not saved until they read again; rows still read (from the connection's
    // cache, or from pages that are whole) may be saved whole, and a save that meets the damage
    // leaves its file as it was.
    if (t.rowsUnread)
        return t.hasFile ? QStringLiteral("Изменения таблицы после её последнего открытия или сохранения не "
                                          "сохранятся: её файл хранит таблицу такой, какой она была до них.")
                         : QStringLiteral("Своего файла, из которого таблицу можно открыть снова, у неё нет: после "
                                          "перезапуска программы её придётся заполнить заново.");
    return t.hasFile ? QStringLiteral("Изменения таблицы после её последнего открытия или сохранения хранятся только в "
                                      "повреждённом файле рабочих данных программы. Сохраните таблицу сейчас: если её "
                                      "строки не прочитаются, она не сохранится, и эти изменения будут потеряны.")
                     : QStringLiteral("У таблицы нет своего файла, а её строки хранятся только в повреждённом файле "
                                      "рабочих данных программы. Сохраните таблицу в файл сейчас: если её строки не "
                                      "прочитаются, она не сохранится, и после перезапуска программы её придётся "
                                      "заполнить заново.");
}

// The damaged file holds the error marks alone: the rows save, a check waits for a restart (the
// working files are made afresh at the start).
QString CheckAfterRestartText(const DamagedTable& t) {
    const QString head = QStringLiteral("Проверить таблицу можно будет только после перезапуска программы");
    if (!t.hasFile)
        return head + QStringLiteral(": сохраните её в файл, перезапустите программу и откройте этот файл.");
    if (t.modified)
        return head + QStringLiteral(": сохраните её, перезапустите программу и откройте её файл снова.");
    return head + QLatin1Char('.');
}

// What the user is told of e: what was not done, which file is damaged, what the table shows (when
// the failure says it), and what aTable still allows and what to do.
QString DamageOutcome(const ProgramError& e, const DamagedTable& aTable) {
    QString text = mErrorHandling::NotDoneHead(e.operation().isEmpty() ? mErrorHandling::CurrentOperation()
                                                                       : e.operation()) +
                   DamagedFileText(e.damagedFile());
    if (!e.outcome().isEmpty()) text += e.outcome() + QStringLiteral("\r\n");
    const QString left = DamageLeftText(aTable);
    // Rows that did not read have said it already, in the same words.
    if (!e.outcome().contains(left)) text += left;
    return text.endsWith(QStringLiteral("\r\n")) ? text.chopped(2) : text;
}

}  // namespace

QString DamagedFileText(const QString& aPath) {
    const QFileInfo file(aPath);
    return QStringLiteral("файл рабочих данных программы \"") + file.fileName() + QStringLiteral("\" повреждён.") +
           mErrorHandling::ReasonAndPlaceLines(0, QStringLiteral("Папка рабочих данных"), file.absolutePath());
}

QString UntouchedSourceText() {
    return QStringLiteral("Файл, из которого таблица открыта, не затронут: после перезапуска программы его можно "
                          "открыть снова.");
}

QString DamageLeftText(const DamagedTable& aTable) {
    const bool rowsWhole = !aTable.rowsDamaged && !aTable.rowsUnread;
    QStringList lines;
    if (!rowsWhole)
        lines << RowsLeftText(aTable);
    else if (!aTable.rowsWaiting)
        lines << QStringLiteral("Строки таблицы целы: таблицу можно сохранить.");
    // Rows waiting for the disk: their own words say that nothing is lost and when they save again.
    // No file of its own: there is none to name as untouched.
    if (aTable.hasFile) lines << UntouchedSourceText();
    if (rowsWhole) lines << CheckAfterRestartText(aTable);
    return lines.join(QStringLiteral("\r\n"));
}

void KnowTable(RawTable* aTable) noexcept {
    try {
        throw;
    } catch (ProgramError& e) {
        if (e.damagedFile().isEmpty()) return;
        try {
            // The table as it is now, after whatever the failure undid: its rows read first.
            DamagedTable table;
            if (aTable) {
                aTable->ReadRowsAfterDamage(e.damagedFile());
                table = aTable->DamagedBy(e.damagedFile());
            }
            e.setDamageTeller([table](const ProgramError& aError) { return DamageOutcome(aError, table); });
        } catch (...) {
            // Told without the table's words rather than not at all.
        }
    } catch (...) {
    }
}

void Report(RawTable* aTable, const QString& module, const QString& procedure, int statement,
            const QString& extra) {
    KnowTable(aTable);
    mErrorHandling::ReportError(module, procedure, statement, extra);
}

}  // namespace mWorkingDamage

/*
 * Builds the save dialog's filter string by joining three fixed entries with '|', with the entry
 * for the name's kind first. When that kind's patterns lack the name's lowercased extension, it is
 * added to that entry.
 */
#include "mainwindow/table_save_filter.h"

#include "data/files/file_adapter_factory.h"

#include <QFileInfo>

namespace tablesavefilter {
namespace {

const QString kExcel = QStringLiteral("Документ Excel|*.xls;*.xlsx");
const QString kCsv = QStringLiteral("Файл CSV|*.csv");
const QString kAll = QStringLiteral("Все файлы|*");

// aKind with the pattern of aExtension added when it lacks it (".txt" is CSV too, ".xlsm" a workbook).
QString WithExtension(const QString& aKind, const QString& aExtension) {
    const QString pattern = QStringLiteral("*.") + aExtension;
    const QStringList patterns = aKind.section(QLatin1Char('|'), 1).split(QLatin1Char(';'));
    // For example, kCsv with "txt" gives "Файл CSV|*.csv;*.txt", while with "csv" it stays
    // unchanged.
    return patterns.contains(pattern) ? aKind : aKind + QLatin1Char(';') + pattern;
}

}  // namespace

QString ForName(const QString& aName) {
    const QString extension = QFileInfo(aName).suffix().toLower();
    switch (mxFileAdapters::KindOf(aName)) {
    case mxFileAdapters::TableFileKind::Csv:
        return WithExtension(kCsv, extension) + QLatin1Char('|') + kExcel + QLatin1Char('|') + kAll;
    case mxFileAdapters::TableFileKind::Excel:
        return WithExtension(kExcel, extension) + QLatin1Char('|') + kCsv + QLatin1Char('|') + kAll;
    case mxFileAdapters::TableFileKind::Unknown: break;
    }
    // Unknown kinds end up here, with workbooks first and no extension added.
    return kExcel + QLatin1Char('|') + kCsv + QLatin1Char('|') + kAll;
}

}  // namespace tablesavefilter

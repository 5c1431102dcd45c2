#pragma once
// The program options of the options dialog, by their stored names under the program's key, and
// how the bulk edits read them.
#include <QString>

#include <cstdint>

namespace programOptions {

inline const QString kAutoEdit1A = QStringLiteral("AutoEdit1A");
inline const QString kAutoEdit1AOnlyNeighbor = QStringLiteral("AutoEdit1AOnlyNeighbor");
inline const QString kAutoRoundSum = QStringLiteral("AutoRoundSum");
inline const QString kAutoReCheckRow = QStringLiteral("AutoReCheckRow");
inline const QString kPartsNumberingMode = QStringLiteral("PartsNumberingMode");
// The field mode of the working database is WorkingDataBase::kMemoModeValue; its two choices as the
// options dialog offers them.
constexpr int32_t kLongFieldsMode = 1;
constexpr int32_t kShortFieldsMode = 2;
inline const QString kLongFieldsCaption =
    QStringLiteral("Везде использовать длинные поля (будут работать возможности удаления и вставки столбцов)");
inline const QString kShortFieldsCaption =
    QStringLiteral("Использовать короткие поля в соответствии с длиной данных (возможности удаления и вставки "
                   "столбцов работать не будут, но программа сможет обработать большее количество строк)");

// The stored whole number; aDefault when it is missing, is no number or cannot be read.
int32_t Read(const QString& aName, int32_t aDefault);

}  // namespace programOptions

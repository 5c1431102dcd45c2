#pragma once
// Small utilities several subsystems share.
#include "shared/value.h"

#include <QString>
#include <QStringList>
#include <cstdint>

namespace mxUtils {

// Creates the folder of a file about to be written; false with the reason when it cannot.
bool PrepareFolderForFileSaving(const QString& filePath, QString& rErrorText);

// n, a blank and the Russian noun form for n: 1 строка, 3 строки, 11 строк, 21 строка.
QString DeclineNumber(int32_t n, const QString& one, const QString& few, const QString& many);
QString DeclineNumber_Digits(int32_t n);
QString DeclineNumber_Chars(int32_t n);
QString DeclineNumber_Lines(int32_t n);
QString DeclineNumber_Columns(int32_t n);
QString DeclineNumber_Errors(int32_t n);

// Zeros in front up to width characters (in front of a minus sign too); never cuts.
QString ZeroPadNumber(int32_t n, int32_t width);

// leading + items joined by separator, built in one allocation ("@@@" stands for the character
// with code 1, the separator of row keys). Raises 6 when the result would exceed 2^31-1 characters.
void BigConcat(const QString* items, qsizetype count, QString& rResult, const QString& leading,
               const QString& separator);
inline void BigConcat(const QStringList& items, QString& rResult, const QString& leading, const QString& separator) {
    BigConcat(items.constData(), items.size(), rResult, leading, separator);
}

// A date, or text read as day.month.year, as DD.MM.YYYY; empty text for anything else.
QString XmlDateToString(const Value& value);

// Writes "Velmora_VersionInfo.iss" (the installer's version include) into the current folder.
void CreateIssInfoFile();
inline constexpr const char* kIssInfoSwitch = "-issinfo";
inline constexpr const char* kIssInfoFileName = "Velmora_VersionInfo.iss";

// The first blank-separated word; double quotes group blanks and are dropped.
QString GetFirstToken(const QString& text);

}  // namespace mxUtils

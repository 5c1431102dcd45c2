#pragma once
// Pieces of the check messages that several rule files share.
#include <QString>

namespace ruleTexts {

inline QString Quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

}  // namespace ruleTexts

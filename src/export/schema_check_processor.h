#pragma once
// The schema check run on behalf of a table processor: its lines go out as the processor's export
// log (silent while the processor suppresses its log), its progress as the processor's events.
#include <QStringList>
#include <cstdint>

class DataProcessor;

namespace mxSchemaCheck {

void DoXsdChecking(DataProcessor& rProcessor, const QStringList& aFiles, int32_t aMode, const QString& aSeparator);

}  // namespace mxSchemaCheck

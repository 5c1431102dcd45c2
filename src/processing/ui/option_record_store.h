#pragma once
// The OK of the dialogs whose options live in the taxpayer record: the record is stored before the
// dialog closes, and a store that fails is told of while the dialog stays open.
#include <QString>

class OrgData;

namespace optionRecord {

// Stores aRecord; false after the warning "Не удалось сохранить настройки программы." with the reason.
bool StoreOrWarn(const OrgData& aRecord, const QString& aCaption);

}  // namespace optionRecord

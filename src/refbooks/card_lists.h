#pragma once
// The organisation card's resident rule, applied when the user leaves the resident list: a Russian
// organisation ("1...") with an empty (or blank) country gets "643"; any other country text stays.
// The cards' drop-down lists are the notification's code lists (data/document/deal_code_lists.h).
#include <QString>

namespace cardlists {

inline const QString kRussia = QStringLiteral("643");

QString ResidentCountry(const QString& aResidentEntry, const QString& aCountryText);

}  // namespace cardlists

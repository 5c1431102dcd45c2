#include "refbooks/card_lists.h"

namespace cardlists {

QString ResidentCountry(const QString& aResidentEntry, const QString& aCountryText) {
    // A country box holding only blanks counts as empty, as code boxes read their text trimmed.
    if (aResidentEntry.startsWith(QLatin1Char('1')) && aCountryText.trimmed().isEmpty()) return kRussia;
    return aCountryText;
}

}  // namespace cardlists

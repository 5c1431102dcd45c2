#pragma once
// The drop-down lists of the reference-book cards: their entries ("code - meaning", the empty entry
// first), which entry an element selects and what a selected entry gives back. Widget-free.
//
//   const int i = cardlists::EntryIndex(cardlists::kCitizenship, "1 - гражданин");   // 1
//   array[7] = cardlists::ReadBack(cardlists::kCitizenship.value(i), 1);              // "1"
#include <QString>
#include <QStringList>

namespace cardlists {

// Person card: activity (3_020), citizenship (3_090), kind of address (3_150), identity document (3_110).
extern const QStringList kActivity;
extern const QStringList kCitizenship;
extern const QStringList kAddressKind;
extern const QStringList kDocumentKind;
// Organisation card: Russian or foreign organisation (2_020).
extern const QStringList kResident;

// The entry an element selects: the first entry after the empty one whose first word equals the
// element's first word exactly (letter case counts), so the bare code and the whole entry both
// select it; 0 (the empty entry) for a blank element or when no entry matches.
int EntryIndex(const QStringList& aEntries, const QString& aElement);

// What a selected entry gives back: its first aWidth characters (its code; "" for the empty entry).
QString ReadBack(const QString& aEntry, int aWidth);

// The organisation card's resident rule, applied when the user leaves the resident list: a Russian
// organisation ("1...") with an empty (or blank) country gets "643"; any other country text stays.
QString ResidentCountry(const QString& aResidentEntry, const QString& aCountryText);

inline const QString kRussia = QStringLiteral("643");

}  // namespace cardlists

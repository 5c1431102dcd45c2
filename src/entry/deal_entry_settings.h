#pragma once
// The deal entry's own settings under "Master0Frm" beside its placement: the widths of the rows
// grid's nine columns and the tab it was left on. A value that cannot be read is passed over and its
// default used, so the form always opens. Widget-free.
//
//   std::array<int, 9> w = dealentrysettings::DefaultWidths(gridRoomTwips);
//   dealentrysettings::ReadWidths(w);       // stored widths where they are readable
#include "entry/deal_rows_store.h"

#include <QString>

#include <array>

namespace dealentrysettings {

using Widths = std::array<int, dealrows::kColumns>;  // twips

inline const QString kTab1A = QStringLiteral("1A");
inline const QString kTab1B = QStringLiteral("1B");

QString SettingsKey();

// With aRoomTwips the grid's width for its columns: columns 2-7 their design widths, columns 0 and 1
// a third each of what those leave (whole twips, rounded down), column 8 the rest. None below 1.
Widths DefaultWidths(int aRoomTwips);
// The stored widths over rWidths: all nine only when "Grid.Column0.Width" is a number of 1 or more;
// then each one that is a number of 1 or more.
void ReadWidths(Widths& rWidths);
// "Grid.Column0.Width" ... "Grid.Column8.Width"; false when the store could not be written.
bool WriteWidths(const Widths& aWidths);

// "SelectedTab": "1A" or "1B"; "1B" when missing or naming no tab.
QString ReadSelectedTab();
bool WriteSelectedTab(const QString& aTab);

}  // namespace dealentrysettings

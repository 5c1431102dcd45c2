/*
 * Stores the deal entry's column widths and selected tab under the form's settings key, and falls
 * back to defaults wherever a stored value cannot be read. The widths are written inside one
 * settings batch, and its Commit gives the result.
 */
#include "entry/deal_entry_settings.h"

#include "shared/common_helper.h"
#include "shared/conversions.h"
#include "shared/settings_file.h"
#include "shared/settings_keys.h"

#include <cmath>
#include <limits>

namespace dealentrysettings {

namespace {

const QString kSelectedTab = QStringLiteral("SelectedTab");

QString WidthValue(int aCol) { return QStringLiteral("Grid.Column%1.Width").arg(aCol); }

// A stored width in twips: a number, in the regional format or with a point, of at least 1.
bool ReadWidth(const QString& aText, int& rTwips) {
    double v = 0;
    bool ok = conv::ReadRegionalNumber(aText, v);
    if (!ok) v = aText.trimmed().toDouble(&ok);
    // The value must be finite and within 1..INT_MAX before rounding, so lround cannot overflow
    // int; for example, "1290.6" read with a point gives 1291.
    if (!ok || !std::isfinite(v) || v < 1 || v > std::numeric_limits<int>::max()) return false;
    rTwips = int(std::lround(v));
    return true;
}

}  // namespace

QString SettingsKey() { return SettingsKeys::Sub(QStringLiteral("Master0Frm")); }

Widths DefaultWidths(int aRoomTwips) {
    Widths w{};
    int typed = 0;
    for (int c = 0; c < dealrows::kColumns; ++c) {
        w[size_t(c)] = dealrows::Column(c).designWidth;
        typed += w[size_t(c)];
    }
    // The typed columns sum to 7170 twips. With room 8000, left is 830 and third is 276, so
    // columns 0 and 1 get 276 and column 8 gets 278. Room below 7170 gives 1 to all three.
    const int left = aRoomTwips - typed;
    const int third = std::max(1, left / 3);
    w[dealrows::kSubjectCol] = third;
    w[dealrows::kParticipantCol] = third;
    w[dealrows::kTerritoryCol] = std::max(1, left - 2 * third);
    return w;
}

void ReadWidths(Widths& rWidths) {
    const CommonHelper& ch = CommonHelper::instance();
    const QString key = SettingsKey();
    // Column 0 gates everything else: when it is missing (default -1) or below 1, no stored width
    // is used. Otherwise each width replaces its default only if ReadWidth accepts it.
    if (ch.ReadSettingLong(key, WidthValue(0), Value(-1)) < 1) return;
    for (int c = 0; c < dealrows::kColumns; ++c) {
        int twips = 0;
        if (ReadWidth(ch.ReadSettingString(key, WidthValue(c), QString()), twips)) rWidths[size_t(c)] = twips;
    }
}

bool WriteWidths(const Widths& aWidths) {
    const CommonHelper& ch = CommonHelper::instance();
    mSettingsFile::Batch batch;
    for (int c = 0; c < dealrows::kColumns; ++c)
        ch.WriteSettingValue(SettingsKey(), WidthValue(c), Value(aWidths[size_t(c)]));
    return batch.Commit();
}

QString ReadSelectedTab() {
    const QString tab = CommonHelper::instance().ReadSettingString(SettingsKey(), kSelectedTab, kTab1B);
    // Any value other than "1A", stored or not, reads as "1B".
    return tab == kTab1A ? kTab1A : kTab1B;
}

bool WriteSelectedTab(const QString& aTab) {
    return CommonHelper::instance().WriteSettingValue(SettingsKey(), kSelectedTab, Value(aTab));
}

}  // namespace dealentrysettings

/*
 * Settings are read and written as values under the current user's key through the registry tools,
 * with defaults and values first made whole or turned into text by the tolerant conversions. The
 * static helpers need no instance and share no state.
 */
#include "shared/common_helper.h"

#include "shared/conversions.h"
#include "shared/registry_tools.h"

#include <cmath>
#include <limits>

namespace {
constexpr int32_t kTwipsPerPixel = 15;
constexpr uint32_t kSystemColourButtonFace = 0x8000000Fu;
} // namespace

// A function-local static, built on the first call; copying is deleted, so every caller gets this
// one object.
CommonHelper& CommonHelper::instance() {
    static CommonHelper helper;
    return helper;
}

int32_t CommonHelper::ReadSettingLong(const QString& keyPath, const QString& valueName,
                                      const Value& defaultValue) const {
    // ToLongOrDefault rounds halves to even, so 2.5 gives 2 and 3.5 gives 4; a default outside the
    // 32-bit range gives 0.
    const int32_t wholeDefault = mErrorHandling::ToLongOrDefault(defaultValue, 0);
    return mRegistryTools::GetRegistryValue_Long(HKEY_CURRENT_USER, keyPath, valueName, wholeDefault);
}

QString CommonHelper::ReadSettingString(const QString& keyPath, const QString& valueName,
                                        const QString& defaultValue) const {
    return mRegistryTools::GetRegistryValue_String(HKEY_CURRENT_USER, keyPath, valueName, defaultValue);
}

bool CommonHelper::WriteSettingValue(const QString& keyPath, const QString& valueName,
                                     const Value& value) const {
    // Flags are tested first because a flag also carries a number and would otherwise be stored as
    // one.
    if (value.kind() == Value::Kind::Flag)
        return mRegistryTools::SetRegistryValue_Boolean(HKEY_CURRENT_USER, keyPath, valueName,
                                                        value.number() != 0);
    if (value.kind() == Value::Kind::Number) {
        const double n = value.number();
        // 3.0 is stored as the number 3; 3.5, or 3e10 past the 32-bit range, falls through and is
        // stored as regional text.
        if (n == std::trunc(n) && n >= std::numeric_limits<int32_t>::min() &&
            n <= std::numeric_limits<int32_t>::max())
            return mRegistryTools::SetRegistryValue_Long(HKEY_CURRENT_USER, keyPath, valueName, int32_t(n));
    }
    // A null value is written as empty text; a date as DD.MM.YYYY.
    return mRegistryTools::SetRegistryValue_String(HKEY_CURRENT_USER, keyPath, valueName,
                                                   mErrorHandling::ToStringOrDefault(value, QString()));
}

bool CommonHelper::IsBlank(const Value& value) {
    switch (value.kind()) {
    case Value::Kind::Empty:
    case Value::Kind::Null:
        return true;
    case Value::Kind::Text:
        return value.text().isEmpty();
    default:
        return false;
    }
}

QString CommonHelper::GetToken(const QString& text, const QString& delimiter, int32_t index) {
    if (index < 1) return QString();
    // With an empty delimiter, the whole text is part 1 and there is no other part.
    if (delimiter.isEmpty()) return index == 1 ? text : QString();
    const QStringList parts = text.split(delimiter);
    // With "a;b;;c" and ";", index 3 gives empty text between the two delimiters, and index 5
    // gives empty text past the end.
    return index <= parts.size() ? parts.at(index - 1) : QString();
}

QString CommonHelper::RemoveChars(const QString& chars, const QString& text) {
    QString result;
    result.reserve(text.size());
    for (const QChar c : text)
        if (!chars.contains(c)) result.append(c);
    return result;
}

int32_t CommonHelper::PixelsToTwips(int32_t pixels) {
    // The product is taken in 64 bits, so 200,000,000 pixels (3,000,000,000 twips) clamps to the
    // largest int32_t instead of wrapping.
    const int64_t twips = int64_t(pixels) * kTwipsPerPixel;
    if (twips > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (twips < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return int32_t(twips);
}

uint32_t CommonHelper::GetLabelBackColor(int32_t, int32_t) {
    return kSystemColourButtonFace;
}

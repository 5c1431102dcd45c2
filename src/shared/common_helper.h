#pragma once
// The program's per-user options and window placements, and a few small text and measure
// helpers. One instance for the whole run (CommonHelper::instance()). Key paths name keys of
// the current user in the settings store ("Software\Quorixa\Velmora\RowEditorFrm").
#include "shared/value.h"

#include <QString>
#include <cstdint>

class CommonHelper {
public:
    static CommonHelper& instance();

    // The stored value as a whole number; the default (made whole, 0 when it is no number)
    // when the value is missing or is no number.
    int32_t ReadSettingLong(const QString& keyPath, const QString& valueName,
                            const Value& defaultValue) const;
    // The stored value as text; the default when missing.
    QString ReadSettingString(const QString& keyPath, const QString& valueName,
                              const QString& defaultValue) const;
    // Whole numbers are stored as numbers, flags as 1 or 0, other numbers as regional text,
    // texts as they are.
    // False when the store could not be written.
    bool WriteSettingValue(const QString& keyPath, const QString& valueName, const Value& value) const;

    // True for an empty text, an empty value and a null value.
    static bool IsBlank(const Value& value);
    // The index-th (1 = first) part of text split at delimiter; empty beyond the last part.
    static QString GetToken(const QString& text, const QString& delimiter, int32_t index);
    // text without any of the characters in chars.
    static QString RemoveChars(const QString& chars, const QString& text);
    // Layouts in twips count 15 twips to a pixel: Qt measures in device-independent pixels.
    static int32_t PixelsToTwips(int32_t pixels);
    // The label background of the labelled input box: the system colour "button face",
    // as a colour value that names system colours from 0x80000000 up.
    static uint32_t GetLabelBackColor(int32_t selector1, int32_t selector2);

private:
    CommonHelper() = default;
    CommonHelper(const CommonHelper&) = delete;
    CommonHelper& operator=(const CommonHelper&) = delete;
};

#pragma once
// The program's own settings key ("Software\Quorixa\Velmora") and its sub-keys named after forms.
#include <QString>

namespace SettingsKeys {

inline const QString& Product() {
    static const QString key = QStringLiteral("Software\\Quorixa\\Velmora");
    return key;
}

// The sub-key of a form or component ("RowEditorFrm", "Exporter536").
inline QString Sub(const QString& aName) { return Product() + QLatin1Char('\\') + aName; }

}  // namespace SettingsKeys

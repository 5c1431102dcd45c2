#pragma once
// The 16 x 16 icons of the section tree, by image key: "Deals", "Deal", "Objs", "Obj", "LpParts",
// "LpPart", "NpParts", "NpPart". Drawn once, on first use.
#include <QIcon>
#include <QString>

namespace explorericons {

// A null icon for a key that names none.
QIcon SectionIcon(const QString& aImageKey);

}  // namespace explorericons

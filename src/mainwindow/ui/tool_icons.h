#pragma once
// Pictures of the main window's toolbar tools, drawn by the program (no image files to ship).
#include <QIcon>
#include <QString>

// The picture of a tool key; an empty icon for tools shown only in menus. "find_trick_off" is the
// find button's picture while the find box is disabled.
QIcon ToolIcon(const QString& aKey);

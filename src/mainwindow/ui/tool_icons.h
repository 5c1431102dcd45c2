#pragma once
// Pictures of the main window's toolbar tools, drawn by the program (no image files to ship).
#include "mainwindow/command_table.h"

#include <QIcon>

// The picture of a tool; an empty icon for tools shown only in menus. aOff gives the find button's
// picture while the find box is disabled.
QIcon ToolIcon(commandtable::Cmd aCmd, bool aOff = false);

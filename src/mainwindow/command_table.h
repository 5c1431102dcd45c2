#pragma once
// The main window's commands as one data table: key, caption, shortcut and kind of every tool,
// in the order the dispatcher tests the keys, and the layouts of the menu bar, the toolbar and
// the cell popup. No widgets: the window makes one QAction per key (objectName = key) from it.
#include <QString>
#include <QStringList>

#include <vector>

namespace commandtable {

enum class ToolKind { Button, StateButton, ComboBox };

// The commands and tools, for code that names one; its key text lives in the table below only.
enum class Cmd {
    FileOpen, FileSave, FileSaveAs, FileClose, PrintDoc, PrintPages, PrintXml, OpenXmlForEdit, LoadFromXml,
    AddLine, AddLines, AddMaster0, InsertLine, InsertLines, DublicateLine, AppendLinesFromFile, DeleteLine,
    ClearSelected, DeleteSelLines, InsertCol, DeleteCol, ErrFirst, ErrPrev, ErrNext, FindNext, FindPrev, EditLine,
    CbCopy, CbPaste, GroupSr, OrgProps, RoundSumAll, Options, DhObjs, DhPartsLp, DhPartsNp, Dh070100,
    OpenExportFolder, CheckData, ExportXml, UnionDeals, SummByDeal, TruncateOkpd2, CheckXmlFile, SplitScreen,
    ViewExplorer, About, DebugTestImpulse,
    OpenHistoryFile,  // historyfile01..09
    FindTrick, Find,  // the find button and box: no command of their own
    Count
};

struct CommandDef {
    const char* key;
    const char* caption;   // UTF-8
    const char* shortcut;  // portable key sequence text ("Ctrl+O"), "" for none
    ToolKind kind;
    Cmd cmd;
};

// Every key the dispatcher knows, in its testing order; historyfile01..09 last (their captions
// are the stored paths, filled at run time).
const std::vector<CommandDef>& Commands();
// The tools that run no command of their own: the find box and the button beside it.
const std::vector<CommandDef>& ExtraTools();
// A command or extra tool by key (exact, case-sensitive); nullptr when unknown.
const CommandDef* FindTool(const QString& key);

QString Caption(const CommandDef& def);
// The command of a key as the user knows it, for messages about it: its caption without the
// trailing dots ("Объединить одинаковые предметы сделок"); a recent file opens as "Открыть". Empty
// for a key that runs no command.
QString OperationName(const QString& key);
// The key of a command or tool ("historyfile01" for OpenHistoryFile).
QString Key(Cmd cmd);

// The cell popup's tool.
inline constexpr const char* kPopup = "popup";
// A separator in the layouts below.
inline constexpr const char* kSeparator = "-";

struct MenuDef {
    const char* id;
    const char* caption;
    QStringList items;  // keys and separators, top to bottom
};
// The menu bar left to right.
const std::vector<MenuDef>& MenuBar();
// The toolbar left to right.
QStringList ToolBarItems();
// The tools the window keeps references to, in their order; one missing stops the start.
QStringList CachedToolKeys();
// The cell popup: anySelection picks "delete_sel_lines" over "delete_line"; the column tools
// come only with exactly one whole column selected in a document with rows.
QStringList PopupItems(bool anySelection, bool oneWholeColumn);

// "historyfile01".."historyfile09".
QString HistoryKey(int n);
inline constexpr int kHistoryCount = 9;
inline constexpr const char* kHistoryPrefix = "historyfile0";

}  // namespace commandtable

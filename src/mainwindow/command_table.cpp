/*
 * Holds the static description of every command (key, caption, shortcut, tool kind and Cmd) and
 * the layouts of the menu bar, toolbar and popup menu, plus the list of cached tools. Commands and
 * ExtraTools build their vectors on first use and keep them for the program's life, so the
 * pointers FindTool returns stay valid. Key and OperationName search both tables. Menus and
 * toolbars refer to commands by key, with kSeparator between groups.
 */
#include "mainwindow/command_table.h"

namespace commandtable {

namespace {

// Short alias that keeps the long table readable.
constexpr ToolKind B = ToolKind::Button;

std::vector<CommandDef> BuildCommands() {
    // Order matters for lookup: FindTool and Key take the first entry with a matching key or Cmd.
    std::vector<CommandDef> list = {
        {"file_open", "Открыть...", "Ctrl+O", B, Cmd::FileOpen},
        {"file_save", "Сохранить", "Ctrl+S", B, Cmd::FileSave},
        {"file_save_as", "Сохранить как...", "", B, Cmd::FileSaveAs},
        {"file_close", "Выход", "", B, Cmd::FileClose},
        {"print_doc", "Печать", "Ctrl+P", B, Cmd::PrintDoc},
        {"print_pages", "Печать отдельных страниц...", "", B, Cmd::PrintPages},
        {"print_xml", "Печать ранее сформированного файла XML...", "", B, Cmd::PrintXml},
        {"open_xml_for_edit", "Открыть ранее сформированный файл XML...", "", B, Cmd::OpenXmlForEdit},
        {"load_from_xml", "Импортировать из XML-файла формата ФНС...", "", B, Cmd::LoadFromXml},
        {"add_line", "Добавить пустую строку в конец", "Ctrl+N", B, Cmd::AddLine},
        {"add_lines", "Добавить несколько пустых строк в конец...", "", B, Cmd::AddLines},
        {"add_master0", "Ввод данных...", "", B, Cmd::AddMaster0},
        {"insert_line", "Вставить пустую строку", "Ctrl+L", B, Cmd::InsertLine},
        {"insert_lines", "Вставить несколько пустых строк...", "", B, Cmd::InsertLines},
        {"dublicate_line", "Дублировать строку", "Ctrl+D", B, Cmd::DublicateLine},
        {"append_lines_from_file", "Добавить строки из файла...", "", B, Cmd::AppendLinesFromFile},
        {"delete_line", "Удалить строку", "", B, Cmd::DeleteLine},
        {"clear_selected", "Очистить выделенные ячейки", "", B, Cmd::ClearSelected},
        {"delete_sel_lines", "Удалить выделенные строки", "", B, Cmd::DeleteSelLines},
        {"insert_col", "Вставить столбец перед выделенным", "", B, Cmd::InsertCol},
        {"delete_col", "Удалить выделенный столбец", "", B, Cmd::DeleteCol},
        {"err_first", "Перейти к первой строке с ошибками", "", B, Cmd::ErrFirst},
        {"err_prev", "Перейти к предыдущей строке с ошибками", "", B, Cmd::ErrPrev},
        {"err_next", "Перейти к следующей строке с ошибками", "", B, Cmd::ErrNext},
        {"find_next", "Искать слева направо, сверху вниз", "F3", B, Cmd::FindNext},
        {"find_prev", "Искать справа налево, снизу вверх", "Shift+F3", B, Cmd::FindPrev},
        {"edit_line", "Редактировать строку...", "Ctrl+E", B, Cmd::EditLine},
        {"cb_copy", "Копировать", "Ctrl+C", B, Cmd::CbCopy},
        {"cb_paste", "Вставить", "Ctrl+V", B, Cmd::CbPaste},
        {"group_sr", "Групповое заполнение колонок...", "", B, Cmd::GroupSr},
        {"org_props", "Титульный лист...", "", B, Cmd::OrgProps},
        {"roundsumall", "Округление сумм в колонках...", "", B, Cmd::RoundSumAll},
        {"options", "Настройки", "", B, Cmd::Options},
        {"dh_objs", "Справочник предметов сделок", "", B, Cmd::DhObjs},
        {"dh_parts_lp", "Справочник организаций", "", B, Cmd::DhPartsLp},
        {"dh_parts_np", "Справочник физических лиц", "", B, Cmd::DhPartsNp},
        {"dh_070100", "Справочник территориальных параметров", "", B, Cmd::Dh070100},
        {"openexportfolder", "Открыть папку с выгруженными XML-файлами", "", B, Cmd::OpenExportFolder},
        {"check_data", "Проверить данные", "F8", B, Cmd::CheckData},
        {"export_xml", "Сформировать файл XML ...", "", B, Cmd::ExportXml},
        {"union_deals", "Объединить одинаковые предметы сделок...", "", B, Cmd::UnionDeals},
        {"summ_by_deal",
         "Суммирование по графам 300, 301, 310, 311 по сделкам с одинаковым порядковым номером", "", B, Cmd::SummByDeal},
        {"truncate_okpd2", "Преобразовать код ОКПД2 в 6-значный", "", B, Cmd::TruncateOkpd2},
        {"check_xml_file", "Проверить сформированный ранее XML-файл по схеме...", "", B, Cmd::CheckXmlFile},
        {"split_screen", "Показывать текст ошибок", "", ToolKind::StateButton, Cmd::SplitScreen},
        {"view_explorer", "Просмотр по разделам", "F11", B, Cmd::ViewExplorer},
        {"about", "О программе", "", B, Cmd::About},
        {"debug_testimpulse", "Тестовый импульс", "", B, Cmd::DebugTestImpulse},
    };
    static const char* const kHistoryKeys[kHistoryCount] = {"historyfile01", "historyfile02", "historyfile03",
                                                           "historyfile04", "historyfile05", "historyfile06",
                                                           "historyfile07", "historyfile08", "historyfile09"};
    // Every history key maps to the same Cmd, OpenHistoryFile, so Key(Cmd::OpenHistoryFile) yields
    // the first of them.
    for (const char* key : kHistoryKeys) list.push_back({key, "", "", B, Cmd::OpenHistoryFile});
    return list;
}

}  // namespace

const std::vector<CommandDef>& Commands() {
    // A function-local static is built once, on the first call, and the language makes its
    // initialisation thread-safe.
    static const std::vector<CommandDef> list = BuildCommands();
    return list;
}

const std::vector<CommandDef>& ExtraTools() {
    // Kept apart from Commands: find is a combo box, and neither entry is listed in BuildCommands.
    static const std::vector<CommandDef> list = {
        {"find_trick", "Поиск", "", ToolKind::Button, Cmd::FindTrick},
        {"find", "Поиск:", "Ctrl+F", ToolKind::ComboBox, Cmd::Find},
    };
    return list;
}

const CommandDef* FindTool(const QString& key) {
    // Commands is searched before ExtraTools, and the first matching key wins; an unknown key
    // gives nullptr.
    for (const auto* table : {&Commands(), &ExtraTools()})
        for (const CommandDef& def : *table)
            if (key == QLatin1String(def.key)) return &def;
    return nullptr;
}

// Captions are stored as UTF-8 bytes and decoded on each call.
QString Caption(const CommandDef& def) { return QString::fromUtf8(def.caption); }

QString OperationName(const QString& key) {
    // History keys borrow file_open's caption. Unknown keys, and Cmd values at or above
    // OpenHistoryFile, give an empty name.
    const CommandDef* def = FindTool(key.startsWith(QLatin1String(kHistoryPrefix)) ? Key(Cmd::FileOpen) : key);
    if (!def || def->cmd >= Cmd::OpenHistoryFile) return QString();
    QString name = Caption(*def);
    while (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' '))) name.chop(1);
    return name;
}

QString Key(Cmd cmd) {
    // Built once as a vector indexed by Cmd with Cmd::Count slots. The first definition of each
    // Cmd fills its slot, and a Cmd with no definition keeps an empty key.
    static const std::vector<QString> keys = [] {
        std::vector<QString> k(static_cast<size_t>(Cmd::Count));
        for (const auto* table : {&Commands(), &ExtraTools()})
            for (const CommandDef& def : *table)
                if (k[size_t(def.cmd)].isEmpty()) k[size_t(def.cmd)] = QString::fromLatin1(def.key);
        return k;
    }();
    // cmd must be below Cmd::Count to index the table.
    return keys[size_t(cmd)];
}

const std::vector<MenuDef>& MenuBar() {
    static const std::vector<MenuDef> menus = [] {
        QStringList file = {"file_open", "file_save", "file_save_as", kSeparator, "print_doc", "print_pages",
                            "print_xml", "open_xml_for_edit", kSeparator, "load_from_xml", kSeparator};
        // The history entries sit between load_from_xml's separator and the separator before
        // file_close, one for each number from 1 to kHistoryCount.
        for (int n = 1; n <= kHistoryCount; ++n) file << HistoryKey(n);
        file << kSeparator << "file_close";
        // Each menu is a key, a caption and the command keys it shows, in display order.
        return std::vector<MenuDef>{
            {"file", "Файл", file},
            {"edit", "Правка",
             {"edit_line", "cb_copy", "cb_paste", kSeparator, "add_line", "add_lines", "append_lines_from_file",
              "dublicate_line", "insert_line", "insert_lines", kSeparator, "clear_selected", "delete_line",
              "delete_sel_lines", kSeparator, "insert_col", "delete_col", kSeparator, "err_first", "err_next",
              "err_prev", kSeparator, "group_sr", "roundsumall", kSeparator, "org_props"}},
            {"view", "Вид", {"split_screen", "view_explorer"}},
            {"actions", "Действия",
             {"add_master0", "check_data", "union_deals", "summ_by_deal", "truncate_okpd2", "export_xml",
              "check_xml_file", "openexportfolder"}},
            {"service", "Сервис", {"options", "dh_objs", "dh_parts_lp", "dh_parts_np", "dh_070100"}},
            {"theHelp", "Справка", {"about"}},
            {"debug", "Отладка", {"debug_testimpulse"}},
        };
    }();
    return menus;
}

QStringList ToolBarItems() {
    // The toolbar shows only a subset of the commands; find_trick, find and the two find steps
    // close it as one group.
    return {"file_open", "file_save",  "file_save_as", kSeparator,    "add_master0", "edit_line",
            "cb_copy",   "cb_paste",   kSeparator,     "check_data",  "export_xml",  kSeparator,
            "split_screen", "view_explorer", kSeparator, "err_first", "err_next",  "err_prev",
            kSeparator,  "find_trick", "find",         "find_next",   "find_prev"};
}

QStringList CachedToolKeys() {
    // The keys the window caches, ending with kPopup; clear_selected, add_master0, options and the
    // dictionary commands are not among them.
    return {"file_open",   "file_save",   "file_save_as",   "file_close",     "print_doc",
            "print_pages", "print_xml",   "open_xml_for_edit", "cb_copy",     "cb_paste",
            "edit_line",   "add_line",    "add_lines",      "dublicate_line", "insert_line",
            "insert_lines", "delete_line", "delete_sel_lines", "insert_col",  "delete_col",
            "group_sr",    "roundsumall", "org_props",      "err_first",      "err_next",
            "err_prev",    "find_trick",  "find",           "find_next",      "find_prev",
            "split_screen", "view_explorer", "check_data",  "export_xml",     "union_deals",
            "summ_by_deal", "truncate_okpd2", "check_xml_file", "debug_testimpulse", kPopup};
}

QStringList PopupItems(bool anySelection, bool oneWholeColumn) {
    QStringList items = {"edit_line",      "cb_copy",     "cb_paste",    "add_line",    kSeparator,
                         "add_lines",      "dublicate_line", "insert_line", "insert_lines"};
    // A selection of any kind swaps the single-line delete for deleting the selected lines.
    items << (anySelection ? "delete_sel_lines" : "delete_line") << kSeparator;
    // The column commands appear only when exactly one whole column is selected; otherwise the
    // list ends with the separator behind the delete item.
    if (oneWholeColumn) items << "insert_col" << kSeparator << "delete_col";
    return items;
}

// n is appended in plain decimal with no padding, so HistoryKey(3) is kHistoryPrefix followed by
// 3.
QString HistoryKey(int n) { return QLatin1String(kHistoryPrefix) + QString::number(n); }

}  // namespace commandtable

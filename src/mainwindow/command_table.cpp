#include "mainwindow/command_table.h"

namespace commandtable {

namespace {

constexpr ToolKind B = ToolKind::Button;

std::vector<CommandDef> BuildCommands() {
    std::vector<CommandDef> list = {
        {"file_open", "Открыть...", "Ctrl+O", B},
        {"file_save", "Сохранить", "Ctrl+S", B},
        {"file_save_as", "Сохранить как...", "", B},
        {"file_close", "Выход", "", B},
        {"print_doc", "Печать", "Ctrl+P", B},
        {"print_pages", "Печать отдельных страниц...", "", B},
        {"print_xml", "Печать ранее сформированного файла XML...", "", B},
        {"open_xml_for_edit", "Открыть ранее сформированный файл XML...", "", B},
        {"load_from_xml", "Импортировать из XML-файла формата ФНС...", "", B},
        {"add_line", "Добавить пустую строку в конец", "Ctrl+N", B},
        {"add_lines", "Добавить несколько пустых строк в конец...", "", B},
        {"add_master0", "Ввод данных...", "", B},
        {"insert_line", "Вставить пустую строку", "Ctrl+L", B},
        {"insert_lines", "Вставить несколько пустых строк...", "", B},
        {"dublicate_line", "Дублировать строку", "Ctrl+D", B},
        {"append_lines_from_file", "Добавить строки из файла...", "", B},
        {"delete_line", "Удалить строку", "", B},
        {"clear_selected", "Очистить выделенные ячейки", "", B},
        {"delete_sel_lines", "Удалить выделенные строки", "", B},
        {"insert_col", "Вставить столбец перед выделенным", "", B},
        {"delete_col", "Удалить выделенный столбец", "", B},
        {"err_first", "Перейти к первой строке с ошибками", "", B},
        {"err_prev", "Перейти к предыдущей строке с ошибками", "", B},
        {"err_next", "Перейти к следующей строке с ошибками", "", B},
        {"find_next", "Искать слева направо, сверху вниз", "F3", B},
        {"find_prev", "Искать справа налево, снизу вверх", "Shift+F3", B},
        {"edit_line", "Редактировать строку...", "Ctrl+E", B},
        {"cb_copy", "Копировать", "Ctrl+C", B},
        {"cb_paste", "Вставить", "Ctrl+V", B},
        {"group_sr", "Групповое заполнение колонок...", "", B},
        {"org_props", "Титульный лист...", "", B},
        {"roundsumall", "Округление сумм в колонках...", "", B},
        {"options", "Настройки", "", B},
        {"dh_objs", "Справочник предметов сделок", "", B},
        {"dh_parts_lp", "Справочник организаций", "", B},
        {"dh_parts_np", "Справочник физических лиц", "", B},
        {"dh_070100", "Справочник территориальных параметров", "", B},
        {"openexportfolder", "Открыть папку с выгруженными XML-файлами", "", B},
        {"check_data", "Проверить данные", "F8", B},
        {"export_xml", "Сформировать файл XML ...", "", B},
        {"union_deals", "Объединить одинаковые предметы сделок...", "", B},
        {"summ_by_deal",
         "Суммирование по графам 300, 301, 310, 311 по сделкам с одинаковым порядковым номером", "", B},
        {"truncate_okpd2", "Преобразовать код ОКПД2 в 6-значный", "", B},
        {"check_xml_file", "Проверить сформированный ранее XML-файл по схеме...", "", B},
        {"split_screen", "Показывать текст ошибок", "", ToolKind::StateButton},
        {"view_explorer", "Просмотр по разделам", "F11", B},
        {"about", "О программе", "", B},
        {"debug_testimpulse", "Тестовый импульс", "", B},
    };
    static const char* const kHistoryKeys[kHistoryCount] = {"historyfile01", "historyfile02", "historyfile03",
                                                           "historyfile04", "historyfile05", "historyfile06",
                                                           "historyfile07", "historyfile08", "historyfile09"};
    for (const char* key : kHistoryKeys) list.push_back({key, "", "", B});
    return list;
}

}  // namespace

const std::vector<CommandDef>& Commands() {
    static const std::vector<CommandDef> list = BuildCommands();
    return list;
}

const std::vector<CommandDef>& ExtraTools() {
    static const std::vector<CommandDef> list = {
        {"find_trick", "Поиск", "", ToolKind::Button},
        {"find", "Поиск:", "Ctrl+F", ToolKind::ComboBox},
    };
    return list;
}

const CommandDef* FindTool(const QString& key) {
    for (const auto* table : {&Commands(), &ExtraTools()})
        for (const CommandDef& def : *table)
            if (key == QLatin1String(def.key)) return &def;
    return nullptr;
}

QString Caption(const CommandDef& def) { return QString::fromUtf8(def.caption); }

const std::vector<MenuDef>& MenuBar() {
    static const std::vector<MenuDef> menus = [] {
        QStringList file = {"file_open", "file_save", "file_save_as", kSeparator, "print_doc", "print_pages",
                            "print_xml", "open_xml_for_edit", kSeparator, "load_from_xml", kSeparator};
        for (int n = 1; n <= kHistoryCount; ++n) file << HistoryKey(n);
        file << kSeparator << "file_close";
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
    return {"file_open", "file_save",  "file_save_as", kSeparator,    "add_master0", "edit_line",
            "cb_copy",   "cb_paste",   kSeparator,     "check_data",  "export_xml",  kSeparator,
            "split_screen", "view_explorer", kSeparator, "err_first", "err_next",  "err_prev",
            kSeparator,  "find_trick", "find",         "find_next",   "find_prev"};
}

QStringList CachedToolKeys() {
    return {"file_open",   "file_save",   "file_save_as",   "file_close",     "print_doc",
            "print_pages", "print_xml",   "open_xml_for_edit", "cb_copy",     "cb_paste",
            "edit_line",   "add_line",    "add_lines",      "dublicate_line", "insert_line",
            "insert_lines", "delete_line", "delete_sel_lines", "insert_col",  "delete_col",
            "group_sr",    "roundsumall", "org_props",      "err_first",      "err_next",
            "err_prev",    "find_trick",  "find",           "find_next",      "find_prev",
            "split_screen", "view_explorer", "check_data",  "export_xml",     "union_deals",
            "summ_by_deal", "truncate_okpd2", "check_xml_file", "debug_testimpulse", "popup"};
}

QStringList PopupItems(bool anySelection, bool oneWholeColumn) {
    QStringList items = {"edit_line",      "cb_copy",     "cb_paste",    "add_line",    kSeparator,
                         "add_lines",      "dublicate_line", "insert_line", "insert_lines"};
    items << (anySelection ? "delete_sel_lines" : "delete_line") << kSeparator;
    if (oneWholeColumn) items << "insert_col" << kSeparator << "delete_col";
    return items;
}

QString HistoryKey(int n) { return QLatin1String(kHistoryPrefix) + QString::number(n); }

}  // namespace commandtable

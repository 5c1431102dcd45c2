#include "mainwindow/command_enabling.h"

namespace commandenabling {

QList<ToolState> ComputeEnabling(const State& s) {
    const bool rows = s.rowsCount > 0;
    const bool noSelOrOneRow = s.selectionKind == kSelNone || (s.selectionKind == kSelRows && s.selectedRows == 1);
    const bool oneColumn = s.selectionKind == kSelColumns && s.selectedColumns == 1;
    QList<ToolState> list;
    auto add = [&list](std::initializer_list<const char*> keys, bool on) {
        for (const char* key : keys) list.push_back({QString::fromLatin1(key), on});
    };
    add({"file_open", "file_close", "print_xml", "open_xml_for_edit"}, true);
    add({"file_save", "file_save_as", "print_doc", "print_pages"}, rows);
    add({"edit_line"}, rows);
    add({"add_line", "add_lines"}, true);
    add({"insert_line", "insert_lines", "dublicate_line", "delete_line"}, rows && noSelOrOneRow);
    add({"delete_sel_lines"}, rows && s.selectionKind != kSelNone);
    add({"insert_col", "delete_col"}, rows && oneColumn);
    add({"group_sr", "roundsumall"}, rows);
    add({"org_props"}, true);
    add({"err_first", "err_prev", "err_next"}, rows);
    add({"find"}, rows);
    add({"find_next", "find_prev"}, FindStepEnabled(s.rowsCount, s.findTextEmpty));
    add({"split_screen", "check_xml_file"}, true);
    add({"view_explorer", "check_data", "export_xml", "truncate_okpd2"}, rows);
    add({"union_deals", "summ_by_deal"}, s.rowsCount > 1);
    return list;
}

bool FindStepEnabled(int rowsCount, bool findTextEmpty) { return rowsCount > 0 && !findTextEmpty; }

ClipboardTools ComputeClipboardTools(const ClipboardState& s) {
    if (!s.toolsLinked) return {};
    if (!s.viewerRegistered) return {true, true, true};
    return {true, s.rowsCount > 0, s.haveProcessor && s.clipboardHasText};
}

}  // namespace commandenabling

/*
 * Turns a snapshot of the document, selection and find-box state into on/off flags for the
 * window's tools. ComputeEnabling emits key/flag pairs in a fixed order, taking each key from Key.
 * ComputeClipboardTools decides whether the copy and paste tools change and to what.
 */
#include "mainwindow/command_enabling.h"

#include "mainwindow/command_table.h"

namespace commandenabling {

QList<ToolState> ComputeEnabling(const State& s) {
    using commandtable::Cmd;
    const bool rows = s.rowsCount > 0;
    // Line insert, duplicate and delete need either no selection or exactly one whole row
    // selected.
    const bool noSelOrOneRow = s.selectionKind == kSelNone || (s.selectionKind == kSelRows && s.selectedRows == 1);
    const bool oneColumn = s.selectionKind == kSelColumns && s.selectedColumns == 1;
    QList<ToolState> list;
    auto add = [&list](std::initializer_list<Cmd> tools, bool on) {
        for (Cmd tool : tools) list.push_back({commandtable::Key(tool), on});
    };
    add({Cmd::FileOpen, Cmd::FileClose, Cmd::PrintXml, Cmd::OpenXmlForEdit}, true);
    add({Cmd::FileSave, Cmd::FileSaveAs, Cmd::PrintDoc, Cmd::PrintPages}, rows);
    add({Cmd::EditLine}, rows);
    add({Cmd::AddLine, Cmd::AddLines}, true);
    add({Cmd::InsertLine, Cmd::InsertLines, Cmd::DublicateLine, Cmd::DeleteLine}, rows && noSelOrOneRow);
    add({Cmd::DeleteSelLines}, rows && s.selectionKind != kSelNone);
    add({Cmd::InsertCol, Cmd::DeleteCol}, rows && oneColumn);
    add({Cmd::GroupSr, Cmd::RoundSumAll}, rows);
    add({Cmd::OrgProps}, true);
    add({Cmd::ErrFirst, Cmd::ErrPrev, Cmd::ErrNext}, rows);
    add({Cmd::Find}, rows);
    add({Cmd::FindNext, Cmd::FindPrev}, FindStepEnabled(s.rowsCount, s.findTextEmpty));
    add({Cmd::SplitScreen, Cmd::CheckXmlFile}, true);
    add({Cmd::ViewExplorer, Cmd::CheckData, Cmd::ExportXml, Cmd::TruncateOkpd2}, rows);
    // Merging deals and summing by deal need at least two rows.
    add({Cmd::UnionDeals, Cmd::SummByDeal}, s.rowsCount > 1);
    return list;
}

bool FindStepEnabled(int rowsCount, bool findTextEmpty) { return rowsCount > 0 && !findTextEmpty; }

ClipboardTools ComputeClipboardTools(const ClipboardState& s) {
    // An unfilled tool cache leaves change false, so both tools stay as they are; without the
    // clipboard viewer, both tools are simply enabled.
    if (!s.toolsLinked) return {};
    if (!s.viewerRegistered) return {true, true, true};
    return {true, s.rowsCount > 0, s.haveProcessor && s.clipboardHasText};
}

}  // namespace commandenabling

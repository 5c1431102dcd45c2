#pragma once
// A drop-down list of one of the fixed code lists (data/document/deal_code_lists.h) that accepts no typing.
// Its form gives it EntriesWidth() where its row has the room, so every entry shows whole; a list
// left narrower (entries of a whole sentence) ends its entry in "…" and shows it whole in its tooltip,
// and its opened list shows every entry whole. The mouse wheel changes the entry only of the list that
// has the focus; over another it scrolls the page. The row editor, the deal entry and the
// reference-book cards use it for their coded fields.
//
//   auto* box = new CodeListBox(dealcodes::CodeList::Line240, parent);
//   box->SelectValue(cell);        // "01 - ..." selected; a value without an entry: the empty one
//   cell = box->Code();            // "01"
#include "data/document/deal_code_lists.h"

#include <QComboBox>

class CodeListBox : public QComboBox {
    Q_OBJECT
public:
    explicit CodeListBox(dealcodes::CodeList aList, QWidget* parent = nullptr);
    dealcodes::CodeList List() const { return m_list; }
    // Selects the entry of a stored value (its text up to the first blank, compared exactly).
    void SelectValue(const QString& aValue);
    // The code of the selected entry; empty for the empty entry.
    QString Code() const;

    // The width at which the longest entry shows whole beside the arrow, as the style paints it.
    int EntriesWidth() const;
    // The width of the text the list shows its current entry in.
    int TextRoom() const;

    void showPopup() override;

protected:
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    dealcodes::CodeList m_list;
    // The widest entry in the list's font, measured once: a form placing its rows asks for it again and
    // again. -1: not measured since the entries or the font changed.
    mutable int m_widestEntry = -1;
};

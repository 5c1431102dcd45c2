#pragma once
// The contents of the row editor's four tab pages as rows of items: each row's items left to
// right (section headings, captions, line codes, bound fields, the "Выбрать" buttons), with the
// widths of the fields and where an item stands when it must line up with others. The form builds
// its pages from these rows (entry/ui/row_editor_page_builder.h); the deal entry builds its deal
// page from the rows of page 1.
//
// Measures are twips. Heights and row tops come from the fonts at run time; the organisation page
// (3) is placed by its own rule (entry/row_editor_org_layout.h).
#include <QList>
#include <QString>

#include <cstdint>

namespace roweditor {

enum class ItemKind {
    Heading,   // a section heading, bold
    Caption,   // a field's caption; wraps within the room left before the next placed item
    LineCode,  // the form's line code of the field after it
    Field,     // the control bound to a column (its kind and list from the binding table)
    Select,    // a square "Выбрать" button at the page's right edge, beside the rows it fills
};

inline constexpr int kFlow = -1;  // no fixed place: after the previous item

struct PageItem {
    ItemKind kind = ItemKind::Caption;
    QString text;       // the label's caption; a Select button's caption
    int column = 0;     // Field: the bound column
    int width = 0;      // Field and Select: twips; labels: 0 for as wide as their text needs
    int maxWidth = 0;   // labels as wide as their text: at most this wide (0: no bound but the page)
    int left = kFlow;   // the item's left edge from the page's left edge
    int right = kFlow;  // or: the item's left edge measured back from the page's right edge
    QString name;       // the control's name where the form refers to it ("theSelectObj", "ltheLabe2_030")
    int slot = 0;       // a field in the page's grid of short lists, counted from the right (1): the grid
                        // widens where its lists need more than their design to show their entries
};

struct PageRow {
    int number = 0;       // the row of the form's page (1-based); two lines of one row share it
    bool under = false;   // stands under the previous line's fields, beside its caption
    QList<PageItem> items;
};

struct PageSpec {
    int tab = 0;          // 1..4
    QString caption;      // the tab's caption
    QString picture;      // the page's picture box
    uint32_t backColour;  // 0x00BBGGRR, or a system colour 0x80nnnnnn
    QList<PageRow> rows;
};

// The four pages in tab order.
const QList<PageSpec>& Pages();
// The design width of the field bound to a column (twips); 0 for a column no page shows.
int FieldWidth(int aColumn);

// The two number strips above the tabs.
inline const QString kDealNumberCaption = QStringLiteral("Порядковый номер сделки по уведомлению");
inline const QString kPartNumberCaption = QStringLiteral("Порядковый номер участника сделки");

}  // namespace roweditor

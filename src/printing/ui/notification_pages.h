#pragma once
// Lays out the blocks of a notification (mxNotificationPrint) on A4 pages and paints them as they
// come: the page template behind each page, the taxpayer's INN and KPP at its head, the title part
// a label and its value to a line, the other blocks as headed groups of fields ("line code, name:
// value") several to a line, "Стр. N" at its foot. A page
// is handed to the canvas (a printer or a PDF file) as soon as it is full. Pages not wanted are laid
// out but not painted, so the numbers stay those of the whole document.
#include "printing/notification_print_reader.h"
#include "printing/ui/glyph_text.h"

#include <array>
#include <functional>
#include <vector>

class PageCanvas;

class NotificationPages {
public:
    // aWanted tells whether page N (from 1) is printed; the canvas starts on the first wanted page.
    NotificationPages(PageCanvas& rCanvas, std::function<bool(int)> aWanted);

    void Add(const PrintBlock& aBlock);
    // Paints the last page and completes the canvas; false when no page was printed at all.
    bool Finish();
    int PageCount() const { return m_page; }
    int PrintedCount() const { return m_printed; }

private:
    void NeedHeight(qreal aHeight);
    void StartPage();
    void EndPage();
    void Heading(const QString& aText);
    void TitleLines(const PrintBlock& aBlock);
    void FieldLines(const PrintBlock& aBlock);
    // What a block shows: "line code name: " (or "first-last name: " for a group of flags) and the
    // value. The views point into the block's fields.
    struct Item {
        QStringView code, lastCode, name;
        QString value;
        // The label's parts, written one after the other.
        int Parts(std::array<QStringView, 6>& rParts) const;
    };
    static std::vector<Item> ItemsOf(const PrintBlock& aBlock);

    PageCanvas& m_canvas;
    std::function<bool(int)> m_wanted;
    GlyphText m_label, m_value, m_bold;
    QString m_inn, m_kpp;
    int m_page = 0;
    int m_printed = 0;
    bool m_pageOpen = false;
    bool m_pagePainted = false;
    qreal m_y = 0;
};

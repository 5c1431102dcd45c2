/*
 * Lays out a notification's print blocks on A4 pages and paints them through PageCanvas. Add takes
 * the blocks in order. Title blocks become label and value lines with the values in one column.
 * Other blocks become items packed into four columns. Every line first calls NeedHeight, which
 * closes a page the line would overrun and opens the next. Text is gathered into three GlyphText
 * collections (labels, values, bold), which EndPage draws one per colour and then clears. A page
 * that m_wanted rejects is still laid out, so numbering and page breaks stay the same, but nothing
 * is drawn on it. Finish reports whether any page was painted.
 */
#include "printing/ui/notification_pages.h"

#include "printing/ui/page_canvas.h"

#include <QColor>
#include <QRectF>

#include <cmath>

namespace {

// A4 in points, and the frame of the text on it.
using pagecanvas::kPageHeight;
using pagecanvas::kPageWidth;
// Margins in points around the text frame.
constexpr qreal kLeft = 36, kRight = kPageWidth - 28, kTop = 46, kBottom = kPageHeight - 36;
constexpr qreal kNotificationPagesLine = 8.6, kHeadingLine = 11.5, kBlockGap = 3;
constexpr int kColumns = 4;
// The frame width is split into four equal columns.
constexpr qreal kColumnWidth = (kRight - kLeft) / kColumns;
constexpr qreal kCellGap = 6;

QFont PointFont(qreal aSize, bool aBold) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(aSize);
    f.setBold(aBold);
    return f;
}

}  // namespace

NotificationPages::NotificationPages(PageCanvas& rCanvas, std::function<bool(int)> aWanted)
    : m_canvas(rCanvas), m_wanted(std::move(aWanted)), m_label(PointFont(6.3, false)), m_value(PointFont(6.3, false)),
      m_bold(PointFont(7, true)) {}

// For code 121, last code 124 and name "Осн." the parts are "121", "-", "124", " ", "Осн." and ":
// ": six, the array's size. Without a code there are only the name and ": ".
int NotificationPages::Item::Parts(std::array<QStringView, 6>& rParts) const {
    int n = 0;
    if (!code.isEmpty()) {
        rParts[n++] = code;
        if (!lastCode.isEmpty()) {
            rParts[n++] = u"-";
            rParts[n++] = lastCode;
        }
        rParts[n++] = u" ";
    }
    rParts[n++] = name;
    rParts[n++] = u": ";
    return n;
}

std::vector<NotificationPages::Item> NotificationPages::ItemsOf(const PrintBlock& aBlock) {
    std::vector<Item> items;
    items.reserve(aBlock.fields.size());
    QStringView groupLabel;
    for (size_t i = 0; i < aBlock.fields.size(); ++i) {
        const PrintField& f = aBlock.fields[i];
        if (f.code.isEmpty()) {
            // A field without a code ends any group of numbered flags.
            items.push_back({{}, {}, f.label, f.value});
            groupLabel = QStringView();
            continue;
        }
        // Flags numbered by their line codes ("Осн. 121" .. "Осн. 124") print as one item,
        // "121-124 Осн.: 0 1 0 0", their values in the order of the codes.
        const QStringView full(f.label);
        // A label ending in a blank and the field's own code counts as numbered: "Осн. 121" with
        // code 121 leaves "Осн.".
        const bool numbered = full.size() > f.code.size() && full.endsWith(f.code) &&
                              full[full.size() - f.code.size() - 1] == u' ';
        const QStringView label = numbered ? full.first(full.size() - f.code.size() - 1) : full;
        // A field joins the last item only if it has the same stripped label and its code follows
        // the previous field's by one: 121 then 122 join, but 121 then 123 do not.
        if (numbered && !items.empty() && !groupLabel.isNull() && label == groupLabel &&
            aBlock.fields[i - 1].code.toInt() + 1 == f.code.toInt()) {
            Item& last = items.back();
            last.lastCode = f.code;
            last.value += QLatin1Char(' ') + f.value;
            continue;
        }
        groupLabel = numbered ? label : QStringView();
        items.push_back({f.code, {}, label, f.value});
    }
    return items;
}

void NotificationPages::StartPage() {
    ++m_page;
    m_pageOpen = true;
    // Every page counts toward the numbering, painted or not.
    m_pagePainted = m_wanted(m_page);
    m_y = kTop;
    if (!m_pagePainted) return;
    m_canvas.BeginPage(m_page);
    ++m_printed;
    m_canvas.DrawTemplate();
    // The ИНН and КПП taken from the title block head each painted page, 12 points above the
    // frame.
    if (!m_inn.isEmpty() || !m_kpp.isEmpty()) {
        const qreal x = m_label.Add(kLeft, kTop - 12, QStringLiteral("ИНН "));
        const qreal x2 = m_value.Add(x, kTop - 12, m_inn);
        const qreal x3 = m_label.Add(x2 + 12, kTop - 12, QStringLiteral("КПП "));
        m_value.Add(x3, kTop - 12, m_kpp);
    }
}

void NotificationPages::EndPage() {
    m_pageOpen = false;
    if (!m_pagePainted) return;
    const QString number = QStringLiteral("Стр. %1").arg(m_page);
    // The page number ends at the right edge of the frame.
    m_bold.Add(kRight - m_bold.Width(number), kPageHeight - 24.5, number);
    // Each collection is drawn once per page, labels in grey.
    m_canvas.DrawText(m_label, QColor(90, 90, 90));
    m_canvas.DrawText(m_value, Qt::black);
    m_canvas.DrawText(m_bold, Qt::black);
    // Clearing keeps one page's text from being drawn again on the next.
    for (GlyphText* text : {&m_label, &m_value, &m_bold}) text->Clear();
    m_canvas.EndPage();
}

void NotificationPages::NeedHeight(qreal aHeight) {
    // A line that would pass kBottom closes the open page; a page is opened only when the next
    // line needs it.
    if (m_pageOpen && m_y + aHeight > kBottom) EndPage();
    if (!m_pageOpen) StartPage();
}

void NotificationPages::Heading(const QString& aText) {
    // Room for one line after the heading keeps a heading from ending a page on its own.
    NeedHeight(kHeadingLine + kNotificationPagesLine);
    if (m_pagePainted) {
        m_canvas.FillRect(QRectF(kLeft - 2, m_y, kRight - kLeft + 4, kHeadingLine - 1.5), QColor(228, 228, 228));
        m_bold.Add(kLeft, m_y + m_bold.Ascent() + 1.5, aText);
    }
    m_y += kHeadingLine;
}

void NotificationPages::TitleLines(const PrintBlock& aBlock) {
    for (const PrintField& f : aBlock.fields) {
        // ИНН and КПП are taken before the heading, so the page it opens already shows them.
        if (f.label == u"ИНН") m_inn = f.value;
        else if (f.label == u"КПП") m_kpp = f.value;
    }
    Heading(aBlock.heading);
    // The values in one column right of the widest label.
    qreal labels = 0;
    for (const PrintField& f : aBlock.fields) labels = std::max(labels, m_label.Width(f.label));
    // Values start two gaps right of the widest label, but never past half the frame. A 60-point
    // label puts them at kLeft + 72.
    const qreal valueX = kLeft + std::min(labels + 2 * kCellGap, (kRight - kLeft) / 2);
    for (const PrintField& f : aBlock.fields) {
        QStringView rest(f.value);
        // The loop runs at least once, so an empty value still takes one line with its label.
        do {
            NeedHeight(kNotificationPagesLine);
            const qsizetype n = m_value.FitLength(rest, kRight - valueX);
            if (m_pagePainted) {
                // The label goes only on the first line, while rest is still the whole value.
                if (rest.size() == f.value.size()) m_label.Add(kLeft, m_y + m_value.Ascent(), f.label);
                m_value.Add(valueX, m_y + m_value.Ascent(), rest.first(n));
            }
            rest = rest.sliced(n);
            m_y += kNotificationPagesLine;
        } while (!rest.isEmpty());
    }
    m_y += kBlockGap;
}

void NotificationPages::FieldLines(const PrintBlock& aBlock) {
    Heading(aBlock.heading);
    int column = 0;
    std::array<QStringView, 6> parts;
    for (const Item& f : ItemsOf(aBlock)) {
        const std::span<const QStringView> label(parts.data(), size_t(f.Parts(parts)));
        const qreal labelWidth = m_label.Width(label);
        const qreal width = labelWidth + m_value.Width(f.value);
        // The span counts the columns the item covers with its gap. An item 1.5 columns wide takes
        // 2.
        const int span = int(std::ceil((width + kCellGap) / kColumnWidth));
        // An item that does not fit in the rest of the line starts a new line. An item wider than
        // the whole line is not moved down if the line is still empty.
        if (column > 0 && column + span > kColumns) {
            column = 0;
            m_y += kNotificationPagesLine;
        }
        NeedHeight(kNotificationPagesLine);
        const qreal x = kLeft + column * kColumnWidth;
        const qreal base = m_y + m_value.Ascent();
        // A span above kColumns means the item is wider than the full line.
        if (span <= kColumns) {
            if (m_pagePainted) m_value.Add(m_label.Add(x, base, label), base, f.value);
            column += span;
            if (column >= kColumns) {
                column = 0;
                m_y += kNotificationPagesLine;
            }
            continue;
        }
        // Too long for one line: the value goes on under itself, all of it shown.
        if (m_pagePainted) m_label.Add(x, base, label);
        // Continued value lines start right of the label, but never past half the frame.
        const qreal valueX = kLeft + std::min(labelWidth, (kRight - kLeft) / 2);
        QStringView rest(f.value);
        while (!rest.isEmpty()) {
            NeedHeight(kNotificationPagesLine);
            const qsizetype n = m_value.FitLength(rest, kRight - valueX);
            if (m_pagePainted) m_value.Add(valueX, m_y + m_value.Ascent(), rest.first(n));
            rest = rest.sliced(n);
            m_y += kNotificationPagesLine;
        }
    }
    // Closes a line that is only partly filled.
    if (column > 0) m_y += kNotificationPagesLine;
    m_y += kBlockGap;
}

void NotificationPages::Add(const PrintBlock& aBlock) {
    if (aBlock.kind == PrintBlock::Kind::Title) TitleLines(aBlock);
    else FieldLines(aBlock);
}

bool NotificationPages::Finish() {
    if (m_pageOpen) EndPage();
    // With no page painted the canvas is not finished and false comes back.
    if (m_printed == 0) return false;
    m_canvas.Finish();
    return true;
}

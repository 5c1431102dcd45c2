#include "processing/checks/link_collector.h"

#include "processing/data_processor.h"

#include <array>

namespace {

// Numbers are keys without regard to letter case.
QString LinkKey(const QString& number) { return QLatin1Char('_') + number.toUpper(); }

void AppendCell(QString& joined, const QString& cell) {
    const auto len = uint32_t(cell.size());
    joined += QChar(char16_t(len & 0xFFFF));
    joined += QChar(char16_t(len >> 16));
    joined += cell;
}

// The cells of a joined text, in order.
std::vector<QStringView> SplitCells(const QString& joined) {
    std::vector<QStringView> cells;
    qsizetype at = 0;
    while (at + 2 <= joined.size()) {
        const qsizetype len = qsizetype(joined.at(at).unicode()) | (qsizetype(joined.at(at + 1).unicode()) << 16);
        cells.push_back(QStringView(joined).mid(at + 2, len));
        at += 2 + len;
    }
    return cells;
}

}  // namespace

void LinkCollector::AddRow(DataProcessor& p) {
    ++m_rows;
    const QString deal = p.GetCell(1);
    if (!deal.isEmpty()) AddDeal(p, deal);
    const QString part = p.GetCell(41);
    if (!part.isEmpty()) AddPart(p, part);
}

void LinkCollector::AddDeal(DataProcessor& p, const QString& number) {
    constexpr int32_t kFirst = 2, kLast = 35;
    std::array<QString, kLast - kFirst + 1> cells;
    QString joined;
    for (int32_t c = kFirst; c <= kLast; ++c) {
        cells[size_t(c - kFirst)] = p.GetCell(c);
        AppendCell(joined, cells[size_t(c - kFirst)]);
    }
    const QString key = LinkKey(number);
    const auto it = m_deals.constFind(key);
    if (it == m_deals.constEnd()) {
        m_deals.insert(key, First{m_rows, 0, joined});
        return;
    }
    if (it->cells == joined) return;
    DealFinding f{m_rows, it->row, {}};
    const std::vector<QStringView> first = SplitCells(it->cells);
    for (size_t i = 0; i < cells.size(); ++i)
        if (first.at(i) != cells[i]) f.cols.push_back(int32_t(i) + kFirst);
    Deals.push_back(std::move(f));
}

void LinkCollector::AddPart(DataProcessor& p, const QString& number) {
    const int32_t kind = p.RecognizePartPersonType() == 1 ? 1 : 2;
    QString joined;
    for (int32_t c = kind == 1 ? 67 : 59; c <= (kind == 1 ? 91 : 66); ++c) AppendCell(joined, p.GetCell(c));
    const QString key = LinkKey(number);
    const auto it = m_parts.constFind(key);
    if (it == m_parts.constEnd()) {
        m_parts.insert(key, First{m_rows, kind, joined});
    } else if (it->kind != kind) {
        Parts.push_back({m_rows, QStringLiteral("Тип участника сделки № %1 (юридическое/физическое лицо) не совпадает "
                                                "с типом участника сделки с тем же номером в строке %2.")
                                     .arg(number, QString::number(it->row))});
    } else if (it->cells != joined) {
        const QString section =
            kind == 1 ? QStringLiteral("физическое лицо, раздел 3") : QStringLiteral("юридическое лицо, раздел 2");
        Parts.push_back({m_rows, QStringLiteral("Сведения об участнике сделки № %1 (%2) не совпадают со сведениями "
                                                "об участнике с тем же номером в строке %3.")
                                     .arg(number, section, QString::number(it->row))});
    }
}

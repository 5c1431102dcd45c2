#include "mainwindow/hand_off_rows.h"

#include "data/document/participant_columns.h"
#include "data/document/raw_row.h"
#include "data/document/raw_table.h"
#include "shared/common_calc.h"
#include "shared/conversions.h"

#include <QLocale>

#include <cmath>
#include <vector>

namespace handoffrows {

namespace {

const QString kOrganisation = QStringLiteral("ЮЛ");
// Beyond this many whole digits no number of the program fits (the range of a double).
constexpr int kMaxWholeDigits = 309;
constexpr int kMaxExactDigits = 1000;

QString At(const QStringList& list, int index) { return index >= 0 && index < list.size() ? list[index] : QString(); }

// A decimal number held exactly: digits (most significant first) x 10^-scale.
struct Decimal {
    bool negative = false;
    std::vector<int> digits;
    int scale = 0;
};

// The text as the user's regional format writes it (sign, group separators, decimal comma,
// exponent), exactly; false for anything else.
bool ReadExact(const QString& aText, Decimal& rNumber) {
    const QLocale locale;
    QString t = aText.trimmed();
    t.remove(locale.groupSeparator());
    if (t.isEmpty()) return false;
    int i = 0;
    if (t.startsWith(locale.negativeSign()) || t.startsWith(QLatin1Char('-'))) {
        rNumber.negative = true;
        i = 1;
    } else if (t.startsWith(locale.positiveSign()) || t.startsWith(QLatin1Char('+'))) {
        i = 1;
    }
    const QString point = locale.decimalPoint();
    bool seenPoint = false, anyDigit = false;
    int exponent = 0;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c.isDigit() && c.unicode() < 128) {
            rNumber.digits.push_back(c.unicode() - '0');
            if (seenPoint) ++rNumber.scale;
            anyDigit = true;
        } else if (!seenPoint && t.mid(i, point.size()) == point) {
            seenPoint = true;
            i += int(point.size()) - 1;
        } else if ((c == QLatin1Char('e') || c == QLatin1Char('E')) && anyDigit) {
            bool ok = false;
            exponent = t.mid(i + 1).toInt(&ok);
            if (!ok || std::abs(exponent) > 1000) return false;
            break;
        } else {
            return false;
        }
    }
    if (!anyDigit) return false;
    rNumber.scale -= exponent;
    while (rNumber.scale < 0) {
        rNumber.digits.push_back(0);
        ++rNumber.scale;
    }
    size_t lead = 0;
    while (lead + 1 < rNumber.digits.size() && rNumber.digits[lead] == 0) ++lead;
    rNumber.digits.erase(rNumber.digits.begin(), rNumber.digits.begin() + qsizetype(lead));
    // Digits beyond any sensible amount are left to the reading as a double.
    return rNumber.digits.size() <= size_t(kMaxExactDigits);
}

Decimal Multiply(const Decimal& a, const Decimal& b) {
    std::vector<int> sum(a.digits.size() + b.digits.size(), 0);
    for (size_t i = a.digits.size(); i-- > 0;)
        for (size_t j = b.digits.size(); j-- > 0;) sum[i + j + 1] += a.digits[i] * b.digits[j];
    for (size_t k = sum.size(); k-- > 1;) {
        sum[k - 1] += sum[k] / 10;
        sum[k] %= 10;
    }
    Decimal p;
    p.negative = a.negative != b.negative;
    p.digits = std::move(sum);
    p.scale = a.scale + b.scale;
    return p;
}

// Rounded half up (halves towards plus infinity) to a whole number in plain digits; empty when it
// has more whole digits than any number of the program.
QString RoundToWhole(const Decimal& aNumber) {
    const int whole = int(aNumber.digits.size()) - aNumber.scale;
    std::vector<int> digits(aNumber.digits.begin(), aNumber.digits.begin() + std::max(whole, 0));
    bool half = false, aboveHalf = false;
    if (aNumber.scale > 0 && whole >= 0) {
        const int first = aNumber.digits[size_t(whole)];
        bool restNonZero = false;
        for (size_t k = size_t(whole) + 1; k < aNumber.digits.size(); ++k) restNonZero = restNonZero || aNumber.digits[k] != 0;
        half = first == 5 && !restNonZero;
        aboveHalf = first > 5 || (first == 5 && restNonZero);
    }
    const bool up = aNumber.negative ? aboveHalf : (aboveHalf || half);
    if (up) {
        size_t k = digits.size();
        for (; k-- > 0;) {
            if (digits[k] < 9) {
                ++digits[k];
                break;
            }
            digits[k] = 0;
        }
        if (k == size_t(-1)) digits.insert(digits.begin(), 1);
    }
    size_t lead = 0;
    while (lead < digits.size() && digits[lead] == 0) ++lead;
    if (int(digits.size() - lead) > kMaxWholeDigits) return QString();
    QString text;
    for (size_t k = lead; k < digits.size(); ++k) text += QLatin1Char(char('0' + digits[k]));
    if (text.isEmpty()) return QStringLiteral("0");
    return aNumber.negative ? QLatin1Char('-') + text : text;
}

}  // namespace

QString DealAmount(const QString& aQuantity, const QString& aPrice) {
    double q = 0, p = 0;
    if (!conv::ReadRegionalNumber(aQuantity, q) || !conv::ReadRegionalNumber(aPrice, p)) return QString();
    Decimal a, b;
    if (ReadExact(aQuantity, a) && ReadExact(aPrice, b)) return RoundToWhole(Multiply(a, b));
    // A form the regional reading takes but the exact one does not: the product as a double.
    const double product = q * p;
    if (!std::isfinite(product)) return QString();
    try {
        return QString::number(mZvCommonCalc::RoundHalfUp(product, 0), 'f', 0);
    } catch (...) {
        return QString();
    }
}

void FillDealRow(const DealEntry& aDeal, const DealEntryRow& aRow, RawRow& rRow) {
    rRow.Clear();
    for (int c = 1; c <= 35; ++c) rRow.SetCell(c, At(aDeal.deal, c - 1));
    if (const auto& s = aRow.subject) {
        rRow.SetCell(36, At(*s, 1));
        rRow.SetCell(37, At(*s, 0));
        for (int c = 38; c <= 40; ++c) rRow.SetCell(c, At(*s, c - 36));
        rRow.SetCell(54, s->isEmpty() ? QString() : s->last());
    }
    for (int c = partCols::kNumber; c <= 43; ++c) rRow.SetCell(c, aRow.texts[c - partCols::kNumber]);
    if (const auto& t = aRow.territory)
        for (int c = 44; c <= 53; ++c) rRow.SetCell(c, At(*t, c - 44));
    rRow.SetCell(55, aRow.quantity);
    rRow.SetCell(56, aRow.price);
    rRow.SetCell(57, DealAmount(aRow.quantity, aRow.price));
    rRow.SetCell(58, aRow.date);
    if (const auto& p = aRow.participant) {
        if (At(*p, 0) == kOrganisation) {
            for (int c = partCols::kOrgFirst; c <= partCols::kOrgLast; ++c)
                rRow.SetCell(c, At(*p, c - partCols::kOrgFirst + 1));
        } else {
            for (int c = partCols::kPersonFirst; c <= partCols::kPersonLast; ++c)
                rRow.SetCell(c, At(*p, c - partCols::kPersonFirst + 1));
        }
    }
}

int AppendDeal(RawTable& rTable, const DealEntry& aDeal) {
    std::vector<RawRow> rows;
    for (const DealEntryRow& it : aDeal.rows) {
        if (it.deleted) continue;
        rows.emplace_back();
        FillDealRow(aDeal, it, rows.back());
    }
    if (rows.empty()) return 0;
    const int first = rTable.RowsCount() + 1;
    const int count = int(rows.size());
    const int level = rTable.BeginBatch();
    int written = 0;
    try {
        rTable.AddNewLines(count);
        for (const RawRow& row : rows) {
            rTable.SetRow(first + written, row);
            ++written;
        }
    } catch (...) {
        // The rows written stay; those not yet written go again.
        try {
            if (rTable.RowsCount() >= first + written) rTable.DeleteRows(first + written, rTable.RowsCount() - first - written + 1);
        } catch (...) {
        }
        try {
            rTable.EndBatch(level);
        } catch (...) {
        }
        throw;
    }
    rTable.EndBatch(level);
    return count;
}

int WriteChangedCells(RawTable& rTable, int aRow, const RawRow& aBefore, const RawRow& aAfter) {
    std::vector<int> columns;
    QStringList values;
    for (int c = 1; c <= RawRow::kColsCount; ++c) {
        if (aBefore.Cell(c) == aAfter.Cell(c)) continue;
        columns.push_back(c);
        values << aAfter.Cell(c);
    }
    // One write for them all: a refused write leaves every cell of the row as it was.
    if (!columns.empty()) rTable.SetCellsAt(aRow, columns.data(), values.constData(), int(values.size()));
    return int(columns.size());
}

}  // namespace handoffrows

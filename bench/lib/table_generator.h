#pragma once
// Notification tables that look like an accountant's: deals of one to six rows sharing their
// deal columns, goods and services with codes of the right form, Russian and foreign
// organisations and natural persons with Cyrillic names and addresses, whole-rouble amounts,
// DD.MM.YYYY dates, and the columns the form leaves blank left blank. Deterministic per seed.
#include "data/document/raw_row.h"

#include <QString>

#include <array>
#include <deque>
#include <random>

namespace benchgen {

class TableGenerator {
public:
    explicit TableGenerator(quint32 seed = 2019, int reportYear = 2019);

    // Cells 1..96 of the next row.
    void NextRow(RawRow& rRow);

private:
    using Cells = std::array<QString, RawRow::kColsCount>;

    void MakeDeal();
    void FillDealColumns(Cells& deal, qint64 income, qint64 expenses);
    void FillSubject(Cells& row, bool goods, qint64& rTotal);
    void FillOrganisation(Cells& row);
    void FillPerson(Cells& row);

    int Uniform(int lo, int hi);
    bool Chance(int percent);
    template <size_t N>
    const char* Pick(const char* const (&items)[N]) {
        return items[Uniform(0, int(N) - 1)];
    }
    QString Digits(int count);
    QString Inn10();
    QString Inn12();
    QString DateIn(int year);

    std::mt19937 m_rng;
    int m_year;
    int m_dealNumber = 0;
    std::deque<Cells> m_pending;
};

// Writes aRows generated rows as a CSV table file in windows-1251 (through the program's CSV adapter).
bool WriteTableCsv(const QString& aPath, int aRows, quint32 aSeed, QString* rError);

// The same bytes as UTF-8, for tools that do not read windows-1251.
bool ConvertCsvToUtf8(const QString& aFrom, const QString& aTo, QString* rError);

}  // namespace benchgen

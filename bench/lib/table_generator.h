#pragma once
// Notification tables that look like an accountant's: deals of one to six rows sharing their
// deal columns, goods and services with codes the classifier lists hold, Russian and foreign
// organisations and natural persons with Cyrillic names and addresses (each participant keeps one
// number, up to the form's 9999, and comes back in later deals), whole-rouble amounts, DD.MM.YYYY
// dates in the reporting year, and the columns the form leaves blank left blank: a table that
// passes the data check. Deterministic per seed.
//
// With a fault rate, that share of the rows gets one fault each (in turn: a deal name code out of
// range, an impossible contract date, an unlisted country, a fractional quantity, a deal value that
// differs from the deal's other rows), drawn apart from the table's own randomness, so the same
// seed gives the same table with and without faults.
#include "data/document/raw_row.h"

#include <QString>

#include <array>
#include <deque>
#include <random>
#include <vector>

namespace benchgen {

class TableGenerator {
public:
    explicit TableGenerator(quint32 seed = 2019, int reportYear = 2019, double faultRate = 0);

    // Cells 1..96 of the next row.
    void NextRow(RawRow& rRow);
    // Rows given a fault so far.
    int FaultsPlanted() const { return m_faults; }

private:
    using Cells = std::array<QString, RawRow::kColsCount>;

    void MakeDeal();
    void FillDealColumns(Cells& deal, qint64 income, qint64 expenses);
    void FillSubject(Cells& row, bool goods, qint64& rTotal);
    void FillOrganisation(Cells& row);
    void FillPerson(Cells& row);
    // A participant of the pool: a new one while numbers are left, else one met before.
    const Cells& PickParticipant();
    void PlantFault(Cells& row);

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
    std::vector<Cells> m_participants;  // columns 59..91 and the number (41) of each
    std::mt19937 m_faultRng;
    double m_faultRate;
    int m_faults = 0;
};

// Writes aRows generated rows as a CSV table file in windows-1251 (through the program's CSV
// adapter); aFaultRate of the rows get a fault (0: a table that passes the data check).
bool WriteTableCsv(const QString& aPath, int aRows, quint32 aSeed, QString* rError, double aFaultRate = 0);

// A table whose deals (of 1-10 rows) repeat earlier rows of the deal in all but quantity, total and
// date, about a third of the rows, so that joining equal subjects joins them. Gives the number of
// such rows, or -1 with rError.
int WriteJoinableTable(const QString& aPath, int aRows, QString* rError);

// The same bytes as UTF-8, for tools that do not read windows-1251.
bool ConvertCsvToUtf8(const QString& aFrom, const QString& aTo, QString* rError);

}  // namespace benchgen

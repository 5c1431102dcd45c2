#pragma once
// Table files as semicolon-separated text in windows-1251: no header row, line k is row k.
#include "data/files/file_adapter.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <string>
#include <vector>

class CheckedFile;
class CheckedReadFile;

class AdapterForCsv : public IFileAdapter {
public:
    static constexpr int kBlockSize = 262144;

    AdapterForCsv();
    // Closes a file being read; a file being written and not closed is discarded, the old file stays.
    ~AdapterForCsv() override;

    bool OpenFileForReading(const QString& aFileName, int aColsCount);
    // Writes into a temporary file beside aFileName; CloseFile puts it in place.
    bool OpenFileForWriting(const QString& aFileName, int aColsCount);
    bool IsEOF() const { return m_eof; }
    void StartNewRowForWriting();

    void CloseFile() override;
    bool CommitFile() override;
    int ReadRow(RawRow& aRow) override;
    // Windows-1251 decoded straight into the row's UTF-8 buffer.
    int ReadRowUtf8(Utf8Row& aRow) override;
    double ProgressRate() override;
    void StartNewRow() override { StartNewRowForWriting(); }
    void WriteCell(const Value& aData) override;
    // UTF-8 encoded straight to windows-1251; the same bytes as WriteCell of that text.
    void WriteCellUtf8(std::string_view aUtf8) override;
    // The cells, by table row and column, that hold characters windows-1251 lacks, written as "?".
    QString CommitWarning() const override;

private:
    enum Mode { Closed = 0, Reading = 1, Writing = 2 };

    // False when the system refused the read (ReadRefused).
    bool FillBuffer();
    // Keeps the refusal of the last read, told by every read after it; false.
    bool ReadRefused();
    void SkipLineEnds();
    class QStringCells;
    class Utf8Cells;
    template <class Cells>
    int ReadRowInto(Cells& aCells);
    void CloseRow();
    bool FlushOutput();
    // Room for aBytes more output bytes; the place to write them.
    char* OutputRoom(qsizetype aBytes);
    // The separator before every cell but the first of a row.
    void StartCell();
    void PutQuoted(const char* aData, size_t aSize);
    // Notes the cell being written as one whose bytes hold a "?" for a character the code page lacks.
    void NoteReplaced();
    bool FinishWriting();

    Mode m_mode = Closed;
    QString m_fileName;

    // Reading.
    std::unique_ptr<CheckedReadFile> m_in;
    qint64 m_fileSize = 0;
    QByteArray m_buffer;
    qsizetype m_fill = 0;
    qsizetype m_pos = 0;
    qint64 m_bytesBefore = 0;
    bool m_eof = true;
    bool m_lineBounded = false; // an unclosed quote was found: line ends close quoted sections
    QString m_readRefusal;      // a read the system refused, in the user's words; empty while none was
    QByteArray m_cell;

    // Writing.
    std::unique_ptr<CheckedFile> m_out;
    // Rows are encoded straight into m_outBuffer (its size is the room, m_outUsed the bytes in it);
    // the row being written starts at m_rowStart.
    QByteArray m_outBuffer;
    char* m_outData = nullptr;  // m_outBuffer's bytes and size, kept at hand
    qsizetype m_outRoom = 0;
    qsizetype m_outUsed = 0;
    qsizetype m_rowStart = 0;
    int m_cellsInRow = 0;
    QByteArray m_cellBytes;
    std::string m_quotedCell;
    bool m_writeFailed = false;
    int m_rowsStarted = 0;  // the table row being written
    QString m_writtenName;  // kept for the warning after the file is closed
    std::vector<mxFileAdapters::CellPlace> m_replacedNamed;
    qint64 m_replacedCells = 0;
};

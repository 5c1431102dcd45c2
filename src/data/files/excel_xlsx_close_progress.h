#pragma once
// How far libxlsxwriter has got in closing a constant-memory workbook, which takes most of an
// .xlsx save: the rows kept in the sheet's scratch file are copied into the sheet part, then that
// part is read back and packed (the most of the time). Both scratch files are deleted
// files the process holds open, so their sizes and read positions show the progress without
// touching the library while it works on another thread.
#include <QSet>

#include <cstdio>

namespace excel {

class XlsxCloseProgress {
public:
    // Before the close starts: the open files, and the rows' scratch file (may be null).
    explicit XlsxCloseProgress(FILE* aRowsFile);
    // The share done, 0..1, never less than an earlier answer.
    double Rate();

private:
    QSet<int> m_before;
    qint64 m_rowsSize = 0;
    int m_sheetFd = -1;
    bool m_packing = false;
    double m_rate = 0;
};

} // namespace excel

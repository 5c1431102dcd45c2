#pragma once
// The checked writer (checked_file.h) as a write-only QIODevice, for Qt's writers that take a device
// (the PDF writer of the print module): the file named is replaced only by the complete new file,
// at Commit; a device dropped without Commit leaves the old file as it was.
#include "shared/checked_file.h"

#include <QIODevice>

class CheckedIoDevice : public QIODevice {
public:
    explicit CheckedIoDevice(const QString& aPath);

    // Opens for writing only; any other mode fails.
    bool open(OpenMode aMode) override;
    bool isSequential() const override { return true; }
    // Completes the file; false with the cause in ErrorText (the old file then stays).
    bool Commit();
    const QString& ErrorText() const { return m_file.ErrorText(); }

protected:
    qint64 readData(char* aData, qint64 aMaxSize) override;
    qint64 writeData(const char* aData, qint64 aSize) override;

private:
    CheckedFile m_file;
};

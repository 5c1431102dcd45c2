#pragma once
// The one reader of files whose content decides what the program writes or tells (the settings
// file, a table, a rules file, the taxpayer file, a notification, the schema, the print template).
// Every call is checked and a failure keeps the system's error number of the call that failed, so a
// read the disk or the rights refused is told as that, never taken for the file's content (an empty
// or a cut file). Only regular files are read: a pipe or a device would block or never end.
#include <QByteArray>
#include <QString>

class CheckedReadFile {
public:
    explicit CheckedReadFile(QString aPath);
    ~CheckedReadFile();
    CheckedReadFile(const CheckedReadFile&) = delete;
    CheckedReadFile& operator=(const CheckedReadFile&) = delete;

    const QString& Path() const { return m_path; }
    bool Open();
    // aSize bytes, fewer only at the end of the file; 0 there; -1 on failure (and every call after it).
    qint64 Read(char* aData, qint64 aSize);
    // Goes to byte aOffset of the file; false on failure (and every call after it).
    bool Seek(qint64 aOffset);
    // The whole rest of the file, or false; more than aMaxSize bytes (when not negative) fail with EFBIG.
    bool ReadAll(QByteArray& rBytes, qint64 aMaxSize = -1);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }
    // The file's size when it was opened.
    qint64 Size() const { return m_size; }
    // Where the next read starts.
    qint64 Position() const { return m_position; }
    // The system's error number of the failed call; 0 when none failed.
    int ErrorNumber() const { return m_errno; }

private:
    bool Fail(int aErrno);

    QString m_path;
    int m_fd = -1;
    qint64 m_size = 0;
    qint64 m_position = 0;
    int m_errno = 0;
};

// The whole file in one go; false with the system's error number in rErrno (EFBIG: larger than
// aMaxSize, when that is not negative).
bool ReadFileChecked(const QString& aPath, QByteArray& rBytes, int& rErrno, qint64 aMaxSize = -1);

// The file calls under the checked reader. Tests put a refusing device in place to try the readers'
// failure paths; every call reports a failure as -1 with errno set, as the system does.
class CheckedReadDevice {
public:
    virtual ~CheckedReadDevice() = default;
    virtual int Open(const QByteArray& aPath);
    virtual qint64 Read(int aFd, char* aData, qint64 aSize);
    virtual int Close(int aFd);
};

// The device every checked read of the process uses; nullptr puts the system's back.
void SetCheckedReadDevice(CheckedReadDevice* aDevice);
CheckedReadDevice& CurrentCheckedReadDevice();

#pragma once
// The one writer of every file the program replaces (tables, notifications, the taxpayer file,
// rules files, the settings file, the installer's version file). The new content goes to a
// temporary file beside the target, every write and the final flush are checked, and the target is
// replaced only by a complete file; on any failure the temporary file goes and the old file stays
// byte for byte. The cause of a failure is told in Russian.
#include <QByteArray>
#include <QString>

#include <memory>

class QIODevice;

class CheckedFile {
public:
    explicit CheckedFile(const QString& aPath);
    // Cancels an open write that was not committed: the old file stays.
    ~CheckedFile();
    CheckedFile(const CheckedFile&) = delete;
    CheckedFile& operator=(const CheckedFile&) = delete;

    const QString& Path() const { return m_path; }
    bool Open();
    // Writes all of aData or fails; after a failure every later call fails too.
    bool Write(const char* aData, qint64 aSize);
    bool Write(const QByteArray& aData) { return Write(aData.constData(), aData.size()); }
    // Flushes, checks and renames over the target.
    bool Commit();
    // Drops the temporary file; the target is left alone.
    void Cancel();
    bool IsOpen() const;
    // Why the last call failed, in Russian ("На диске недостаточно места." and the like).
    const QString& ErrorText() const { return m_error; }

private:
    QString m_path;
    QString m_error;
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// The whole content in one go; false with the cause in rError.
bool WriteFileChecked(const QString& aPath, const QByteArray& aContent, QString& rError);

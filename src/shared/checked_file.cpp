#include "shared/checked_file.h"

#include <QSaveFile>

struct CheckedFile::Impl {
    std::unique_ptr<QSaveFile> file;
    bool failed = false;
};

CheckedFile::CheckedFile(const QString& aPath) : m_path(aPath), m_impl(std::make_unique<Impl>()) {}

CheckedFile::~CheckedFile() { Cancel(); }

bool CheckedFile::Open() {
    Cancel();
    m_error.clear();
    m_impl->failed = false;
    auto file = std::make_unique<QSaveFile>(m_path);
    // Unbuffered: Qt 6.4's buffered commit() misses a failed last flush and renames a short file.
    if (!file->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        m_error = file->errorString();
        return false;
    }
    m_impl->file = std::move(file);
    return true;
}

bool CheckedFile::IsOpen() const { return m_impl->file != nullptr; }

bool CheckedFile::Write(const char* aData, qint64 aSize) {
    if (!m_impl->file || m_impl->failed) return false;
    qint64 done = 0;
    while (done < aSize) {
        const qint64 n = m_impl->file->write(aData + done, aSize - done);
        if (n <= 0) {
            m_error = m_impl->file->errorString();
            m_impl->failed = true;
            return false;
        }
        done += n;
    }
    return true;
}

bool CheckedFile::Commit() {
    if (!m_impl->file) return false;
    if (m_impl->failed) {
        Cancel();
        return false;
    }
    auto file = std::move(m_impl->file);
    if (!file->flush() || file->error() != QFileDevice::NoError) {
        m_error = file->errorString();
        file->cancelWriting();
        return false;
    }
    if (!file->commit()) {
        m_error = file->errorString();
        return false;
    }
    return true;
}

void CheckedFile::Cancel() {
    if (!m_impl->file) return;
    m_impl->file->cancelWriting();
    m_impl->file.reset();
}

bool WriteFileChecked(const QString& aPath, const QByteArray& aContent, QString& rError) {
    CheckedFile file(aPath);
    const bool ok = file.Open() && file.Write(aContent) && file.Commit();
    if (!ok) rError = file.ErrorText();
    return ok;
}

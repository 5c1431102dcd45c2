#pragma once
// A device for the checked writer that fails where a test asks: the temporary file cannot be made,
// the flush that completes the file stops half-way, the sync or the rename fails. It can also count
// the files put in place. Installed for its lifetime.
#include "shared/checked_file.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <cerrno>

namespace testsupport {

class FaultyDevice : public CheckedFileDevice {
public:
    enum class Fault { None, Open, ShortFinalFlush, Sync, Rename };

    explicit FaultyDevice(Fault aFault = Fault::None, int aError = ENOSPC, QString aOnly = QString())
        : fault(aFault), error(aError), only(std::move(aOnly)) {
        SetCheckedFileDevice(this);
    }
    ~FaultyDevice() override { SetCheckedFileDevice(nullptr); }
    FaultyDevice(const FaultyDevice&) = delete;
    FaultyDevice& operator=(const FaultyDevice&) = delete;

    Fault fault;
    int error;
    QString only;          // faults only for temporaries whose path holds this text; empty: all
    QStringList renamedTo; // every target a file was put in place of
    int failures = 0;      // faults that struck

    int Create(QByteArray& rTemplate, int aMode) override {
        const bool hit = Matches(rTemplate);
        if (hit && fault == Fault::Open) return Strike();
        const int fd = CheckedFileDevice::Create(rTemplate, aMode);
        if (hit && fd >= 0) m_hit.insert(fd);
        return fd;
    }
    qint64 Write(int aFd, const char* aData, qint64 aSize, bool aFinal) override {
        if (fault == Fault::ShortFinalFlush && aFinal && m_hit.contains(aFd)) {
            // Half of what is asked goes to the disk, then the disk is full.
            if (!m_cut.contains(aFd) && aSize > 1) {
                m_cut.insert(aFd);
                return CheckedFileDevice::Write(aFd, aData, aSize / 2, aFinal);
            }
            return Strike();
        }
        return CheckedFileDevice::Write(aFd, aData, aSize, aFinal);
    }
    int Sync(int aFd) override {
        if (fault == Fault::Sync && m_hit.contains(aFd)) return Strike();
        return CheckedFileDevice::Sync(aFd);
    }
    int Close(int aFd) override {
        m_hit.remove(aFd);
        m_cut.remove(aFd);
        return CheckedFileDevice::Close(aFd);
    }
    int Rename(const char* aFrom, const char* aTo) override {
        if (fault == Fault::Rename && Matches(QByteArray(aFrom))) return Strike();
        const int rc = CheckedFileDevice::Rename(aFrom, aTo);
        if (rc == 0) renamedTo << QString::fromUtf8(aTo);
        return rc;
    }

private:
    bool Matches(const QByteArray& aPath) const {
        return only.isEmpty() || QString::fromUtf8(aPath).contains(only);
    }
    int Strike() {
        ++failures;
        errno = error;
        return -1;
    }

    QSet<int> m_hit;
    QSet<int> m_cut;
};

} // namespace testsupport

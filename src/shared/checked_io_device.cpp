/*
 * Adapts CheckedFile to QIODevice: open opens its temporary file, each write Qt hands down goes
 * unbuffered to CheckedFile::Write, and Commit replaces the target, then closes the device.
 */
#include "shared/checked_io_device.h"

CheckedIoDevice::CheckedIoDevice(const QString& aPath) : m_file(aPath) {}

bool CheckedIoDevice::open(OpenMode aMode) {
    if ((aMode & ReadOnly) || !(aMode & WriteOnly) || !m_file.Open()) return false;
    return QIODevice::open(aMode | Unbuffered);
}

bool CheckedIoDevice::Commit() {
    const bool done = m_file.Commit();
    QIODevice::close();
    return done;
}

qint64 CheckedIoDevice::readData(char*, qint64) { return -1; }

qint64 CheckedIoDevice::writeData(const char* aData, qint64 aSize) { return m_file.Write(aData, aSize) ? aSize : -1; }

#pragma once
// The current user's settings file made read-only, as is its folder, for its lifetime: every
// write of the store fails as it does for a user without the right to write there.
#include "faulty_device.h"
#include "shared/registry_tools.h"

#include <QFile>
#include <QFileInfo>

namespace testsupport {

class ReadOnlyUserSettings {
public:
    ReadOnlyUserSettings() {
        QFile::setPermissions(m_store, QFile::ReadOwner);
        QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::ExeOwner);
    }
    ~ReadOnlyUserSettings() {
        QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::setPermissions(m_store, QFile::ReadOwner | QFile::WriteOwner);
    }
    ReadOnlyUserSettings(const ReadOnlyUserSettings&) = delete;
    ReadOnlyUserSettings& operator=(const ReadOnlyUserSettings&) = delete;

private:
    const QString m_store = mRegistryTools::UserStorePath();
    const QString m_folder = QFileInfo(m_store).path();
    // Root writes regardless of the bits: the device refuses as the folder refuses a user.
    FaultyDevice m_device{FaultyDevice::Fault::Open, EACCES, QStringLiteral(".registry.ini.")};
};

}  // namespace testsupport

#pragma once
// A device for the checked reader that refuses the reads of chosen files as a failing disk does:
// every file whose path holds aOnly gives its first aGiven bytes, then each read fails with aError
// (EIO by default). Installed for its lifetime.
#include "shared/checked_read.h"
#include "shared/ui_service.h"
#include "as_ordinary_user.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QString>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <functional>

namespace testsupport {

class RefusedReads : public CheckedReadDevice {
public:
    explicit RefusedReads(QString aOnly, int aError = EIO, qint64 aGiven = 0)
        : only(std::move(aOnly)), error(aError), given(aGiven) {
        SetCheckedReadDevice(this);
    }
    ~RefusedReads() override { SetCheckedReadDevice(nullptr); }
    RefusedReads(const RefusedReads&) = delete;
    RefusedReads& operator=(const RefusedReads&) = delete;

    QString only;
    int error;
    qint64 given;
    int refused = 0;  // reads refused so far

    int Open(const QByteArray& aPath) override {
        const int fd = CheckedReadDevice::Open(aPath);
        if (fd >= 0 && QString::fromUtf8(aPath).contains(only)) m_read.insert(fd, 0);
        return fd;
    }
    qint64 Read(int aFd, char* aData, qint64 aSize) override {
        const auto it = m_read.find(aFd);
        if (it == m_read.end()) return CheckedReadDevice::Read(aFd, aData, aSize);
        if (*it >= given) {
            ++refused;
            errno = error;
            return -1;
        }
        const qint64 n = CheckedReadDevice::Read(aFd, aData, std::min(aSize, given - *it));
        if (n > 0) *it += n;
        return n;
    }
    int Close(int aFd) override {
        m_read.remove(aFd);
        return CheckedReadDevice::Close(aFd);
    }

private:
    QHash<int, qint64> m_read;  // the refused files open now, and the bytes each has given
};

// The file at aPath given a later time, as a write the program has not read yet gives it: the program
// keeps what it read of a settings file while it is unchanged, and reads a changed one again.
inline bool MarkChanged(const QString& aPath) {
    QFile file(aPath);
    return file.open(QIODevice::ReadWrite) &&
           file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(5), QFileDevice::FileModificationTime);
}

// What a dialog opened on a read of the settings file at aStore that the system refused said, from its
// boxes (aShown): that it shows the defaults, under aCaption when it opened, then at each of its aOks
// OKs that nothing was stored. Empty when so, else the first box that said otherwise.
inline QString ToldOpenedOnUnreadSettings(const QList<ScriptedUiService::Shown>& aShown, const QString& aCaption,
                                          const QString& aStore, int aOks) {
    const QString unread = QStringLiteral("Не удалось прочитать файл настроек \"%1\".").arg(QDir::toNativeSeparators(aStore));
    if (aShown.size() != 1 + aOks) return QStringLiteral("%1 boxes").arg(aShown.size());
    for (int i = 0; i < aShown.size(); ++i) {
        const QString& text = aShown[i].text;
        const bool told = i == 0 ? aShown[i].title == aCaption && text.startsWith(unread) &&
                                       text.contains(QStringLiteral("Окно показывает значения по умолчанию, а не сохранённые"))
                                 : text.startsWith(QStringLiteral("Не удалось сохранить настройки программы.\r\n") + unread) &&
                                       text.contains(QStringLiteral("Окно открыто со значениями по умолчанию"));
        if (!told) return aShown[i].title + QStringLiteral(": ") + text;
    }
    return QString();
}

// Runs aBody while the file at aPath cannot be read, as the system refuses it: by rights (the file
// made 0200, the body run as an ordinary user) when aByRights, else by a failing disk (every read
// of it after aGiven bytes fails with EIO). False when the body failed.
inline bool WhileUnreadable(const QString& aPath, bool aByRights, const std::function<void()>& aBody,
                            qint64 aGiven = 0) {
    if (aByRights) return QFile::setPermissions(aPath, QFile::WriteOwner) && AsOrdinaryUser(aBody);
    const RefusedReads disk(QFileInfo(aPath).fileName(), EIO, aGiven);
    aBody();
    return !QTest::currentTestFailed() && disk.refused > 0;
}

}  // namespace testsupport

#pragma once
// What another user, or a link, may put at the name of a file the program writes, in a folder all
// users share (sticky, 1777, as /tmp). Only root can give a file or link to another user (lchown to
// kOtherUser), so these fixtures are made as root and the test's body runs as an ordinary user
// (as_ordinary_user.h); rows that need another user are skipped where the test does not run as root.
#include <QDir>
#include <QFile>
#include <QString>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

inline constexpr uid_t kOtherUser = 65534;

// The other user's name as the system knows it (its number where it knows none).
inline QString OtherUserName() {
    const passwd* entry = ::getpwuid(kOtherUser);
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString::number(kOtherUser);
}

// Whether aStanding (below) needs a file or link of another user.
inline bool NeedsOtherUser(const QString& aStanding) {
    return aStanding.contains(QLatin1String("their"));
}

// Puts at aShared/aName (aShared made a folder all users share) what aStanding names:
//   "nowhere"            the user's own link to elsewhere/got.csv, which is not there (the folder is)
//   "folder"             the user's own link to the folder elsewhere
//   "their folder"       the other user's link into their folder, to theirs/<aName> (not there)
//   "their file"         the other user's link to their file theirs/their.csv
//   "their own file"     the other user's file itself
//   "own to their file"  the user's own link to the other user's file theirs/their.csv
//   "own to their link"  the user's own link to the other user's link to their file
//   "own links"          the user's own link to a link of the user's own to mine.csv ("my bytes")
// The other user's folder theirs is 0777, their files 0666 holding "their bytes". False when
// something could not be made.
inline bool PlantInTheWay(const QString& aShared, const QString& aName, const QString& aStanding) {
    const auto native = [](const QString& aPath) { return QFile::encodeName(aPath); };
    const auto theirs = [&](const QString& aPath) {
        return ::lchown(native(aPath).constData(), kOtherUser, kOtherUser) == 0;
    };
    const auto file = [&](const QString& aPath, const QByteArray& aBytes, bool aTheirs) {
        QFile f(aPath);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(aBytes) != aBytes.size()) return false;
        f.close();
        return ::chmod(native(aPath).constData(), aTheirs ? 0666 : 0644) == 0 && (!aTheirs || theirs(aPath));
    };
    const QString name = aShared + QLatin1Char('/') + aName;
    const QString folder = aShared + QStringLiteral("/theirs");
    const QString their = folder + QStringLiteral("/their.csv");
    if (!QDir().mkpath(aShared) || ::chmod(native(aShared).constData(), 01777) != 0) return false;
    if (!QDir().mkpath(aShared + QStringLiteral("/elsewhere"))) return false;
    if (NeedsOtherUser(aStanding) &&
        (!QDir().mkpath(folder) || ::chmod(native(folder).constData(), 0777) != 0 || !theirs(folder) ||
         !file(their, "their bytes", true)))
        return false;
    if (aStanding == QLatin1String("nowhere"))
        return QFile::link(aShared + QStringLiteral("/elsewhere/got.csv"), name);
    if (aStanding == QLatin1String("folder")) return QFile::link(aShared + QStringLiteral("/elsewhere"), name);
    if (aStanding == QLatin1String("their folder")) return QFile::link(folder + QLatin1Char('/') + aName, name) && theirs(name);
    if (aStanding == QLatin1String("their file")) return QFile::link(their, name) && theirs(name);
    if (aStanding == QLatin1String("their own file")) return file(name, "their bytes", true);
    if (aStanding == QLatin1String("own to their file")) return QFile::link(their, name);
    if (aStanding == QLatin1String("own to their link")) {
        const QString link = aShared + QStringLiteral("/their-link");
        return QFile::link(their, link) && theirs(link) && QFile::link(link, name);
    }
    if (aStanding == QLatin1String("own links")) {
        const QString mine = aShared + QStringLiteral("/mine.csv");
        return file(mine, "my bytes", false) && QFile::link(mine, aShared + QStringLiteral("/my-link")) &&
               QFile::link(QStringLiteral("my-link"), name);
    }
    return false;
}

}  // namespace testsupport

#pragma once
// What stands at a path, as the system says it: asked with one call that can tell a refusal
// (lstat, stat), never with one that answers a refusal as "no" (QFile::exists, QFileInfo, a test
// open). A look the system refused (an I/O error, no right to enter a folder on the way, a path too
// long) is Refused with the system's error number: it is told as that, never taken for absence or an
// empty file. Every decision to create, replace, remove or tell about a file of the user's data, or a
// place the program is about to write, is taken on such a look.
#include <QString>

#include <sys/types.h>

namespace fileLook {

enum class Kind {
    Absent,  // nothing there: ENOENT, or a part of the path on the way is no folder (ENOTDIR)
    File,    // a regular file
    Folder,
    Link,    // a symbolic link (At only): its target's state is in target
    Other,   // a pipe, a device, a socket
    Refused  // the system would not say: error holds why
};

struct Look {
    Kind kind = Kind::Absent;
    int error = 0;        // Refused: the system's error number; Absent: ENOENT or ENOTDIR
    qint64 size = 0;      // File: its size in bytes
    mode_t mode = 0;      // permission bits (07777) of what stands there
    mode_t type = 0;      // its type as the system gave it (S_IFMT bits): a pipe, a socket or a device
    uid_t owner = 0;
    qint64 modifiedNs = 0;  // when its content last changed, in nanoseconds since the epoch
    // Link: what the link leads to (never Link); Refused with targetError when that look was refused.
    Kind target = Kind::Absent;
    int targetError = 0;

    bool IsAbsent() const { return kind == Kind::Absent; }
    bool IsFile() const { return kind == Kind::File; }
    bool IsFolder() const { return kind == Kind::Folder; }
    bool IsLink() const { return kind == Kind::Link; }
    bool IsRefused() const { return kind == Kind::Refused; }
};

// What stands at aPath itself: a link is Link, with what it leads to. An empty path is Absent.
Look At(const QString& aPath);
// What aPath leads to, links followed (never Link): a link that leads nowhere is Absent.
Look Through(const QString& aPath);

// Where a file written at aPath goes, and what stands there. Links at the name are followed one at a
// time, each only where it is the user's own (the process's user owns it) and leads to a file; the
// folders on the way are left to the system, whose own guard for links in shared folders applies
// there. Where a link is not followed (another user's, one that leads to no file or whose target the
// system would not show), path is that link and look its look (Link); a look the system refused
// (a link's text among them, ELOOP for a chain without end) is Refused at the name it met.
struct Destination {
    QString path;  // absolute
    Look look;
};
Destination ForWriting(const QString& aPath);

// The nearest folder at or above aPath that the system says is one (links followed), for a message
// that names the place that refused; empty when none on the way up is.
QString NearestFolder(const QString& aPath);

}  // namespace fileLook

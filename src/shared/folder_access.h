#pragma once
// Which folder keeps this user out of a place: the first one on the way to a folder (that folder
// included) the user may not enter or read, as the system answers for the process's own rights. A
// look or a write refused there for rights is then told as a missing right to that folder's access
// ("нет прав на доступ к папке"), not as a missing right to write.
#include <QString>

// The first folder from the root down to aFolder (an absolute path; aFolder itself last) whose
// entering or reading the system refuses this user; empty when none does (or a part of the path is
// not there).
QString FirstClosedFolder(const QString& aFolder);

// Whether the system refuses this user the right aMode (R_OK, W_OK, X_OK) to aPath for want of that
// right; a check it would not answer for another reason (an I/O error) is no such refusal.
bool RightRefused(const QString& aPath, int aMode);

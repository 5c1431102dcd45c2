#pragma once
// The program's private temporary folder: "velmora-<uid>" under the system temporary location,
// readable by this user only. Everything the program keeps temporarily goes there, never under a
// fixed name straight into a shared folder such as /tmp.
#include <QString>

namespace tempfolder {

// Full path of the folder (no trailing separator), created on demand with mode 0700. A folder of
// that name that is not a real directory owned by this user is refused: the result is empty and
// rErrorMessage (when given) says why.
QString PrivateFolder(QString* rErrorMessage = nullptr);

}  // namespace tempfolder

#pragma once
// A temporary folder (TMPDIR) measured by what this run puts in it: the marks' file (the longer name
// of the two working files) in this run's folder has a path of aLength bytes. The run's folder is
// named after the process, so a folder of fixed length is too long or not by the process number.
#include "data/engine/working_database.h"
#include "deep_folder.h"
#include "test_sandbox.h"

#include <QString>

#include <unistd.h>

namespace testsupport {

// Made under the sandbox, aName as its first level; empty when it cannot be made.
inline QString TempFolderForMarksFile(const QString& aName, int aLength) {
    const QString below = QStringLiteral("/velmora-%1/run-%2/").arg(::getuid()).arg(::getpid()) +
                          WorkingDataBase::kSecondFileName;
    return DeepFolder(SandboxDir() + QLatin1Char('/') + aName, aLength - int(below.size()));
}

}  // namespace testsupport

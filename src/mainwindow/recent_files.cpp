/*
 * Keeps the recent-files list as nine numbered settings under one key. Read loads all nine,
 * WithAdded puts a path in front and drops an earlier equal entry or else the oldest one, and Add
 * writes the whole new list back in one settings batch.
 */
#include "mainwindow/recent_files.h"

#include "shared/common_helper.h"
#include "shared/program_error.h"
#include "shared/settings_file.h"

namespace {
const QString kKey = QStringLiteral("Software\\Quorixa\\Velmora");
}

namespace RecentFiles {

// The index is padded to two digits: 1 gives "historyfile01".
QString ValueName(int aIndex) { return QStringLiteral("historyfile%1").arg(aIndex, 2, 10, QChar('0')); }

QStringList Read() {
    QStringList l;
    // A missing setting reads as an empty string, so the list always has kCount entries.
    for (int i = 1; i <= kCount; ++i) l << CommonHelper::instance().ReadSettingString(kKey, ValueName(i), QString());
    return l;
}

QStringList WithAdded(const QStringList& aStored, const QString& aPath) {
    QStringList l{aPath};
    // Missing stored entries come in as empty strings, so l always holds kCount + 1 entries.
    for (int i = 0; i < kCount; ++i) l << aStored.value(i);
    // The ninth entry is not searched: it falls off anyway.
    for (int i = 1; i < kCount; ++i)
        if (l[i] == aPath) {
            l.removeAt(i);
            break;
        }
    // Example: stored [a, b, c, …] plus "c" gives [c, a, b, …]; with no equal entry the ninth
    // stored one is cut off here.
    return l.mid(0, kCount);
}

void Add(const QString& aPath) {
    VM_PROC_BEGIN
    VM_STEP(100);
    // An empty path leaves the settings unchanged.
    if (aPath.isEmpty()) return;
    const QStringList l = WithAdded(Read(), aPath);
    VM_STEP(110);
    mSettingsFile::Batch batch; // the list is written in one go
    // All nine values are rewritten, empty ones too, so free entries stay free.
    for (int i = 1; i <= kCount; ++i) CommonHelper::instance().WriteSettingValue(kKey, ValueName(i), Value(l[i - 1]));
    batch.Commit();
    VM_PROC_END("RecentFiles", "Add")
}

}  // namespace RecentFiles

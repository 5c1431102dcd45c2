#pragma once
// The recent files of the "Файл" menu: nine settings "historyfile01".."historyfile09" under
// "Software\Quorixa\Velmora", the newest first; an empty value is a free entry.
#include <QString>
#include <QStringList>

namespace RecentFiles {

inline constexpr int kCount = 9;

// "historyfile01" .. "historyfile09" for 1..9; also the command keys of the menu entries.
QString ValueName(int aIndex);
// The nine stored entries, "" for free ones.
QStringList Read();
// aPath first, the others in their order without an equal text among entries 1..8 (the
// comparison keeps case); the oldest falls off. Written back at once.
void Add(const QString& aPath);
// The same rule on a list of stored entries, for callers that keep their own.
QStringList WithAdded(const QStringList& aStored, const QString& aPath);

}  // namespace RecentFiles

// Reads and writes of one setting in a settings file of 10, 100 and 1,000 values:
//   bench_settings_store [--reads N=2000] [--writes N=50] [--values N]
// One value of the file is read N times (the file unchanged since it was read), then one value is
// written N times. The figures are wall
// times per call; the instructions per call come from callgrind, which counts only the calls:
//   valgrind --tool=callgrind --toggle-collect='*SettingsStoreReads*' bench_settings_store --values 100
//   valgrind --tool=callgrind --toggle-collect='*SettingsStoreWrites*' bench_settings_store --values 100
// (the instructions callgrind gives, divided by --reads or --writes). The aim: a read costs the same
// at 10 and at 1,000 values.
#include "bench_tools.h"

#include "shared/registry_tools.h"
#include "shared/settings_file.h"

#include <QFile>
#include <QString>

using namespace benchtools;

namespace {

const QString kKey = QStringLiteral("Software\\Quorixa\\Velmora\\Bench");

// A settings file of aValues values in one key, made afresh.
void MakeSettings(int aValues) {
    QFile::remove(mRegistryTools::UserStorePath());
    mSettingsFile::Batch batch;
    for (int i = 0; i < aValues; ++i)
        mRegistryTools::SetRegistryValue_String(HKEY_CURRENT_USER, kKey, QStringLiteral("Value%1").arg(i),
                                                QStringLiteral("значение номер %1").arg(i));
    if (!batch.Commit()) Fail(mSettingsFile::LastWriteError());
}

// The calls callgrind counts.
__attribute__((noinline)) int SettingsStoreReads(int aReads) {
    int found = 0;
    for (int i = 0; i < aReads; ++i)
        found += mRegistryTools::GetRegistryValue_String(HKEY_CURRENT_USER, kKey, QStringLiteral("Value7"), QString()) ==
                 QStringLiteral("значение номер 7");
    return found;
}

__attribute__((noinline)) int SettingsStoreWrites(int aWrites) {
    int stored = 0;
    for (int i = 0; i < aWrites; ++i)
        stored += mRegistryTools::SetRegistryValue_Long(HKEY_CURRENT_USER, kKey, QStringLiteral("Counter"), i);
    return stored;
}

int ArgumentOr(int argc, char* argv[], const char* aName, int aDefault) {
    const QString text = Argument(argc, argv, aName);
    return text.isEmpty() ? aDefault : text.toInt();
}

}  // namespace

int main(int argc, char* argv[]) {
    const BenchProcess process(argc, argv);
    const int reads = ArgumentOr(argc, argv, "--reads", 2000);
    const int writes = ArgumentOr(argc, argv, "--writes", 50);
    const int only = ArgumentOr(argc, argv, "--values", 0);
    for (const int values : {10, 100, 1000}) {
        if (only != 0 && values != only) continue;
        MakeSettings(values);
        // The first read reads the file; the ones measured find it unchanged.
        if (SettingsStoreReads(1) != 1) Fail(QStringLiteral("the value was not read"));
        int found = 0, stored = 0;
        const double readMs = TimedMs([&] { found = SettingsStoreReads(reads); });
        const double writeMs = TimedMs([&] { stored = SettingsStoreWrites(writes); });
        if (found != reads || stored != writes) Fail(mSettingsFile::LastWriteError());
        Say(QStringLiteral("%1 values: read %2 us, write %3 us").arg(values).arg(readMs * 1000 / reads, 0, 'f', 2).arg(writeMs * 1000 / writes, 0, 'f', 1));
    }
    return 0;
}

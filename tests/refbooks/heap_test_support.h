#pragma once
// The reference-book database for tests: the folder question answered from a script (as the
// folder form would: the answer is stored as "DataBasePath"), and a fresh start per test.
#include "refbooks/dicts_heap.h"
#include "shared/common_helper.h"
#include "shared/forms/form_registry.h"
#include "shared/registry_tools.h"
#include "shared/settings_keys.h"
#include "test_sandbox.h"

#include <QDir>
#include <QStringList>

#include <memory>

namespace heaptest {

struct FolderScript {
    QStringList answers;  // "" declines
    int asked = 0;
    QStringList offered;  // the folder the question offered each time (as the form fills its box)
};

inline FolderScript& Script() {
    static FolderScript script;
    return script;
}

class ScriptedFolderForm : public IFolderForm {
public:
    QString Execute() override {
        FolderScript& s = Script();
        ++s.asked;
        s.offered << mxDictsHeap::Get_PathFolderDataBase();
        const QString folder = s.answers.isEmpty() ? QString() : s.answers.takeFirst();
        if (!folder.isEmpty()) mxDictsHeap::Set_PathFolderDataBase(folder);
        return folder;
    }
};

// No database, no stored folder, the scripted folder question in the registry, nothing shown yet.
inline void FreshStart() {
    mxDictsHeap::Release();
    mRegistryTools::DeleteRegistryValue(HKEY_CURRENT_USER, SettingsKeys::Product(), mxDictsHeap::kDataBasePathValue);
    Script() = FolderScript();
    FormRegistry::Instance().databaseFolder = [] { return std::make_unique<ScriptedFolderForm>(); };
    testsupport::Ui().shown.clear();
}

// A database made in aFolder through the folder question; the folder is created when missing.
inline bool OpenIn(const QString& aFolder) {
    FreshStart();
    Script().answers << aFolder;
    QDir().mkpath(aFolder);
    return mxDictsHeap::HDB().IsOpen();
}

}  // namespace heaptest

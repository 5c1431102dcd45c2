/*
 * Stores the taxpayer record in the current user's settings and hands one cached copy to readers.
 * A single field table, in stored order, drives both saving and loading. Each entry names the
 * value and points at either a string or an integer member, with the range and default used when
 * loading an integer. Loading records whether the settings could be read, and saving refuses a
 * record whose load could not read them.
 */
#include "data/taxpayer/org_data.h"

#include "data/taxpayer/org_data_fields.h"
#include "shared/program_error.h"
#include "shared/registry_params.h"
#include "shared/registry_tools.h"
#include "shared/settings_file.h"

namespace {

// The 25 stored fields in their stored order (PersonType is not stored).
const OrgDataField kFields[] = {
    {"OrgName", &OrgData::OrgName},
    {"Inn", &OrgData::Inn},
    {"Kpp", &OrgData::Kpp},
    {"Ocato", &OrgData::Ocato},
    {"Ocved", &OrgData::Ocved},
    {"Phone", &OrgData::Phone},
    {"Email", &OrgData::Email},
    {"ReorgForm", &OrgData::ReorgForm},
    {"ReorgInn", &OrgData::ReorgInn},
    {"ReorgKpp", &OrgData::ReorgKpp},
    {"MiddleImns", &OrgData::MiddleImns},
    {"EndImns", &OrgData::EndImns},
    {"EndImnsName", &OrgData::EndImnsName},
    {"InPlace", &OrgData::InPlace},
    {"RepYear", nullptr, &OrgData::RepYear},
    {"CorrNumber", nullptr, &OrgData::CorrNumber},
    {"SignerType", nullptr, &OrgData::SignerType, INT32_MIN, INT32_MAX, 1},
    {"SigSurname", &OrgData::SigSurname},
    {"SigName", &OrgData::SigName},
    {"SigPatronymic", &OrgData::SigPatronymic},
    {"AgentOrg", &OrgData::AgentOrg},
    {"AgentDoc", &OrgData::AgentDoc},
    {"UnionDateAlg", nullptr, &OrgData::UnionDateAlg, 1, 2, 1},
    {"OptSummByDeal", nullptr, &OrgData::OptSummByDeal, 1, 2, 1},
    {"ChkSummByDeal", nullptr, &OrgData::ChkSummByDeal, 0, 2, 1},
};

const QString kSettingsKey = QStringLiteral("Software\\Quorixa\\Tessaly");
const QString kSettingsSubKey = QStringLiteral("OrgData");

std::shared_ptr<const OrgData> g_cached;

} // namespace

// A linear search by exact name. An unknown name raises, with that name in the message.
const OrgDataField& OrgDataFieldNamed(const char* name) {
    for (const OrgDataField& f : kFields)
        if (qstrcmp(f.name, name) == 0) return f;
    mErrorHandling::Raise(5, QString(), QStringLiteral("Unknown field ") + QString::fromLatin1(name));
}

bool OrgData::SaveToRegistry(const QString& keyPath) const {
    VM_PROC_BEGIN
    using namespace mRegistryTools;
    VM_STEP(100);
    // Defaults given in place of what the file holds are never stored over it.
    if (!SettingsUnread.IsRead()) return SettingsUnread.RefuseStore();
    // The 25 values reach the settings file together, or none of them does.
    mSettingsFile::Batch batch;
    // f.text decides the kind: string entries are written as strings, all others as integers.
    for (const OrgDataField& f : kFields) {
        if (f.text)
            SetRegistryValue_String(HKEY_CURRENT_USER, keyPath, f.valueName(), this->*f.text);
        else
            SetRegistryValue_Long(HKEY_CURRENT_USER, keyPath, f.valueName(), this->*f.number);
    }
    VM_STEP(110);
    return batch.Commit();
    VM_PROC_END("OrgData", "SaveToRegistry")
}

void OrgData::LoadFromRegistry(const QString& keyPath) {
    VM_PROC_BEGIN
    using namespace mRegistryTools;
    VM_STEP(100);
    // The watch must exist before the first read and is asked only after the last, so
    // SettingsUnread covers all 25 values. PersonType is not touched.
    const mSettingsFile::ReadWatch watch;
    for (const OrgDataField& f : kFields) {
        // Integers are read within the entry's lowest..highest with its defaultValue as fallback,
        // for example 1 to 2 with 1 for UnionDateAlg.
        if (f.text)
            this->*f.text = GetRegistryValue_String(HKEY_CURRENT_USER, keyPath, f.valueName(), QString());
        else
            this->*f.number = GetRegistryValue_LongRanged(HKEY_CURRENT_USER, keyPath, f.valueName(), f.lowest,
                                                          f.highest, f.defaultValue);
    }
    SettingsUnread = watch.Found();
    VM_PROC_END("OrgData", "LoadFromRegistry")
}

namespace mxUtils {

QString OrgDataKeyPath() {
    return mZvRegistryParams::ConcatenateRegistryKeys(kSettingsKey, kSettingsSubKey);
}

std::shared_ptr<const ::OrgData> OrgData() {
    VM_PROC_BEGIN
    VM_STEP(100);
    // The record is created on first use and then shared. A caller's shared_ptr keeps its record
    // alive after SaveOrgData resets the cache, but that record does not show later saves.
    if (!g_cached) g_cached = std::make_shared<const ::OrgData>(LoadOrgData());
    VM_PROC_END("mxUtils", "OrgData")
    return g_cached;
}

::OrgData LoadOrgData() {
    ::OrgData record;
    VM_PROC_BEGIN
    VM_STEP(100);
    record.LoadFromRegistry(OrgDataKeyPath());
    VM_PROC_END("mxUtils", "LoadOrgData")
    return record;
}

bool SaveOrgData(const ::OrgData& record) {
    VM_PROC_BEGIN
    VM_STEP(100);
    // Dropped first, so that even a failed save leaves readers to load what the store holds.
    g_cached.reset();
    VM_STEP(110);
    return record.SaveToRegistry(OrgDataKeyPath());
    VM_PROC_END("mxUtils", "SaveOrgData")
}

} // namespace mxUtils

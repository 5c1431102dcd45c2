#pragma once
// The taxpayer record: the notification's title page plus three options of the bulk
// operations stored with it. Its working store is the current user's settings key
// "Software\Quorixa\Tessaly\OrgData"; the taxpayer file "Velmora.xml" beside every table file
// carries a copy (org_data_file.cpp).
#include "shared/settings_reading.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>

class OrgData {
public:
    int32_t PersonType = 2; // 2 = organisation; set here only, never stored
    QString OrgName;
    QString Inn;
    QString Kpp;
    QString Ocato;
    QString Ocved;
    QString Phone;
    QString Email;
    QString ReorgForm;
    QString ReorgInn;
    QString ReorgKpp;
    QString MiddleImns;
    QString EndImns;
    QString EndImnsName;
    QString InPlace;
    int32_t RepYear = 0;
    int32_t CorrNumber = 0;
    int32_t SignerType = 0; // 1 the taxpayer, 2 a representative
    QString SigSurname;
    QString SigName;
    QString SigPatronymic;
    QString AgentOrg;
    QString AgentDoc;
    int32_t UnionDateAlg = 0;
    int32_t OptSummByDeal = 0;
    int32_t ChkSummByDeal = 0;
    // Why the settings could not be read when the record was loaded from them (LoadFromRegistry): it
    // then holds defaults in place of what the file holds, and is never stored. Not stored itself.
    mSettingsFile::Unread SettingsUnread;

    // Writes the 25 stored values under the key (current user) in one write of the settings file;
    // false when it failed (the file is then unchanged; mSettingsFile::LastWriteError() says why), and
    // for a record whose load could not read the settings.
    bool SaveToRegistry(const QString& keyPath) const;
    // Replaces the 25 stored fields; missing or malformed values give their defaults, and so does a
    // settings file that could not be read (SettingsUnread then says why).
    void LoadFromRegistry(const QString& keyPath);

    // Reads the folder's "Velmora.xml". False, with the record unchanged, when the file is
    // missing or not well-formed. A file the system would not read (no right to read it, a failing
    // disk), or one that reads but cannot be taken (no taxpayer element with Id "1", an attribute
    // missing, a number field that is no number, a DTD) raises with the reason; the record stays
    // unchanged. OptSummByDeal, ChkSummByDeal and PersonType are not in the file and keep their values.
    bool ReadFromXML(const QString& folder);
    // The same without raising: false with the reason in rFailure for a file that cannot be read or
    // taken, false with rFailure empty when there is no file or it is not well-formed.
    bool ReadFromXML(const QString& folder, QString& rFailure);
    // Writes the folder's "Velmora.xml" (replaced only after a complete write); false with the file
    // and the cause in rError when it could not be written (the old file then stays as it was).
    bool WriteToXML(const QString& folder, QString& rError) const;
    // The same, raising the failure.
    void WriteToXML(const QString& folder) const;
    // The taxpayer file's bytes: windows-1251 XML, the attributes in their fixed order.
    QByteArray DOMXMLGenerate() const;

    bool operator==(const OrgData&) const = default;
};

namespace mxUtils {

// The settings key of the record.
QString OrgDataKeyPath();
// The cached record for readers; the same object until the next SaveOrgData.
std::shared_ptr<const ::OrgData> OrgData();
// A fresh record read from the settings (never the cached one).
::OrgData LoadOrgData();
// Stores the record in the settings and drops the cached one; false when the settings file could
// not be written (mSettingsFile::LastWriteError() says why).
bool SaveOrgData(const ::OrgData& record);

} // namespace mxUtils

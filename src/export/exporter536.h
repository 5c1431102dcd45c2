#pragma once
// Writes the notification of controlled transactions (form 1110025, format 5.01) as one XML file
// from the taxpayer record and the export working tables (Deals, DObjs, Parts), which the
// normaliser has filled. One object per export run; events arrive synchronously, in the order
// OnProgressStart, OnProgressChange..., OnAddExportedFile, OnExportLog, OnProgressStop.
#include "data/taxpayer/org_data.h"
#include "export/xml_former.h"

#include <QDate>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>


class Exporter536 : public QObject {
    Q_OBJECT
public:
    static const QString kFilePrefix;          // "UT_UVKNRSD"
    static const QString kSettingsKey;         // "Software\Quorixa\Velmora"
    static const QString kNumberingModeValue;  // "PartsNumberingMode"
    static constexpr double kSizeLimit = 268435456.0;  // 256 MB
    static constexpr int kProgressEvery = 64;

    explicit Exporter536(QObject* parent = nullptr);
    ~Exporter536() override;

    // aNewFileMode: the file's bits (as for CheckedFile; -1 a document's).
    void ExportDocument(const OrgData& aOrgData, const QString& aExportFolder, int aNewFileMode = -1);
    // The full paths written by the last run (one after a successful run).
    const QStringList& ExportedFiles() const { return m_exportedFiles; }

    // The day and the GUID of a run; tests pin them.
    std::function<QDate()> CurrentDate = [] { return QDate::currentDate(); };
    std::function<QUuid()> NewGuid = [] { return QUuid::createUuid(); };

    // The file name: prefix, both tax offices, the taxpayer's identifier, the date, the GUID, upper-cased.
    static QString CalculateFileName(const OrgData& aOrgData, const QDate& aDate, const QUuid& aGuid);
    // Exactly 4 characters: cut, or filled with "0" on the left.
    static QString FormatImnsCode(const QString& aCode);
    // False, with the reason, when the title page would put anything but letters and digits
    // into the file name.
    static bool CheckFileNameParts(const OrgData& aOrgData, QString& rErrorMessage);
    // The log text of a written file of aSize characters.
    static QString ExportedFileMessage(const QString& aFullPath, double aSize, const QString& aDownloadAddress);

signals:
    void OnProgressStart(const QString& aText);
    void OnProgressChange(double aRate);
    void OnProgressStop();
    void OnExportLog(int32_t aType, const QString& aMessage);
    void OnAddExportedFile(const QString& aFileName);

private:
    // The number a subject and a participant carry, by participant numbering mode.
    struct DealNumbers {
        int32_t Ordinal = 0;
        QString ImpNumber;
    };
    using NumberList = QHash<int32_t, DealNumbers>;  // by the participant's export number
    struct ParticipantLists {
        std::vector<int32_t> Organisations;
        std::vector<int32_t> Persons;
    };

    void OpenXmlAndExportHeader();
    void OpenRootNode();
    void OpenDocumentNodeAndExportHeader();
    void ExportTaxpayer();
    void ExportSigner();
    void ExportFioNode(const QString& aNodeName, const QString& aSurname, const QString& aName,
                       const QString& aPatronymic);
    void CloseXml();

    // The deals, their subjects and participants: one ordered pass over Deals and one over DObjs
    // (index Deal), the subjects and participants of one deal kept while it is written
    // (exporter536_deals.cpp).
    struct DealPass;
    void ExportDeals();
    void ExportDeal();
    NumberList GetListIdParticipants();
    ParticipantLists ExportObjects(const NumberList* aNumbers);
    QString GetPartNumberBy(int32_t aExpNumber, const NumberList* aNumbers) const;
    void ExportDealPlace(const QString& aNodeName, std::string_view aOksm, std::string_view aRegion,
                         std::string_view aCity, std::string_view aPoint);
    void ExportLpParticipants(const std::vector<int32_t>& aIds, const NumberList* aNumbers);
    void ExportNpParticipants(const std::vector<int32_t>& aIds, const NumberList* aNumbers);
    // An attribute whose value is a stored text (always, or only when not empty).
    void Attr(const QString& aName, std::string_view aStored);
    void AttrN(const QString& aName, std::string_view aStored);

    const OrgData* m_org = nullptr;
    QString m_folder;
    int m_newFileMode = -1;
    QDate m_date;
    std::unique_ptr<DealPass> m_pass;
    QString m_text;  // the value of an attribute on its way to the writer
    std::unique_ptr<XmlFormer> m_xml;
    QString m_fileName;
    QStringList m_exportedFiles;
    int32_t m_numberingMode = 0;
};

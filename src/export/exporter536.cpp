/*
 * Writes one XML notification file through XmlFormer. The file name is built from the title page's
 * tax-office codes, the taxpayer's identifier, the run's date and a new GUID. ExportDocument
 * stores the run's state (non-owning OrgData pointer, folder, file mode, date), checks the name
 * parts, and reads the numbering mode. It then calls the writing steps in nesting order: header,
 * taxpayer, signer, deals, close. CloseXml records the finished path and emits the file and log
 * signals, framed by progress start and stop signals.
 */
#include "export/exporter536.h"
#include "export/exporter536_deal_pass.h"

#include "data/engine/working_database.h"
#include "export/schema_check.h"
#include "shared/common_calc.h"
#include "shared/common_helper.h"
#include "shared/files.h"
#include "shared/mx_globals.h"
#include "shared/program_error.h"
#include "shared/settings_keys.h"

// CalculateFileName puts '_' after this prefix and upper-cases the whole name, so
// IsNotificationFileName in the cleanup recognises every file written here.
const QString Exporter536::kFilePrefix = QStringLiteral("UT_UVKNRSD");
const QString Exporter536::kSettingsKey = SettingsKeys::Product();
// The numbering mode is read under this value name and kSettingsKey once per run in
// ExportDocument.
const QString Exporter536::kNumberingModeValue = QStringLiteral("PartsNumberingMode");

namespace {

const QString kExporter536Module = QStringLiteral("Exporter536");
// This is the error number raised when the title page's codes cannot form a file name.
constexpr int kInvalidTitlePage = 5;
const QString kLineBreak = QStringLiteral("\r\n");

bool OnlyLettersAndDigits(const QString& text) {
    // isLetterOrNumber is Unicode-aware, so Cyrillic letters pass as well as Latin ones. An empty
    // string passes too.
    for (const QChar c : text)
        if (!c.isLetterOrNumber()) return false;
    return true;
}

// The taxpayer's identifier in the file name, by person type.
QString TaxpayerIdentifier(const OrgData& org) {
    // Type 2 takes 10 characters of Inn followed by 9 of Kpp, giving 19 in all. Type 1 takes 12
    // characters of Inn, and any other type gives "0". Each part is PadLeft with "0" and then cut
    // to its length.
    switch (org.PersonType) {
    case 2:
        return mZvCommonCalc::PadLeft(org.Inn, 10, QStringLiteral("0")).left(10) +
               mZvCommonCalc::PadLeft(org.Kpp, 9, QStringLiteral("0")).left(9);
    case 1: return mZvCommonCalc::PadLeft(org.Inn, 12, QStringLiteral("0")).left(12);
    default: return QStringLiteral("0");
    }
}

QString EndImnsCode(const OrgData& org) { return Exporter536::FormatImnsCode(org.EndImns); }

QString MiddleImnsCode(const OrgData& org) {
    // An empty middle code falls back to the end code, so both name parts are then the same.
    return org.MiddleImns.isEmpty() ? EndImnsCode(org) : Exporter536::FormatImnsCode(org.MiddleImns);
}

}  // namespace

Exporter536::Exporter536(QObject* parent) : QObject(parent) {}

Exporter536::~Exporter536() = default;

QString Exporter536::FormatImnsCode(const QString& aCode) {
    // The code is cut to four characters before padding, so a longer code keeps only its first
    // four.
    return mZvCommonCalc::PadLeft(aCode.left(4), 4, QStringLiteral("0"));
}

bool Exporter536::CheckFileNameParts(const OrgData& aOrgData, QString& rErrorMessage) {
    // The parts are checked in the same form they take in the name, after padding and cutting, so
    // the checked text is exactly the text that goes into the name.
    if (OnlyLettersAndDigits(MiddleImnsCode(aOrgData)) && OnlyLettersAndDigits(EndImnsCode(aOrgData)) &&
        OnlyLettersAndDigits(TaxpayerIdentifier(aOrgData)))
        return true;
    rErrorMessage = QStringLiteral(
        "Имя файла выгрузки составляется из кодов ИФНС, ИНН и КПП титульного листа, поэтому они могут "
        "содержать только буквы и цифры. Исправьте титульный лист.");
    return false;
}

QString Exporter536::CalculateFileName(const OrgData& aOrgData, const QDate& aDate, const QUuid& aGuid) {
    const QChar sep(QLatin1Char('_'));
    // The name joins seven parts with '_': prefix, middle code, end code, taxpayer identifier, the
    // date as yyyyMMdd, and the GUID without braces, followed by ".xml".
    const QString name = kFilePrefix + sep + MiddleImnsCode(aOrgData) + sep + EndImnsCode(aOrgData) + sep +
                         TaxpayerIdentifier(aOrgData) + sep + aDate.toString(QStringLiteral("yyyyMMdd")) + sep +
                         aGuid.toString(QUuid::WithoutBraces) + QStringLiteral(".xml");
    // The whole name is upper-cased, including the GUID's hex letters and the extension, which
    // becomes ".XML".
    return name.toUpper();
}

QString Exporter536::ExportedFileMessage(const QString& aFullPath, double aSize, const QString& aDownloadAddress) {
    // The size is printed with no decimals.
    const QString size = QString::number(aSize, 'f', 0);
    QStringList lines;
    lines << QStringLiteral("Выгружен файл ") + aFullPath;
    // At or below kSizeLimit the message says no splitting is needed; above it, it suggests
    // splitting.
    if (aSize <= kSizeLimit) {
        lines << QStringLiteral("Размер выгруженного файла равен ") + size + QStringLiteral(" байт.");
        lines << QStringLiteral(
            "Его не нужно делить на части, а достаточно подгрузить в используемой Вами системе отправки отчетности.");
    } else {
        lines << QStringLiteral("Размер выгруженного файла равен ") + size + QStringLiteral(" байт (это больше 256 Мбайт).");
        lines << QStringLiteral(
            "Если размер XML-файла больше 256 Мбайт, то его следует разбить на части при помощи бесплатной "
            "программы Tester, разработанной ФГУП ГНИВЦ ФНС России.");
        // The download address appears only in the oversize case, and only when it is not empty.
        if (!aDownloadAddress.isEmpty()) lines << QStringLiteral("Скачать данную программу можно на ") + aDownloadAddress;
    }
    // The lines are joined with CRLF, and no break is added after the last line.
    return lines.join(kLineBreak);
}

void Exporter536::ExportDocument(const OrgData& aOrgData, const QString& aExportFolder, int aNewFileMode) {
    VM_PROC_BEGIN
    VM_STEP(100);
    // m_org points at the caller's data and is used by every writing step, so those steps may run
    // only inside this call. It is reset to null at the end.
    m_org = &aOrgData;
    m_folder = aExportFolder;
    m_newFileMode = aNewFileMode;
    // One day for the whole run: the file name and ДатаДок agree even across midnight.
    m_date = CurrentDate();
    QString refusal;
    // The name parts are refused before any file is opened, so a bad title page leaves no file
    // behind.
    if (!CheckFileNameParts(aOrgData, refusal)) mErrorHandling::Raise(kInvalidTitlePage, QString(), refusal);
    VM_STEP(110);
    // The numbering mode is read once and kept for the rest of the run, with Value(0) passed as
    // the fallback.
    m_numberingMode = CommonHelper::instance().ReadSettingLong(kSettingsKey, kNumberingModeValue, Value(0));
    VM_STEP(120);
    emit OnProgressStart(QStringLiteral("Выгрузка в xml-файл..."));
    VM_STEP(130);
    VM_STEP(140);
    // The list is cleared per run, so ExportedFiles names only this run's file.
    m_exportedFiles.clear();
    VM_STEP(150);
    // The order is required: the header opens the root and document nodes, the next three steps
    // nest inside them, and CloseXml finishes all nodes still open.
    OpenXmlAndExportHeader();
    VM_STEP(160);
    ExportTaxpayer();
    VM_STEP(170);
    ExportSigner();
    VM_STEP(180);
    ExportDeals();
    VM_STEP(190);
    CloseXml();
    VM_STEP(200);
    m_xml.reset();
    m_org = nullptr;
    VM_STEP(210);
    emit OnProgressStop();
    VM_PROC_END(kExporter536Module, "ExportDocument")
}

void Exporter536::OpenXmlAndExportHeader() {
    VM_PROC_BEGIN
    VM_STEP(100);
    // A fresh GUID makes two runs on the same day give different names. The name is computed once
    // and reused for ИдФайл and for the path in CloseXml.
    m_fileName = CalculateFileName(*m_org, m_date, NewGuid());
    VM_STEP(110);
    m_xml = std::make_unique<XmlFormer>();
    m_xml->IndentType = 1;
    m_xml->OutputType = 1;
    m_xml->FileName = mZvCommonCalc::ConcatenatePaths(m_folder, m_fileName);
    // A value of -1 stands for a document's file mode; other values are passed to the file as its
    // bits.
    m_xml->NewFileMode = m_newFileMode;
    VM_STEP(120);
    m_xml->StartXml();
    VM_STEP(130);
    OpenRootNode();
    VM_STEP(140);
    OpenDocumentNodeAndExportHeader();
    VM_PROC_END(kExporter536Module, "OpenXmlAndExportHeader")
}

void Exporter536::OpenRootNode() {
    VM_PROC_BEGIN
    QString folder, name, extension, withExtension;
    // Only the name without its extension is used, so ИдФайл is the file name minus ".XML".
    mZvFilesOld::SplitFileName(m_fileName, folder, name, extension, withExtension);
    m_xml->OpenNode(QStringLiteral("Файл"));
    m_xml->AddAttribute(QStringLiteral("xmlns:xsi"), QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"));
    m_xml->AddAttribute(QStringLiteral("ИдФайл"), name.toUpper());
    m_xml->AddAttribute(QStringLiteral("ВерсПрог"), mxGlobals::kProgramName + QStringLiteral(" версия ") + mxGlobals::GetVersion());
    m_xml->AddAttribute(QStringLiteral("ВерсФорм"), QStringLiteral("5.01"));
    VM_PROC_END(kExporter536Module, "OpenRootNode")
}

void Exporter536::OpenDocumentNodeAndExportHeader() {
    VM_PROC_BEGIN
    m_xml->OpenNode(QStringLiteral("Документ"));
    m_xml->AddAttribute(QStringLiteral("КНД"), QStringLiteral("1110025"));
    // This is the same m_date as in the file name, in dd.MM.yyyy form.
    m_xml->AddAttribute(QStringLiteral("ДатаДок"), m_date.toString(QStringLiteral("dd.MM.yyyy")));
    m_xml->AddAttribute(QStringLiteral("ОтчетГод"), QString::number(m_org->RepYear));
    m_xml->AddAttribute(QStringLiteral("КодНО"), m_org->EndImns);
    m_xml->AddAttribute(QStringLiteral("НомКорр"), QString::number(m_org->CorrNumber));
    m_xml->AddAttribute(QStringLiteral("ПоМесту"), m_org->InPlace);
    VM_PROC_END(kExporter536Module, "OpenDocumentNodeAndExportHeader")
}

void Exporter536::ExportTaxpayer() {
    VM_PROC_BEGIN
    const OrgData& org = *m_org;
    m_xml->OpenNode(QStringLiteral("СвНП"));
    m_xml->AddAttribute(QStringLiteral("ОКАТО"), org.Ocato);
    m_xml->AddAttributeN(QStringLiteral("ОКВЭД"), org.Ocved);
    m_xml->AddAttributeN(QStringLiteral("Тлф"), org.Phone);
    m_xml->AddAttributeN(QStringLiteral("E-mail"), org.Email);
    // Only person type 2 gets the НПЮЛ node. Other types write just the СвНП attributes.
    if (org.PersonType == 2) {
        m_xml->OpenNode(QStringLiteral("НПЮЛ"));
        m_xml->AddAttribute(QStringLiteral("НаимОрг"), org.OrgName);
        m_xml->AddAttribute(QStringLiteral("ИННЮЛ"), org.Inn);
        m_xml->AddAttribute(QStringLiteral("КПП"), org.Kpp);
        // The reorganisation node is written only when at least one of its three fields is filled.
        if (!org.ReorgForm.isEmpty() || !org.ReorgInn.isEmpty() || !org.ReorgKpp.isEmpty()) {
            m_xml->OpenNode(QStringLiteral("СвРеоргЮЛ"));
            m_xml->AddAttribute(QStringLiteral("ФормРеорг"), org.ReorgForm);
            m_xml->AddAttributeN(QStringLiteral("ИННЮЛ"), org.ReorgInn);
            m_xml->AddAttributeN(QStringLiteral("КПП"), org.ReorgKpp);
            m_xml->CloseNode(QStringLiteral("СвРеоргЮЛ"));
        }
        m_xml->CloseNode(QStringLiteral("НПЮЛ"));
    }
    m_xml->CloseNode(QStringLiteral("СвНП"));
    VM_PROC_END(kExporter536Module, "ExportTaxpayer")
}

void Exporter536::ExportSigner() {
    VM_PROC_BEGIN
    const OrgData& org = *m_org;
    m_xml->OpenNode(QStringLiteral("Подписант"));
    // Type 1 gets ФИО only for person type 2. Type 2 always gets ФИО and СвПред. Any other signer
    // type leaves Подписант with no ПрПодп attribute.
    if (org.SignerType == 1) {
        m_xml->AddAttribute(QStringLiteral("ПрПодп"), QStringLiteral("1"));
        if (org.PersonType == 2) ExportFioNode(QStringLiteral("ФИО"), org.SigSurname, org.SigName, org.SigPatronymic);
    } else if (org.SignerType == 2) {
        m_xml->AddAttribute(QStringLiteral("ПрПодп"), QStringLiteral("2"));
        ExportFioNode(QStringLiteral("ФИО"), org.SigSurname, org.SigName, org.SigPatronymic);
        m_xml->OpenNode(QStringLiteral("СвПред"));
        m_xml->AddAttribute(QStringLiteral("НаимДок"), org.AgentDoc);
        m_xml->AddAttributeN(QStringLiteral("НаимОрг"), org.AgentOrg);
        m_xml->CloseNode(QStringLiteral("СвПред"));
    }
    m_xml->CloseNode(QStringLiteral("Подписант"));
    VM_PROC_END(kExporter536Module, "ExportSigner")
}

void Exporter536::ExportFioNode(const QString& aNodeName, const QString& aSurname, const QString& aName,
                                const QString& aPatronymic) {
    VM_PROC_BEGIN
    m_xml->OpenNode(aNodeName);
    m_xml->AddAttribute(QStringLiteral("Фамилия"), aSurname);
    m_xml->AddAttribute(QStringLiteral("Имя"), aName);
    m_xml->AddAttributeN(QStringLiteral("Отчество"), aPatronymic);
    m_xml->CloseNode(aNodeName);
    VM_PROC_END(kExporter536Module, "ExportFioNode")
}

void Exporter536::CloseXml() {
    VM_PROC_BEGIN
    VM_STEP(100);
    // This is the same path the XmlFormer was given as its FileName in OpenXmlAndExportHeader.
    const QString fullPath = mZvCommonCalc::ConcatenatePaths(m_folder, m_fileName);
    VM_STEP(110);
    m_xml->FinishAllOpenNodes();
    VM_STEP(120);
    // The length is taken after all nodes are finished and before the file is closed, so it is the
    // size of the whole document.
    const double size = m_xml->Length();
    VM_STEP(130);
    m_xml->CloseFile();
    // Named only once the file is whole.
    m_exportedFiles << fullPath;
    VM_STEP(140);
    // The path is appended before the signal, so a listener already finds it in the exported
    // files.
    emit OnAddExportedFile(fullPath);
    VM_STEP(150);
    // The log entry has type 0, and its message uses the same size taken above.
    emit OnExportLog(0, ExportedFileMessage(fullPath, size, mxSchemaCheck::TesterDownloadAddress()));
    VM_PROC_END(kExporter536Module, "CloseXml")
}

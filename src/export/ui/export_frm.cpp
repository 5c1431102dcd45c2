#include "export/ui/export_frm.h"

#include "shared/common_calc.h"
#include "shared/file_dialogs.h"
#include "shared/processes.h"
#include "shared/program_error.h"
#include "shared/settings_file.h"
#include "shared/ui/screen_units.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

const QString kModule = QStringLiteral("ExportFrm");
const QString kCaption = QStringLiteral("Формирование файла XML");

// Places a control by the form's layout in twips, inside its container.
template <class W>
W* Place(W* w, const char* name, int left, int top, int width, int height) {
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(screenunits::TwipsToPixelsX(left), screenunits::TwipsToPixelsY(top),
                   screenunits::TwipsToPixelsX(width), screenunits::TwipsToPixelsY(height));
    return w;
}

}  // namespace

ExportFrm::ExportFrm(QWidget* aParent)
    : QDialog(aParent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setWindowTitle(kCaption);
    setFixedSize(screenunits::TwipsToPixelsX(10980), screenunits::TwipsToPixelsY(6060));

    Frame1 = Place(new QGroupBox(QStringLiteral(" Формирование файла XML "), this), "Frame1", 120, 180, 10755, 4815);
    auto* label2 = Place(new QLabel(QStringLiteral("Папка для выгрузки:"), Frame1), "Label2", 240, 420, 1875, 195);
    label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    theOutFolder = Place(new QLineEdit(Frame1), "theOutFolder", 2280, 360, 6315, 315);
    theOutBrowse = Place(new QPushButton(QStringLiteral("Обзор"), Frame1), "theOutBrowse", 8760, 300, 1575, 435);
    theOutBrowse->setAutoDefault(false);
    theCleanupExportFolder =
        Place(new QCheckBox(QStringLiteral("Очистить папку от ранее сформированных файлов уведомления"), Frame1),
              "theCleanupExportFolder", 2280, 960, 6915, 195);
    theCheckBeforeExport = Place(new QCheckBox(QStringLiteral("Перед формированием произвести проверку данных"), Frame1),
                                 "theCheckBeforeExport", 2280, 1380, 7095, 195);
    // Each frame holds one group of option buttons.
    Frame2 = Place(new QGroupBox(QStringLiteral(" Если проверка выявила ошибки в данных ... "), Frame1), "Frame2",
                   2580, 1740, 6975, 1275);
    theCbeStop = Place(new QRadioButton(QStringLiteral("остановить дальнейшее формирование"), Frame2), "theCbeStop",
                       240, 300, 6075, 255);
    theCbeAsk = Place(new QRadioButton(QStringLiteral("задать вопрос"), Frame2), "theCbeAsk", 240, 600, 2895, 255);
    theCbeIgnore = Place(new QRadioButton(QStringLiteral("оставить запись в протоколе и продолжить"), Frame2),
                         "theCbeIgnore", 240, 900, 3795, 255);
    theCheckXsd = Place(
        new QCheckBox(QStringLiteral("После формирования проверить файл по XSD-схеме, утвержденной ФНС России"), Frame1),
        "theCheckXsd", 2280, 3180, 7155, 255);
    Frame3 = Place(new QGroupBox(Frame1), "Frame3", 2580, 3540, 6915, 615);
    theCbxXsd = Place(new QRadioButton(QStringLiteral("стандартная проверка (XSD)"), Frame3), "theCbxXsd", 240, 240,
                      2775, 255);
    theCbxSchematron = Place(new QRadioButton(QStringLiteral("расширенная проверка (XSD + Schematron)"), Frame3),
                             "theCbxSchematron", 3060, 240, 3795, 255);
    theOK = Place(new QPushButton(QStringLiteral("Выгрузить"), this), "theOK", 6840, 5340, 1875, 555);
    QFont bold = theOK->font();
    bold.setBold(true);
    theOK->setFont(bold);
    theOK->setDefault(true);
    theCancel = Place(new QPushButton(QStringLiteral("Отмена"), this), "theCancel", 8880, 5340, 1575, 555);
    theCancel->setAutoDefault(false);

    connect(theOK, &QPushButton::clicked, this, [this] { theOK_Click(); });
    connect(theCancel, &QPushButton::clicked, this, [this] { theCancel_Click(); });
    connect(theOutBrowse, &QPushButton::clicked, this, [this] { theOutBrowse_Click(); });
    connect(theCheckBeforeExport, &QCheckBox::clicked, this, [this] {
        VM_PROC_BEGIN
        RefreshControls();
        VM_PROC_REPORT(kModule, QStringLiteral("theCheckBeforeExport_Click"))
    });
    connect(theCheckXsd, &QCheckBox::clicked, this, [this] {
        VM_PROC_BEGIN
        RefreshControls();
        VM_PROC_REPORT(kModule, QStringLiteral("theCheckXsd_Click"))
    });
    RestorePersistent();
}

std::optional<ExportOptions> ExportFrm::Execute(QWidget* aParent) {
    std::optional<ExportOptions> result;
    VM_PROC_BEGIN
    VM_STEP(100);
    ExportFrm form(aParent);
    VM_STEP(110);
    form.ModalResult = false;
    form.exec();
    VM_STEP(120);
    // The values were stored by "Выгрузить".
    if (form.ModalResult) {
        ExportOptions options;
        form.AssembleTo(options);
        result = options;
    }
    VM_PROC_REPORT(kModule, QStringLiteral("Execute"))
    return result;
}

void ExportFrm::RestorePersistent() {
    VM_PROC_BEGIN
    VM_STEP(100);
    const ExportDialogValues v = ExportDialogValues::Restore();
    VM_STEP(110);
    theOutFolder->setText(v.OutFolder);
    theCleanupExportFolder->setChecked(v.CleanupOutFolder);
    SetCheckBeforeExport(v.CheckBeforeExport);
    SetCheckXsd(v.CheckXsd);
    RefreshControls();
    VM_PROC_END(kModule, QStringLiteral("RestorePersistent"))
}

bool ExportFrm::StorePersistent() {
    VM_PROC_BEGIN
    VM_STEP(100);
    ExportDialogValues v;
    v.OutFolder = theOutFolder->text();
    v.CleanupOutFolder = theCleanupExportFolder->isChecked();
    v.CheckBeforeExport = GetCheckBeforeExport();
    v.CheckXsd = GetCheckXsd();
    return v.Store();
    VM_PROC_END(kModule, QStringLiteral("StorePersistent"))
}

void ExportFrm::SetCheckBeforeExport(int32_t v) {
    theCheckBeforeExport->setChecked(v != 0);
    switch (v) {
    case 1: theCbeIgnore->setChecked(true); break;
    case 3: theCbeStop->setChecked(true); break;
    default: theCbeAsk->setChecked(true); break;
    }
}

int32_t ExportFrm::GetCheckBeforeExport() const {
    if (!theCheckBeforeExport->isChecked()) return 0;
    if (theCbeStop->isChecked()) return 3;
    if (theCbeIgnore->isChecked()) return 1;
    return 2;
}

void ExportFrm::SetCheckXsd(int32_t v) {
    theCheckXsd->setChecked(v != 0);
    if (v == 2)
        theCbxXsd->setChecked(true);
    else
        theCbxSchematron->setChecked(true);
}

int32_t ExportFrm::GetCheckXsd() const {
    if (!theCheckXsd->isChecked()) return 0;
    return theCbxXsd->isChecked() ? 2 : 1;
}

void ExportFrm::RefreshControls() {
    const bool check = theCheckBeforeExport->isChecked();
    for (QRadioButton* b : {theCbeStop, theCbeAsk, theCbeIgnore}) b->setEnabled(check);
    const bool xsd = theCheckXsd->isChecked();
    for (QRadioButton* b : {theCbxXsd, theCbxSchematron}) b->setEnabled(xsd);
}

void ExportFrm::AssembleTo(ExportOptions& rOptions) const {
    rOptions.ExportFolder = theOutFolder->text();
    rOptions.CleanupExportFolder = theCleanupExportFolder->isChecked();
    rOptions.CheckBeforeExport = GetCheckBeforeExport();
    rOptions.CheckByXsd = GetCheckXsd();
}

bool ExportFrm::Validate() {
    VM_PROC_BEGIN
    VM_STEP(100);
    ExportOptions options;
    AssembleTo(options);
    if (options.ExportFolder.trimmed().isEmpty()) {
        mZvCommonCalc::ShowWarning(QStringLiteral("Необходимо указать папку выгрузки."), windowTitle());
        return false;
    }
    return true;
    VM_PROC_END(kModule, QStringLiteral("Validate"))
}

void ExportFrm::theOK_Click() {
    VM_PROC_BEGIN
    VM_STEP(100);
    if (!Validate()) return;
    VM_STEP(110);
    // Values that cannot be remembered are told of, and the dialog stays open.
    if (!StorePersistent()) {
        mZvCommonCalc::ShowWarning(QStringLiteral("Не удалось сохранить настройки программы.\r\n") +
                                       mSettingsFile::LastWriteError(),
                                   QStringLiteral("Формирование файла XML"));
        return;
    }
    ModalResult = true;
    accept();
    VM_PROC_REPORT(kModule, QStringLiteral("theOK_Click"))
}

void ExportFrm::theCancel_Click() {
    ModalResult = false;
    reject();
}

void ExportFrm::theOutBrowse_Click() {
    VM_PROC_BEGIN
    VM_STEP(100);
    QString folder = theOutFolder->text().trimmed();
    if (folder.isEmpty()) folder = mProcesses::GetModulePathName();
    VM_STEP(110);
    if (!mFolderSelectDialog::RunSHBrowseForFolder(folder, quintptr(winId()),
                                                   QStringLiteral("Укажите папку для выгрузки"), BIF_NEWDIALOGSTYLE))
        return;
    VM_STEP(120);
    theOutFolder->setText(folder);
    StorePersistent();
    VM_PROC_REPORT(kModule, QStringLiteral("theOutBrowse_Click"))
}

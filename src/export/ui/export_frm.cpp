/*
 * Builds the export-options dialog in code, fills it from remembered values and hands back its
 * values after "Выгрузить". Execute creates the dialog and reports unreadable remembered values
 * before exec. It assembles ExportOptions only when theOK_Click has set ModalResult. theOK_Click
 * validates the folder, refuses while remembered values were unreadable, stores the values and
 * then accepts. Two integer settings map onto a checkbox with its radio group: 0 means unchecked.
 * The pre-export check uses 1 to ignore, 2 to ask and 3 to stop; the XSD check uses 2 for standard
 * and 1 for extended. RefreshControls enables each radio group only while its checkbox is checked.
 */
#include "export/ui/export_frm.h"

#include "shared/common_calc.h"
#include "shared/file_dialogs.h"
#include "shared/processes.h"
#include "shared/program_error.h"
#include "shared/settings_file.h"
#include "shared/ui/screen_units.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

const QString kExportFrmModule = QStringLiteral("ExportFrm");
const QString kExportCaption = QStringLiteral("Формирование файла XML");

// Sets the object name and returns the same pointer, so a widget can be created and named in one
// expression.
template <class W>
W* Named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Lays a frame's option buttons out in a column or in a row.
QGroupBox* OptionFrame(QGroupBox* frame, std::initializer_list<QRadioButton*> buttons, Qt::Orientation orientation) {
    // The layout is created with the frame as parent, which installs it on the frame. The stretch
    // keeps the buttons together at the start.
    QBoxLayout* layout = orientation == Qt::Vertical ? static_cast<QBoxLayout*>(new QVBoxLayout(frame))
                                                     : static_cast<QBoxLayout*>(new QHBoxLayout(frame));
    for (QRadioButton* b : buttons) layout->addWidget(b);
    layout->addStretch(1);
    return frame;
}

}  // namespace

// The controls stand where the form's design puts them, sized by their texts in the system's fonts.
ExportFrm::ExportFrm(QWidget* aParent)
    : QDialog(aParent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setWindowTitle(kExportCaption);

    Frame1 = Named(new QGroupBox(QStringLiteral(" Формирование файла XML "), this), "Frame1");
    auto* label2 = Named(new QLabel(QStringLiteral("Папка для выгрузки:"), Frame1), "Label2");
    label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    theOutFolder = Named(new QLineEdit(Frame1), "theOutFolder");
    // Sizes given in twips are converted to pixels with screenunits, here and below.
    theOutFolder->setMinimumWidth(screenunits::TwipsToPixelsX(6315));
    label2->setBuddy(theOutFolder);
    theOutBrowse = Named(new QPushButton(QStringLiteral("Обзор"), Frame1), "theOutBrowse");
    // Not auto-default, so Enter in the folder box presses "Выгрузить" (the default button) rather
    // than "Обзор".
    theOutBrowse->setAutoDefault(false);
    theCleanupExportFolder = Named(
        new QCheckBox(QStringLiteral("Очистить папку от ранее сформированных файлов уведомления"), Frame1),
        "theCleanupExportFolder");
    theCheckBeforeExport = Named(new QCheckBox(QStringLiteral("Перед формированием произвести проверку данных"), Frame1),
                                 "theCheckBeforeExport");
    // Each frame holds one group of option buttons.
    Frame2 = Named(new QGroupBox(QStringLiteral(" Если проверка выявила ошибки в данных ... "), Frame1), "Frame2");
    theCbeStop = Named(new QRadioButton(QStringLiteral("остановить дальнейшее формирование"), Frame2), "theCbeStop");
    theCbeAsk = Named(new QRadioButton(QStringLiteral("задать вопрос"), Frame2), "theCbeAsk");
    theCbeIgnore = Named(new QRadioButton(QStringLiteral("оставить запись в протоколе и продолжить"), Frame2),
                         "theCbeIgnore");
    OptionFrame(Frame2, {theCbeStop, theCbeAsk, theCbeIgnore}, Qt::Vertical);
    theCheckXsd = Named(
        new QCheckBox(QStringLiteral("После формирования проверить файл по XSD-схеме, утвержденной ФНС России"), Frame1),
        "theCheckXsd");
    // Frame3 has no title; the checkbox above it serves as its heading.
    Frame3 = Named(new QGroupBox(Frame1), "Frame3");
    theCbxXsd = Named(new QRadioButton(QStringLiteral("стандартная проверка (XSD)"), Frame3), "theCbxXsd");
    theCbxSchematron =
        Named(new QRadioButton(QStringLiteral("расширенная проверка (XSD + Schematron)"), Frame3), "theCbxSchematron");
    OptionFrame(Frame3, {theCbxXsd, theCbxSchematron}, Qt::Horizontal);

    // The folder's line: label, box, button; below the box the options, the frames set in under their boxes.
    auto* grid = new QGridLayout(Frame1);
    grid->addWidget(label2, 0, 0);
    grid->addWidget(theOutFolder, 0, 1);
    grid->addWidget(theOutBrowse, 0, 2);
    // Row 1 stays empty and only adds vertical space between the folder line and the options.
    grid->setRowMinimumHeight(1, screenunits::TwipsToPixelsY(120));
    const int indent = screenunits::TwipsToPixelsX(300);
    // Each option spans columns 1 and 2, under the folder box and the button. indentBy shifts
    // Frame2 and Frame3 inward under their checkboxes.
    auto addOption = [grid](QWidget* w, int row, int indentBy) {
        auto* line = new QHBoxLayout;
        line->addSpacing(indentBy);
        line->addWidget(w, 1);
        grid->addLayout(line, row, 1, 1, 2);
    };
    addOption(theCleanupExportFolder, 2, 0);
    addOption(theCheckBeforeExport, 3, 0);
    addOption(Frame2, 4, indent);
    addOption(theCheckXsd, 5, 0);
    addOption(Frame3, 6, indent);
    grid->setColumnStretch(1, 1);

    theOK = Named(new QPushButton(QStringLiteral("Выгрузить"), this), "theOK");
    QFont bold = theOK->font();
    bold.setBold(true);
    theOK->setFont(bold);
    theOK->setDefault(true);
    theCancel = Named(new QPushButton(QStringLiteral("Отмена"), this), "theCancel");
    theCancel->setAutoDefault(false);
    for (QPushButton* b : {theOK, theCancel})
        b->setMinimumSize(screenunits::TwipsToPixelsX(1575), screenunits::TwipsToPixelsY(435));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(theOK);
    buttons->addWidget(theCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addLayout(buttons);
    // A fixed dialog, as large as its texts need.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(theOK, &QPushButton::clicked, this, [this] { theOK_Click(); });
    connect(theCancel, &QPushButton::clicked, this, [this] { theCancel_Click(); });
    connect(theOutBrowse, &QPushButton::clicked, this, [this] { theOutBrowse_Click(); });
    // clicked is sent only by user action, not by setChecked, so RestorePersistent calls
    // RefreshControls itself.
    connect(theCheckBeforeExport, &QCheckBox::clicked, this, [this] {
        VM_PROC_BEGIN
        RefreshControls();
        VM_PROC_REPORT(kExportFrmModule, QStringLiteral("theCheckBeforeExport_Click"))
    });
    connect(theCheckXsd, &QCheckBox::clicked, this, [this] {
        VM_PROC_BEGIN
        RefreshControls();
        VM_PROC_REPORT(kExportFrmModule, QStringLiteral("theCheckXsd_Click"))
    });
    // Called last, because it sets widgets that must all exist by then.
    RestorePersistent();
}

std::optional<ExportOptions> ExportFrm::Execute(QWidget* aParent) {
    std::optional<ExportOptions> result;
    VM_PROC_BEGIN
    VM_STEP(100);
    ExportFrm form(aParent);
    VM_STEP(110);
    // Closing the window or pressing "Отмена" leaves this false, and Execute then returns nothing.
    form.ModalResult = false;
    // The reason the remembered values were unreadable is told before the dialog is shown.
    form.fUnread.TellDialogOpening(form.windowTitle());
    form.exec();
    VM_STEP(120);
    // The values were stored by "Выгрузить".
    if (form.ModalResult) {
        ExportOptions options;
        form.AssembleTo(options);
        result = options;
    }
    VM_PROC_REPORT(kExportFrmModule, QStringLiteral("Execute"))
    return result;
}

void ExportFrm::RestorePersistent() {
    VM_PROC_BEGIN
    VM_STEP(100);
    // The watch spans the read, so Found reports what could not be read while the values were
    // restored.
    const mSettingsFile::ReadWatch watch;
    const ExportDialogValues v = ExportDialogValues::Restore();
    fUnread = watch.Found();
    VM_STEP(110);
    theOutFolder->setText(v.OutFolder);
    theCleanupExportFolder->setChecked(v.CleanupOutFolder);
    // The setters also select the matching radio buttons, so these calls and the ones below must
    // stay in this order.
    SetCheckBeforeExport(v.CheckBeforeExport);
    SetCheckXsd(v.CheckXsd);
    RefreshControls();
    VM_PROC_END(kExportFrmModule, QStringLiteral("RestorePersistent"))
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
    VM_PROC_END(kExportFrmModule, QStringLiteral("StorePersistent"))
}

// Example: 0 leaves the checkbox unchecked with "задать вопрос" selected; any value other than 1
// or 3 also selects "задать вопрос".
void ExportFrm::SetCheckBeforeExport(int32_t v) {
    theCheckBeforeExport->setChecked(v != 0);
    switch (v) {
    case 1: theCbeIgnore->setChecked(true); break;
    case 3: theCbeStop->setChecked(true); break;
    default: theCbeAsk->setChecked(true); break;
    }
}

// The inverse of SetCheckBeforeExport; when neither stop nor ignore is selected, the result is 2.
int32_t ExportFrm::GetCheckBeforeExport() const {
    if (!theCheckBeforeExport->isChecked()) return 0;
    if (theCbeStop->isChecked()) return 3;
    if (theCbeIgnore->isChecked()) return 1;
    return 2;
}

// Only 2 selects the standard check; every other value, 0 included, selects the extended one.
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

// Only the folder is checked, and a folder of blanks counts as empty. The warning uses the window
// title as its caption.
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
    VM_PROC_END(kExportFrmModule, QStringLiteral("Validate"))
}

void ExportFrm::theOK_Click() {
    VM_PROC_BEGIN
    VM_STEP(100);
    if (!Validate()) return;
    VM_STEP(110);
    // Values that cannot be remembered are told of, and the dialog stays open; so are values shown as
    // defaults because the remembered ones could not be read.
    if (fUnread.RefusesDialogOk(windowTitle())) return;
    if (!StorePersistent()) {
        mZvCommonCalc::ShowWarning(mSettingsFile::NotStoredMessage(), QStringLiteral("Формирование файла XML"));
        return;
    }
    // Set before accept, so Execute finds it true once exec returns.
    ModalResult = true;
    accept();
    VM_PROC_REPORT(kExportFrmModule, QStringLiteral("theOK_Click"))
}

void ExportFrm::theCancel_Click() {
    ModalResult = false;
    reject();
}

void ExportFrm::theOutBrowse_Click() {
    VM_PROC_BEGIN
    VM_STEP(100);
    QString folder = theOutFolder->text().trimmed();
    // With no folder entered, the browse starts from the program's own path.
    if (folder.isEmpty()) folder = mProcesses::GetModulePathName();
    VM_STEP(110);
    // A false result means no folder was chosen and the box is left as it is; otherwise folder
    // holds the choice.
    if (!mFolderSelectDialog::RunSHBrowseForFolder(folder, quintptr(winId()),
                                                   QStringLiteral("Укажите папку для выгрузки"), BIF_NEWDIALOGSTYLE))
        return;
    VM_STEP(120);
    theOutFolder->setText(folder);
    // The chosen folder is stored at once; the result is ignored.
    StorePersistent();
    VM_PROC_REPORT(kExportFrmModule, QStringLiteral("theOutBrowse_Click"))
}

/*
 * Builds a fixed-size modal dialog that asks for a printer and a list of pages, and runs it
 * through Execute. Execute creates the form, fills the printer list, restores the last printer and
 * page list from the dialog settings, then shows it modally. Only the "Печать" button, once
 * Validate passes, marks the run as confirmed. Execute then copies the choices into its outputs
 * and saves them, so a cancelled run leaves the settings as they were. FillPrinters has to come
 * before RestorePersistent, since the restore looks for the saved name among the list's items.
 */
#include "printing/ui/print_pages_form.h"

#include "printing/print_module.h"
#include "shared/program_error.h"
#include "shared/registry_params.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kPrintPagesCaption = QStringLiteral("Печать отдельных страниц документа");

std::function<QStringList()>& PrinterSource() {
    // A function-local static, so a source set through SetPrinterSource is shared by every form
    // and outlives each one. It starts empty, which means the system's list.
    static std::function<QStringList()> source;
    return source;
}

QLabel* NavyLabel(const QString& aText, QWidget* aParent) {
    auto* label = new QLabel(aText, aParent);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: navy"));
    return label;
}

}  // namespace

PrintPagesForm::PrintPagesForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint) {
    setObjectName(QStringLiteral("PrintPagesForm"));
    setWindowTitle(kPrintPagesCaption);

    thePrinters = new QComboBox(this);
    thePrinters->setObjectName(QStringLiteral("thePrinters"));
    thePrinters->setEditable(false);
    thePrinters->setMinimumWidth(300);
    thePages = new QLineEdit(this);
    thePages->setObjectName(QStringLiteral("thePages"));
    auto* printerLabel = new QLabel(QStringLiteral("Принтер:"), this);
    printerLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    printerLabel->setBuddy(thePrinters);
    auto* pagesLabel = new QLabel(QStringLiteral("Список страниц:"), this);
    pagesLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    pagesLabel->setBuddy(thePages);

    theOK = new QPushButton(QStringLiteral("Печать"), this);
    theOK->setObjectName(QStringLiteral("theOK"));
    theOK->setDefault(true);
    theCancel = new QPushButton(QStringLiteral("Отмена"), this);
    theCancel->setObjectName(QStringLiteral("theCancel"));
    // fConfirmed is set only here, so closing the window or pressing Escape also counts as a
    // cancel in Execute.
    connect(theOK, &QPushButton::clicked, this, [this] {
        if (!Validate()) return;
        fConfirmed = true;
        accept();
    });
    connect(theCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* fields = new QGridLayout;
    fields->addWidget(printerLabel, 0, 0);
    fields->addWidget(thePrinters, 0, 1);
    fields->addWidget(pagesLabel, 1, 0);
    fields->addWidget(thePages, 1, 1);
    fields->addWidget(NavyLabel(QStringLiteral("Пример заполнения: 1,3,5-10"), this), 2, 1);
    auto* note = NavyLabel(QStringLiteral("Обратите внимание: после нажатия кнопки \"Печать\" начнутся подготовка к "
                                          "печати и печать указанных страниц. Появление окна предварительного "
                                          "просмотра печатаемых страниц здесь не предусмотрено."),
                           this);
    note->setMinimumWidth(420);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(theOK);
    buttons->addWidget(theCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(note);
    layout->addLayout(buttons);
    // The dialog keeps its layout's size hint, so the note's 420 minimum width sets where the
    // texts wrap.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void PrintPagesForm::SetPrinterSource(std::function<QStringList()> aSource) { PrinterSource() = std::move(aSource); }

void PrintPagesForm::FillPrinters() {
    thePrinters->clear();
    // An empty source function falls back to the printers QPrinterInfo reports.
    thePrinters->addItems(PrinterSource() ? PrinterSource()() : QPrinterInfo::availablePrinterNames());
    thePrinters->addItem(mxPrintModule::kPdfOutput);
}

void PrintPagesForm::RestorePersistent() {
    using namespace mZvRegistryParams;
    const QString printer = GetDialogValueSetting_String(kDialogName, kPrinterName, QString());
    // Clearing the selection first lets a saved name that matches no item fall through to the
    // check below.
    thePrinters->setCurrentIndex(-1);
    if (!printer.isEmpty()) {
        for (int i = 0; i < thePrinters->count(); ++i) {
            // Names are compared without regard to case, and the first item that matches wins.
            if (thePrinters->itemText(i).compare(printer, Qt::CaseInsensitive) == 0) {
                thePrinters->setCurrentIndex(i);
                break;
            }
        }
    }
    // After FillPrinters the list holds at least the PDF output, so a missing or unknown saved
    // printer selects the first item.
    if (thePrinters->currentIndex() < 0 && thePrinters->count() > 0) thePrinters->setCurrentIndex(0);
    thePages->setText(GetDialogValueSetting_String(kDialogName, kPagesList, QString()));
}

void PrintPagesForm::StorePersistent() {
    mZvRegistryParams::SetDialogValueSetting_String(kDialogName, kPrinterName, thePrinters->currentText());
    mZvRegistryParams::SetDialogValueSetting_String(kDialogName, kPagesList, thePages->text());
}

// Any page list is taken, an empty one too: the print module judges it.
bool PrintPagesForm::Validate() { return true; }

bool PrintPagesForm::Execute(QWidget* aOwner, QString& rPrinterName, QString& rPagesList) {
    VM_PROC_BEGIN
    PrintPagesForm form(aOwner);
    VM_STEP(100);
    form.FillPrinters();
    VM_STEP(110);
    form.RestorePersistent();
    VM_STEP(120);
    // Reset before exec, since only the OK handler sets it again.
    form.fConfirmed = false;
    form.exec();
    // A cancel returns here, before the outputs or the settings are touched.
    if (!form.fConfirmed) return false;
    VM_STEP(130);
    rPrinterName = form.thePrinters->currentText();
    rPagesList = form.thePages->text();
    // Settings are written only after a confirmed run, using the values just handed back.
    form.StorePersistent();
    return true;
    VM_PROC_REPORT(QStringLiteral("PrintPagesForm"), QStringLiteral("Execute"))
    return false;
}

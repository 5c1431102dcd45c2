// Printing the notification.
#include "mainwindow/ui/table_editor_frm.h"

#include "data/document/working_damage.h"
#include "mainwindow/ui/command_processor.h"
#include "printing/ui/print_pages_form.h"
#include "shared/file_dialogs.h"
#include "shared/program_error.h"

#include <QCoreApplication>

namespace {
const QString kTableEditorFrmPrintCmdsModule = QStringLiteral("TableEditorFrm");
}

// Command "print_doc".
void TableEditorFrm::DoPrintDoc() {
    VM_PROC_BEGIN
    VM_STEP(100);
    DataStorageNeed();
    VM_STEP(110);
    CommandProcessor processor(*this);
    processor->Table = fTable.get();
    processor->PrintDocument();
    }
    catch (...) {
        mWorkingDamage::Report(fTable.get(), kTableEditorFrmPrintCmdsModule, QStringLiteral("DoPrintDoc"),
                               vmStatement_);
        OnProgressStop();
    }
}

// Command "print_pages".
void TableEditorFrm::DoPrintPages() {
    VM_PROC_BEGIN
    VM_STEP(100);
    DataStorageNeed();
    VM_STEP(110);
    QString printer, pages;
    if (!PrintPagesForm::Execute(this, printer, pages)) return;
    VM_STEP(120);
    CommandProcessor processor(*this);
    processor->Table = fTable.get();
    processor->PrintPages(printer, pages);
    }
    catch (...) {
        mWorkingDamage::Report(fTable.get(), kTableEditorFrmPrintCmdsModule, QStringLiteral("DoPrintPages"),
                               vmStatement_);
        OnProgressStop();
    }
}

// Command "print_xml".
void TableEditorFrm::DoPrintXml() {
    VM_PROC_BEGIN
    VM_STEP(100);
    const QString file = mFileOpenSaveDialog::AskFileNameForOpening(
        QStringLiteral("Укажите файл для печати"), QStringLiteral("Файлы XML|*.xml|Все файлы|*.*"), QString(),
        quintptr(winId()), OFN_EXPLORER | OFN_ENABLESIZING | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST, QString());
    if (file.isEmpty()) return;
    VM_STEP(110);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    CommandProcessor processor(*this);
    processor->PrintDocumentFile(file);
    }
    catch (...) {
        mWorkingDamage::Report(fTable.get(), kTableEditorFrmPrintCmdsModule, QStringLiteral("DoPrintXml"),
                               vmStatement_);
        OnProgressStop();
    }
}

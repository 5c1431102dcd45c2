/*
 * Asks where the reference-book database's folder should be. Execute fills the box with the stored
 * folder, runs the dialog modally, and returns the folder accepted by OK, or an empty string when
 * the dialog closes any other way. "Выбор..." opens the folder dialog, and "По умолчанию" (or Esc)
 * puts the default folder in the box. OK checks the path, makes the folder if needed and stores it
 * before accepting.
 */
#include "refbooks/ui/start_db_form.h"

#include "refbooks/dicts_heap.h"
#include "refbooks/heap_faults.h"
#include "refbooks/heap_schema.h"
#include "shared/common_calc.h"
#include "shared/file_look.h"
#include "shared/files.h"
#include "shared/program_error.h"
#include "shared/settings_file.h"
#include "shared/ui/screen_area.h"
#include "shared/ui/screen_units.h"
#include "shared/ui_service.h"

#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kStartDbFormModule = QStringLiteral("StartDBForm");
const QString kStartDbCaption = QStringLiteral("ВЕНДР. Где создать базу данных?");

}  // namespace

StartDBForm::StartDBForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(kStartDbCaption);
    // Fixed-size dialog with a title and a close box only.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    Label4 = new QLabel(QStringLiteral("Для облегчения ввода данных, программа будет накапливать вводимые данные в базе данных."),
                        this);
    Label1 = new QLabel(QStringLiteral("Выберите или укажите - где создать файл этой базы данных"), this);
    thePathFolderDataBase = new QLineEdit(this);
    cmdSelectFolder = new QPushButton(QStringLiteral("Выбор..."), this);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdDefault = new QPushButton(QStringLiteral("По умолчанию"), this);
    // No default button: Enter in the box presses nothing (keyPressEvent), Enter on a button presses it.
    for (QPushButton* b : {cmdSelectFolder, cmdOK, cmdDefault}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    // Laid out as designed (the path box under its caption, the buttons in the middle below), sized by
    // what the texts need in this screen's fonts; the path box is as wide as designed at least.
    thePathFolderDataBase->setMinimumWidth(screenunits::TwipsToPixelsX(6495));
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(thePathFolderDataBase, 1);
    pathRow->addWidget(cmdSelectFolder);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(cmdOK);
    buttonRow->addWidget(cmdDefault);
    buttonRow->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    const int margin = screenunits::TwipsToPixelsX(315);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addWidget(Label4);
    layout->addSpacing(screenunits::TwipsToPixelsY(165));
    layout->addWidget(Label1);
    layout->addLayout(pathRow);
    layout->addSpacing(screenunits::TwipsToPixelsY(240));
    layout->addLayout(buttonRow);
    // The dialog takes the size the layout asks for and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setTabOrder(thePathFolderDataBase, cmdSelectFolder);
    setTabOrder(cmdSelectFolder, cmdOK);
    setTabOrder(cmdOK, cmdDefault);

    connect(cmdSelectFolder, &QPushButton::clicked, this, &StartDBForm::cmdSelectFolder_Click);
    connect(cmdDefault, &QPushButton::clicked, this, &StartDBForm::cmdDefault_Click);
    connect(cmdOK, &QPushButton::clicked, this, &StartDBForm::cmdOK_Click);
}

QString StartDBForm::Execute() {
    VM_PROC_BEGIN
    VM_STEP(100);
    // Cleared first, so closing the dialog without OK returns an empty string.
    fResult.clear();
    thePathFolderDataBase->setText(mxDictsHeap::Get_PathFolderDataBase());
    VM_STEP(110);
    exec();
    return fResult;
    VM_PROC_REPORT(kStartDbFormModule, QStringLiteral("Execute"))
    return QString();
}

void StartDBForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // In the middle of the screen, frame included.
    screenarea::PlaceFrameInside(*this, screenarea::Centred(*this));
}

void StartDBForm::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // Esc with no modifiers fills in the default folder instead of closing the dialog.
    if (key == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cmdDefault->click();
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Enter clicks the focused button; in the path box it does nothing.
        if (auto* button = qobject_cast<QPushButton*>(focusWidget())) button->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void StartDBForm::cmdSelectFolder_Click() {
    VM_PROC_BEGIN
    VM_STEP(100);
    FolderDialogRequest request;
    // The folder dialog is owned by this window and opens at the folder typed so far.
    request.owner = winId();
    request.title = QStringLiteral("Выбор папки для файлов базы данных программы");
    request.folder = thePathFolderDataBase->text();
    const FolderDialogResult chosen = UiService::instance().folderDialog(request);
    VM_STEP(110);
    // Any other outcome leaves the box alone; a failed dialog raises with its error text.
    if (chosen.outcome == DialogOutcome::Chosen) thePathFolderDataBase->setText(chosen.folder);
    else if (chosen.outcome == DialogOutcome::Failed)
        mErrorHandling::Raise(1001, kStartDbFormModule, chosen.errorText);
    VM_PROC_REPORT(kStartDbFormModule, QStringLiteral("cmdSelectFolder_Click"))
}

void StartDBForm::cmdDefault_Click() {
    VM_PROC_BEGIN
    thePathFolderDataBase->setText(mxDictsHeap::GetDefault_PathFolderDataBase());
    VM_PROC_REPORT(kStartDbFormModule, QStringLiteral("cmdDefault_Click"))
}

// The folder as typed (no trimming) must be a full path; it is made after asking, then stored.
void StartDBForm::cmdOK_Click() {
    VM_PROC_BEGIN
    VM_STEP(100);
    const QString folder = thePathFolderDataBase->text();
    // A relative path or an empty box is refused, and the focus goes back to the box.
    if (!QDir::isAbsolutePath(folder)) {
        mZvCommonCalc::ShowWarning(QStringLiteral("Укажите полный путь к папке."), kStartDbCaption);
        thePathFolderDataBase->setFocus();
        return;
    }
    VM_STEP(110);
    // A folder the system will not look at is its refusal, never one to be made.
    const fileLook::Look look = fileLook::Through(folder);
    if (look.IsRefused())
        heapfaults::RaiseLookRefused(mZvCommonCalc::ConcatenatePaths(folder, heapschema::kFileName), QString(), look.error);
    // An existing folder is used as it is; otherwise it is made with the private mode, and if that
    // fails the dialog stays open.
    if (!look.IsFolder() && !mZvFilesOld::CheckAndCreateFolder(folder, mZvFilesOld::kPrivateFolderMode)) return;
    VM_STEP(120);
    // If the folder cannot be stored in the settings, a warning shows and the dialog stays open.
    if (!mxDictsHeap::Set_PathFolderDataBase(folder)) {
        mZvCommonCalc::ShowWarning(mSettingsFile::NotStoredMessage(), kStartDbCaption);
        return;
    }
    // Set only once the folder exists and is stored, so Execute returns a folder only from this
    // point.
    fResult = folder;
    accept();
    VM_PROC_REPORT(kStartDbFormModule, QStringLiteral("cmdOK_Click"))
}

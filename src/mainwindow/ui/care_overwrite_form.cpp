/*
 * Guards a save over an existing file. Execute first looks at the target through fileLook and
 * raises a refusal when that look was refused. It hands the name back unasked when the target is
 * no regular file or RefusedForWhatStandsThere gives a reason. Otherwise it builds the form and
 * either runs it modally or, while TestButton is set, drives the click handlers with scripted
 * button numbers. Every path ends in fResult: the new-name button fills it from the save dialog,
 * the original button copies fFileName, and cancel clears it, so the caller reads "" as cancelled.
 */
#include "mainwindow/ui/care_overwrite_form.h"

#include "mainwindow/table_save_filter.h"
#include "shared/checked_file.h"
#include "shared/file_dialogs.h"
#include "shared/file_look.h"
#include "shared/file_refusal.h"
#include "shared/program_error.h"
#include "shared/ui/screen_units.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// The error number of a refused file access, as the program has always had it.
constexpr int kOriginalLookError = 75;
}  // namespace

// Empty unless a test sets it; Execute checks it before showing anything, so a test can answer the
// form without an event loop.
std::function<int()> CareOverwriteForm::TestButton;

CareOverwriteForm::CareOverwriteForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Сохранение файла"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    thePicture = new QLabel(this);
    thePicture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    theText = new QLabel(QStringLiteral("Сохраняемые данные полностью заменят собой исходный файл. Если исходные "
                                        "данные представляют собой какую-либо ценность, необходимо выбрать новое "
                                        "имя файла для сохранения."),
                         this);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(9.75);
    theText->setFont(font);
    theText->setWordWrap(true);
    theText->setMinimumWidth(screenunits::TwipsToPixelsX(5000));
    theNewName = new QPushButton(QStringLiteral("Выбрать новое имя файла для сохранения"), this);
    theOriginal = new QPushButton(QStringLiteral("Сохранить в исходный файл"), this);
    theCancel = new QPushButton(QStringLiteral("Отмена"), this);
    // Enter presses the new-name button, the answer that leaves the original file in place.
    theNewName->setDefault(true);

    auto* top = new QHBoxLayout;
    top->addWidget(thePicture, 0, Qt::AlignTop);
    top->addWidget(theText, 1);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    for (QPushButton* b : {theNewName, theOriginal, theCancel}) all->addWidget(b);

    connect(theNewName, &QPushButton::clicked, this, &CareOverwriteForm::theNewName_Click);
    connect(theOriginal, &QPushButton::clicked, this, &CareOverwriteForm::theOriginal_Click);
    // Cancel clears fResult before rejecting, so Execute returns "". Esc and the close box also
    // reject, leaving fResult as it was, which is empty unless a handler filled it.
    connect(theCancel, &QPushButton::clicked, this, [this] {
        fResult.clear();
        reject();
    });
}

// The owner argument is not used. The filter list comes from the start name's kind of file, and
// OFN_OVERWRITEPROMPT makes the save dialog ask again when the chosen name already exists.
QString CareOverwriteForm::AskSaveName(const QString& aStartName, QWidget*) {
    return mFileOpenSaveDialog::AskFileNameForSaving(QStringLiteral("Сохранить файл"),
                                                     tablesavefilter::ForName(aStartName), aStartName, 0,
                                                     OFN_OVERWRITEPROMPT | OFN_LONGNAMES | OFN_ENABLESIZING, QString());
}

void CareOverwriteForm::theNewName_Click() {
    VM_PROC_BEGIN
    VM_STEP(100);
    // The save dialog starts at the file being guarded, so its kind of file is offered first.
    const QString name = AskSaveName(fFileName, this);
    // A cancelled dialog leaves the form open.
    if (name.isEmpty()) return;
    // Only a non-empty name closes the form. accept() sets the result to Accepted, which the
    // scripted loop in Execute reads to know it may stop.
    fResult = name;
    accept();
    VM_PROC_REPORT("CareOverwriteForm", "theNewName_Click")
}

void CareOverwriteForm::theOriginal_Click() {
    // Saving into the original hands back the unchanged name.
    fResult = fFileName;
    accept();
}

QString CareOverwriteForm::Execute(const QString& aFileName, QWidget* aOwner) {
    QString result;
    VM_PROC_BEGIN
    VM_STEP(100);
    // With no name there is no original to replace, so the save dialog opens at once and its
    // answer ("" on cancel) is the result.
    if (aFileName.isEmpty()) return AskSaveName(QString(), aOwner);
    // The warning stands before every replacement of the original: a look the system refused lets
    // the save replace nothing unwarned; it is told, and nothing is saved.
    const fileLook::Look original = fileLook::Through(aFileName);
    // The refusal is reported with kOriginalLookError, this module and caption, read access, the
    // file name and the system error kept in the look.
    if (original.IsRefused())
        mFileRefusal::Raise(kOriginalLookError, QStringLiteral("CareOverwriteForm"), QStringLiteral("Сохранение файла"),
                            mFileRefusal::Access::Read, aFileName, original.error);
    // Nor is it asked of a file the save will not replace (another user's file or link, a link that
    // leads to no file): the save says why.
    if (!original.IsFile() || RefusedForWhatStandsThere(aFileName) != 0) return aFileName;
    VM_STEP(110);
    CareOverwriteForm form(aOwner);
    form.fFileName = aFileName;
    // Each scripted kNewName runs the real handler. If the scripted save dialog gives "", the form
    // stays unaccepted and the next number is taken, as a user would try again. Any other number
    // ends the loop: kOriginal goes through its handler, and anything else leaves fResult empty.
    // Example: the script 0, 1 with the save dialog cancelled returns fFileName.
    if (TestButton) {
        for (;;) {
            const int b = TestButton();
            if (b == kNewName) {
                form.theNewName_Click();
                if (form.result() == QDialog::Accepted) break;
            } else {
                if (b == kOriginal) form.theOriginal_Click();
                break;
            }
        }
    } else {
        form.exec();
    }
    // The answer is carried by fResult, not by the exec() return code.
    result = form.fResult;
    VM_PROC_REPORT("CareOverwriteForm", "Execute")
    return result;
}

/*
 * A modal dialog asking for a number of lines. OK closes it only when LinesCount::Validate accepts
 * the text. Result turns the text into a count with LinesCount::Value, or gives 0 after Cancel or
 * any other close. Execute builds the dialog on the stack, sets the question and returns the
 * result. When the static TestAnswer is set, Execute returns its answer instead and shows no
 * dialog.
 */
#include "mainwindow/ui/ask_lines_count_form.h"

#include "mainwindow/lines_count_check.h"
#include "shared/program_error.h"
#include "shared/ui/screen_units.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Empty unless something sets it, so the dialog is shown by default.
std::function<int32_t(const QString&)> AskLinesCountForm::TestAnswer;

AskLinesCountForm::AskLinesCountForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Укажите количество строк"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    theQuestion = new QLabel(QStringLiteral("Количество строк, которые необходимо добавить в конец документа:"), this);
    QFont bold = theQuestion->font();
    bold.setBold(true);
    theQuestion->setFont(bold);
    theQuestion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    theQuestion->setWordWrap(true);
    theNumber = new QLineEdit(this);
    theOK = new QPushButton(QStringLiteral("OK"), this);
    theOK->setDefault(true);
    theCancel = new QPushButton(QStringLiteral("Отмена"), this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(theQuestion, 0, 0);
    grid->addWidget(theNumber, 0, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(theOK);
    buttons->addWidget(theCancel);
    grid->addLayout(buttons, 1, 0, 1, 2);
    theQuestion->setMinimumWidth(screenunits::TwipsToPixelsX(4200));
    theNumber->setMinimumWidth(screenunits::TwipsToPixelsX(1500));

    connect(theOK, &QPushButton::clicked, this, &AskLinesCountForm::theOK_Click);
    connect(theCancel, &QPushButton::clicked, this, &AskLinesCountForm::theCancel_Click);
}

void AskLinesCountForm::theOK_Click() {
    VM_PROC_BEGIN
    VM_STEP(100);
    // On invalid input the dialog stays open and ModalResult stays false.
    if (!LinesCount::Validate(theNumber->text())) return;
    ModalResult = true;
    accept();
    VM_PROC_REPORT("AskLinesCountForm", "theOK_Click")
}

void AskLinesCountForm::theCancel_Click() {
    ModalResult = false;
    reject();
}

// Any close other than OK leaves ModalResult false, so the result is 0.
int32_t AskLinesCountForm::Result() const { return ModalResult ? LinesCount::Value(theNumber->text()) : 0; }

int32_t AskLinesCountForm::Execute(const QString& aQuestion, QWidget* aOwner) {
    // The test hook is checked before any dialog is built.
    if (TestAnswer) return TestAnswer(aQuestion);
    VM_PROC_BEGIN
    VM_STEP(100);
    AskLinesCountForm form(aOwner);
    form.theQuestion->setText(aQuestion);
    // Cleared before exec, so closing the window from the title bar also gives 0.
    form.ModalResult = false;
    form.exec();
    return form.Result();
    VM_PROC_REPORT("AskLinesCountForm", "Execute")
    return 0;
}

#include "refbooks/ui/start_db_form.h"

#include "refbooks/dicts_heap.h"
#include "shared/common_calc.h"
#include "shared/files.h"
#include "shared/program_error.h"
#include "shared/ui/screen_units.h"
#include "shared/ui_service.h"

#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace {

const QString kModule = QStringLiteral("StartDBForm");
const QString kCaption = QStringLiteral("ВЕНДР. Где создать базу данных?");

QRect Twips(int left, int top, int width, int height) {
    using namespace screenunits;
    return QRect(TwipsToPixelsX(left), TwipsToPixelsY(top), TwipsToPixelsX(width), TwipsToPixelsY(height));
}

}  // namespace

StartDBForm::StartDBForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(kCaption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(Twips(0, 0, 8400, 2280).size());

    Label4 = new QLabel(QStringLiteral("Для облегчения ввода данных, программа будет накапливать вводимые данные в базе данных."),
                        this);
    Label4->setGeometry(Twips(330, 330, 7740, 285));
    Label1 = new QLabel(QStringLiteral("Выберите или укажите - где создать файл этой базы данных"), this);
    Label1->setGeometry(Twips(315, 780, 4695, 210));
    thePathFolderDataBase = new QLineEdit(this);
    thePathFolderDataBase->setGeometry(Twips(315, 1065, 6495, 345));
    cmdSelectFolder = new QPushButton(QStringLiteral("Выбор..."), this);
    cmdSelectFolder->setGeometry(Twips(6945, 1035, 1125, 360));
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setGeometry(Twips(2250, 1665, 1095, 375));
    cmdDefault = new QPushButton(QStringLiteral("По умолчанию"), this);
    cmdDefault->setGeometry(Twips(3495, 1665, 1350, 375));
    for (QLabel* label : {Label4, Label1}) label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // No default button: Enter in the box presses nothing (keyPressEvent), Enter on a button presses it.
    for (QPushButton* b : {cmdSelectFolder, cmdOK, cmdDefault}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    // The design places, widened where this screen's font needs more room than they give.
    int right = 0;
    for (QWidget* w : std::initializer_list<QWidget*>{Label4, Label1, cmdOK, cmdDefault}) {
        if (w->sizeHint().width() > w->width()) w->resize(w->sizeHint().width(), w->height());
        right = qMax(right, w->geometry().right());
    }
    const int margin = screenunits::TwipsToPixelsX(330);
    if (right + margin > width()) setFixedSize(right + margin, height());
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
    fResult.clear();
    thePathFolderDataBase->setText(mxDictsHeap::Get_PathFolderDataBase());
    VM_STEP(110);
    exec();
    return fResult;
    VM_PROC_REPORT(kModule, QStringLiteral("Execute"))
    return QString();
}

void StartDBForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // In the middle of the screen; a failure here only leaves the window where it is.
    if (const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.left() + (area.width() - frameGeometry().width()) / 2,
             area.top() + (area.height() - frameGeometry().height()) / 2);
    }
}

void StartDBForm::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cmdDefault->click();
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (auto* button = qobject_cast<QPushButton*>(focusWidget())) button->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void StartDBForm::cmdSelectFolder_Click() {
    VM_PROC_BEGIN
    VM_STEP(100);
    FolderDialogRequest request;
    request.owner = winId();
    request.title = QStringLiteral("Выбор папки для файлов базы данных программы");
    request.folder = thePathFolderDataBase->text();
    const FolderDialogResult chosen = UiService::instance().folderDialog(request);
    VM_STEP(110);
    if (chosen.outcome == DialogOutcome::Chosen) thePathFolderDataBase->setText(chosen.folder);
    else if (chosen.outcome == DialogOutcome::Failed)
        mErrorHandling::Raise(1001, kModule, chosen.errorText);
    VM_PROC_REPORT(kModule, QStringLiteral("cmdSelectFolder_Click"))
}

void StartDBForm::cmdDefault_Click() {
    VM_PROC_BEGIN
    thePathFolderDataBase->setText(mxDictsHeap::GetDefault_PathFolderDataBase());
    VM_PROC_REPORT(kModule, QStringLiteral("cmdDefault_Click"))
}

// The folder as typed (no trimming) must be a full path; it is made after asking, then stored.
void StartDBForm::cmdOK_Click() {
    VM_PROC_BEGIN
    VM_STEP(100);
    const QString folder = thePathFolderDataBase->text();
    if (!QDir::isAbsolutePath(folder)) {
        mZvCommonCalc::ShowWarning(QStringLiteral("Укажите полный путь к папке."), kCaption);
        thePathFolderDataBase->setFocus();
        return;
    }
    VM_STEP(110);
    if (!mZvFilesOld::CheckAndCreateFolder(folder)) return;
    VM_STEP(120);
    if (!mxDictsHeap::Set_PathFolderDataBase(folder)) {
        mZvCommonCalc::ShowWarning(QStringLiteral("Не удалось сохранить настройки программы."), kCaption);
        return;
    }
    fResult = folder;
    accept();
    VM_PROC_REPORT(kModule, QStringLiteral("cmdOK_Click"))
}

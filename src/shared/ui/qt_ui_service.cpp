#include "shared/ui/qt_ui_service.h"

#include "shared/breakable_text.h"
#include "shared/file_look.h"
#include "shared/ui/ask_xml_notepad_form.h"

#include <QApplication>
#include <QAbstractButton>
#include <QClipboard>
#include <QKeyEvent>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

#include <functional>

namespace {
QMessageBox::Icon toQt(MsgIcon icon) {
    switch (icon) {
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Warning: return QMessageBox::Warning;
    case MsgIcon::Critical: return QMessageBox::Critical;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

// A message box that shows long words broken to its width; Ctrl+C copies its title and text as they
// were given (without the places to break), as a box does on other systems.
class WrappingMessageBox : public QMessageBox {
public:
    WrappingMessageBox(Icon aIcon, const QString& aTitle, const QString& aText, QWidget* aParent)
        : QMessageBox(aIcon, aTitle, BreakableText(aText), NoButton, aParent), m_text(aText) {}

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (e != QKeySequence::Copy) {
            QMessageBox::keyPressEvent(e);
            return;
        }
        const QString line = QStringLiteral("---------------------------\n");
        QString buttons;
        for (const QAbstractButton* b : this->buttons()) buttons += b->text() + QStringLiteral("   ");
        QString text = m_text;
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QGuiApplication::clipboard()->setText(line + windowTitle() + QLatin1Char('\n') + line + text + QLatin1Char('\n') +
                                              line + buttons + QLatin1Char('\n') + line);
        e->accept();
    }

private:
    QString m_text;
};

QWidget* OwnerWindow(quintptr owner) {
    QWidget* w = owner ? QWidget::find(WId(owner)) : nullptr;
    return w ? w->window() : QApplication::activeWindow();
}

// A file dialog that tells a save name the program refuses for what stands there (another user's link
// or file, a link that leads to no file) and stays open for another, before the question of replacing
// it: that question is asked only of what can be replaced.
class NameCheckingFileDialog : public QFileDialog {
public:
    NameCheckingFileDialog(QWidget* aParent, QtUiService& aUi, std::function<QString(const QString&)> aRefuses)
        : QFileDialog(aParent), m_ui(aUi), m_refuses(std::move(aRefuses)) {}

    void accept() override {
        const QStringList files = selectedFiles();
        // A folder is entered, as the dialog does.
        if (m_refuses && files.size() == 1 && !fileLook::Through(files.first()).IsFolder()) {
            const QString refusal = m_refuses(files.first());
            if (!refusal.isEmpty()) {
                m_ui.messageBox(MsgIcon::Warning, windowTitle(), refusal, MsgButtons::Ok);
                return;
            }
        }
        QFileDialog::accept();
    }

private:
    QtUiService& m_ui;
    std::function<QString(const QString&)> m_refuses;
};

// The dialog names its chosen filter as it shows it: with or without the patterns.
int ChosenFilter(const QStringList& filters, const QString& selected) {
    for (int i = 0; i < filters.size(); ++i) {
        const QString& f = filters.at(i);
        if (f == selected || f.left(f.lastIndexOf(QLatin1Char('('))).simplified() == selected) return i;
    }
    return 0;
}
}  // namespace

MsgAnswer QtUiService::messageBox(MsgIcon icon, const QString& title, const QString& text, MsgButtons buttons) {
    WrappingMessageBox box(toQt(icon), title, text, QApplication::activeWindow());
    switch (buttons) {
    case MsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case MsgButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case MsgButtons::YesNoDefaultNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::No);
        break;
    case MsgButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    const std::pair<QMessageBox::StandardButton, const char*> russian[] = {
        {QMessageBox::Yes, "Да"}, {QMessageBox::No, "Нет"}, {QMessageBox::Cancel, "Отмена"}};
    for (const auto& [button, text] : russian)
        if (QAbstractButton* b = box.button(button)) b->setText(QString::fromUtf8(text));
    switch (box.exec()) {
    case QMessageBox::Ok: return MsgAnswer::Ok;
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    case QMessageBox::Cancel: return MsgAnswer::Cancel;
    default: return closingAnswer(buttons);
    }
}

void QtUiService::setBusyCursor(bool busy) {
    if (busy == busyCursor()) return;
    UiService::setBusyCursor(busy);
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

void QtUiService::setUpFileDialog(QFileDialog& dialog, const FileDialogRequest& request) {
    dialog.setWindowTitle(request.title);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (request.save)
        dialog.setFileMode(QFileDialog::AnyFile);
    else if (request.multiSelect)
        dialog.setFileMode(QFileDialog::ExistingFiles);
    else
        // A typed name is handed on even where the dialog cannot see a file (a folder the user may
        // list but not enter, a look the disk refused): the program's reader tells what the system
        // says of it, where the dialog would say "not found" of a file that is there.
        dialog.setFileMode(QFileDialog::AnyFile);
    // The callers' descriptions often name their patterns already; the list shows descriptions only.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    dialog.setOption(QFileDialog::DontResolveSymlinks, !request.resolveSymlinks);
    // A dialog of the desktop's own asks its questions and closes before the name can be refused.
    if (request.refusesName) dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (request.showHidden) dialog.setFilter(dialog.filter() | QDir::Hidden);
    if (!request.nameFilters.isEmpty()) {
        dialog.setNameFilters(request.nameFilters);
        dialog.selectNameFilter(request.nameFilters.value(qMax(0, request.filterIndex)));
    }
    if (!request.directory.isEmpty()) dialog.setDirectory(request.directory);
    if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
    dialog.setDefaultSuffix(request.defaultSuffix);
}

FileDialogResult QtUiService::fileDialog(const FileDialogRequest& request) {
    NameCheckingFileDialog dialog(OwnerWindow(request.owner), *this, request.refusesName);
    setUpFileDialog(dialog, request);
    FileDialogResult r;
    if (dialog.exec() != QDialog::Accepted) return r;
    r.outcome = DialogOutcome::Chosen;
    r.files = dialog.selectedFiles();
    r.filterIndex = ChosenFilter(request.nameFilters, dialog.selectedNameFilter());
    return r;
}

void QtUiService::setUpFolderDialog(QFileDialog& dialog, const FolderDialogRequest& request) {
    dialog.setWindowTitle(request.title);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setOption(QFileDialog::ReadOnly, !request.allowCreateFolder);
    if (!request.folder.isEmpty()) dialog.setDirectory(request.folder);
}

FolderDialogResult QtUiService::folderDialog(const FolderDialogRequest& request) {
    QFileDialog dialog(OwnerWindow(request.owner));
    setUpFolderDialog(dialog, request);
    FolderDialogResult r;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return r;
    r.outcome = DialogOutcome::Chosen;
    r.folder = QDir::cleanPath(dialog.selectedFiles().constFirst());
    return r;
}

MsgAnswer QtUiService::askXmlNotepadForm(bool& rDontAskAgain) {
    AskXmlNotepadForm form(QApplication::activeWindow());
    const bool yes = form.exec() == QDialog::Accepted;
    rDontAskAgain = form.theDontAskAgain->isChecked();
    return yes ? MsgAnswer::Yes : MsgAnswer::No;
}

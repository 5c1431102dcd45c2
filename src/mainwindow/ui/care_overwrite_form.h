#pragma once
// The overwrite guard: the first save over a file just opened offers a new name first, so a table
// file read from elsewhere is not replaced by accident.
#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QPushButton;

class CareOverwriteForm : public QDialog {
    Q_OBJECT
public:
    enum Button { kNewName = 0, kOriginal = 1, kCancel = 2 };

    explicit CareOverwriteForm(QWidget* parent = nullptr);

    // The name to save under, or "" when the user cancelled. No form for an empty name (the save
    // dialog at once) or for a file that does not exist (the name itself).
    static QString Execute(const QString& aFileName, QWidget* aOwner = nullptr);
    // Test seam: while set, the shown form is answered by the buttons it gives, in turn.
    static std::function<int()> TestButton;

    // The save dialog of the save commands, starting at aStartName, whose kind of file it offers first;
    // "" when cancelled.
    static QString AskSaveName(const QString& aStartName, QWidget* aOwner = nullptr);

    void theNewName_Click();
    void theOriginal_Click();

    QLabel* thePicture;
    QLabel* theText;
    QPushButton* theNewName;
    QPushButton* theOriginal;
    QPushButton* theCancel;
    QString fFileName;
    QString fResult;
};

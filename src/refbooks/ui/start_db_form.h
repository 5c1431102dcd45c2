#pragma once
// "ВЕНДР. Где создать базу данных?": asks in which folder the reference-book database is kept,
// makes the folder (after asking) and stores it as "DataBasePath". Closing the window any other
// way than with OK gives "" and stores nothing; Esc (and "По умолчанию") only puts the default
// folder into the box.
#include "shared/forms/form_registry.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class StartDBForm : public QDialog, public IFolderForm {
    Q_OBJECT
public:
    explicit StartDBForm(QWidget* parent = nullptr);

    // The folder accepted with OK, or "".
    QString Execute() override;

    void cmdSelectFolder_Click();
    void cmdDefault_Click();
    void cmdOK_Click();

    QLabel* Label4;
    QLabel* Label1;
    QLineEdit* thePathFolderDataBase;
    QPushButton* cmdSelectFolder;
    QPushButton* cmdOK;
    QPushButton* cmdDefault;
    QString fResult;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
};

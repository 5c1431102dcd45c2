#pragma once
// The offer to download a free XML viewer, asked when no XML editor is set up.
// Yes accepts the dialog; No and the close box reject it.
#include <QDialog>

class QCheckBox;
class QPushButton;

class AskXmlNotepadForm : public QDialog {
    Q_OBJECT
public:
    explicit AskXmlNotepadForm(QWidget* parent = nullptr);

    QCheckBox* theDontAskAgain;
    QPushButton* theYes;
    QPushButton* theNo;
};

#pragma once
// "Формирование файла XML": the options of an export run, asked before every export. The dialog
// remembers its values between runs (export_options.h) and returns them as an ExportOptions.
#include "export/export_options.h"
#include "shared/settings_reading.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class ExportFrm : public QDialog {
    Q_OBJECT
public:
    // Shows the dialog modally; the options after "Выгрузить", nothing otherwise (also after a failure,
    // which is reported to the user).
    static std::optional<ExportOptions> Execute(QWidget* aParent = nullptr);

    // Filled from the remembered values.
    explicit ExportFrm(QWidget* aParent = nullptr);

    // True when the dialog was closed with "Выгрузить".
    bool ModalResult = false;

    void SetCheckBeforeExport(int32_t v);
    int32_t GetCheckBeforeExport() const;
    void SetCheckXsd(int32_t v);
    int32_t GetCheckXsd() const;
    // The dialog's values into the options; SuppressLog stays as it is.
    void AssembleTo(ExportOptions& rOptions) const;

private:
    void RestorePersistent();
    bool StorePersistent();
    void RefreshControls();
    bool Validate();
    void theOK_Click();
    void theCancel_Click();
    void theOutBrowse_Click();

    QGroupBox* Frame1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QGroupBox* Frame3 = nullptr;
    QLineEdit* theOutFolder = nullptr;
    QPushButton* theOutBrowse = nullptr;
    QCheckBox* theCleanupExportFolder = nullptr;
    QCheckBox* theCheckBeforeExport = nullptr;
    QRadioButton* theCbeStop = nullptr;
    QRadioButton* theCbeAsk = nullptr;
    QRadioButton* theCbeIgnore = nullptr;
    QCheckBox* theCheckXsd = nullptr;
    QRadioButton* theCbxXsd = nullptr;
    QRadioButton* theCbxSchematron = nullptr;
    QPushButton* theOK = nullptr;
    QPushButton* theCancel = nullptr;
    // Why the remembered values could not be read (said when the dialog opens; OK then stores nothing).
    mSettingsFile::Unread fUnread;
};

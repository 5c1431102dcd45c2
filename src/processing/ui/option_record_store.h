#pragma once
// The OK of the dialogs whose options live in the taxpayer record: the record is stored before the
// dialog closes, and a store that fails is told of while the dialog stays open.
#include "data/taxpayer/org_data.h"

#include <QString>

#include <functional>

class QWidget;

namespace optionRecord {

// Stores aRecord; false after the warning "Не удалось сохранить настройки программы." with the reason
// (a record loaded with defaults because the settings could not be read is not stored).
bool StoreOrWarn(const OrgData& aRecord, const QString& aCaption);

// The OK of such a dialog: the shown record with the controls' values is stored and the dialog
// closes, or the warning is shown and it stays open.
template <class Form>
void AcceptIfStored(Form& rForm, const QString& aCaption) {
    OrgData record = rForm.ShownRecord ? *rForm.ShownRecord : mxUtils::LoadOrgData();
    rForm.AssembleDataTo(record);
    if (!StoreOrWarn(record, aCaption)) return;
    rForm.ModalResult = true;
    rForm.accept();
}

// Their Execute: the form filled from aRecord and shown modally (or handed to aTestAnswer, whose
// true presses OK and false Cancel); after an OK the controls' values go into aRecord and true
// comes back. The form is gone before it returns.
template <class Form>
bool ExecuteForm(OrgData& aRecord, QWidget* aOwner, const std::function<bool(Form&)>& aTestAnswer) {
    Form form(aOwner);
    form.ShownRecord = &aRecord;
    form.DistributeData(aRecord);
    form.ModalResult = false;
    // Shown with the defaults because the settings could not be read: said before it opens.
    aRecord.SettingsUnread.TellDialogOpening(form.windowTitle());
    if (aTestAnswer) {
        if (aTestAnswer(form))
            form.theOK_Click();
        else
            form.theCancel_Click();
    } else {
        form.exec();
    }
    if (!form.ModalResult) return false;
    form.AssembleDataTo(aRecord);
    return true;
}

}  // namespace optionRecord

#pragma once
// The registry of modal forms: the seam through which the program's logic opens the forms of the
// reference books, the row editor, the deal entry and the view by sections without knowing their
// widgets. Each form's code registers a factory once at start-up (the widget libraries' Register...()
// functions, called from main.cpp); the launchers (refbooks/refbook_launchers.h) and the main
// window's hand-offs create a new form for every call and drive it through the small interfaces
// below, then drop it. A slot left empty means the form is not there: a list gives no pick, the deal
// entry and the row editor count as cancelled, the view shows nothing, the folder question counts
// as declined.
//
//   FormRegistry::Instance().territorialList = [] { return std::make_unique<DH070100ListForm>(); };
//
// Tests put fakes into the slots; a FormRegistry::Scoped restores the previous slots when it goes.
// A widget form parents itself to QApplication::activeWindow().
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class RawRow;
class RawTable;

// What a form hands over with OK, stored while the form still shows: true once stored, and the form
// closes; false when refused, the user told why; a raise when it could not be stored (a full disk,
// missing rights), reported by the form. Refused or failed, the form stays open with what was typed.
template <class Values>
using FormStore = std::function<bool(const Values& aValues)>;

// A picked record as the reference-book lists give it back: the subject list 6 values in the
// field order of DHObjs, the territorial list 10 values in that of DH070100, the participants list
// "ЮЛ" and the 8 values of DHPartsLp or "ФЛ" and the 25 values of DHPartsNp.
using PickArray = QStringList;

// A reference-book list (subjects DHObjsListForm, territorial parameters DH070100ListForm,
// participants DHPartsListForm): prepared, shown modally, then its result read.
class IListForm {
public:
    virtual ~IListForm() = default;
    // The participants list's pages: "Lp" the organisations, "Np" the persons, any other text both.
    // The other lists ignore it. Called first, before SetPick.
    virtual void SetMode(const QString& aKind) { (void)aKind; }
    // false: browse and edit (no OK button); true: pick.
    virtual void SetPick(bool aPick) = 0;
    virtual void ShowModal() = 0;
    // The picked record (after OK in pick mode, or a double click on a row in either mode).
    virtual std::optional<PickArray> Result() const = 0;
};

// One subject row of an entered deal.
struct DealEntryRow {
    bool deleted = false;                  // deleted in the form: it gives no document row
    std::optional<PickArray> subject;      // 6 values, DHObjs order
    std::optional<PickArray> participant;  // "ЮЛ" + 8 values or "ФЛ" + 25 values
    QString texts[3];                      // document columns 41, 42, 43
    QString quantity;                      // column 55
    QString price;                         // column 56
    QString date;                          // column 58
    std::optional<PickArray> territory;    // 10 values, DH070100 order
};

// An entered deal: the texts of document columns 1..35 and the form grid's rows in order.
struct DealEntry {
    QStringList deal;
    QList<DealEntryRow> rows;
};

// The deal-entry form Master0Frm.
class IDealEntryForm {
public:
    virtual ~IDealEntryForm() = default;
    // "Записать в уведомление" hands the deal to aStore and closes the form once it is stored.
    virtual void ShowModal(const FormStore<DealEntry>& aStore) = 0;
    // The deal stored; nothing when the entry was cancelled or closed.
    virtual std::optional<DealEntry> Result() const = 0;
};

// The row editor RowEditorFrm.
class IRowEditorForm {
public:
    virtual ~IRowEditorForm() = default;
    // Edits the 96 cells of the row, the control of grid column aCol focused first. OK hands the
    // edited row to aStore and closes the editor once it is stored; true then, rRow holding the
    // edited cells; false after Cancel (the row unchanged).
    virtual bool Execute(RawRow& rRow, int aCol, const FormStore<RawRow>& aStore) = 0;
};

// The view by sections ExplorerForm. The export working tables already hold the document's
// normalised rows when Initialize is called.
class IViewForm {
public:
    virtual ~IViewForm() = default;
    virtual void Initialize(RawTable& aTable) = 0;
    virtual void ShowModal() = 0;
    // The row number the user chose to go to; nothing when closed without one.
    virtual std::optional<int> Result() const = 0;
};

// The question for the reference-book database's folder, StartDBForm.
class IFolderForm {
public:
    virtual ~IFolderForm() = default;
    // The folder accepted with OK (made and stored by the form), or "" when the form was closed.
    virtual QString Execute() = 0;
};

class FormRegistry {
public:
    template <class Form>
    using Factory = std::function<std::unique_ptr<Form>()>;

    Factory<IListForm> subjectList;        // DHObjsListForm
    Factory<IListForm> territorialList;    // DH070100ListForm
    Factory<IListForm> participantsList;   // DHPartsListForm
    Factory<IDealEntryForm> dealEntry;     // Master0Frm
    Factory<IRowEditorForm> rowEditor;     // RowEditorFrm
    Factory<IViewForm> view;               // ExplorerForm
    Factory<IFolderForm> databaseFolder;   // StartDBForm

    static FormRegistry& Instance();

    // A new form from the slot; nullptr when the slot is empty.
    template <class Form>
    static std::unique_ptr<Form> Create(const Factory<Form>& aSlot) {
        return aSlot ? aSlot() : nullptr;
    }

    // Keeps the slots as they are and puts them back when it goes.
    class Scoped;
};

class FormRegistry::Scoped {
public:
    Scoped() : m_saved(Instance()) {}
    ~Scoped() { Instance() = m_saved; }
    Scoped(const Scoped&) = delete;
    Scoped& operator=(const Scoped&) = delete;

private:
    FormRegistry m_saved;
};

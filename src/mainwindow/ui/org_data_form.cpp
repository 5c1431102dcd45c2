/*
 * Edits the organisation record used for the title page. The constructor builds grouped frames
 * inside a scrolling area, using AddText and AddList to place each label-and-box row in the
 * frame's grid. Execute copies a record into the boxes with Distribute and keeps a pointer to it
 * while the dialog runs. After OK it writes the boxes back with AssembleTo. OK goes through
 * theOK_Store, which saves the assembled record, and in start mode the start switch, in one
 * settings batch before the dialog hides. Check assembles into a scratch record and only reports
 * the checker's verdict.
 */
#include "mainwindow/ui/org_data_form.h"

#include "data/taxpayer/org_data.h"
#include "data/taxpayer/org_data_check.h"
#include "shared/common_calc.h"
#include "shared/conversions.h"
#include "shared/program_error.h"
#include "shared/registry_params.h"
#include "shared/registry_tools.h"
#include "shared/settings_file.h"
#include "shared/settings_keys.h"
#include "shared/ui/combo_list.h"
#include "shared/ui/scrolling_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Module name given to the error reports of the handlers.
const QString kOrgDataFormModule = QStringLiteral("OrgDataForm");
const QString kOrgDataCaption = QStringLiteral("Титульный лист");
// Value name of the start switch under DontShowOnStartKey.
const QString kDontShow = QStringLiteral("DontShowOnStart");

// One list item: the shown text and the code kept as the item's data.
struct Entry {
    const char* text;
    int code;
};

// The first, empty item with code -1 stands for no reorganisation. -1 is the same code Distribute
// passes for an empty or non-numeric field and AssembleTo turns back into "".
const Entry kReorgForms[] = {{"", -1},
                             {"0 - Ликвидация", 0},
                             {"1 - Преобразование", 1},
                             {"2 - Слияние", 2},
                             {"3 - Разделение", 3},
                             {"5 - Присоединение", 5},
                             {"6 - Разделение с одновременным присоединением", 6}};
const Entry kInPlaces[] = {
    {"111 - по месту жительства физического лица", 111},
    {"120 - по месту жительства индивидуального предпринимателя", 120},
    {"125 - по месту жительства адвоката", 125},
    {"126 - по месту жительства нотариуса", 126},
    {"213 - по месту учета в качестве крупнейшего налогоплательщика", 213},
    {"214 - по месту нахождения российской организации, не являющейся крупнейшим налогоплательщиком", 214},
    {"215 - по месту нахождения правопреемника, не являющегося крупнейшим налогоплательщиком", 215},
    {"216 - по месту учета правопреемника, являющегося крупнейшим налогоплательщиком", 216},
    {"245 - по месту осуществления деятельности иностранной организации через постоянное представительство", 245}};
const Entry kSignerTypes[] = {{"1 - налогоплательщиком", 1}, {"2 - представителем налогоплательщика", 2}};

// The array size is a template parameter, so each table is passed whole. Texts are read as UTF-8
// and codes become item data.
template <size_t N>
void Fill(QComboBox* box, const Entry (&entries)[N]) {
    for (const Entry& e : entries) box->addItem(QString::fromUtf8(e.text), e.code);
}

// Selects the item whose data equals code through the shared combo helper, passing defaultIndex
// for the helper to fall back on.
void Select(QComboBox* box, int code, int defaultIndex) {
    QComboBoxList list(*box);
    mZvCommonCalc::SelectComboItemByData(list, code, defaultIndex);
}
// Reads the selected item's data through the shared helper, passing defaultCode for the helper to
// fall back on.
int Selected(QComboBox* box, int defaultCode) {
    const QComboBoxList list(*box);
    return mZvCommonCalc::GetComboSelectedData(list, defaultCode);
}

// Column 1 stretches so the boxes take the spare width. The grid goes back through the reference
// so the caller adds rows to this frame.
QGroupBox* Frame(const QString& title, QGridLayout*& grid) {
    auto* frame = new QGroupBox(title);
    grid = new QGridLayout(frame);
    grid->setColumnStretch(1, 1);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(3);
    grid->setContentsMargins(8, 4, 8, 6);
    return frame;
}

QLabel* RightLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

}  // namespace

OrgDataForm::OrgDataForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("OrgDataForm"));
    setWindowTitle(kOrgDataCaption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(4);
    outer->setContentsMargins(8, 6, 8, 8);
    // The fields scroll above the buttons where the screen is lower than they need.
    theFields = NewFieldsArea(this);
    // This widget holds every frame and becomes the scroll area's content through setWidget once
    // all frames are in place.
    auto* fields = new QWidget(theFields);
    auto* layout = new QVBoxLayout(fields);
    layout->setSpacing(4);
    layout->setContentsMargins(0, 0, 0, 0);

    QGridLayout* grid = nullptr;
    QGroupBox* org = Frame(QStringLiteral(" Сведения об организации "), grid);
    // The name spans three columns of its row. Each later pair, such as INN and KPP, shares a row
    // because the second is added beside the previous one.
    theOrgName = AddText(org, grid, QStringLiteral("Наименование:"), QStringLiteral("theOrgName"), false, 3);
    theInn = AddText(org, grid, QStringLiteral("ИНН:"), QStringLiteral("theInn"));
    theKpp = AddText(org, grid, QStringLiteral("КПП:"), QStringLiteral("theKpp"), true);
    theOcato = AddText(org, grid, QStringLiteral("ОКТМО:"), QStringLiteral("theOcato"));
    theOcved = AddText(org, grid, QStringLiteral("ОКВЭД:"), QStringLiteral("theOcved"), true);
    thePhone = AddText(org, grid, QStringLiteral("Телефон:"), QStringLiteral("thePhone"));
    theEmail = AddText(org, grid, QStringLiteral("e-mail:"), QStringLiteral("theEmail"), true);
    // Column 3 holds the second box of each paired row, so it stretches like column 1.
    grid->setColumnStretch(3, 1);
    layout->addWidget(org);

    QGroupBox* reorg = Frame(QStringLiteral(" Реорганизация "), grid);
    theReorgForm = AddList(reorg, grid, QStringLiteral("Форма реорганизации:"), QStringLiteral("theReorgForm"));
    theReorgInn = AddText(reorg, grid, QStringLiteral("ИНН реорганизованной организации:"), QStringLiteral("theReorgInn"));
    theReorgKpp = AddText(reorg, grid, QStringLiteral("КПП реорганизованной организации:"), QStringLiteral("theReorgKpp"));
    layout->addWidget(reorg);

    QGroupBox* imns = Frame(QStringLiteral(" ИФНС "), grid);
    theEndImns = AddText(imns, grid, QStringLiteral("Номер ИФНС:"), QStringLiteral("theEndImns"));
    theMiddleImns = AddText(imns, grid, QStringLiteral("Номер МРИ:"), QStringLiteral("theMiddleImns"));
    {
        // The short code boxes leave room for the note beside the second one.
        const int row = grid->rowCount() - 1;
        // The row is read before the box leaves its cell. The box and the note then go into one
        // row widget, which is put back into that same cell.
        grid->removeWidget(theMiddleImns);
        auto* holder = new QWidget(imns);
        auto* line = new QHBoxLayout(holder);
        line->setContentsMargins(0, 0, 0, 0);
        theMiddleImns->setParent(holder);
        theMiddleImns->setMaximumWidth(90);
        line->addWidget(theMiddleImns);
        auto* note = new QLabel(
            QStringLiteral("(для крупнейших налогоплательщиков и если отчетность предоставляется через МРИ)"), holder);
        note->setWordWrap(true);
        line->addWidget(note, 1);
        grid->addWidget(holder, row, 1);
        // The short width is set on both IFNS boxes.
        theEndImns->setMaximumWidth(90);
    }
    theInPlace = AddList(imns, grid, QStringLiteral("Отчетность предоставляется:"), QStringLiteral("theInPlace"));
    theEndImnsName = AddText(imns, grid, QStringLiteral("Наименование ИФНС:"), QStringLiteral("theEndImnsName"));
    // The name box and its label are built but hidden. The label is found in column 0 of the
    // grid's last row. Distribute and AssembleTo still handle the box, so a stored name survives a
    // save.
    theEndImnsName->hide();
    grid->itemAtPosition(grid->rowCount() - 1, 0)->widget()->hide();
    layout->addWidget(imns);

    QGroupBox* signer = Frame(QStringLiteral(" Подписант "), grid);
    theSignerType = AddList(signer, grid, QStringLiteral("Подписано:"), QStringLiteral("theSignerType"));
    {
        // Built by hand because the three name boxes share one cell. The bold caption on the next
        // row spans both columns and counts in rowCount, so the next AddText goes below it.
        const int row = grid->rowCount();
        grid->addWidget(RightLabel(QStringLiteral("ФИО:"), signer), row, 0);
        auto* holder = new QWidget(signer);
        auto* line = new QHBoxLayout(holder);
        line->setContentsMargins(0, 0, 0, 0);
        theSigSurname = new QLineEdit(holder);
        theSigName = new QLineEdit(holder);
        theSigPatronymic = new QLineEdit(holder);
        theSigSurname->setObjectName(QStringLiteral("theSigSurname"));
        theSigName->setObjectName(QStringLiteral("theSigName"));
        theSigPatronymic->setObjectName(QStringLiteral("theSigPatronymic"));
        line->addWidget(theSigSurname);
        line->addWidget(theSigName);
        line->addWidget(theSigPatronymic);
        grid->addWidget(holder, row, 1);
        auto* agent = new QLabel(QStringLiteral("Для представителя:"), signer);
        QFont bold = agent->font();
        bold.setBold(true);
        agent->setFont(bold);
        grid->addWidget(agent, row + 1, 0, 1, 2);
    }
    theAgentOrg = AddText(signer, grid, QStringLiteral("Наименование организации:"), QStringLiteral("theAgentOrg"));
    // The caption was drawn over two lines with the word broken by hand; here the label wraps it.
    theAgentDoc = AddText(signer, grid, QStringLiteral("Документ, подтверждающий полномочия:"), QStringLiteral("theAgentDoc"));
    // The caption is taken from column 0 of the last row and wrapped. The cast relies on
    // RightLabel having made that widget a QLabel.
    static_cast<QLabel*>(grid->itemAtPosition(grid->rowCount() - 1, 0)->widget())->setWordWrap(true);
    layout->addWidget(signer);

    QGroupBox* report = Frame(QStringLiteral(" Отчетный документ "), grid);
    theRepYear = AddText(report, grid, QStringLiteral("Отчетный год:"), QStringLiteral("theRepYear"));
    theCorrNumber = AddText(report, grid, QStringLiteral("Номер уточнения: (0 - первичный)  "), QStringLiteral("theCorrNumber"));
    theRepYear->setMaximumWidth(90);
    theCorrNumber->setMaximumWidth(90);
    layout->addWidget(report);

    // Always built but hidden. Execute shows it only in start mode.
    theDontShowOnStart = new QCheckBox(
        QStringLiteral("Не показывать это окно при запуске программы, если сведения о налогоплательщике не заполнены"), this);
    theDontShowOnStart->setObjectName(QStringLiteral("theDontShowOnStart"));
    theDontShowOnStart->hide();
    layout->addWidget(theDontShowOnStart);
    theFields->setWidget(fields);
    outer->addWidget(theFields);

    auto* buttons = new QHBoxLayout;
    theCheck = new QPushButton(QStringLiteral("Проверить"), this);
    theOK = new QPushButton(QStringLiteral("OK"), this);
    theCancel = new QPushButton(QStringLiteral("Отмена"), this);
    theCheck->setObjectName(QStringLiteral("theCheck"));
    theOK->setObjectName(QStringLiteral("theOK"));
    theCancel->setObjectName(QStringLiteral("theCancel"));
    // Check and Cancel lose auto-default and OK is the default button, so Enter in a box presses
    // OK.
    theCheck->setAutoDefault(false);
    theCancel->setAutoDefault(false);
    theOK->setDefault(true);
    buttons->addWidget(theCheck);
    buttons->addStretch(1);
    buttons->addWidget(theOK);
    buttons->addWidget(theCancel);
    outer->addLayout(buttons);

    // Form_Load: the lists.
    Fill(theReorgForm, kReorgForms);
    Fill(theInPlace, kInPlaces);
    Fill(theSignerType, kSignerTypes);

    connect(theCheck, &QPushButton::clicked, this, [this] {
        VM_PROC_BEGIN
        theCheck_Click();
        VM_PROC_REPORT(kOrgDataFormModule, QStringLiteral("theCheck_Click"))
    });
    connect(theOK, &QPushButton::clicked, this, [this] {
        VM_PROC_BEGIN
        if (!theOK_Store()) return;
        // ModalResult becomes true only after the store succeeded. Hiding the dialog ends exec(),
        // and Execute reads ModalResult rather than exec()'s return.
        ModalResult = true;
        hide();
        VM_PROC_REPORT(kOrgDataFormModule, QStringLiteral("theOK_Click"))
    });
    // Cancel only hides, leaving ModalResult false, so Execute returns false and the caller's
    // record is unchanged.
    connect(theCancel, &QPushButton::clicked, this, [this] { hide(); });
    setMinimumWidth(640);
}

QLineEdit* OrgDataForm::AddText(QGroupBox* frame, QGridLayout* grid, const QString& label, const QString& name,
                                bool aBesidePrevious, int aSpan) {
    // Short fields share a line: label and box in the third and fourth columns.
    const int row = aBesidePrevious ? grid->rowCount() - 1 : grid->rowCount();
    const int column = aBesidePrevious ? 2 : 0;
    auto* box = new QLineEdit(frame);
    box->setObjectName(name);
    grid->addWidget(RightLabel(label, frame), row, column);
    grid->addWidget(box, row, column + 1, 1, aSpan);
    return box;
}

QComboBox* OrgDataForm::AddList(QGroupBox* frame, QGridLayout* grid, const QString& label, const QString& name) {
    const int row = grid->rowCount();
    auto* box = new QComboBox(frame);
    box->setObjectName(name);
    // The width is sized for 20 characters rather than the longest entry, so the long place texts
    // do not widen the dialog.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(20);
    grid->addWidget(RightLabel(label, frame), row, 0);
    grid->addWidget(box, row, 1);
    return box;
}

QString OrgDataForm::DontShowOnStartKey() {
    return SettingsKeys::Sub(QStringLiteral("OrgDataForm"));
}

// False when the value has never been stored.
bool OrgDataForm::DontShowOnStart() {
    return mRegistryTools::GetRegistryValue_Boolean(RegRoot::CurrentUser, DontShowOnStartKey(), kDontShow, false);
}

bool OrgDataForm::Execute(OrgData& aRecord) {
    bool result = false;
    VM_PROC_BEGIN
    if (StartMode) {
        // In start mode a stored switch skips the dialog entirely: Execute returns false and the
        // record is untouched.
        if (DontShowOnStart()) return false;
        theDontShowOnStart->setVisible(true);
        // The box starts unchecked on every start.
        theDontShowOnStart->setChecked(false);
    } else {
        theDontShowOnStart->setVisible(false);
    }
    Distribute(aRecord);
    // Set for the duration of exec() so that theOK_Store can start from the caller's record.
    m_record = &aRecord;
    ModalResult = false;
    FitScrolling(*this, *theFields);
    // Shown with the defaults because the settings could not be read: said before it opens.
    aRecord.SettingsUnread.TellDialogOpening(kOrgDataCaption);
    exec();
    // Cleared so the pointer does not outlive the caller's record.
    m_record = nullptr;
    if (ModalResult) {
        // The caller's record is written only after OK. The boxes have not changed since the
        // store, so it gets the values that were saved.
        AssembleTo(aRecord);
        result = true;
    }
    VM_PROC_REPORT(kOrgDataFormModule, QStringLiteral("Execute"))
    return result;
}

// The record as typed and, in start mode, the start switch go to the settings file in one write; a
// failure is told and the dialog stays open with what was typed. A record shown with defaults because
// the settings could not be read stores nothing.
bool OrgDataForm::theOK_Store() {
    // Starting from the caller's record keeps every field AssembleTo does not set, including
    // SettingsUnread. Without a record, a default one is used.
    OrgData record = m_record ? *m_record : OrgData();
    // The refusal returns before any write and keeps the dialog open with what was typed.
    if (record.SettingsUnread.RefusesDialogOk(kOrgDataCaption)) return false;
    AssembleTo(record);
    // The record and the switch are written while the batch lives. Commit reports whether they
    // reached the settings file.
    mSettingsFile::Batch batch;
    mxUtils::SaveOrgData(record);
    if (StartMode)
        mRegistryTools::SetRegistryValue_Boolean(RegRoot::CurrentUser, DontShowOnStartKey(), kDontShow,
                                                 theDontShowOnStart->isChecked());
    // Only a successful commit lets OK close the dialog. Otherwise the warning is shown and false
    // keeps the dialog open.
    if (batch.Commit()) return true;
    mZvCommonCalc::ShowWarning(mSettingsFile::NotStoredMessage(), kOrgDataCaption);
    return false;
}

void OrgDataForm::Distribute(const OrgData& r) {
    theOrgName->setText(r.OrgName);
    theInn->setText(r.Inn);
    theKpp->setText(r.Kpp);
    theOcato->setText(r.Ocato);
    theOcved->setText(r.Ocved);
    thePhone->setText(r.Phone);
    theEmail->setText(r.Email);
    theReorgInn->setText(r.ReorgInn);
    theReorgKpp->setText(r.ReorgKpp);
    theEndImns->setText(r.EndImns);
    theMiddleImns->setText(r.MiddleImns);
    theEndImnsName->setText(r.EndImnsName);
    theSigSurname->setText(r.SigSurname);
    theSigName->setText(r.SigName);
    theSigPatronymic->setText(r.SigPatronymic);
    theAgentOrg->setText(r.AgentOrg);
    theAgentDoc->setText(r.AgentDoc);
    theRepYear->setText(QString::number(r.RepYear));
    theCorrNumber->setText(QString::number(r.CorrNumber));
    // The codes are stored as strings. An empty or non-numeric one becomes -1, which matches the
    // empty reorganisation item. No place item has -1, so the default index -1 is passed for that
    // list. The signer list gets default index 1.
    Select(theReorgForm, mErrorHandling::ToLongOrDefault(Value(r.ReorgForm), -1), -1);
    Select(theInPlace, mErrorHandling::ToLongOrDefault(Value(r.InPlace), -1), -1);
    Select(theSignerType, r.SignerType, 1);
}

void OrgDataForm::AssembleTo(OrgData& r) const {
    r.OrgName = theOrgName->text();
    r.Inn = theInn->text();
    r.Kpp = theKpp->text();
    r.Ocato = theOcato->text();
    r.Ocved = theOcved->text();
    r.Phone = thePhone->text();
    r.Email = theEmail->text();
    r.ReorgInn = theReorgInn->text();
    r.ReorgKpp = theReorgKpp->text();
    r.EndImns = theEndImns->text();
    r.MiddleImns = theMiddleImns->text();
    r.EndImnsName = theEndImnsName->text();
    r.SigSurname = theSigSurname->text();
    r.SigName = theSigName->text();
    r.SigPatronymic = theSigPatronymic->text();
    r.AgentOrg = theAgentOrg->text();
    r.AgentDoc = theAgentDoc->text();
    const int reorg = Selected(theReorgForm, -1);
    // -1 goes back to an empty string, so an unset list stays "" through a load and a save.
    r.ReorgForm = reorg == -1 ? QString() : QString::number(reorg);
    const int inPlace = Selected(theInPlace, -1);
    r.InPlace = inPlace == -1 ? QString() : QString::number(inPlace);
    // A year or correction number that is not a number is stored as 0.
    r.RepYear = mErrorHandling::ToLongOrDefault(Value(theRepYear->text()), 0);
    r.CorrNumber = mErrorHandling::ToLongOrDefault(Value(theCorrNumber->text()), 0);
    r.SignerType = Selected(theSignerType, 1);
}

// Checks a scratch record built from the boxes. Nothing is stored, and the caller's record is not
// touched.
void OrgDataForm::theCheck_Click() {
    OrgData record;
    AssembleTo(record);
    QString message;
    if (mxUtils::CheckOrgData(record, message)) mZvCommonCalc::ShowInformation(QStringLiteral("Ошибок не найдено."), kOrgDataCaption);
    else mZvCommonCalc::ShowWarning(message, kOrgDataCaption);
}

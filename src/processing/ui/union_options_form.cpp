/*
 * Builds the dialog for merging section 1Б rows with identical deal subjects: an explanation
 * panel, and two radio buttons for the merged group's deal date. The first button maps to
 * UnionDateAlg 1 (date of the last deal) and the second to 2 (end of the reporting period).
 * DistributeData and AssembleDataTo convert between the record and the buttons through
 * SetUnionDateAlg and GetUnionDateAlg. Showing, storing and accepting are passed to
 * optionRecord::ExecuteForm and optionRecord::AcceptIfStored, as in the other option forms.
 */
#include "processing/ui/union_options_form.h"

#include "data/taxpayer/org_data.h"
#include "processing/ui/option_record_store.h"
#include "shared/program_error.h"
#include "shared/ui/screen_units.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const QString kUnionOptionsFormModule = QStringLiteral("UnionOptionsForm");
const QString kUnionOptionsCaption = QStringLiteral("Объединение одинаковых предметов сделок");

}  // namespace

std::function<bool(UnionOptionsForm&)> UnionOptionsForm::TestAnswer;

UnionOptionsForm::UnionOptionsForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint) {
    setObjectName(kUnionOptionsFormModule);
    setWindowTitle(kUnionOptionsCaption);

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("theExplanationPanel"));
    // Without auto-fill the panel would not paint the background colour set in its palette.
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, screenunits::ToQColor(0x00E0FFFF));
    panel->setPalette(pal);
    // The label is a child of the panel, so it sits on the coloured background; panelLayout places
    // it.
    theExplanation = new QLabel(panel);
    theExplanation->setObjectName(QStringLiteral("theExplanation"));
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(9.75);
    theExplanation->setFont(font);
    QPalette text = theExplanation->palette();
    text.setColor(QPalette::WindowText, screenunits::ToQColor(0x00800000));
    theExplanation->setPalette(text);
    theExplanation->setWordWrap(true);
    theExplanation->setText(
        QStringLiteral("Имеется возможность объединения разделов 1Б с одинаковыми сведениями о предметах сделок. "
                       "\n\n"
                       "Под одинаковыми понимаются предметы сделок, у которых совпадают значения показателей по всем "
                       "колонкам уведомления, за исключением \"Количество\", \"Итого стоимость\" и \"Дата совершения "
                       "сделки\".\n\n"
                       "Если объединение одинаковых предметов сделок включено, каждая группа строк с одинаковыми "
                       "предметами объединяется в одну строку. При этом:\n"
                       "     - колонки \"Количество\" и \"Итого стоимость\" суммируются;\n"
                       "     - дата совершения сделки объединенной группы одинаковых предметов сделок заполняется в "
                       "соответствии с настройками ниже."));
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->addWidget(theExplanation);

    auto* frame = new QGroupBox(
        QStringLiteral(" Дата совершения сделки объединенной группы однотипных предметов сделок устанавливается как: "),
        this);
    theLastDate = new QRadioButton(QStringLiteral("Дата последней сделки"), frame);
    theLastDate->setObjectName(QStringLiteral("theLastDate"));
    thePeriodEndDate = new QRadioButton(QStringLiteral("Дата окончания отчетного периода"), frame);
    thePeriodEndDate->setObjectName(QStringLiteral("thePeriodEndDate"));
    auto* options = new QHBoxLayout(frame);
    options->addWidget(theLastDate);
    options->addWidget(thePeriodEndDate);
    options->addStretch();

    theOK = new QPushButton(QStringLiteral("OK"), this);
    theOK->setObjectName(QStringLiteral("theOK"));
    theOK->setDefault(true);
    theCancel = new QPushButton(QStringLiteral("Отмена"), this);
    theCancel->setObjectName(QStringLiteral("theCancel"));
    connect(theOK, &QPushButton::clicked, this, &UnionOptionsForm::theOK_Click);
    connect(theCancel, &QPushButton::clicked, this, &UnionOptionsForm::theCancel_Click);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(theOK);
    buttons->addWidget(theCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    // As designed, grown where the texts need more in the system's fonts.
    theExplanation->setMinimumWidth(screenunits::TwipsToPixelsX(8400));
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void UnionOptionsForm::SetUnionDateAlg(int32_t aValue) {
    // Neither selected needs the group's exclusivity off for a moment.
    theLastDate->setAutoExclusive(false);
    thePeriodEndDate->setAutoExclusive(false);
    // A value other than 1 or 2, such as 0, leaves both buttons unselected.
    theLastDate->setChecked(aValue == 1);
    thePeriodEndDate->setChecked(aValue == 2);
    // Exclusivity is restored so that a user's click selects one button and clears the other.
    theLastDate->setAutoExclusive(true);
    thePeriodEndDate->setAutoExclusive(true);
}

int32_t UnionOptionsForm::GetUnionDateAlg() const {
    // When neither button is selected, the result is 1; for example, a record loaded with 0 is
    // written back with 1 when OK is pressed.
    if (theLastDate->isChecked()) return 1;
    return thePeriodEndDate->isChecked() ? 2 : 1;
}

void UnionOptionsForm::DistributeData(const OrgData& aRecord) { SetUnionDateAlg(aRecord.UnionDateAlg); }

void UnionOptionsForm::AssembleDataTo(OrgData& rRecord) const { rRecord.UnionDateAlg = GetUnionDateAlg(); }

void UnionOptionsForm::theOK_Click() {
    VM_PROC_BEGIN
    optionRecord::AcceptIfStored(*this, kUnionOptionsCaption);
    VM_PROC_REPORT(kUnionOptionsFormModule, QStringLiteral("theOK_Click"))
}

void UnionOptionsForm::theCancel_Click() {
    // ModalResult false tells the caller the record was left unchanged.
    ModalResult = false;
    reject();
}

bool UnionOptionsForm::Execute(OrgData& aRecord, QWidget* aOwner) {
    // Starts false and is set only by ExecuteForm's return.
    bool result = false;
    VM_PROC_BEGIN
    result = optionRecord::ExecuteForm(aRecord, aOwner, TestAnswer);
    VM_PROC_REPORT(kUnionOptionsFormModule, QStringLiteral("Execute"))
    return result;
}

/*
 * Builds the confirmation shown before deal amounts in columns 300, 301, 310 and 311 are summed:
 * blue warning texts, a bold question, the backup check box, and OK and Отмена. DistributeData
 * maps the record's ChkSummByDeal (0, 2 or any other value) to a clear, greyed or ticked box and
 * keeps OptSummByDeal. AssembleDataTo maps the box back to 0, 2 or 1. Execute and theOK_Click pass
 * the work to optionRecord::ExecuteForm and optionRecord::AcceptIfStored, handing over TestAnswer
 * and the caption.
 */
#include "processing/ui/summ_by_deal_form.h"

#include "data/taxpayer/org_data.h"
#include "processing/ui/option_record_store.h"
#include "shared/program_error.h"
#include "shared/ui/screen_units.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kSummByDealFormModule = QStringLiteral("SummByDealForm");
const QString kSummByDealCaption =
    QStringLiteral("Суммирование по графам 300, 301, 310, 311 по сделкам с одинаковым порядковым номером");

// Gives a word-wrapped label a 9.75-point font and a fixed text colour; a caller that needs one
// line turns wrapping off afterwards, as "Внимание:" does.
QLabel* BlueLabel(const QString& aText, QWidget* aParent) {
    auto* label = new QLabel(aText, aParent);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(9.75);
    label->setFont(font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, screenunits::ToQColor(0x00C00000));
    label->setPalette(pal);
    label->setWordWrap(true);
    return label;
}

}  // namespace

// Receives the already filled form, so a test can inspect or change its controls before choosing
// OK or Cancel.
std::function<bool(SummByDealForm&)> SummByDealForm::TestAnswer;

SummByDealForm::SummByDealForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint) {
    setObjectName(kSummByDealFormModule);
    setWindowTitle(kSummByDealCaption);

    QLabel* attention = BlueLabel(QStringLiteral("Внимание:"), this);
    QFont bold = attention->font();
    bold.setBold(true);
    attention->setFont(bold);
    // Right-aligned and unwrapped, so "Внимание:" sits on one line in column 0, level with the top
    // of the first wrapped text.
    attention->setAlignment(Qt::AlignRight | Qt::AlignTop);
    attention->setWordWrap(false);
    QLabel* notTwice = BlueLabel(QStringLiteral("Убедитесь, что вы не выполняли функцию расчета итоговых сумм ранее."), this);
    QLabel* backupAdvice = BlueLabel(
        QStringLiteral("Перед выполнением расчета рекомендуем сделать резервную копию исходных данных."), this);
    auto* question = new QLabel(QStringLiteral("Сложить суммы доходов и расходов по графам 300, 301, 310, 311 по "
                                               "сделкам с одинаковым порядковым номером?"),
                                this);
    QFont questionFont = question->font();
    questionFont.setBold(true);
    question->setFont(questionFont);
    question->setAlignment(Qt::AlignCenter);
    question->setWordWrap(true);
    theChkSummByDeal = new QCheckBox(QStringLiteral("Перед выполненнием сделать резервную копию"), this);
    theChkSummByDeal->setObjectName(QStringLiteral("theChkSummByDeal"));
    // A greyed box is shown as stored; a click makes it ticked or clear, never greyed again.
    connect(theChkSummByDeal, &QCheckBox::clicked, this, [this] { theChkSummByDeal->setTristate(false); });

    theOK = new QPushButton(QStringLiteral("OK"), this);
    theOK->setObjectName(QStringLiteral("theOK"));
    theOK->setDefault(true);
    theCancel = new QPushButton(QStringLiteral("Отмена"), this);
    theCancel->setObjectName(QStringLiteral("theCancel"));
    connect(theOK, &QPushButton::clicked, this, &SummByDealForm::theOK_Click);
    connect(theCancel, &QPushButton::clicked, this, &SummByDealForm::theCancel_Click);

    auto* warning = new QGridLayout;
    warning->addWidget(attention, 0, 0);
    warning->addWidget(notTwice, 0, 1);
    warning->addWidget(backupAdvice, 1, 1);
    // Only the text column stretches, so the extra width goes to the wrapped warnings.
    warning->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(theOK);
    buttons->addWidget(theCancel);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(warning);
    layout->addSpacing(screenunits::TwipsToPixelsY(120));
    layout->addWidget(question);
    layout->addWidget(theChkSummByDeal, 0, Qt::AlignHCenter);
    layout->addLayout(buttons);
    // As designed, grown where the texts need more in the system's fonts.
    question->setMinimumWidth(screenunits::TwipsToPixelsX(7800));
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void SummByDealForm::DistributeData(const OrgData& aRecord) {
    const int32_t v = aRecord.ChkSummByDeal;
    // Tristate only when the stored value is 2, so a box loaded as 0 or 1 cannot be clicked into
    // the greyed state.
    theChkSummByDeal->setTristate(v == 2);
    // Any value other than 0 and 2 shows as ticked; for example, a stored 5 shows ticked and
    // AssembleDataTo writes it back as 1.
    theChkSummByDeal->setCheckState(v == 0 ? Qt::Unchecked : v == 2 ? Qt::PartiallyChecked : Qt::Checked);
    SetOptSummByDeal(aRecord.OptSummByDeal);
}

void SummByDealForm::AssembleDataTo(OrgData& rRecord) const {
    const Qt::CheckState s = theChkSummByDeal->checkState();
    rRecord.ChkSummByDeal = s == Qt::Unchecked ? 0 : s == Qt::PartiallyChecked ? 2 : 1;
    // Normalised by GetOptSummByDeal: a stored 0 goes back as 1, and 2 stays 2.
    rRecord.OptSummByDeal = GetOptSummByDeal();
}

void SummByDealForm::theOK_Click() {
    VM_PROC_BEGIN
    optionRecord::AcceptIfStored(*this, kSummByDealCaption);
    VM_PROC_REPORT(kSummByDealFormModule, QStringLiteral("theOK_Click"))
}

void SummByDealForm::theCancel_Click() {
    ModalResult = false;
    reject();
}

bool SummByDealForm::Execute(OrgData& aRecord, QWidget* aOwner) {
    // Starts false and is set only by ExecuteForm's return.
    bool result = false;
    VM_PROC_BEGIN
    result = optionRecord::ExecuteForm(aRecord, aOwner, TestAnswer);
    VM_PROC_REPORT(kSummByDealFormModule, QStringLiteral("Execute"))
    return result;
}

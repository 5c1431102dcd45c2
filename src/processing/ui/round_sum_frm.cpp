/*
 * Builds the amount-rounding dialog with one check box per entry of amountRounding::kFields, each
 * captioned from kRoundSumCaptions by the same index, plus "Выполнить" and "Отмена". Execute
 * constructs the form, runs Form_Load to read each box's stored setting (default 1), has fUnread
 * tell any read failure, and then shows the dialog modally. theOK_Click writes every choice into
 * one batch and accepts only when that batch commits. RefreshOKButton runs after loading and after
 * every box click, so "Выполнить" stays disabled while all boxes are clear. ModalResult carries
 * the answer out of Execute.
 */
#include "processing/ui/round_sum_frm.h"

#include "processing/amount_rounding.h"
#include "shared/common_calc.h"
#include "shared/common_helper.h"
#include "shared/program_error.h"
#include "shared/settings_file.h"
#include "shared/settings_keys.h"
#include "shared/ui/screen_units.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Empty unless a test assigns it; while empty, Execute shows the real dialog.
std::function<bool()> RoundSumFrm::TestAnswer;

namespace {

const QString kRoundSumFrmModule = QStringLiteral("RoundSumFrm");
const QString kRoundSumCaption = QStringLiteral("Округление сумм");

// The captions in the order of amountRounding::kFields.
const std::array<QString, 6> kRoundSumCaptions{
    QStringLiteral("Сумма доходов по контролируемой сделке (группе однородных сделок) в рублях (300)"),
    QStringLiteral("в том числе по сделкам, цены которых подлежат регулированию (301)"),
    QStringLiteral("Сумма расходов (убытков) по контролируемой сделке (группе однородных сделок) в рублях (310)"),
    QStringLiteral("в том числе по сделкам, цены которых подлежат регулированию (311)"),
    QStringLiteral("Цена (тариф) за единицу измерения (130)"),
    QStringLiteral("Итоговая стоимость (140)"),
};

}  // namespace

RoundSumFrm::RoundSumFrm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint) {
    setObjectName(kRoundSumFrmModule);
    setWindowTitle(kRoundSumCaption);
    theLabel = new QLabel(QStringLiteral("Округление значений сумм в колонках:"), this);
    theLabel->setObjectName(QStringLiteral("theLabel"));
    QFont bold = theLabel->font();
    bold.setBold(true);
    theLabel->setFont(bold);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(theLabel);
    // The same index runs through kFields, the six captions and the six-slot theChkRoundSum, so
    // kFields must match them entry for entry.
    for (size_t i = 0; i < amountRounding::kFields.size(); ++i) {
        auto* box = new QCheckBox(kRoundSumCaptions[i], this);
        // The name carries the field's code, so a Code of "300" gives "theChkRoundSum300".
        box->setObjectName(QStringLiteral("theChkRoundSum") + QLatin1String(amountRounding::kFields[i].Code));
        // Ticked before loading, which matches the default 1 that Form_Load uses for a setting
        // never stored.
        box->setChecked(true);
        // Every box shares this handler: any click re-evaluates whether "Выполнить" may be
        // pressed.
        connect(box, &QCheckBox::clicked, this, [this] {
            VM_PROC_BEGIN
            RefreshOKButton();
            VM_PROC_REPORT(kRoundSumFrmModule, QStringLiteral("theChkRoundSum_Click"))
        });
        layout->addWidget(box);
        theChkRoundSum[i] = box;
    }
    layout->addStretch();

    theOK = new QPushButton(QStringLiteral("Выполнить"), this);
    theOK->setObjectName(QStringLiteral("theOK"));
    theOK->setDefault(true);
    theCancel = new QPushButton(QStringLiteral("Отмена"), this);
    theCancel->setObjectName(QStringLiteral("theCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(theOK);
    buttons->addWidget(theCancel);
    layout->addLayout(buttons);
    // As designed, grown where the texts need more in the system's fonts.
    setMinimumSize(screenunits::TwipsToPixelsX(8640), screenunits::TwipsToPixelsY(4080));
    // The fixed-size constraint pins the dialog to its layout's size hint, so the minimum above
    // acts only as a floor and the user cannot resize.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(theOK, &QPushButton::clicked, this, &RoundSumFrm::theOK_Click);
    connect(theCancel, &QPushButton::clicked, this, &RoundSumFrm::theCancel_Click);
}

void RoundSumFrm::Form_Load() {
    VM_PROC_BEGIN
    VM_STEP(100);
    // The watch spans all the reads in the loop; its Found result, kept in fUnread, is what
    // Execute and theOK_Click consult later.
    const mSettingsFile::ReadWatch watch;
    for (size_t i = 0; i < amountRounding::kFields.size(); ++i) {
        const int32_t stored = CommonHelper::instance().ReadSettingLong(
            SettingsKeys::Product(), amountRounding::SettingName(amountRounding::kFields[i]), Value(1));
        // 0 clears the box; a value it cannot show leaves it at its default, ticked, as 1 does.
        theChkRoundSum[i]->setChecked(stored != 0);
    }
    fUnread = watch.Found();
    VM_STEP(110);
    // Computed from the loaded values: if all six are stored as 0, "Выполнить" opens disabled.
    RefreshOKButton();
    VM_PROC_REPORT(kRoundSumFrmModule, QStringLiteral("Form_Load"))
}

void RoundSumFrm::RefreshOKButton() {
    bool any = false;
    // A single ticked box is enough; for example, only 140 ticked enables the button.
    for (const QCheckBox* box : theChkRoundSum) any = any || box->isChecked();
    theOK->setEnabled(any);
}

void RoundSumFrm::theOK_Click() {
    VM_PROC_BEGIN
    VM_STEP(100);
    // After a failed read the boxes show defaults, and returning here keeps those defaults from
    // overwriting the stored values.
    if (fUnread.RefusesDialogOk(kRoundSumCaption)) return;
    // All six writes below go into this batch; Commit then reports whether they were stored.
    mSettingsFile::Batch batch;  // the six choices are written in one go
    for (size_t i = 0; i < amountRounding::kFields.size(); ++i)
        CommonHelper::instance().WriteSettingValue(SettingsKeys::Product(),
                                                   amountRounding::SettingName(amountRounding::kFields[i]),
                                                   Value(int32_t(theChkRoundSum[i]->isChecked() ? 1 : 0)));
    VM_STEP(110);
    // On failure the warning is shown, ModalResult stays false, and the dialog stays open so the
    // user can retry or cancel.
    if (!batch.Commit()) {
        mZvCommonCalc::ShowWarning(mSettingsFile::NotStoredMessage(), kRoundSumCaption);
        return;
    }
    ModalResult = true;
    accept();
    VM_PROC_REPORT(kRoundSumFrmModule, QStringLiteral("theOK_Click"))
}

void RoundSumFrm::theCancel_Click() {
    ModalResult = false;
    reject();
}

bool RoundSumFrm::Execute(QWidget* aOwner) {
    // A set TestAnswer skips everything: no form is built, no settings are read, and its value is
    // the result.
    if (TestAnswer) return TestAnswer();
    VM_PROC_BEGIN
    VM_STEP(100);
    RoundSumFrm form(aOwner);
    form.ModalResult = false;
    form.Form_Load();
    // This runs after Form_Load, so fUnread is already filled, and before exec, so the message
    // comes before the dialog appears.
    form.fUnread.TellDialogOpening(kRoundSumCaption);
    VM_STEP(110);
    form.exec();  // Escape and the close box leave the result false
    // ModalResult is used rather than exec's return value; only theOK_Click sets it true, after a
    // successful commit.
    return form.ModalResult;
    VM_PROC_REPORT(kRoundSumFrmModule, QStringLiteral("Execute"))
    return false;
}

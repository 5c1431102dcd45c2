/*
 * Checks the row count typed into the dialog in a fixed order: empty text, then not positive, then
 * kTooMany or more, each with a warning. A count from kAskFrom up is only taken when the user
 * answers yes.
 */
#include "mainwindow/lines_count_check.h"

#include "shared/common_calc.h"
#include "shared/conversions.h"
#include "shared/program_error.h"

namespace LinesCount {

// The text is trimmed again here, so Value can also be called on untrimmed input; anything the
// conversion cannot read becomes 0.
int32_t Value(const QString& aText) { return mErrorHandling::ToLongOrDefault(::Value(aText.trimmed()), 0); }

bool Validate(const QString& aText) {
    VM_PROC_BEGIN
    VM_STEP(100);
    const QString caption = QStringLiteral("Ошибка");
    const QString t = aText.trimmed();
    if (t.isEmpty()) {
        mZvCommonCalc::ShowWarning(QStringLiteral("Необходимо указать количество строк."), caption);
        return false;
    }
    const int32_t v = Value(t);
    // Zero, which is also what text that is not a number gives, is rejected here along with
    // negative counts.
    if (v <= 0) {
        mZvCommonCalc::ShowWarning(QStringLiteral("Указано неверное количество строк."), caption);
        return false;
    }
    if (v >= kTooMany) {
        mZvCommonCalc::ShowWarning(QStringLiteral("Указано слишком большое количество строк."), caption);
        return false;
    }
    VM_STEP(110);
    // Example: 100000 asks the question and 99999 passes without asking; the answer is the result.
    if (v >= kAskFrom)
        return mZvCommonCalc::AskYesNo(QStringLiteral("Указано достаточно большое количество строк. Вы уверены?"),
                                       QStringLiteral("Вопрос"), 0);
    return true;
    VM_PROC_END("AskLinesCountForm", "Validate")
}

}  // namespace LinesCount

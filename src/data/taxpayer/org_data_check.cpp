#include "data/taxpayer/org_data_check.h"

#include "shared/common_calc.h"
#include "shared/program_error.h"

#include <QStringList>

namespace {

// Exactly `count` characters, all digits.
bool IsDigits(const QString& text, qsizetype count) {
    return text.size() == count && mZvCommonCalc::IsAllDigits(text);
}

// The places of submission that require the ОКВЭД code.
bool InPlaceNeedsOkved(const QString& inPlace) {
    static const QStringList places = {QStringLiteral("120"), QStringLiteral("213"), QStringLiteral("214"),
                                       QStringLiteral("215"), QStringLiteral("216")};
    return places.contains(inPlace);
}

} // namespace

namespace mxUtils {

bool CheckOkved(const QString& code, QString& rErrText) {
    bool ok = false;
    VM_PROC_BEGIN
    VM_STEP(100);
    // Each allowed length has one pattern: 'X' a digit, '.' itself.
    static const QStringList patterns = {QString(),
                                         QStringLiteral("XX"),
                                         QStringLiteral("XX.X"),
                                         QStringLiteral("XX.XX"),
                                         QStringLiteral("XX.XX.X"),
                                         QStringLiteral("XX.XX.XX")};
    for (const QString& pattern : patterns) {
        if (pattern.size() != code.size()) continue;
        ok = true;
        for (qsizetype i = 0; i < code.size() && ok; ++i)
            ok = pattern[i] == QLatin1Char('X') ? mZvCommonCalc::IsDigitChar(QString(code[i]))
                                                : code[i] == pattern[i];
        break;
    }
    VM_STEP(110);
    if (!ok)
        rErrText =
            QStringLiteral("Код ОКВЭД должен быть в одном из следующих форматов: XX, XX.X, XX.XX, XX.XX.X, "
                           "XX.XX.XX (где X - цифра)");
    VM_PROC_END("mxUtils", "CheckOkved")
    return ok;
}

bool CheckOrgData(const ::OrgData& record, QString& rErrorMessage) {
    QString message;
    VM_PROC_BEGIN
    VM_STEP(100);
    QString okvedMessage;
    if (record.Inn.isEmpty())
        message = QStringLiteral("ИНН организации не заполнен.");
    else if (!IsDigits(record.Inn, 10))
        message = QStringLiteral("ИНН организации должен состоять из 10 цифр.");
    else if (record.Kpp.isEmpty())
        message = QStringLiteral("КПП организации не заполнен.");
    else if (!IsDigits(record.Kpp, 9))
        message = QStringLiteral("КПП организации должен состоять из 9 цифр.");
    else if (record.OrgName.isEmpty())
        message = QStringLiteral("Наименование организации не заполнено.");
    else if (record.EndImns.isEmpty())
        message = QStringLiteral("Номер ИФНС не заполнен.");
    else if (!IsDigits(record.EndImns, 4))
        message = QStringLiteral("Номер ИФНС должен состоять из 4 цифр.");
    else if (!record.MiddleImns.isEmpty() && !IsDigits(record.MiddleImns, 4))
        message = QStringLiteral("Номер МРИ должен состоять из 4 цифр.");
    else if (record.InPlace.isEmpty())
        message = QStringLiteral("Параметр \"Отчетность предоставляется\" должен быть заполнен.");
    else if (record.RepYear == 0)
        message = QStringLiteral("Отчетный год не заполнен.");
    else if (InPlaceNeedsOkved(record.InPlace) && record.Ocved.isEmpty())
        message =
            QStringLiteral("При выбранном значении параметра \"Отчетность предоставляется\" - параметр ОКВЭД "
                           "должен быть заполнен.");
    else if (record.Ocved.size() < 2 || record.Ocved.size() > 8)
        message = QStringLiteral("Значения параметра ОКВЭД должно состоять из 2-8 символов.");
    else if (!CheckOkved(record.Ocved, okvedMessage))
        message = okvedMessage;
    else if (record.Ocato.size() != 11)
        message = QStringLiteral("ОКАТО должен состоять из 11 символов");
    else if (record.SignerType == 2 && record.AgentDoc.isEmpty())
        message = QStringLiteral(
            "Если подписант является представителем налогоплательщика, то параметр \"Документ, "
            "подтверждающий полномочия\" должен быть заполнен.");
    else if (record.AgentDoc.size() > 120)
        message = QStringLiteral(
            "Наименование документа, подтверждающего полномочия представителя - должно содержать "
            "не более 120 символов.");
    VM_PROC_END("mxUtils", "CheckOrgData")
    if (message.isEmpty()) return true;
    rErrorMessage = message;
    return false;
}

} // namespace mxUtils

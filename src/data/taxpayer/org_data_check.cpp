/*
 * Checks the taxpayer record and reports its first problem as a Russian message. CheckOrgData runs
 * one fixed chain of tests, so only the earliest failing test is reported. The signer's name and
 * the representative's organisation are tested after that chain, and only when the chain passed.
 * Lengths are counted as the file writes them, and the ОКВЭД code is matched against fixed digit
 * patterns.
 */
#include "data/taxpayer/org_data_check.h"

#include "shared/common_calc.h"
#include "shared/program_error.h"

#include <QStringList>

namespace {

// Exactly `count` characters, all digits.
bool IsDigits(const QString& text, qsizetype count) {
    return text.size() == count && mZvCommonCalc::IsAllDigits(text);
}

// Characters as the notification file carries them: a line break (CR LF) becomes one blank, a
// character beyond the 16-bit range is one character, as the schema counts.
qsizetype WrittenLength(const QString& text) {
    qsizetype n = 0;
    const qsizetype size = text.size();
    // i and n advance together, and the extra ++i skips the second unit of a pair. For example,
    // "a\r\nb" has size 4 and gives 3. A lone CR or an unpaired surrogate counts as one.
    for (qsizetype i = 0; i < size; ++i, ++n) {
        const QChar c = text[i];
        if (i + 1 < size && ((c == QLatin1Char('\r') && text[i + 1] == QLatin1Char('\n')) ||
                             (c.isHighSurrogate() && text[i + 1].isLowSurrogate())))
            ++i;
    }
    return n;
}

// The values the notification's lists allow.
bool IsOneOf(const QString& value, const QStringList& allowed) { return allowed.contains(value); }

// Only these exact strings pass; the same code with blanks around it does not.
const QStringList& InPlaceCodes() {
    static const QStringList codes = {QStringLiteral("111"), QStringLiteral("120"), QStringLiteral("125"),
                                      QStringLiteral("126"), QStringLiteral("213"), QStringLiteral("214"),
                                      QStringLiteral("215"), QStringLiteral("216"), QStringLiteral("245")};
    return codes;
}

const QStringList& ReorgFormCodes() {
    static const QStringList codes = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                                      QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("6")};
    return codes;
}

// The signer's name as the file writes it: required and at most 60 characters.
QString SignerNameProblem(const QString& value, const QString& missing, const QString& tooLong) {
    // An empty value gives missing, and more than 60 written characters gives tooLong. Anything
    // else gives an empty string, meaning no problem, so a name of exactly 60 passes.
    if (value.isEmpty()) return missing;
    if (WrittenLength(value) > 60) return tooLong;
    return QString();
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
    // The pattern lengths 0, 2, 4, 5, 7 and 8 all differ, so the first pattern of the code's
    // length is the only candidate and the break ends the search. A code of length 3, 6 or over 8
    // matches none and ok stays false. An empty code matches the empty pattern and passes.
    for (const QString& pattern : patterns) {
        if (pattern.size() != code.size()) continue;
        ok = true;
        // Positions are tested until one fails. "12.3" matches "XX.X", while "12,3" fails at the
        // comma and "1a" at the letter.
        for (qsizetype i = 0; i < code.size() && ok; ++i)
            ok = pattern[i] == QLatin1Char('X') ? mZvCommonCalc::IsDigitChar(QString(code[i]))
                                                : code[i] == pattern[i];
        break;
    }
    VM_STEP(110);
    // rErrText is written only on failure, so a caller's earlier text survives a valid code.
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
    // Filled only when CheckOkved rejects the code, and then copied into message.
    QString okvedMessage;
    // The first failing test sets the message and skips every later one. For example, a valid Inn
    // with an empty Kpp reports only the empty Kpp, whatever else is wrong. A RepYear of 0 gets
    // its own "not filled" message; any other year must lie in 1000..9999.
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
    else if (WrittenLength(record.OrgName) > 1000)
        message = QStringLiteral("Наименование организации должно содержать не более 1000 символов.");
    else if (record.EndImns.isEmpty())
        message = QStringLiteral("Номер ИФНС не заполнен.");
    else if (!IsDigits(record.EndImns, 4))
        message = QStringLiteral("Номер ИФНС должен состоять из 4 цифр.");
    else if (!record.MiddleImns.isEmpty() && !IsDigits(record.MiddleImns, 4))
        message = QStringLiteral("Номер МРИ должен состоять из 4 цифр.");
    else if (record.InPlace.isEmpty())
        message = QStringLiteral("Параметр \"Отчетность предоставляется\" должен быть заполнен.");
    else if (!IsOneOf(record.InPlace, InPlaceCodes()))
        message = QStringLiteral("Параметр \"Отчетность предоставляется\" должен иметь одно из значений: ") +
                  InPlaceCodes().join(QStringLiteral(", ")) + QLatin1Char('.');
    else if (record.RepYear == 0)
        message = QStringLiteral("Отчетный год не заполнен.");
    else if (record.RepYear < 1000 || record.RepYear > 9999)
        message = QStringLiteral("Отчетный год должен состоять из 4 цифр.");
    else if (InPlaceNeedsOkved(record.InPlace) && record.Ocved.isEmpty())
        message =
            QStringLiteral("При выбранном значении параметра \"Отчетность предоставляется\" - параметр ОКВЭД "
                           "должен быть заполнен.");
    else if (WrittenLength(record.Ocved) < 2 || WrittenLength(record.Ocved) > 8)
        message = QStringLiteral("Значения параметра ОКВЭД должно состоять из 2-8 символов.");
    else if (!CheckOkved(record.Ocved, okvedMessage))
        message = okvedMessage;
    else if (WrittenLength(record.Ocato) != 11)
        message = QStringLiteral("ОКАТО должен состоять из 11 символов");
    else if (WrittenLength(record.Phone) > 20)
        message = QStringLiteral("Телефон должен содержать не более 20 символов.");
    else if (WrittenLength(record.Email) > 45)
        message = QStringLiteral("Адрес электронной почты (e-mail) должен содержать не более 45 символов.");
    else if (record.ReorgForm.isEmpty() && (!record.ReorgInn.isEmpty() || !record.ReorgKpp.isEmpty()))
        message = QStringLiteral("Если заполнен ИНН или КПП реорганизованной организации, то параметр \"Форма "
                                 "реорганизации\" должен быть заполнен.");
    else if (!record.ReorgForm.isEmpty() && !IsOneOf(record.ReorgForm, ReorgFormCodes()))
        message = QStringLiteral("Форма реорганизации должна иметь одно из значений: ") +
                  ReorgFormCodes().join(QStringLiteral(", ")) + QLatin1Char('.');
    else if (!record.ReorgInn.isEmpty() && !IsDigits(record.ReorgInn, 10))
        message = QStringLiteral("ИНН реорганизованной организации должен состоять из 10 цифр.");
    else if (!record.ReorgKpp.isEmpty() && !IsDigits(record.ReorgKpp, 9))
        message = QStringLiteral("КПП реорганизованной организации должен состоять из 9 цифр.");
    else if (record.CorrNumber < 0 || record.CorrNumber > 999)
        message = QStringLiteral("Номер уточнения должен состоять не более чем из 3 цифр.");
    else if (record.SignerType == 2 && record.AgentDoc.isEmpty())
        message = QStringLiteral(
            "Если подписант является представителем налогоплательщика, то параметр \"Документ, "
            "подтверждающий полномочия\" должен быть заполнен.");
    else if (WrittenLength(record.AgentDoc) > 120)
        message = QStringLiteral(
            "Наименование документа, подтверждающего полномочия представителя - должно содержать "
            "не более 120 символов.");
    else if (record.SignerType != 1 && record.SignerType != 2)
        message = QStringLiteral("Параметр \"Подписано\" должен иметь значение 1 или 2.");
    VM_STEP(110);
    // The signer's name is written for an organisation and for every representative.
    if (message.isEmpty() && (record.PersonType == 2 || record.SignerType == 2)) {
        // With PersonType at its default 2, this block runs for any record that passed the chain,
        // whatever SignerType is. Surname and name are required, and the first missing or too long
        // one is reported. The patronymic may be empty and is only held to 60 characters.
        message = SignerNameProblem(record.SigSurname, QStringLiteral("Фамилия подписанта не заполнена."),
                                    QStringLiteral("Фамилия подписанта должна содержать не более 60 символов."));
        if (message.isEmpty())
            message = SignerNameProblem(record.SigName, QStringLiteral("Имя подписанта не заполнено."),
                                        QStringLiteral("Имя подписанта должно содержать не более 60 символов."));
        if (message.isEmpty() && WrittenLength(record.SigPatronymic) > 60)
            message = QStringLiteral("Отчество подписанта должно содержать не более 60 символов.");
    }
    // This test runs only for a representative, so a long AgentOrg goes unreported while
    // SignerType is 1.
    if (message.isEmpty() && record.SignerType == 2 && WrittenLength(record.AgentOrg) > 1000)
        message = QStringLiteral("Наименование организации представителя должно содержать не более 1000 символов.");
    VM_PROC_END("mxUtils", "CheckOrgData")
    if (message.isEmpty()) return true;
    // rErrorMessage is written only on failure; on success it keeps whatever the caller put there.
    rErrorMessage = message;
    return false;
}

} // namespace mxUtils

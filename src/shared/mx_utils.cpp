/*
 * Small helpers for the rest of the program: making a folder before a save, putting a Russian noun
 * in the form a count needs, zero padding, joining many strings in one allocation, formatting
 * dates, writing the installer's version include, and taking the first word of a command line.
 * None of the functions keeps state between calls. Failures are raised as program errors through
 * mErrorHandling and mFileRefusal. PrepareFolderForFileSaving is the exception: it returns false
 * and puts the reason in its text argument.
 */
#include "shared/mx_utils.h"

#include "shared/checked_file.h"
#include "shared/common_calc.h"
#include "shared/cp1251.h"
#include "shared/file_refusal.h"
#include "shared/files.h"
#include "shared/mx_globals.h"
#include "shared/program_error.h"

#include <QDir>

#include <cstring>
#include <limits>

namespace mxUtils {

bool PrepareFolderForFileSaving(const QString& filePath, QString& rErrorText) {
    QString folder, name, extension, nameWithExtension;
    // Only the folder part of the split is used; the name and extension outputs are thrown away.
    mZvFilesOld::SplitFileName(filePath, folder, name, extension, nameWithExtension);
    // Creates each missing level of the folder; on refusal the reason comes back in rErrorText.
    return mZvFilesOld::CreateFolderWithAnyDeep(folder, rErrorText);
}

QString DeclineNumber(int32_t n, const QString& one, const QString& few, const QString& many) {
    // Remainders of truncating division: a negative n always takes the form for many.
    const int32_t hundreds = n % 100;
    // Despite its name, this is the last digit. Worked: 112 gives hundreds 12, which is in 11..19,
    // so the form for many; 22 gives last digit 2, so the form for few; 101 gives last digit 1, so
    // the form for one.
    const int32_t tens = hundreds % 10;
    const QString& word = (hundreds >= 11 && hundreds <= 19) ? many : tens == 1 ? one : (tens >= 2 && tens <= 4) ? few : many;
    return QString::number(n) + QLatin1Char(' ') + word;
}

QString DeclineNumber_Digits(int32_t n) {
    return DeclineNumber(n, QStringLiteral("цифра"), QStringLiteral("цифры"), QStringLiteral("цифр"));
}
QString DeclineNumber_Chars(int32_t n) {
    return DeclineNumber(n, QStringLiteral("символ"), QStringLiteral("символа"), QStringLiteral("символов"));
}
QString DeclineNumber_Lines(int32_t n) {
    return DeclineNumber(n, QStringLiteral("строка"), QStringLiteral("строки"), QStringLiteral("строк"));
}
QString DeclineNumber_Columns(int32_t n) {
    return DeclineNumber(n, QStringLiteral("колонка"), QStringLiteral("колонки"), QStringLiteral("колонок"));
}
QString DeclineNumber_Errors(int32_t n) {
    return DeclineNumber(n, QStringLiteral("ошибка"), QStringLiteral("ошибки"), QStringLiteral("ошибок"));
}

QString ZeroPadNumber(int32_t n, int32_t width) {
    const QString digits = QString::number(n);
    // A width at or below the digit count returns the digits unchanged: n=7, width 3 gives "007";
    // n=1234, width 2 gives "1234".
    return digits.size() >= width ? digits : QString(width - digits.size(), QLatin1Char('0')) + digits;
}

void BigConcat(const QString* items, qsizetype count, QString& rResult, const QString& leading,
               const QString& separator) {
    const QString sep = separator == QLatin1String("@@@") ? QString(QChar(1)) : separator;
    // The total is summed in 64 bits so it cannot wrap before the check against the 32-bit limit.
    // Worked: leading empty, items of 2, 3 and 4 characters and a two-character separator give 9 +
    // 2*2 = 13.
    qint64 total = leading.size();
    for (qsizetype i = 0; i < count; ++i) total += items[i].size();
    if (count > 1) total += qint64(sep.size()) * (count - 1);
    if (total > std::numeric_limits<int32_t>::max()) mErrorHandling::Raise(6, QString(), QStringLiteral("Overflow"));

    // The buffer is left uninitialized because every character is written by put below, which
    // copies exactly the pieces counted above, in the same order.
    QString result(qsizetype(total), Qt::Uninitialized);
    QChar* dst = result.data();
    auto put = [&dst](const QString& s) {
        std::memcpy(static_cast<void*>(dst), s.constData(), size_t(s.size()) * sizeof(QChar));
        dst += s.size();
    };
    put(leading);
    for (qsizetype i = 0; i < count; ++i) {
        // The separator goes before every item but the first, matching the count-1 separators
        // counted; a count of 0 yields just leading.
        if (i > 0) put(sep);
        put(items[i]);
    }
    // The result is moved in, so the large buffer is handed over rather than copied.
    rResult = std::move(result);
}

QString XmlDateToString(const Value& value) {
    switch (value.kind()) {
    case Value::Kind::Date: return mZvCommonCalc::DateToString(value);
    case Value::Kind::Text: {
        const Value date = mZvCommonCalc::StringToDate(value.text(), Value::null());
        // A parsed value goes back through this function, so it is formatted just as a date
        // argument would be; text that does not parse gives empty text.
        return date.isNull() ? QString() : XmlDateToString(date);
    }
    default: return QString();
    }
}

void CreateIssInfoFile() {
    VM_PROC_BEGIN
    VM_STEP(100);
    // The file is written in the current folder, not the program's folder.
    const QString path = QDir::current().filePath(QString::fromLatin1(kIssInfoFileName));
    const QString text =
        QStringLiteral("#define MyAppVersion \"") + mxGlobals::GetVersion() + QStringLiteral("\"\r\n\r\n");
    VM_STEP(110);
    QString cause;
    int error = 0;
    // The text is encoded in Windows-1251 before writing. On failure, refusal 75 carries the
    // system's error code and what became of the written file.
    if (!WriteFileChecked(path, cp1251::Encode(text), cause, &error))
        mFileRefusal::Raise(75, QString(), mxGlobals::kProgramName, mFileRefusal::Access::Write, path, error,
                            mFileRefusal::WrittenFileOutcome(path));
    VM_PROC_END("mxUtils", "CreateIssInfoFile")
}

QString GetFirstToken(const QString& text) {
    // Only the blank separates and is trimmed; a tab is an ordinary character.
    QStringView t(text);
    while (t.startsWith(QLatin1Char(' '))) t = t.mid(1);
    while (t.endsWith(QLatin1Char(' '))) t.chop(1);
    QString token;
    token.reserve(t.size());
    bool quoted = false;
    // Worked: `  "my file" -x` is trimmed, its quoted blank is kept and its quotes dropped, giving
    // `my file`. An unclosed quote makes the rest of the text, blanks included, part of the token.
    for (const QChar c : t) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (c == QLatin1Char(' ') && !quoted) {
            break;
        } else {
            token += c;
        }
    }
    return token;
}

}  // namespace mxUtils

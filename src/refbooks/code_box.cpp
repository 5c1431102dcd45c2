/*
 * Turns a code box's text into what it shows and what it stores. Normalize takes the code from
 * aCode or the text's first word, looks it up in the classifier that the kind selects, and on
 * success shows it with its name after kSeparator. The read-back functions cut the trimmed text,
 * or its first word, to the field's width.
 */
#include "refbooks/code_box.h"

#include "data/dicts/dicts.h"
#include "shared/box_text.h"
#include "shared/program_error.h"

namespace codebox {

namespace {

const QString kCodeBoxModule = QStringLiteral("codebox");

using Lookup = QString (*)(const QString&, QString&);

// Every lookup has the same form: the code goes in, and the error text comes out. Any other kind
// gives nullptr, which Normalize treats as nothing to check.
Lookup LookupOf(int aKind) {
    switch (aKind) {
    case mxDicts::kTnved: return mxDicts::GetTextByCodeTnved;
    case mxDicts::kOkved: return mxDicts::GetTextByCodeOkved;
    case mxDicts::kOkpd2: return mxDicts::GetTextByCodeOKP;
    case mxDicts::kOkei: return mxDicts::GetTextByCodeOkei;
    case mxDicts::kOksm: return mxDicts::GetTextByCodeOksm;
    case mxDicts::kRegion: return mxDicts::GetTextByCodeRegion;
    case mxDicts::kDealCond: return mxDicts::GetTextByCodeDealCond;
    default: return nullptr;
    }
}

}  // namespace

QString FirstWord(const QString& aText) {
    const QString trimmed = aText.trimmed();
    // Only a space splits the text. For "643 – РОССИЯ" the result is "643".
    const qsizetype blank = trimmed.indexOf(QLatin1Char(' '));
    return blank < 0 ? trimmed : trimmed.left(blank);
}

Shown Normalize(int aKind, const QString& aText, const QString& aCode) {
    VM_PROC_BEGIN
    VM_STEP(100);
    // A given aCode is only trimmed. Otherwise, a text of blanks gives an empty code and is
    // returned as it stands.
    const QString code = aCode.isEmpty() ? FirstWord(aText) : aCode.trimmed();
    const Lookup lookup = LookupOf(aKind);
    if (code.isEmpty() || !lookup) return {aText, true};
    VM_STEP(110);
    QString error;
    const QString name = lookup(code, error);
    // The lookup's message is empty exactly when the code is listed.
    if (error.isEmpty()) return {name.isEmpty() ? code : code + kSeparator + name, true};
    VM_STEP(120);
    // Only delivery terms get a second check, and that check decides the red mark. Every other
    // unlisted code is returned red.
    if (aKind == mxDicts::kDealCond) return {aText, mxDicts::CheckDealCondByDict(code, error)};
    return {aText, false};
    VM_PROC_END(kCodeBoxModule, QStringLiteral("Normalize"))
}

QString ReadBack(const QString& aText, int aWidth) { return boxtext::Left(aText.trimmed(), aWidth); }

QString ReadBackWord(const QString& aText, int aWidth) { return boxtext::Left(FirstWord(aText), aWidth); }

}  // namespace codebox

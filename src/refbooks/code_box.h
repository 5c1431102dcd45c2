#pragma once
// What a code box (a dictionary-coded field of a reference-book card or of the row editor) shows
// and gives back. Widget-free: the box hands its text in and puts the answer on the screen.
//
//   const codebox::Shown s = codebox::Normalize(mxDicts::kOksm, box->Text());   // "643 – РОССИЯ"
//   box->SetText(s.text); box->SetCorrectly(s.correctly);
//   array[0] = codebox::ReadBack(box->Text(), 3);                               // "643"
//
// Blanks around the text never count: the code is the first word of the trimmed text, and the
// read-back cuts the trimmed text to the field's width.
#include <QString>

namespace codebox {

// Between the code and its name: a blank, an en dash, a blank.
inline const QString kSeparator = QStringLiteral(" \u2013 ");

struct Shown {
    QString text;           // what the box shows
    bool correctly = true;  // false: shown red, the classifier lacks the code
};

// The box's text after normalising. The code is aCode when given, else the first word of the trimmed
// text. A blank code leaves the text as it is, not red. A listed code gives "code – name" (the code
// alone when its name is empty). An unlisted code leaves the text as it is, red; for delivery terms
// (kind 7) it is not red when it has the form of a delivery-terms code (three Latin letters). A kind
// outside 1..7 leaves the text as it is, not red. A failing classifier (the database not open) raises
// the program error with the lookup's trace.
Shown Normalize(int aKind, const QString& aText, const QString& aCode = QString());

// The stored value of a code box: its trimmed text, cut to aWidth characters.
QString ReadBack(const QString& aText, int aWidth);
// The stored value of a code box whose code is a word of any length (ОКВЭД2): its first word, cut
// to aWidth characters so that it fits its field.
QString ReadBackWord(const QString& aText, int aWidth);

// The first word of the trimmed text; the whole trimmed text when it holds no blank.
QString FirstWord(const QString& aText);

}  // namespace codebox

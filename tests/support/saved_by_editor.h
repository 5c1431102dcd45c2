#pragma once
// An XML file of the program as a text editor saves it again: UTF-8 or UTF-16 with a byte-order
// mark, the declaration (windows-1251) left as it stood. The readers' tables of encodings share it.
#include "shared/cp1251.h"

#include <QStringEncoder>
#include <QTest>

namespace testsupport {

enum class SavedAs { Cp1251, Utf8WithMark, Utf16LeWithMark, Utf16BeWithMark, MarkOverCp1251 };

inline QByteArray SavedBytes(const QString& aText, SavedAs aHow) {
    const auto marked = [&](QStringConverter::Encoding e) {
        QStringEncoder encoder(e, QStringConverter::Flag::WriteBom);
        return QByteArray(encoder(aText));
    };
    switch (aHow) {
    case SavedAs::Cp1251: return cp1251::Encode(aText);
    case SavedAs::Utf8WithMark: return marked(QStringConverter::Utf8);
    case SavedAs::Utf16LeWithMark: return marked(QStringConverter::Utf16LE);
    case SavedAs::Utf16BeWithMark: return marked(QStringConverter::Utf16BE);
    // A mark no editor would put there: the text behind it is no UTF-8.
    case SavedAs::MarkOverCp1251: return "\xEF\xBB\xBF" + cp1251::Encode(aText);
    }
    return {};
}

// The rows of a reader's table: how the file was saved, and whether its values read back.
inline void AddSavedAsRows() {
    QTest::addColumn<SavedAs>("saved");
    QTest::addColumn<bool>("readable");
    QTest::newRow("windows-1251, no mark") << SavedAs::Cp1251 << true;
    QTest::newRow("UTF-8 with mark") << SavedAs::Utf8WithMark << true;
    QTest::newRow("UTF-16LE with mark") << SavedAs::Utf16LeWithMark << true;
    QTest::newRow("UTF-16BE with mark") << SavedAs::Utf16BeWithMark << true;
    QTest::newRow("UTF-8 mark over windows-1251") << SavedAs::MarkOverCp1251 << false;
}

}  // namespace testsupport

Q_DECLARE_METATYPE(testsupport::SavedAs)

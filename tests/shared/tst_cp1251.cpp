/*
 * Qt Test cases for the windows-1251 code page: decoding, encoding from QString, views and UTF-8,
 * and decoding to UTF-8. The decode table is checked byte by byte against iconv's own CP1251
 * converter, and each decoded character must encode back to its byte. Encoding is tested under
 * both policies for characters the code page lacks, a question mark or an XML character reference.
 * The bulk UTF-8 paths are tested against the QString path over many valid and invalid inputs, so
 * both paths must give the same bytes.
 */
#include "shared/cp1251.h"
#include "test_sandbox.h"

#include <iconv.h>

#include <cstring>
#include <string>

namespace {
// The system's own conversion of one byte, or nothing when it has no character for it.
std::optional<char16_t> IconvDecode(uint8_t byte) {
    // A fresh converter is opened and closed for each byte, so no shift state is carried from one
    // byte to the next.
    iconv_t cd = iconv_open("UTF-16LE", "CP1251");
    if (cd == iconv_t(-1)) qFatal("iconv has no CP1251");
    char in[1] = {char(byte)};
    char out[4] = {};
    char* pin = in;
    char* pout = out;
    size_t inLeft = 1, outLeft = sizeof out;
    const size_t rc = iconv(cd, &pin, &inLeft, &pout, &outLeft);
    iconv_close(cd);
    // A failed conversion, or output other than exactly one UTF-16 unit (two of the four bytes),
    // counts as no character.
    if (rc == size_t(-1) || outLeft != 2) return std::nullopt;
    // The two output bytes are joined little-endian to match the UTF-16LE target.
    return char16_t(uint8_t(out[0]) | (uint8_t(out[1]) << 8));
}
}  // namespace

class TestCp1251 : public QObject {
    Q_OBJECT
private slots:
    void tableMatchesTheSystemsCodePage() {
        for (int b = 0; b < 256; ++b) {
            const std::optional<char16_t> expected = IconvDecode(uint8_t(b));
            const char byte = char(b);
            const QString decoded = cp1251::Decode(&byte, 1);
            // Every byte decodes to exactly one unit, whether the system knows a character for it
            // or not.
            QCOMPARE(decoded.size(), 1);
            if (!expected) {
                QCOMPARE(b, 0x98);  // the one byte without a character
                // Decode still gives the byte's own value for it, so no length is lost.
                QCOMPARE(decoded[0].unicode(), char16_t(0x98));
                continue;
            }
            QCOMPARE(decoded[0].unicode(), *expected);
            // Each character decoded from the table must encode back to the same single byte.
            QCOMPARE(cp1251::Encode(decoded), QByteArray(1, byte));  // and back
        }
    }

    void encodePolicies_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("question");
        QTest::addColumn<QByteArray>("xml");
        QTest::newRow("cyrillic and en dash") << QStringLiteral("Ёж – №1") << QByteArray("\xA8\xE6 \x96 \xB9" "1")
                                              << QByteArray("\xA8\xE6 \x96 \xB9" "1");
        QTest::newRow("latin accent") << QStringLiteral("café") << QByteArray("caf?") << QByteArray("caf&#233;");
        // A surrogate pair counts as one character: one question mark, and one reference carrying
        // the whole code point, not its two halves.
        QTest::newRow("outside the BMP is one character")
            << QStringLiteral("a😀b") << QByteArray("a?b") << QByteArray("a&#128512;b");
        QTest::newRow("several in a row") << QStringLiteral("中文ж") << QByteArray("??\xE6")
                                          << QByteArray("&#20013;&#25991;\xE6");
        // Lone surrogates, including a high one at the very end, are replaced one by one under
        // either policy.
        QTest::newRow("lone surrogates, the last at the end")
            << QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b") + QChar(0xDC00) + QStringLiteral("c") + QChar(0xD83D)
            << QByteArray("a?b?c?") << QByteArray("a&#55296;b&#56320;c&#55357;");
        QTest::newRow("byte order mark at the start")
            << QStringLiteral("\uFEFFA") << QByteArray("?A") << QByteArray("&#65279;A");
        // In plain text U+0098 goes back to the byte it decodes from, but under the XML policy it
        // is written as a reference, so the two policies differ.
        QTest::newRow("U+0098: plain text keeps its byte, XML cannot")
            << QStringLiteral("a") + QChar(0x98) << QByteArray("a\x98") << QByteArray("a&#152;");
        QTest::newRow("empty") << QString() << QByteArray() << QByteArray();
    }
    void encodePolicies() {
        QFETCH(QString, text);
        QTEST(cp1251::Encode(text, cp1251::Unmappable::QuestionMark), "question");
        QTEST(cp1251::Encode(text, cp1251::Unmappable::XmlCharRef), "xml");
        // CanEncode is true only when the default encoding equals the XML one, that is when no
        // character needed replacing; the U+0098 row therefore gives false.
        QCOMPARE(cp1251::CanEncode(text), cp1251::Encode(text) == cp1251::Encode(text, cp1251::Unmappable::XmlCharRef));
    }

    // A view ends where it ends: the unit after it (the low half of the pair its last unit begins)
    // is no part of the text.
    void encodeReadsNothingPastTheView_data() {
        QTest::addColumn<QString>("whole");
        QTest::addColumn<int>("length");
        QTest::addColumn<QByteArray>("question");
        QTest::addColumn<QByteArray>("xml");
        QTest::newRow("a high surrogate last") << QStringLiteral("a😀") << 2 << QByteArray("a?") << QByteArray("a&#55357;");
        QTest::newRow("after Cyrillic, more after the pair")
            << QStringLiteral("жё😀b") << 3 << QByteArray("\xE6\xB8?") << QByteArray("\xE6\xB8&#55357;");
    }
    void encodeReadsNothingPastTheView() {
        QFETCH(QString, whole);
        QFETCH(int, length);
        // The view keeps only the first length units, so a high surrogate it ends with is a lone
        // one, even though its low half follows in the string.
        const QStringView view = QStringView(whole).first(length);
        QTEST(cp1251::Encode(view), "question");
        QTEST(cp1251::Encode(view, cp1251::Unmappable::XmlCharRef), "xml");
        // The lone high surrogate cuts the view short of being encodable.
        QVERIFY(!cp1251::CanEncode(view));
    }

    void appendKeepsWhatIsThere() {
        QByteArray buffer("<a>");
        // EncodeAppend adds its bytes after what the buffer already holds.
        cp1251::EncodeAppend(u"я€", cp1251::Unmappable::XmlCharRef, buffer);
        QCOMPARE(buffer, QByteArray("<a>\xFF\x88"));
    }

    void roundTripOfRussianText() {
        const QString text = QStringLiteral("Уведомление о контролируемых сделках «ООО Ромашка», ИНН 7701234567");
        QCOMPARE(cp1251::Decode(cp1251::Encode(text)), text);
    }

    // U+FEFF is a character like any other, wherever it stands: windows-1251 lacks it.
    void byteOrderMarkFromUtf8IsAQuestionMark_data() {
        QTest::addColumn<QByteArray>("utf8");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("at the start") << QByteArray("\xEF\xBB\xBF" "A") << QByteArray("?A");
        QTest::newRow("alone") << QByteArray("\xEF\xBB\xBF") << QByteArray("?");
        QTest::newRow("in the middle") << QByteArray("A\xEF\xBB\xBF" "B") << QByteArray("A?B");
        // Each byte order mark gives its own question mark; none at the start is dropped.
        QTest::newRow("several at the start") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF\xD0\x96") << QByteArray("??\xC6");
        QTest::newRow("at the start, invalid UTF-8 after")
            << QByteArray("\xEF\xBB\xBF" "A\xFF") << QByteArray("?A?");
    }
    void byteOrderMarkFromUtf8IsAQuestionMark() {
        QFETCH(QByteArray, utf8);
        QFETCH(QByteArray, expected);
        // The buffer is as long as the input and filled with a marker; only the bytes up to the
        // returned end pointer are compared.
        QByteArray got(utf8.size(), '#');
        char* end = cp1251::EncodeUtf8To(std::string_view(utf8.constData(), size_t(utf8.size())), got.data());
        QCOMPARE(QByteArray(got.constData(), end - got.constData()), expected);
    }

    // The bulk paths skip the QString: their bytes must be those of the QString path, whatever the text.
    void utf8EncodingMatchesTheQStringPath_data() {
        QTest::addColumn<QByteArray>("utf8");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("ascii") << QByteArray("plain ;\"\r\n 123");
        QTest::newRow("russian") << QByteArray("Ёлка ёж ЖУК щ Ъ № €");
        QTest::newRow("unmappable") << QByteArray("日本 ü ß Ω ĳ");
        QTest::newRow("U+0098") << QByteArray("\xC2\x98");
        QTest::newRow("beyond U+FFFF") << QByteArray("a\xF0\x9F\x98\x80" "b\xF4\x8F\xBF\xBF");
        QTest::newRow("lone surrogate") << QByteArray("a\xED\xA0\x80" "b\xED\xBF\xBF" "c");
        QTest::newRow("overlong") << QByteArray("\xC0\xAF \xE0\x80\xAF \xF0\x80\x80\xAF \xC1\xBF");
        QTest::newRow("truncated") << QByteArray("x\xE2\x82");
        QTest::newRow("truncated inside") << QByteArray("x\xE2\x82y\xF0\x9F\x98z");
        QTest::newRow("stray continuation") << QByteArray("\x80\xBF ok \xBF");
        QTest::newRow("beyond U+10FFFF") << QByteArray("\xF4\x90\x80\x80 \xF5\x80\x80\x80 \xFF\xFE");
        QTest::newRow("noncharacters") << QByteArray("\xEF\xBF\xBE \xEF\xBF\xBF \xEF\xB7\x90 \xF0\x9F\xBF\xBE");
        QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF" "ab\xEF\xBB\xBF");
        QTest::newRow("byte order marks, then invalid UTF-8") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF" "a\xC0");
        QTest::newRow("replacement char") << QByteArray("\xEF\xBF\xBD");
        QTest::newRow("nul") << QByteArray("a\0b", 3);
    }
    void utf8EncodingMatchesTheQStringPath() {
        QFETCH(QByteArray, utf8);
        QByteArray expected = "prefix";
        // QString::fromUtf8 drops one byte order mark at the start: one put before the text keeps the text's own.
        cp1251::EncodeAppend(QString::fromUtf8("\xEF\xBB\xBF" + utf8), cp1251::Unmappable::QuestionMark, expected);
        // The buffer leaves 8 spare bytes past the input length, and the next check shows the
        // output never grows past the input.
        QByteArray got(6 + utf8.size() + 8, '#');
        memcpy(got.data(), "prefix", 6);
        bool replaced = false;
        char* end = cp1251::EncodeUtf8To(std::string_view(utf8.constData(), size_t(utf8.size())), got.data() + 6, &replaced);
        QVERIFY(end - got.data() <= 6 + utf8.size());
        QCOMPARE(QByteArray(got.constData(), end - got.constData()), expected);
        // A "?" that stands for something else is told; the text's own are not.
        QCOMPARE(replaced, expected.count('?') != utf8.count('?'));
    }

    void utf8DecodingMatchesTheQStringPath() {
        QByteArray all;
        for (int b = 0; b < 256; ++b) all += char(b);
        std::string out = "kept";
        // The 256 bytes decode after the existing "kept", and the result must equal the UTF-8 of
        // the QString decode.
        cp1251::DecodeToUtf8Append(all.constData(), size_t(all.size()), out);
        QCOMPARE(QByteArray::fromStdString(out), "kept" + cp1251::Decode(all).toUtf8());
        // A null pointer with zero length appends nothing, so the length stays that of the first
        // decode.
        cp1251::DecodeToUtf8Append(nullptr, 0, out);
        QCOMPARE(out.size(), size_t(4 + cp1251::Decode(all).toUtf8().size()));
    }
};

VELMORA_TEST_MAIN(TestCp1251)
#include "tst_cp1251.moc"

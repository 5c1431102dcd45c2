// Finding in UTF-8 cells: exactly what QString::contains(text, Qt::CaseInsensitive) finds.
#include "data/document/raw_table_find_matcher.h"
#include "test_sandbox.h"

#include <QStringList>

namespace {

// Texts mixing Cyrillic, Latin, Greek and characters outside the basic plane, including characters
// whose case partners fold onto ASCII letters.
QStringList Texts() {
    return {
        QStringLiteral("Ёлка ЁЖ ёж"),
        QStringLiteral("ООО \"Ромашка\" ИНН 7701234567"),
        QStringLiteral("Общество с ограниченной ответственностью"),
        QStringLiteral("ЀЁЂЃЄЅІЇЈЉЊЋЌЍЎЏ ѐёђѓєѕіїјљњћќѝўџ"),
        QStringLiteral("АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ абвгдежзийклмнопрстуфхцчшщъыьэюя"),
        QStringLiteral("Latin MiXeD 123 ;\"'"),
        QStringLiteral("Ѣѣ Ґґ Ӂӂ"),                    // Cyrillic beyond the byte fold
        QStringLiteral("\u212A kelvin \u017F long s"),  // fold to ASCII letters
        QStringLiteral("İi ıI ß ẞ ΣσςΣ Ω"),
        QString::fromUtf8(
            "emoji \xF0\x9F\x98\x80 \xF0\x90\x90\x80\xF0\x90\x90\xA8"),  // Deseret capital and small
        QStringLiteral("\u0098 \u00A0 € №"),
        QStringLiteral("k s K S"),
        QStringLiteral("12.03.2019 1 234,56"),
        QStringLiteral("вопрос? \uFFFD"),
        QStringLiteral("\uFEFFначало с U+FEFF"),  // a character of the cell like any other
    };
}

}  // namespace

class TestFindMatcher : public QObject {
    Q_OBJECT
private slots:
    void matchesWhatQStringFinds() {
        QStringList cells;
        // Each text is used as is, upper-cased and lower-cased, so every needle meets each text in
        // three case forms.
        for (const QString& t : Texts())
            cells << t << t.toUpper() << t.toLower();
        // An empty cell and a one-letter cell cover the shortest input.
        cells << QString() << QStringLiteral("x");
        QStringList needles;
        for (const QString& c : cells) {
            needles << c;
            // From every third position come needles of one, two and four characters in mixed
            // case; mid clips at the end, and a one-character slice can be half of a surrogate
            // pair.
            for (int from = 0; from + 1 < c.size(); from += 3) {
                needles << c.mid(from, 1) << c.mid(from, 2).toUpper() << c.mid(from, 4).toLower();
            }
        }
        // A lone high surrogate as needle, and single letters whose case partners include
        // non-ASCII characters; ё and е are listed apart since QString does not match them to each
        // other.
        needles << QStringLiteral("K") << QStringLiteral("s") << QStringLiteral("ё") << QStringLiteral("Ё")
                << QStringLiteral("е") << QString(1, QChar(0xD801));
        int checked = 0;
        for (const QString& needle : needles) {
            FindMatcher matcher(needle);
            for (const QString& cell : cells) {
                const QByteArray utf8 = cell.toUtf8();
                // The expected answer comes from QString itself; an empty needle counts as found
                // in every cell, the empty cell included.
                const bool expected = needle.isEmpty() || cell.contains(needle, Qt::CaseInsensitive);
                // The matcher is given the cell's UTF-8 bytes as a string_view, not a QString.
                const bool got = matcher.Matches(std::string_view(utf8.constData(), size_t(utf8.size())));
                if (got != expected)
                    QFAIL(qPrintable(QStringLiteral("\"%1\" in \"%2\": %3").arg(needle, cell).arg(got)));
                ++checked;
            }
        }
        // At least 10001 needle and cell pairs must have been compared.
        QVERIFY(checked > 10000);
    }
};

VELMORA_TEST_MAIN(TestFindMatcher)
#include "tst_raw_table_find_matcher.moc"

// A workbook's reader gives back every text cell its writer wrote: random cells of control
// characters, escape look-alikes, surrogates, noncharacters and lengths near what a cell holds,
// written by both write paths and read by both read paths. A text longer than a cell holds comes
// back cut between whole characters, and the writer names its cell.
#include "data/document/utf8_row.h"
#include "data/files/excel_sheet_reader.h"
#include "data/files/excel_xlsx_writer.h"
#include "shared/grapheme_clusters.h"
#include "shared/utf8_text.h"
#include "test_sandbox.h"

#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <set>
#include <utility>

namespace {

// Each seed writes 8 × 500 = 4000 cells, so every piece meets most others many times.
constexpr int kCols = 8;
constexpr int kRows = 500;
// The limit counts UTF-16 units of the text a reader gives back, not the longer escaped form the
// sheet may store.
constexpr qsizetype kCellHolds = 32767;

// Pieces the cells are made of, each met often enough to stand beside any other.
QStringList Pieces() {
    // Pieces include escape look-alikes with and without the closing underscore or in upper case,
    // every line-break form, XML's special characters, a surrogate pair, a two-indicator flag, a
    // combining accent and the noncharacters.
    QStringList pieces{QStringLiteral("_x"), QStringLiteral("_x0041"), QStringLiteral("_x00A0"),
                       QStringLiteral("_x0041_"), QStringLiteral("_xD83D_"), QStringLiteral("_xfffe"),
                       QStringLiteral("_x005F_"), QStringLiteral("_X0041_"), QStringLiteral("_"),
                       QStringLiteral("x"), QStringLiteral("0"), QStringLiteral("A"), QStringLiteral("f"),
                       QStringLiteral("\r\n"), QStringLiteral("\t"), QStringLiteral("\n"), QStringLiteral("\r"),
                       QStringLiteral(" "), QStringLiteral("&<>\""), QStringLiteral("жЁ"),
                       QStringLiteral("\U0001F600"), QStringLiteral("\U0001F1F7\U0001F1FA"),
                       QStringLiteral("e\u0301"), QStringLiteral("\uFEFF"), QStringLiteral("\uFFFE"),
                       QStringLiteral("\uFFFF"), QStringLiteral("\uFFFD"), QStringLiteral("\u0085\u2028")};
    // One piece for each C0 control, U+0000 to U+001F, so each control reaches both writers on its
    // own.
    for (char16_t u = 0; u < 0x20; ++u) pieces << QString(QChar(u));
    // DEL and two lone surrogates, one high and one low, make 28 + 32 + 3 = 63 pieces in all.
    pieces << QString(QChar(char16_t(0x7F))) << QString(QChar(char16_t(0xD800))) << QString(QChar(char16_t(0xDFFF)));
    return pieces;
}

QString RandomCell(QRandomGenerator& random, const QStringList& pieces) {
    QString text;
    // 0–4 (5%) gives an empty cell, 5–6 (2%) a long cell, and the rest only pieces.
    const int kind = random.bounded(100);
    if (kind < 5) return text;  // empty
    if (kind < 7) {
        // Near what a cell holds, where a cut and the escapes meet.
        text = QString(kCellHolds - 40 + random.bounded(50), QChar(u'z'));
        text.insert(random.bounded(text.size()), pieces[random.bounded(pieces.size())]);
    }
    // bounded(1, 24) gives 1 to 23 pieces, so a non-empty cell always ends in at least one piece.
    const int count = random.bounded(1, 24);
    for (int i = 0; i < count; ++i) text += pieces[random.bounded(pieces.size())];
    return text;
}

// Units a writer might write as a 7-unit escape: surely fits when it fits with each of them so.
bool SurelyFits(QStringView text) {
    // A surrogate pair counts as one point, because its low half is skipped. For example, "_a"
    // costs 7 + 1 = 8 points though its size is 2.
    qsizetype points = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate()) continue;
        const char16_t u = text[i].unicode();
        points += u == 0 || u == u'_' || u == 0xFFFE || u == 0xFFFF ? 7 : 1;
    }
    // Both counts must stay within the limit. A text of 32 767 U+0000 has size 32 767 but 229 369
    // points, so it does not surely fit even though the writer may keep it whole.
    return text.size() <= kCellHolds && points <= kCellHolds;
}

QString Place(int row, int col) { return QStringLiteral("row %1, col %2").arg(row).arg(col); }

// Percent-encoding the UTF-8 keeps controls and other invisible characters readable in a failure
// message.
QString Shown(const QString& text) { return QString::fromLatin1(text.toUtf8().toPercentEncoding()); }

}  // namespace

class TestExcelXlsxCellRoundTrip : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    // A cell holds 32 767 units of the text a reader gives back, however long the escapes the sheet
    // holds it with: the program's own (an underscore that would open one, U+0000, U+FFFE) and
    // libxlsxwriter's (control characters). A text one unit longer is cut between whole characters.
    void cellHoldsTheTextItGivesBack_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qsizetype>("kept");
        const QString look(QStringLiteral("_x0041_"));
        const QString emoji(QStringLiteral("\U0001F600"));
        // 4000 look-alikes of 7 units each make 28 000 units, all kept, though each underscore
        // needs an escape in the sheet.
        QTest::newRow("escape look-alikes, 28 000") << look.repeated(4000) << qsizetype(28000);
        QTest::newRow("ending in a look-alike at the limit") << QString(kCellHolds - 7, u'a') + look << kCellHolds;
        // 32 761 + 7 = 32 768 units; the cut falls inside the look-alike, since each of its
        // characters is whole.
        QTest::newRow("ending in a look-alike past the limit")
            << QString(kCellHolds - 6, u'a') + look << kCellHolds;
        QTest::newRow("NUL at the limit") << QString(kCellHolds, QChar(0)) << kCellHolds;
        QTest::newRow("NUL past the limit") << QString(kCellHolds + 1, QChar(0)) << kCellHolds;
        QTest::newRow("U+FFFE at the limit") << QString(kCellHolds, QChar(0xFFFE)) << kCellHolds;
        QTest::newRow("controls at the limit") << QString(kCellHolds, QChar(1)) << kCellHolds;
        QTest::newRow("controls past the limit") << QString(kCellHolds + 1, QChar(0x1F)) << kCellHolds;
        // "a" plus 16 383 emoji is 1 + 32 766 = 32 767 units, exactly the limit.
        QTest::newRow("beyond the BMP at the limit") << QStringLiteral("a") + emoji.repeated(kCellHolds / 2) << kCellHolds;
        // 16 384 emoji make 32 768 units. A cut at 32 767 would split a pair, so only 32 766
        // remain.
        QTest::newRow("beyond the BMP past the limit") << emoji.repeated(kCellHolds / 2 + 1) << kCellHolds - 1;
        QTest::newRow("all kinds, one under the limit")
            << (QStringLiteral("\u0001_x0041_") + QChar(0) + emoji).repeated((kCellHolds - 1) / 11) + QString((kCellHolds - 1) % 11, u'b')
            << kCellHolds - 1;
        QTest::newRow("all kinds, past the limit")
            << (QStringLiteral("\u0001_x0041_") + QChar(0) + emoji).repeated(kCellHolds / 11 + 1) << kCellHolds;
    }
    void cellHoldsTheTextItGivesBack() {
        QFETCH(QString, text);
        QFETCH(qsizetype, kept);
        const QString file = m_dir.filePath(QStringLiteral("limit.xlsx"));
        // Holds the writer's 0-based (row, column) of every cell it reports as cut.
        std::set<std::pair<int, int>> named;
        {
            XlsxFileWriter book;
            QString message;
            QVERIFY2(book.Open(file, QStringLiteral("Лист1"), message), qPrintable(message));
            // Both write paths: the error list's QString, the table's UTF-8.
            book.WriteText(0, 0, text, nullptr);
            book.WriteTextUtf8(1, 0, utf8::FromQString(text).toStdString(), book.NumberFormat(QStringLiteral("@")));
            QVERIFY2(book.Commit(message), qPrintable(message));
            // CellsCut is read after Commit.
            for (const XlsxFileWriter::CellPlace& place : book.CellsCut()) named.insert({place.row, place.col});
        }
        const auto sheet = excel::OpenSheetReader(file, 1);
        int rowNum = 0;
        std::vector<Value> cells;
        for (int row = 0; row < 2; ++row) {
            QVERIFY(sheet->NextRow(rowNum, cells));
            // The reader numbers rows from 1, so writer rows 0 and 1 come back as 1 and 2.
            QCOMPARE(rowNum, row + 1);
            const QString back = cells[0].text();
            QVERIFY2(back == text.left(kept), qPrintable(QStringLiteral("%1 of %2 units came back").arg(back.size()).arg(kept)));
            // A cell must be named exactly when its text came back shorter, on each of the two
            // write paths.
            QCOMPARE(named.count({row, 0}) != 0, kept < text.size());
        }
    }

    void everyCellComesBackAsWritten_data() {
        QTest::addColumn<quint32>("seed");
        QTest::newRow("seed 1") << 1u;
        QTest::newRow("seed 95") << 95u;
    }
    void everyCellComesBackAsWritten() {
        QFETCH(quint32, seed);
        // A fixed seed repeats the same cells on every run, so a failing cell can be found again.
        QRandomGenerator random(seed);
        const QStringList pieces = Pieces();
        const QString file = m_dir.filePath(QStringLiteral("cells.xlsx"));
        // Keeps every written text to compare against after reading.
        std::vector<std::vector<QString>> written(kRows, std::vector<QString>(kCols));
        std::set<std::pair<int, int>> named;
        {
            XlsxFileWriter book;
            QString message;
            QVERIFY2(book.Open(file, QStringLiteral("Лист1"), message), qPrintable(message));
            lxw_format* textFormat = book.NumberFormat(QStringLiteral("@"));
            for (int r = 0; r < kRows; ++r) {
                for (int c = 0; c < kCols; ++c) {
                    const QString text = RandomCell(random, pieces);
                    written[size_t(r)][size_t(c)] = text;
                    // About half the cells get the "@" text format, crossed at random with the two
                    // write paths.
                    lxw_format* format = random.bounded(2) ? textFormat : nullptr;
                    // The table's save writes UTF-8, the error list's QString.
                    if (random.bounded(2)) book.WriteTextUtf8(r, c, utf8::FromQString(text).toStdString(), format);
                    else book.WriteText(r, c, text, format);
                }
            }
            QVERIFY2(book.Commit(message), qPrintable(message));
            for (const XlsxFileWriter::CellPlace& place : book.CellsCut()) named.insert({place.row, place.col});
        }

        std::vector<std::vector<QString>> read(kRows, std::vector<QString>(kCols));
        std::vector<std::vector<QString>> readUtf8(kRows, std::vector<QString>(kCols));
        {
            // Two readers over the same file, so each read path starts at the first row and
            // neither disturbs the other.
            const auto values = excel::OpenSheetReader(file, kCols);
            const auto texts = excel::OpenSheetReader(file, kCols);
            int rowNum = 0;
            std::vector<Value> cells;
            while (values->NextRow(rowNum, cells)) {
                QVERIFY(rowNum >= 1 && rowNum <= kRows);
                // rowNum is 1-based. Rows a reader never returns keep empty strings in both
                // arrays.
                for (int c = 0; c < kCols; ++c) read[size_t(rowNum - 1)][size_t(c)] = cells[size_t(c)].text();
            }
            Utf8Row row;
            while (texts->NextRowUtf8(rowNum, row)) {
                QVERIFY(rowNum >= 1 && rowNum <= kRows);
                for (int c = 0; c < kCols; ++c)
                    readUtf8[size_t(rowNum - 1)][size_t(c)] = utf8::ToQString(row.Cell(c + 1));
            }
        }

        int cut = 0;
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < kCols; ++c) {
                // The reference is utf8::AsStored of the written text, not the written text
                // itself.
                const QString expected = utf8::AsStored(written[size_t(r)][size_t(c)]);
                const QString& back = read[size_t(r)][size_t(c)];
                // Both read paths must agree on every cell, cut or not.
                QVERIFY2(readUtf8[size_t(r)][size_t(c)] == back, qPrintable(Place(r, c)));
                const bool isNamed = named.count({r, c}) != 0;
                if (!isNamed) {
                    QVERIFY2(back == expected, qPrintable(Place(r, c) + QStringLiteral(": ") + Shown(expected) +
                                                          QStringLiteral(" came back ") + Shown(back)));
                    continue;
                }
                ++cut;
                // Cut where a cell can hold no more, between whole characters.
                QVERIFY2(!SurelyFits(expected) && expected.startsWith(back) && back.size() <= kCellHolds,
                         qPrintable(Place(r, c)));
                const std::vector<qsizetype> bounds = GraphemeBoundaries(expected);
                const auto at = std::find(bounds.begin(), bounds.end(), back.size());
                // The length that came back must be a grapheme boundary of the expected text and
                // not its last one, so something was dropped and no cluster was split.
                QVERIFY2(at != bounds.end() && at + 1 != bounds.end(), qPrintable(Place(r, c)));
                // Adding the next whole cluster must not surely fit. For the 16 384-emoji text,
                // the boundary after 32 766 is 32 768, which is over the limit.
                QVERIFY2(!SurelyFits(QStringView(expected).first(*(at + 1))), qPrintable(Place(r, c)));
            }
        }
        // The roughly 2% of long cells should make at least one cut per seed; without one, the cut
        // checks above never ran.
        QVERIFY2(cut > 0, "no cell met the limit");
    }
};

VELMORA_TEST_MAIN(TestExcelXlsxCellRoundTrip)
#include "tst_excel_xlsx_cell_round_trip.moc"

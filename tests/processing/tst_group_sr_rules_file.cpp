// Rules files of the column fill: the bytes written, the round trip, and the files that load nothing.
#include "processing/group_sr_rules_file.h"
#include "shared/cp1251.h"
#include "saved_by_editor.h"
#include "test_sandbox.h"

#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

using namespace groupsr;

namespace {

// Condition holds the code that the rows write into the Condition attribute.
TColOperItem Item(int col, int code, const QString& value) {
    TColOperItem i;
    i.Column = col;
    i.Condition = code;
    i.StrValue = value;
    return i;
}

// Flattens items to "column/condition/value" joined by '|', so whole lists compare as one string,
// and an empty list gives "".
QString Describe(const TColOperItems& items) {
    QStringList l;
    for (const TColOperItem& i : items) l << QStringLiteral("%1/%2/%3").arg(i.Column).arg(i.Condition).arg(i.StrValue);
    return l.join(QLatin1Char('|'));
}

// A file that cannot be opened gives empty bytes, the same as an empty file.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed check here returns from this helper only; the failure is recorded and the calling test
// goes on.
void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Every saved file starts with this CRLF-terminated declaration. The tests prepend it to build
// files that claim windows-1251.
const QByteArray kDecl = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n";

}  // namespace

class TestGroupSrRulesFile : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    // The body is one line ending in CRLF. Conds items keep Column, Condition and StrValue, while
    // Opers items write only Column and StrValue. Empty lists still write self-closing Conds and
    // Opers.
    void exactBytes() {
        const QByteArray expected = kDecl +
                                    "<VelmoraSR><Conds><Cond Column=\"58\" Condition=\"7\" StrValue=\"01.01.2021\"/>"
                                    "</Conds><Opers><Oper Column=\"12\" StrValue=\"1\"/></Opers></VelmoraSR>\r\n";
        QCOMPARE(RulesToXml({Item(58, 7, "01.01.2021")}, {Item(12, 0, "1")}), expected);
        QCOMPARE(RulesToXml({}, {}), kDecl + "<VelmoraSR><Conds/><Opers/></VelmoraSR>\r\n");
    }

    // Cyrillic is stored as windows-1251 bytes, markup characters as entities, and U+4E2D, which
    // has no windows-1251 byte, as &#20013;. Tab, CR and LF are stored as references. Empty values
    // survive the round trip.
    void cyrillicAndMarkupRoundTrip() {
        const TColOperItems conds{Item(37, 2, QStringLiteral("ООО «Ромашка» & <Ко> \"Юг\"")),
                                  Item(57, 5, QStringLiteral("1 000,5")), Item(58, 0, QString())};
        const TColOperItems opers{Item(12, 0, QStringLiteral("中 строка\tс табуляцией\r\nи переводом")),
                                  Item(92, 0, QString())};
        const QString path = dir.filePath(QStringLiteral("Правила.vlmp"));
        QString error;
        QVERIFY2(SaveRulesFile(path, conds, opers, error), qPrintable(error));
        const QByteArray bytes = ReadAll(path);
        // windows-1251 bytes for Cyrillic, references for what it lacks and for markup.
        QVERIFY(bytes.contains(cp1251::Encode(QStringLiteral("ООО «Ромашка» &amp; &lt;Ко&gt; &quot;Юг&quot;"))));
        QVERIFY(bytes.contains("&#20013;"));
        QVERIFY(bytes.contains("&#9;") && bytes.contains("&#13;&#10;"));
        const QByteArray body = bytes.mid(kDecl.size());
        // Exactly one newline, the final one, shows that the CR LF inside a value was escaped
        // rather than written raw.
        QVERIFY(bytes.startsWith(kDecl) && body.endsWith("\r\n") && body.count('\n') == 1);
        TColOperItems readConds, readOpers;
        QVERIFY(LoadRulesFile(path, readConds, readOpers));
        QCOMPARE(Describe(readConds), Describe(conds));
        QCOMPARE(Describe(readOpers), Describe(opers));
    }

    // An element of another name inside Conds becomes an item with column 0 instead of being
    // skipped; comments are skipped. A Cond with only Condition="2" gives "0/2/". A column of " 12
    // " reads as 12, and a Condition on an Oper is ignored.
    void otherElementsGiveItemsWithoutColumn() {
        TColOperItems conds, opers;
        QVERIFY(RulesFromXml(kDecl + cp1251::Encode(QStringLiteral(
                                         "<VelmoraSR><Conds><Условие Column=\"5\"/><!-- x --><Cond Condition=\"2\"/></Conds>"
                                         "<Opers> <Oper Column=\" 12 \" StrValue=\"1\" Condition=\"7\"/></Opers></VelmoraSR>")),
                             conds, opers));
        QCOMPARE(Describe(conds), QStringLiteral("0/0/|0/2/"));
        QCOMPARE(Describe(opers), QStringLiteral("12/0/1"));
        // Without the declaration the text is UTF-8.
        QVERIFY(RulesFromXml(QStringLiteral("<VelmoraSR><Conds><Cond Column=\"37\" StrValue=\"Юг\"/></Conds><Opers><Oper/></Opers></VelmoraSR>")
                                 .toUtf8(),
                             conds, opers));
        // A successful load replaces the earlier contents: conds now holds only this one item.
        QCOMPARE(Describe(conds), QStringLiteral("37/0/Юг"));
    }

    // Items naming no table column (-1, 0, 97) are items without a column, as those of another name.
    void itemsNamingNoTableColumnHaveNone() {
        // Condition 99 is kept as read. Columns 96 and 1 are kept, "-0" reads as no column, and
        // "+12" reads as 12.
        TColOperItems conds, opers;
        QVERIFY(LoadRulesFile(QStringLiteral(VELMORA_TEST_DATA "/rules-no-usable-column.vlmp"), conds, opers));
        QCOMPARE(Describe(conds), QStringLiteral("0/99/a|0/0/b"));
        QCOMPARE(Describe(opers), QStringLiteral("0/0/x|0/0/"));
        QVERIFY(RulesFromXml(kDecl + "<VelmoraSR><Conds><Cond Column=\"96\"/><Cond Column=\"1\"/></Conds>"
                                     "<Opers><Oper Column=\"-0\"/><Oper Column=\"+12\"/></Opers></VelmoraSR>",
                             conds, opers));
        QCOMPARE(Describe(conds), QStringLiteral("96/0/|1/0/"));
        QCOMPARE(Describe(opers), QStringLiteral("0/0/|12/0/"));
    }

    // A file loads whole or not at all: nothing of a refused one reaches the lists.
    void refusedFiles_data() {
        // Each row must fail to load: an empty file, one that is not well-formed, a missing Conds
        // or Opers, an empty Conds, a column or condition that is not whole, a column too big for
        // an int, the wrong root, any DTD (inline or external), an undeclared entity, and 1001
        // items.
        QTest::addColumn<QByteArray>("content");
        const QByteArray opers = "<Opers><Oper Column=\"12\" StrValue=\"1\"/></Opers>";
        const QByteArray conds = "<Conds><Cond Column=\"58\" Condition=\"7\" StrValue=\"01.01.2021\"/></Conds>";
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("not well-formed") << kDecl + "<VelmoraSR>" + conds + opers;
        QTest::newRow("no Opers") << kDecl + "<VelmoraSR>" + conds + "</VelmoraSR>";
        QTest::newRow("no Conds") << kDecl + "<VelmoraSR>" + opers + "</VelmoraSR>";
        QTest::newRow("empty Conds") << kDecl + "<VelmoraSR><Conds/>" + opers + "</VelmoraSR>";
        QTest::newRow("Opers with text only") << kDecl + "<VelmoraSR>" + conds + "<Opers> 1 </Opers></VelmoraSR>";
        QTest::newRow("column not whole") << kDecl + "<VelmoraSR><Conds><Cond Column=\"5a\"/></Conds>" + opers + "</VelmoraSR>";
        QTest::newRow("condition not whole")
            << kDecl + "<VelmoraSR><Conds><Cond Column=\"5\" Condition=\"1.5\"/></Conds>" + opers + "</VelmoraSR>";
        QTest::newRow("column too big")
            << kDecl + "<VelmoraSR>" + conds + "<Opers><Oper Column=\"99999999999\"/></Opers></VelmoraSR>";
        QTest::newRow("wrong root") << kDecl + "<Файл>" + conds + opers + "</Файл>";
        QTest::newRow("DTD") << kDecl + "<!DOCTYPE VelmoraSR [<!ENTITY x \"58\">]><VelmoraSR>" + conds + opers +
                                    "</VelmoraSR>";
        QTest::newRow("external DTD") << kDecl + "<!DOCTYPE VelmoraSR SYSTEM \"http://example.invalid/x.dtd\"><VelmoraSR>" +
                                             conds + opers + "</VelmoraSR>";
        QTest::newRow("undeclared entity")
            << kDecl + "<VelmoraSR><Conds><Cond Column=\"&x;\"/></Conds>" + opers + "</VelmoraSR>";
        QByteArray many = kDecl + "<VelmoraSR>" + conds + "<Opers>";
        for (int i = 0; i < 1001; ++i) many += "<Oper Column=\"1\"/>";
        QTest::newRow("more rows than a file holds") << many + "</Opers></VelmoraSR>";
    }
    // Both lists hold an item before the load. A refused load must leave them unchanged, so
    // nothing may be cleared or partly filled before the whole file is accepted.
    void refusedFiles() {
        QFETCH(QByteArray, content);
        const TColOperItems before{Item(1, 0, QStringLiteral("было"))};
        TColOperItems conds = before, opers = before;
        const QString path = dir.filePath(QStringLiteral("refused.vlmp"));
        WriteAll(path, content);
        QVERIFY(!LoadRulesFile(path, conds, opers));
        QCOMPARE(Describe(conds), Describe(before));
        QCOMPARE(Describe(opers), Describe(before));
    }

    // A file saved again by an editor reads in the encoding its byte-order mark names, whatever its
    // declaration says; one whose text is not in that encoding loads nothing, and says why.
    void savedAgainByAnEditor_data() { testsupport::AddSavedAsRows(); }
    // The rules are encoded, decoded from windows-1251 and re-saved in each editor encoding. A
    // readable file gives back the original lists and leaves "why" empty. An unreadable one
    // returns false with the UTF-8 byte-order-mark message and leaves the lists as they were.
    void savedAgainByAnEditor() {
        QFETCH(testsupport::SavedAs, saved);
        QFETCH(bool, readable);
        const TColOperItems conds{Item(37, 2, QStringLiteral("Ёлка")), Item(58, 0, QStringLiteral("Юг «Ромашка»"))};
        const TColOperItems opers{Item(12, 0, QStringLiteral("Щит"))};
        const QString path = dir.filePath(QStringLiteral("edited.vlmp"));
        WriteAll(path, testsupport::SavedBytes(cp1251::Decode(RulesToXml(conds, opers)), saved));
        const TColOperItems before{Item(1, 0, QStringLiteral("было"))};
        TColOperItems readConds = before, readOpers = before;
        QString why;
        QCOMPARE(LoadRulesFile(path, readConds, readOpers, nullptr, &why), readable);
        QCOMPARE(why, readable ? QString()
                               : QStringLiteral("файл начинается с метки кодировки UTF-8, но в этой кодировке не "
                                                "читается как XML"));
        QCOMPARE(Describe(readConds), Describe(readable ? conds : before));
        QCOMPARE(Describe(readOpers), Describe(readable ? opers : before));
    }

    // A list of more rows than the table has columns repeats a column and cannot pass the check, but
    // the save keeps it and the load gives it back; a list longer than a file holds is not written.
    void longListsSaveAndLoadAlike_data() {
        // With columns 1 to 96, 97 rows must repeat one. Up to 1000 rows are saved, and 1001 is
        // refused.
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("saved");
        QTest::newRow("one row per column") << 96 << true;
        QTest::newRow("a column twice") << 97 << true;
        QTest::newRow("as many as a file holds") << 1000 << true;
        QTest::newRow("more than a file holds") << 1001 << false;
    }
    // i % 96 + 1 cycles columns 1 to 96, so i = 96 gives column 1 again. The long list is tried
    // once as conditions and once as filled columns. A refused save names that list and leaves the
    // earlier bytes in the file.
    void longListsSaveAndLoadAlike() {
        QFETCH(int, rows);
        QFETCH(bool, saved);
        TColOperItems many;
        for (int i = 0; i < rows; ++i) many.append(Item(i % 96 + 1, 0, QStringLiteral("строка %1").arg(i)));
        const TColOperItems one{Item(12, 0, QStringLiteral("1"))};
        const QString path = dir.filePath(QStringLiteral("long.vlmp"));
        WriteAll(path, "старое");
        for (const bool inConds : {true, false}) {
            QString error;
            QCOMPARE(SaveRulesFile(path, inConds ? many : one, inConds ? one : many, error), saved);
            if (!saved) {
                QCOMPARE(error, (inConds ? QStringLiteral("в списке условий") : QStringLiteral("в списке заполняемых колонок")) +
                                    QStringLiteral(" больше 1000 строк, а в файле правил их может быть не больше. "
                                                   "Удалите повторяющиеся строки и сохраните правила снова."));
                QCOMPARE(ReadAll(path), QByteArray("старое"));
                continue;
            }
            TColOperItems conds, opers;
            QVERIFY(LoadRulesFile(path, conds, opers));
            QCOMPARE(Describe(inConds ? conds : opers), Describe(many));
            QCOMPARE(Describe(inConds ? opers : conds), Describe(one));
        }
    }

    // A missing file and a path that is a directory both load nothing.
    void missingFileLoadsNothing() {
        TColOperItems conds, opers;
        QVERIFY(!LoadRulesFile(dir.filePath(QStringLiteral("нет.vlmp")), conds, opers));
        QVERIFY(!LoadRulesFile(dir.path(), conds, opers));
    }

    // A save that cannot complete is reported and never costs the old file.
    void failedSaveKeepsTheOldFile() {
        // A save into a subdirectory that does not exist fails with a message.
        QString error;
        QVERIFY(!SaveRulesFile(dir.filePath(QStringLiteral("нет/правила.vlmp")), {}, {}, error));
        QVERIFY(!error.isEmpty());
        // As superuser, permission bits do not stop writing, so a path under /proc is used for the
        // failure check instead, and the rest is skipped.
        if (geteuid() == 0) {
            error.clear();
            QVERIFY(!SaveRulesFile(QStringLiteral("/proc/velmora.vlmp"), {}, {}, error));
            QVERIFY(!error.isEmpty());
            QSKIP("file permissions do not bind the superuser");
        }
        const QString path = dir.filePath(QStringLiteral("readonly.vlmp"));
        WriteAll(path, "старое");
        QFile::setPermissions(path, QFile::ReadOwner);
        error.clear();
        // The file is read-only for its owner, so the save must fail, keep the old bytes, and
        // leave the file still not owner-writable.
        QVERIFY(!SaveRulesFile(path, {Item(1, 0, "x")}, {Item(2, 0, "y")}, error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(ReadAll(path), QByteArray("старое"));
        QCOMPARE(QFile::permissions(path) & QFile::WriteOwner, QFile::Permissions());
    }
};

VELMORA_TEST_MAIN(TestGroupSrRulesFile)
#include "tst_group_sr_rules_file.moc"

// Text written by each of the program's writers and read back by its reader: every character the
// file can hold comes back (a leading U+FEFF, control characters, a NUL), and what it cannot hold
// comes back as the one rule says: half a surrogate pair as U+FFFD, "?" for what windows-1251 lacks
// in CSV, a blank for what XML 1.0 forbids in the XML files.
#include "../refbooks/heap_test_support.h"

#include "data/document/raw_table.h"
#include "data/taxpayer/org_data.h"
#include "processing/group_sr_rules_file.h"
#include "refbooks/heap_recordset.h"
#include "shared/registry_tools.h"
#include "test_sandbox.h"
#include "tst_raw_table_support.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

#include <iterator>

using namespace rawtabletest;

namespace {

// The text fields of the taxpayer record, each carried by the file and by the settings.
QString OrgData::*const kTaxpayerTexts[] = {
    &OrgData::OrgName,       &OrgData::Inn,      &OrgData::Kpp,        &OrgData::Ocato,
    &OrgData::Ocved,         &OrgData::Phone,    &OrgData::Email,      &OrgData::ReorgForm,
    &OrgData::ReorgInn,      &OrgData::ReorgKpp, &OrgData::MiddleImns, &OrgData::EndImns,
    &OrgData::EndImnsName,   &OrgData::InPlace,  &OrgData::SigSurname, &OrgData::SigName,
    &OrgData::SigPatronymic, &OrgData::AgentOrg, &OrgData::AgentDoc,
};

QString Units(const QString& aText) {
    QStringList units;
    for (const QChar c : aText)
        units << QString::number(c.unicode(), 16);
    return units.join(QLatin1Char(' '));
}

// A record whose every text field holds aText, and those fields of a record.
OrgData TaxpayerHolding(const QString& aText) {
    OrgData record;
    for (QString OrgData::*field : kTaxpayerTexts)
        record.*field = aText;
    return record;
}
QStringList TaxpayerTexts(const OrgData& aRecord) {
    QStringList texts;
    for (QString OrgData::*field : kTaxpayerTexts)
        texts << aRecord.*field;
    return texts;
}

#define COMPARE_TEXT(actual, expected)                                                                       \
    QVERIFY2((actual) == (expected),                                                                         \
             qPrintable(QStringLiteral("got [%1], expected [%2]").arg(Units(actual), Units(expected))))

void Row(const char* aName, const QString& aWritten, const QString& aKept, const QString& aCsv,
         const QString& aXml) {
    QTest::newRow(aName) << aWritten << aKept << aCsv << aXml;
}

// The cases every pair reads back: the text written, what comes back where the file holds every
// character, from windows-1251 CSV, and from an XML 1.0 file.
void Cases() {
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("csv");
    QTest::addColumn<QString>("xml");
    const QString bom(QChar(0xFEFF));
    const QString fffd(QChar(QChar::ReplacementCharacter));
    const QString controls = QStringLiteral("a\u0001b\u001Fc\u007F");
    const QString nul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    const QString lineBreaks = QStringLiteral("a\tb\r\nc");
    const QString escapes = QStringLiteral("_x0041__x005F_x0041_");
    const QString emoji = QStringLiteral("😀");
    Row("a leading U+FEFF", bom + "a", bom + "a", "?a", bom + "a");
    Row("U+FEFF alone", bom, bom, "?", bom);
    Row("two of them", bom + bom + "a", bom + bom + "a", "??a", bom + bom + "a");
    Row("U+FEFF after a control character, then hex digits", "\u0001" + bom + "ab12", "\u0001" + bom + "ab12",
        "\u0001?ab12", " " + bom + "ab12");
    Row("U+FEFF inside", "a" + bom + "b", "a" + bom + "b", "a?b", "a" + bom + "b");
    Row("control characters", controls, controls, controls, QStringLiteral("a b c\u007F"));
    Row("a NUL", nul, nul, nul, "a b");
    Row("tab and line breaks", lineBreaks, lineBreaks, lineBreaks, lineBreaks);
    Row("a lone high surrogate", "a" + QString(QChar(0xD800)) + "b", "a" + fffd + "b", "a?b", "a" + fffd + "b");
    Row("a lone low surrogate at the start", QChar(0xDC00) + QStringLiteral("b"), fffd + "b", "?b", fffd + "b");
    Row("a pair, then half a pair", emoji + QChar(0xD83D), emoji + fffd, "??", emoji + fffd);
    Row("U+FFFE and U+FFFF", QStringLiteral("a\uFFFEb\uFFFF"), QStringLiteral("a\uFFFEb\uFFFF"), "a?b?", "a b ");
    Row("what reads as a workbook escape", escapes, escapes, escapes, escapes);
}

} // namespace

class TestStoredText : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    RawTable t; // the one document of the process's working data
    int m_run = 0;
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Two rows, the second holding aText in column 3 and a neighbour after it.
    void TableHolding(const QString& aText) {
        t.Initialize();
        t.AddNewLines(2);
        t.SetCell(1, 1, QStringLiteral("1"));
        t.SetCell(2, 1, QStringLiteral("2"));
        t.SetCell(2, 3, aText);
        t.SetCell(2, 4, QStringLiteral("after"));
    }

    // What a table file of aName gives back of the cell.
    QString ThroughTableFile(const QString& aText, const QString& aName) {
        TableHolding(aText);
        QString message;
        if (!t.SaveToFile(path(aName), message)) return QStringLiteral("<not saved: %1>").arg(message);
        t.Initialize();
        if (!t.LoadFromFile(path(aName), message, false))
            return QStringLiteral("<not loaded: %1>").arg(message);
        if (t.GetCell(2, 4) != QLatin1String("after")) return QStringLiteral("<the next cell changed>");
        return t.GetCell(2, 3);
    }

private slots:
    // The document's cell, read back from the store and from the current row alike.
    void documentCell() {
        QFETCH(QString, written);
        QFETCH(QString, kept);
        TableHolding(QString());
        QCOMPARE(t.GetCell(2, 4), QStringLiteral("after")); // the row is the current one
        t.SetCell(2, 3, written);
        COMPARE_TEXT(t.GetCell(2, 3), kept);
        QCOMPARE(t.GetCell(1, 1), QStringLiteral("1"));
        COMPARE_TEXT(t.GetCell(2, 3), kept); // read again from the store
        RawRow row;
        QVERIFY(t.GetRow(2, row));
        COMPARE_TEXT(row.Cell(3), kept);
    }
    void documentCell_data() { Cases(); }

    void csvTable() {
        QFETCH(QString, written);
        QFETCH(QString, csv);
        COMPARE_TEXT(ThroughTableFile(written, QStringLiteral("t%1.csv").arg(++m_run)), csv);
    }
    void csvTable_data() { Cases(); }

    void workbook() {
        QFETCH(QString, written);
        QFETCH(QString, kept);
        COMPARE_TEXT(ThroughTableFile(written, QStringLiteral("t%1.xlsx").arg(++m_run)), kept);
    }
    void workbook_data() { Cases(); }

    void rulesFile() {
        QFETCH(QString, written);
        QFETCH(QString, xml);
        TColOperItems conds(1), opers(1);
        conds[0].Column = 2;
        conds[0].StrValue = written;
        opers[0].Column = 3;
        opers[0].StrValue = written + QStringLiteral("!");
        const QString file = path(QStringLiteral("r%1.vlmp").arg(++m_run));
        QString error;
        QVERIFY2(groupsr::SaveRulesFile(file, conds, opers, error), qPrintable(error));
        TColOperItems readConds, readOpers;
        QVERIFY(groupsr::LoadRulesFile(file, readConds, readOpers));
        COMPARE_TEXT(readConds.value(0).StrValue, xml);
        COMPARE_TEXT(readOpers.value(0).StrValue, xml + QStringLiteral("!"));
    }
    void rulesFile_data() { Cases(); }

    void taxpayerFile() {
        QFETCH(QString, written);
        QFETCH(QString, xml);
        const QString folder = path(QStringLiteral("taxpayer%1").arg(++m_run));
        QVERIFY(QDir().mkpath(folder));
        QString error;
        QVERIFY2(TaxpayerHolding(written).WriteToXML(folder, error), qPrintable(error));
        OrgData read;
        QVERIFY2(read.ReadFromXML(folder, error), qPrintable(error));
        QCOMPARE(TaxpayerTexts(read), QStringList(std::size(kTaxpayerTexts), xml));
    }
    void taxpayerFile_data() { Cases(); }

    // The taxpayer record and any other value of the settings.
    void settings() {
        QFETCH(QString, written);
        QFETCH(QString, kept);
        QVERIFY(mxUtils::SaveOrgData(TaxpayerHolding(written)));
        QCOMPARE(TaxpayerTexts(mxUtils::LoadOrgData()), QStringList(std::size(kTaxpayerTexts), kept));
        const QString key = QStringLiteral("Software\\Quorixa\\Velmora\\StoredTextTest");
        QVERIFY(mRegistryTools::SetRegistryValue_String(HKEY_CURRENT_USER, key, QStringLiteral("Value"),
                                                        written));
        // Two values of one key, the second on the line after the first.
        QVERIFY(mRegistryTools::SetRegistryValue_String(HKEY_CURRENT_USER, key, QStringLiteral("Next"),
                                                        written + "1"));
        COMPARE_TEXT(mRegistryTools::GetRegistryValue_String(HKEY_CURRENT_USER, key, QStringLiteral("Value"),
                                                             QString()),
                     kept);
        COMPARE_TEXT(mRegistryTools::GetRegistryValue_String(HKEY_CURRENT_USER, key, QStringLiteral("Next"),
                                                             QString()),
                     kept + "1");
    }
    void settings_data() { Cases(); }

    void referenceBookRecord() {
        QFETCH(QString, written);
        QFETCH(QString, kept);
        const QString folder = path(QStringLiteral("books%1").arg(++m_run));
        QVERIFY(heaptest::OpenIn(folder));
        HeapRecordset& rs = *mxDictsHeap::DHObjsRS();
        rs.AddNew();
        rs.SetValue(0, written);
        rs.Update();
        mxDictsHeap::Release();
        QVERIFY(heaptest::OpenIn(folder));
        HeapRecordset& again = *mxDictsHeap::DHObjsRS();
        again.MoveFirst();
        QVERIFY(!again.Eof());
        COMPARE_TEXT(again.GetText(0), kept);
        COMPARE_TEXT(again.GetRecord().value(0), kept);
        mxDictsHeap::Release();
    }
    void referenceBookRecord_data() { Cases(); }
};

VELMORA_TEST_MAIN(TestStoredText)
#include "tst_stored_text.moc"

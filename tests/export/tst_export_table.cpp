// A whole table exported: the fixture export_table.csv (generated rows with faults, and rows made
// for the cases of normalising and writing: empty and repeated numbers in any letter case, amounts
// and dates in other forms, subjects of mixed types, every kind of participant, coded cells written
// with a leading zero, texts to escape) with a few cells the CSV cannot carry, normalised and
// written in each numbering mode, gives the golden files byte for byte and the same shares of the
// file per deal. The golden files were written by the export as it was before it read rows in
// bulk, then changed only where coded cells are written and grouped as the check reads them
// ("02" as 2; subjects of types "1" and "01" in one group).
#include "data/document/raw_table.h"
#include "data/engine/working_database.h"
#include "export/exporter536.h"
#include "export_test_support.h"
#include "processing/data_processor.h"
#include "shared/cp1251.h"
#include "shared/mx_globals.h"
#include "test_sandbox.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace exporttest;

namespace {

const QDate kDay(2020, 3, 5);
const QUuid kGuid(QStringLiteral("{0f8fad5b-d9cb-469f-a165-70867728950e}"));

QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The program's version stands in the golden files as {VERSION}.
QByteArray WithVersion(QByteArray bytes) {
    return bytes.replace(QByteArrayLiteral("{VERSION}"), cp1251::Encode(mxGlobals::GetVersion()));
}

QByteArray WithoutVersion(QByteArray bytes) {
    return bytes.replace(cp1251::Encode(mxGlobals::GetVersion()), QByteArrayLiteral("{VERSION}"));
}

QByteArray XmlSizes() {
    auto rs = mxUtils::WDB().SecondDataBase().OpenSelect(QStringLiteral("SELECT XmlSize FROM Deals ORDER BY ID"));
    QByteArray out;
    for (; !rs->Eof(); rs->MoveNext()) out += rs->GetText(QStringLiteral("XmlSize")).toLatin1() + '\n';
    return out;
}

}  // namespace

class TestExportTable : public QObject {
    Q_OBJECT
    RawTable t;

private slots:
    void initTestCase() {
        mxUtils::WDB();
        t.Initialize();
        QString message;
        QVERIFY2(t.LoadFromFile(QStringLiteral(VELMORA_TEST_DATA "/export_table.csv"), message), qPrintable(message));
        QCOMPARE(t.RowsCount(), 178);
        // What a CSV file cannot carry: characters beyond windows-1251, a byte order mark, a
        // control character, blanks of other kinds.
        t.SetCell(1, 37, QStringLiteral("Товар \u2603 \U0001F600 ü € конец"));
        t.SetCell(2, 20, QStringLiteral("\ufeffкомментарий"));
        t.SetCell(3, 42, QStringLiteral("Д\u0001-1\u00a0"));
        t.SetCell(4, 51, QStringLiteral("\u2003Город\u3000"));
        t.SetCell(5, 37, QStringLiteral(" \ufeffНаименование"));
    }

    void goldenFiles_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("through the document") << 0;
        QTest::newRow("within each deal") << 1;
        QTest::newRow("as entered") << 2;
    }
    void goldenFiles() {
        QFETCH(int, mode);
        DataProcessor dp;
        dp.Table = &t;
        dp.ParseTableForExport();
        SetSetting(Exporter536::kSettingsKey, Exporter536::kNumberingModeValue, mode);
        QTemporaryDir dir;
        Exporter536 e;
        e.CurrentDate = [] { return kDay; };
        e.NewGuid = [] { return kGuid; };
        e.ExportDocument(SampleOrgData(), dir.path());
        QCOMPARE(e.ExportedFiles().size(), 1);
        const QByteArray bytes = ReadBytes(e.ExportedFiles().front());
        const QString golden = QStringLiteral(VELMORA_TEST_DATA "/export_table_mode%1.xml").arg(mode);
        const QString sizes = QStringLiteral(VELMORA_TEST_DATA "/export_table_mode%1.sizes").arg(mode);
        if (qEnvironmentVariableIsSet("VELMORA_WRITE_GOLDEN")) {
            QVERIFY(WriteBytes(golden, WithoutVersion(bytes)));
            QVERIFY(WriteBytes(sizes, XmlSizes()));
        }
        QVERIFY(bytes == WithVersion(ReadBytes(golden)));
        QCOMPARE(XmlSizes(), ReadBytes(sizes));
    }
};

VELMORA_TEST_MAIN(TestExportTable)
#include "tst_export_table.moc"

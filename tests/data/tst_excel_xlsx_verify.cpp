// The check a written workbook passes before it replaces the old file: a whole one passes, every
// kind of damage a failed write leaves is refused.
#include "data/files/excel_adapter.h"
#include "data/files/excel_xlsx_verify.h"
#include "data/files/file_adapter_factory.h"
#include "test_sandbox.h"
#include "tst_excel_support.h"

#include <QFile>
#include <QTemporaryDir>

#include <zip.h>

namespace {

using excelsupport::PartOf;

// The part the check looks at, passed as its sheet name.
const char* const kSheet = "xl/worksheets/sheet1.xml";

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    // An unreadable file gives an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    // A failing QVERIFY returns from this helper only, so the caller's test goes on.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

}  // namespace

class TestExcelXlsxVerify : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString m_whole;
    // Number of non-empty texts written to m_whole, the cell count the check expects; every empty
    // text is left out of it.
    qint64 m_cells = 0;

private slots:
    // Runs once; every damage case copies this workbook and leaves it as written.
    void initTestCase() {
        // 2000 rows of six cells: numbers, dates and texts, the sheet well past one block.
        m_whole = m_dir.filePath(QStringLiteral("whole.xlsx"));
        AdapterForExcel adapter;
        QVERIFY(adapter.OpenFileForWriting(m_whole, 96));
        adapter.SetDataTypeOfColumns(mxFileAdapters::ExcelColumnTypes());
        for (int r = 1; r <= 2000; ++r) {
            adapter.StartNewRow();
            for (int c = 1; c <= 96; ++c) {
                QString text;
                // Six columns get texts: 2000 rows give m_cells 12000, with texts that look like
                // cell tags in columns 1 and 96.
                if (c == 1) text = QStringLiteral("строка %1 <c x>").arg(r);
                else if (c == 3) text = QString::number(r * 7919);
                else if (c == 43) text = QStringLiteral("31.12.2019");
                else if (c == 32) text = QStringLiteral("%1,5").arg(r);
                else if (c == 96) text = QStringLiteral("<c <c ");
                else if (c == 50) text = QStringLiteral("x");
                adapter.WriteCell(Value(text));
                if (!text.isEmpty()) ++m_cells;
            }
        }
        adapter.CloseFile();
    }

    void wholeWorkbookPasses() {
        QString reason;
        QVERIFY2(excel::VerifyWrittenWorkbook(m_whole, QLatin1String(kSheet), m_cells, reason), qPrintable(reason));
    }

    void damageIsRefused_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("reason");
        const QString cut = QStringLiteral("лист записан не полностью");
        const QString damaged = QStringLiteral("записанная книга повреждена");
        // The file is untouched here; only the expected count grows by one, which must read as a
        // sheet not fully written.
        QTest::newRow("a cell missing") << "count" << cut;
        QTest::newRow("sheet cut in half") << "half" << cut;
        QTest::newRow("sheet without its end") << "end" << cut;
        QTest::newRow("no sheet") << "nosheet" << damaged;
        // What a part packed from a temporary that lost a write holds: its CRC is sound.
        QTest::newRow("another part emptied") << "emptypart" << damaged;
        QTest::newRow("another part cut") << "cutpart" << damaged;
        QTest::newRow("a byte of the sheet changed") << "byte" << damaged;
        QTest::newRow("file cut short") << "short" << damaged;
        QTest::newRow("not a zip") << "garbage" << damaged;
    }
    void damageIsRefused() {
        QFETCH(QString, damage);
        QFETCH(QString, reason);
        const QString file = m_dir.filePath(QStringLiteral("damaged.xlsx"));
        QFile::remove(file);
        QVERIFY(QFile::copy(m_whole, file));
        // The copy gets owner read and write bits so PutPart and WriteFile can rewrite it.
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        qint64 cells = m_cells;
        const QByteArray sheet = PartOf(m_whole, kSheet);
        // Chopping 6 bytes in the "end" case then leaves the sheet ending in "</work".
        QVERIFY(sheet.endsWith("</worksheet>"));
        if (damage == QLatin1String("count")) {
            ++cells;
        } else if (damage == QLatin1String("half")) {
            QVERIFY(excelsupport::PutPart(file, kSheet, sheet.left(sheet.size() / 2)));
        } else if (damage == QLatin1String("end")) {
            QVERIFY(excelsupport::PutPart(file, kSheet, sheet.left(sheet.size() - 6)));
        } else if (damage == QLatin1String("nosheet")) {
            int error = 0;
            zip_t* z = zip_open(QFile::encodeName(file).constData(), 0, &error);
            // The sheet entry is deleted with libzip, leaving the other parts in place.
            QVERIFY(z && zip_delete(z, zip_uint64_t(zip_name_locate(z, kSheet, 0))) == 0 && zip_close(z) == 0);
        } else if (damage == QLatin1String("emptypart")) {
            QVERIFY(excelsupport::PutPart(file, "[Content_Types].xml", QByteArray()));
        } else if (damage == QLatin1String("cutpart")) {
            const QByteArray styles = PartOf(m_whole, "xl/styles.xml");
            QVERIFY(styles.size() > 100);
            // The styles part loses its last 40 bytes.
            QVERIFY(excelsupport::PutPart(file, "xl/styles.xml", styles.left(styles.size() - 40)));
        } else if (damage == QLatin1String("byte")) {
            // A byte in the middle of the file lies in the sheet's compressed data.
            QByteArray bytes = ReadFile(file);
            // XOR with 0x55 always changes the byte.
            bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x55);
            WriteFile(file, bytes);
        } else if (damage == QLatin1String("short")) {
            // The last 100 bytes hold the zip's central directory.
            WriteFile(file, ReadFile(file).chopped(100));
        } else {
            // The zip local header signature makes the file start like an archive.
            WriteFile(file, "PK\x03\x04 not a workbook");
        }
        QString text;
        QVERIFY(!excel::VerifyWrittenWorkbook(file, QLatin1String(kSheet), cells, text));
        // Only the start of the reason is compared, so the check may add detail after it.
        QVERIFY2(text.startsWith(reason), qPrintable(text));
    }
};

VELMORA_TEST_MAIN(TestExcelXlsxVerify)
#include "tst_excel_xlsx_verify.moc"

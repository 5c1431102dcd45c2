// A whole table joined: the fixture union_table.csv (rows of the benchmark generator, repeated near
// and far, in other letter case, with blanks, other prices or notes, and with quantities, totals and
// dates in every form the readers know or refuse) gives the saved result byte for byte.
#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "data/taxpayer/org_data.h"
#include "processing/data_processor.h"
#include "shared/mx_utils.h"
#include "sample_taxpayer.h"
#include "test_sandbox.h"
#include "tst_bulk_edit_support.h"

#include <QFile>

class TestUnionTable : public QObject {
    Q_OBJECT

    static QByteArray ReadBytes(const QString& aPath) {
        QFile f(aPath);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void joinsAsSaved_data() {
        QTest::addColumn<int>("rule");
        QTest::addColumn<QString>("expected");
        QTest::newRow("latest date") << 1 << "union_table_latest.csv";
        QTest::newRow("end of the period") << 2 << "union_table_period_end.csv";
    }
    void joinsAsSaved() {
        QFETCH(int, rule);
        QFETCH(QString, expected);
        QVERIFY(StoreReportingYear(2019));
        RawTable t;
        t.Initialize();
        QString message;
        QVERIFY2(t.LoadFromFile(QStringLiteral(VELMORA_TEST_DATA "/union_table.csv"), message), qPrintable(message));
        QCOMPARE(t.RowsCount(), 129);
        DataProcessor p;
        p.Table = &t;
        testsupport::Ui().shown.clear();
        p.UnionDeals(rule);
        const QString saved = testsupport::SandboxDir() + "/joined.csv";
        QVERIFY2(t.SaveToFile(saved, message), qPrintable(message));
        QCOMPARE(ReadBytes(saved), ReadBytes(QStringLiteral(VELMORA_TEST_DATA "/") + expected));
        // The result box's lines and the findings, the same for both rules.
        const QStringList findings = QString::fromUtf8(ReadBytes(VELMORA_TEST_DATA "/union_table_findings.txt"))
                                         .split('\n', Qt::SkipEmptyParts);
        QCOMPARE(bulkedit::LastShownText().split(QStringLiteral("\r\n")) + bulkedit::Errors(t), findings);
    }
};

VELMORA_TEST_MAIN(TestUnionTable)
#include "tst_union_table.moc"

// Every seed of the fuzz targets and every file that once made a reader misbehave goes through its
// reader again in the normal build: a crash fails the suite (and a sanitizer build reports more).
#include "fuzz/fuzz_targets.h"
#include "test_sandbox.h"

#include <QDir>
#include <QFile>

namespace {

using Target = bool (*)(const uint8_t*, size_t);

struct TargetFiles {
    const char* name;
    Target target;
    QStringList seeds; // name patterns in the fixture folder
};

const QList<TargetFiles>& Targets() {
    static const QList<TargetFiles> targets{
        {"csv", &fuzz::Csv, {QStringLiteral("*.csv")}},
        {"xlsx", &fuzz::Xlsx, {QStringLiteral("*.xlsx")}},
        {"xls", &fuzz::Xls, {QStringLiteral("*.xls")}},
        {"notification_xml", &fuzz::NotificationXml, {QStringLiteral("xml_*.xml")}},
        {"taxpayer", &fuzz::TaxpayerFile, {QStringLiteral("orgdata_*.xml")}},
    };
    return targets;
}

QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestFuzzReplay : public QObject {
    Q_OBJECT
private slots:
    // Seeds: the fixtures of each reader and what a fuzzing run kept (data/fuzz/<target>).
    void seedsReadWithoutFault_data() {
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("file");
        const QDir fixtures(QStringLiteral(VELMORA_TEST_DATA));
        for (int t = 0; t < Targets().size(); ++t) {
            const TargetFiles& tf = Targets()[t];
            QStringList files;
            for (const QString& f : fixtures.entryList(tf.seeds, QDir::Files))
                files << fixtures.filePath(f);
            const QDir kept(fixtures.filePath(QStringLiteral("fuzz/") + QLatin1String(tf.name)));
            for (const QString& f : kept.entryList(QDir::Files))
                files << kept.filePath(f);
            QVERIFY2(!files.isEmpty(), tf.name);
            for (const QString& f : files)
                QTest::newRow(qPrintable(QLatin1String(tf.name) + QLatin1Char(':') + QFileInfo(f).fileName()))
                    << t << f;
        }
    }
    void seedsReadWithoutFault() {
        QFETCH(int, target);
        QFETCH(QString, file);
        const QByteArray bytes = Bytes(file);
        Targets()[target].target(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
    }

    // The reproducers of earlier faults are clear failures, never rows of garbage.
    void reproducersFailClearly_data() {
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("file");
        const QDir repro(QStringLiteral(VELMORA_TEST_DATA "/repro"));
        const QStringList files = repro.entryList(QDir::Files);
        QVERIFY(!files.isEmpty());
        for (const QString& f : files) {
            const int target = f.endsWith(QLatin1String(".xls")) ? 2 : 3;
            QTest::newRow(qPrintable(f)) << target << repro.filePath(f);
        }
    }
    void reproducersFailClearly() {
        QFETCH(int, target);
        QFETCH(QString, file);
        const QByteArray bytes = Bytes(file);
        QVERIFY(!bytes.isEmpty());
        QVERIFY(!Targets()[target].target(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                          size_t(bytes.size())));
    }
};

VELMORA_TEST_MAIN(TestFuzzReplay)
#include "tst_fuzz_replay.moc"

// The program's schema takes exactly what the checks let through: dates that exist and flags
// as the check reads them. A golden file with one value changed goes through the program's check.
#include "export_test_support.h"
#include "shared/cp1251.h"
#include "shared/mx_globals.h"
#include "test_sandbox.h"

#include <QDir>
#include <QFile>

using namespace exporttest;

namespace {

QString Golden() {
    QFile f(QStringLiteral(VELMORA_TEST_DATA "/export_mode0.xml"));
    if (!f.open(QIODevice::ReadOnly)) return QString();
    return cp1251::Decode(f.readAll()).replace(QStringLiteral("{VERSION}"), mxGlobals::GetVersion());
}

// The golden file with the first occurrence of one text replaced.
QString WriteVariant(const QString& aFrom, const QString& aTo) {
    QString content = Golden();
    const qsizetype at = content.indexOf(aFrom);
    if (at < 0) return QString();
    content.replace(at, aFrom.size(), aTo);
    const QString path = QDir(testsupport::SandboxDir()).filePath(QStringLiteral("variant.xml"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return QString();
    f.write(cp1251::Encode(content, cp1251::Unmappable::XmlCharRef));
    return path;
}

}  // namespace

class TestNotificationSchema : public QObject {
    Q_OBJECT
private slots:
    void dates_data() {
        QTest::addColumn<QString>("date");
        QTest::addColumn<bool>("valid");
        for (const char* d : {"29.02.2020", "29.02.2000", "29.02.2400", "28.02.2023", "30.04.2019", "31.12.2019",
                              "31.01.2019", "01.01.0100", "31.12.9999"})
            QTest::newRow(d) << QString::fromLatin1(d) << true;
        for (const char* d : {"31.02.2019", "29.02.2023", "00.03.2018", "32.13.2019", "29.02.1900", "29.02.2100",
                              "30.02.2020", "31.04.2019", "31.06.2019", "31.09.2019", "31.11.2019", "15.00.2019",
                              "1.02.2019", "01.02.19", "2019-02-01"})
            QTest::newRow(d) << QString::fromLatin1(d) << false;
    }
    // Every date attribute has the one date type; the subject's contract date stands for them.
    void dates() {
        QFETCH(QString, date);
        QFETCH(bool, valid);
        const QString file = WriteVariant(QStringLiteral("ДатаДог=\"15.01.2019\""), QStringLiteral("ДатаДог=\"%1\"").arg(date));
        QVERIFY(!file.isEmpty());
        const QStringList findings = ProgramSchemaFindings(file);
        QVERIFY2(findings.isEmpty() == valid, qPrintable(findings.join(QLatin1Char('\n'))));
    }

    // Flags are exact value lists: the export writes "02" as 2, so the schema takes no other form.
    void flags_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("valid");
        const auto row = [](const char* name, const char* from, const char* to, bool valid) {
            QTest::newRow(name) << QString::fromUtf8(from) << QString::fromUtf8(to) << valid;
        };
        row("residence 2", "ПрОрг=\"1\"", "ПрОрг=\"2\"", true);
        row("residence 02", "ПрОрг=\"1\"", "ПрОрг=\"02\"", false);
        row("residence with a blank", "ПрОрг=\"1\"", "ПрОрг=\" 1\"", false);
        row("residence 3", "ПрОрг=\"1\"", "ПрОрг=\"3\"", false);
        row("address 1", "ПрАдр=\"2\"", "ПрАдр=\"1\"", true);
        row("address 02", "ПрАдр=\"2\"", "ПрАдр=\"02\"", false);
        row("citizenship 01", "НалГражд=\"1\"", "НалГражд=\"01\"", false);
        row("activity 4", "КодВД=\"1\"", "КодВД=\"4\"", true);
        row("activity 01", "КодВД=\"1\"", "КодВД=\"01\"", false);
        row("subject type 01", "ТипПредСд=\"1\"", "ТипПредСд=\"01\"", false);
        row("dependence 0", "ВзЗавис=\"1\"", "ВзЗавис=\"0\"", true);
        row("dependence 01", "ВзЗавис=\"1\"", "ВзЗавис=\"01\"", false);
    }
    void flags() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, valid);
        const QString file = WriteVariant(from, to);
        QVERIFY(!file.isEmpty());
        const QStringList findings = ProgramSchemaFindings(file);
        QVERIFY2(findings.isEmpty() == valid, qPrintable(findings.join(QLatin1Char('\n'))));
        if (!valid) QVERIFY(findings[0].contains(QStringLiteral("не входит в список допустимых")));
    }
};

VELMORA_TEST_MAIN(TestNotificationSchema)
#include "tst_notification_schema.moc"

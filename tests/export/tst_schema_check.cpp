// Schema checks of written files: the lines of both routes, the caps, the size limit and the
// files and schemas that cannot be had.
#include "export/schema_check.h"
#include "processing/data_processor.h"
#include "shared/files.h"
#include "shared/registry_tools.h"
#include "shared/settings_keys.h"
#include "shared/checked_file.h"
#include "shared/cp1251.h"
#include "refused_look.h"
#include "saved_by_editor.h"
#include "refused_reads.h"
#include "test_sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString kData = QStringLiteral(VELMORA_TEST_DATA "/schema_check/");
const QString kSchema = kData + QStringLiteral("mini.xsd");
const QString kCrLf = QStringLiteral("\r\n");

struct Line {
    int32_t kind;
    QString text;
};

class Recorder : public SchemaCheckOutput {
public:
    void WriteExportLog(int32_t aType, const QString& aMessage) override { lines.append({aType, aMessage}); }
    void SchemaProgressChange(double aRate) override { rates.append(aRate); }
    QList<Line> lines;
    QList<double> rates;

    int count(int32_t kind) const {
        return int(std::count_if(lines.begin(), lines.end(), [kind](const Line& l) { return l.kind == kind; }));
    }
    bool hasSuccess() const { return count(ExportLogKind::Success) > 0; }
};

QString Heading(bool extended, const QString& path) {
    return (extended ? QStringLiteral("Расширенная проверка по xsd-схеме файла ")
                     : QStringLiteral("Проверка по xsd-схеме файла ")) +
           path + QStringLiteral(":\r\n");
}

// A notification-like file whose every deal but the first has a bad INN.
QString WriteFileWithErrors(const QString& name, int errors) {
    const QString path = QDir(testsupport::SandboxDir()).filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return QString();
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Файл ВерсФорм=\"5.01\">\r\n"
                      "<Сделка ИНН=\"7701234567\"/>\r\n";
    for (int i = 0; i < errors; ++i) text += "<Сделка ИНН=\"x" + QByteArray::number(i) + "\"/>\r\n";
    text += "</Файл>\r\n";
    f.write(text);
    return path;
}

QString MakeSparseFile(const QString& name, qint64 size) {
    const QString path = QDir(testsupport::SandboxDir()).filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || !f.resize(size)) return QString();
    return path;
}

const QRegularExpression kExtendedLine(
    QStringLiteral("^Строка (\\d+), позиция в строке (\\d+), код (\\d+) \\(0x([0-9A-F]+)\\): (.+)\r\n$"));

}  // namespace

class TestSchemaCheck : public QObject {
    Q_OBJECT

private slots:
    void cleanFile_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("extended") << int(mxSchemaCheck::kExtended);
        QTest::newRow("standard") << int(mxSchemaCheck::kStandard);
    }
    void cleanFile() {
        QFETCH(int, mode);
        const QString file = kData + QStringLiteral("valid.xml");
        Recorder out;
        mxSchemaCheck::DoXsdChecking({file}, mode, kCrLf, out, kSchema);
        QCOMPARE(out.lines.size(), 4);
        QCOMPARE(out.lines[0].kind, ExportLogKind::Text);
        QCOMPARE(out.lines[0].text, kCrLf);
        QCOMPARE(out.lines[1].kind, ExportLogKind::Heading);
        QCOMPARE(out.lines[1].text, Heading(mode == mxSchemaCheck::kExtended, file));
        QCOMPARE(out.lines[2].kind, ExportLogKind::Success);
        QCOMPARE(out.lines[2].text, QStringLiteral("Ошибок не найдено.\r\n"));
        QCOMPARE(out.lines[3].kind, ExportLogKind::Text);
        QCOMPARE(out.lines[3].text, kCrLf);
        QCOMPARE(out.rates, QList<double>{1.0});
    }

    // A file, or a schema, an editor saved again with a byte-order mark is read by the encoding the
    // mark names: a clean file stays clean; a file whose text behind the mark is not in its encoding
    // is refused in one line with its name and why, in both routes, never read on as other letters.
    void savedAgainByAnEditor_data() { testsupport::AddSavedAsRows(); }
    void savedAgainByAnEditor() {
        QFETCH(testsupport::SavedAs, saved);
        QFETCH(bool, readable);
        const auto fixture = [](const QString& aName) {
            QFile f(kData + aName);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const QString valid = cp1251::Decode(fixture(QStringLiteral("valid.xml")));
        const QString file = QDir(testsupport::SandboxDir()).filePath(QStringLiteral("edited.xml"));
        const QString schema = QDir(testsupport::SandboxDir()).filePath(QStringLiteral("edited.xsd"));
        QString error;
        QVERIFY(WriteFileChecked(file, testsupport::SavedBytes(valid, saved), error));
        // The schema as an editor saves it: its own declaration says UTF-8.
        const QString xsd = QString::fromUtf8(fixture(QStringLiteral("mini.xsd")));
        QVERIFY(WriteFileChecked(schema, saved == testsupport::SavedAs::Cp1251 || saved == testsupport::SavedAs::MarkOverCp1251
                                             ? xsd.toUtf8()
                                             : testsupport::SavedBytes(xsd, saved),
                                 error));
        for (const int mode : {int(mxSchemaCheck::kExtended), int(mxSchemaCheck::kStandard)}) {
            Recorder out;
            mxSchemaCheck::DoXsdChecking({file}, mode, kCrLf, out, schema);
            QStringList texts;
            for (const auto& line : std::as_const(out.lines)) texts << line.text;
            QCOMPARE(texts.contains(QStringLiteral("Ошибок не найдено.\r\n")), readable);
            if (readable) continue;
            QCOMPARE(texts, (QStringList{kCrLf, Heading(mode == mxSchemaCheck::kExtended, file),
                                         QStringLiteral("Файл %1 не проверен по схеме: файл начинается с метки кодировки "
                                                        "UTF-8, но в этой кодировке не читается как XML.\r\n")
                                             .arg(file),
                                         kCrLf}));
            QCOMPARE(out.lines[2].kind, ExportLogKind::Severe);
        }
    }

    void oneErrorExtended() {
        Recorder out;
        mxSchemaCheck::DoXsdChecking({kData + QStringLiteral("one_error.xml")}, mxSchemaCheck::kExtended, QString(),
                                     out, kSchema);
        QCOMPARE(out.lines.size(), 3);
        QCOMPARE(out.lines[1].kind, ExportLogKind::Error);
        const auto m = kExtendedLine.match(out.lines[1].text);
        QVERIFY2(m.hasMatch(), qPrintable(out.lines[1].text));
        QCOMPARE(m.captured(1), QStringLiteral("4"));
        QVERIFY(m.captured(2).toInt() > 0);
        QCOMPARE(m.captured(4).toUInt(nullptr, 16), m.captured(3).toUInt());
        QVERIFY(m.captured(5).contains(QStringLiteral("77-0123")));
        QVERIFY(!out.hasSuccess());
    }

    void oneErrorStandard() {
        Recorder out;
        mxSchemaCheck::DoXsdChecking({kData + QStringLiteral("one_error.xml")}, mxSchemaCheck::kStandard, QString(),
                                     out, kSchema);
        QCOMPARE(out.lines.size(), 4);
        QCOMPARE(out.lines[1].kind, ExportLogKind::Error);
        QVERIFY(out.lines[1].text.startsWith(QStringLiteral("Ошибка: ")));
        QVERIFY(out.lines[1].text.contains(QStringLiteral("77-0123")));
        QVERIFY(out.lines[1].text.endsWith(kCrLf));
        QCOMPARE(out.lines[2].kind, ExportLogKind::Error);
        QVERIFY2(QRegularExpression(QStringLiteral("^Строка: 4, позиция в строке: [1-9]\\d*\r\n$"))
                     .match(out.lines[2].text)
                     .hasMatch(),
                 qPrintable(out.lines[2].text));
        QCOMPARE(out.lines[3].text, kCrLf);
    }

    // The extended route keeps 1000 messages and closes with one note; the standard the first.
    void manyErrors_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("errorLines");
        QTest::newRow("extended") << int(mxSchemaCheck::kExtended) << 1000;
        QTest::newRow("standard") << int(mxSchemaCheck::kStandard) << 2;
    }
    void manyErrors() {
        QFETCH(int, mode);
        QFETCH(int, errorLines);
        const QString file = WriteFileWithErrors(QStringLiteral("many.xml"), 1200);
        Recorder out;
        mxSchemaCheck::DoXsdChecking({file}, mode, QString(), out, kSchema);
        QCOMPARE(out.count(ExportLogKind::Error), errorLines);
        QVERIFY(!out.hasSuccess());
        QCOMPARE(out.lines.last().text, kCrLf);
        if (mode == mxSchemaCheck::kExtended) {
            QCOMPARE(out.lines.size(), 1003);
            QCOMPARE(out.lines[1001].kind, ExportLogKind::Warning);
            QCOMPARE(out.lines[1001].text,
                     QStringLiteral("Количество ошибок превысило 1000. Дальнейшие ошибки не будут фиксироваться в "
                                    "протоколе.\r\n"));
            QVERIFY(out.lines[1000].text.contains(QStringLiteral("'x999'")));
        } else {
            QVERIFY(out.lines[1].text.contains(QStringLiteral("'x0'")));
        }
    }

    // Each file starts with a fresh count and a fresh error flag.
    void countRestartsPerFile() {
        const QString many = WriteFileWithErrors(QStringLiteral("many.xml"), 1200);
        const QString one = kData + QStringLiteral("one_error.xml");
        const QString clean = kData + QStringLiteral("valid.xml");
        Recorder out;
        mxSchemaCheck::DoXsdChecking({many, one, clean}, mxSchemaCheck::kExtended, QString(), out, kSchema);
        QCOMPARE(out.lines.size(), 1003 + 3 + 3);
        QCOMPARE(out.lines[1003].text, Heading(true, one));
        QVERIFY(kExtendedLine.match(out.lines[1004].text).hasMatch());
        QCOMPARE(out.lines[1006].text, Heading(true, clean));
        QCOMPARE(out.lines[1007].kind, ExportLogKind::Success);
        QCOMPARE(out.rates.size(), 3);
        QCOMPARE(out.rates[0], 0.9 + 0.1 / 3);
        QCOMPARE(out.rates[2], 1.0);
    }

    void fatalError_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("extended") << int(mxSchemaCheck::kExtended);
        QTest::newRow("standard") << int(mxSchemaCheck::kStandard);
    }
    void fatalError() {
        QFETCH(int, mode);
        Recorder out;
        mxSchemaCheck::DoXsdChecking({kData + QStringLiteral("fatal.xml")}, mode, QString(), out, kSchema);
        QVERIFY(!out.hasSuccess());
        if (mode == mxSchemaCheck::kExtended) {
            QVERIFY(out.count(ExportLogKind::Severe) >= 1);
            const Line first = out.lines[1];
            QCOMPARE(first.kind, ExportLogKind::Severe);
            QCOMPARE(kExtendedLine.match(first.text).captured(1), QStringLiteral("4"));
        } else {
            QVERIFY(out.lines[1].text.startsWith(QStringLiteral("Ошибка: ")));
            QVERIFY(out.lines[2].text.startsWith(QStringLiteral("Строка: 4, ")));
        }
    }

    // An entity of an internal subset is neither read nor expanded; the file is not passed.
    void entitiesAreNotExpanded() {
        Recorder out;
        mxSchemaCheck::DoXsdChecking({kData + QStringLiteral("with_entities.xml")}, mxSchemaCheck::kExtended,
                                     QString(), out, kSchema);
        QVERIFY(!out.hasSuccess());
        QFile host(QStringLiteral("/etc/hostname"));
        if (host.open(QIODevice::ReadOnly)) {
            const QString name = QString::fromUtf8(host.readAll()).trimmed();
            for (const Line& l : out.lines)
                if (!name.isEmpty()) QVERIFY(!l.text.contains(name));
        }
    }

    void missingFile() {
        const QString file = QDir(testsupport::SandboxDir()).filePath(QStringLiteral("Нет такого/файла.xml"));
        Recorder out;
        mxSchemaCheck::CheckFileBySchema(file, out, kSchema);
        QCOMPARE(out.lines.size(), 3);
        QCOMPARE(out.lines[0].text, Heading(true, file));
        QCOMPARE(out.lines[1].kind, ExportLogKind::Error);
        QCOMPARE(out.lines[1].text,
                 QStringLiteral("Сформированный файл ") + file +
                     QStringLiteral(" не найден. Проверка по схеме невозможна.\r\n"));
        QCOMPARE(out.lines[2].text, kCrLf);
        QCOMPARE(out.rates, QList<double>{1.0});
    }

    // Without the schema neither route checks a file: one severe line after the separator.
    void missingSchema_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("extended") << int(mxSchemaCheck::kExtended);
        QTest::newRow("standard") << int(mxSchemaCheck::kStandard);
    }
    void missingSchema() {
        QFETCH(int, mode);
        const QString schema = kData + QStringLiteral("absent.xsd");
        Recorder out;
        mxSchemaCheck::DoXsdChecking({kData + QStringLiteral("valid.xml")}, mode, kCrLf, out, schema);
        QCOMPARE(out.lines.size(), 2);
        QCOMPARE(out.lines[0].text, kCrLf);
        QCOMPARE(out.lines[1].kind, ExportLogKind::Severe);
        QCOMPARE(out.lines[1].text,
                 QStringLiteral("Отсутствует xsd-файл, необходимый для проведения проверки сформированных файлов по "
                                "xsd-схеме:\r\n") +
                     schema + QStringLiteral("\r\nПроверка по xsd-схеме не производилась.\r\n"));
        QVERIFY(out.rates.isEmpty());
    }

    // A read the disk refuses, of the schema or of the file checked, at its first byte or part-way, is
    // told as that (the system's reason, the folder, what to do), never judged as the file's content
    // ("Файл пуст", a file cut short); the file is never reported as clean.
    void refusedReadsAreToldAsThat_data() {
        QTest::addColumn<bool>("schema");  // the schema's reads fail; else the checked file's
        QTest::addColumn<int>("mode");
        QTest::addColumn<qint64>("given");
        QTest::newRow("the schema") << true << int(mxSchemaCheck::kExtended) << qint64(0);
        QTest::newRow("the schema, part-way") << true << int(mxSchemaCheck::kStandard) << qint64(100);
        QTest::newRow("the file, extended") << false << int(mxSchemaCheck::kExtended) << qint64(0);
        QTest::newRow("the file, standard") << false << int(mxSchemaCheck::kStandard) << qint64(0);
        QTest::newRow("the file, part-way") << false << int(mxSchemaCheck::kExtended) << qint64(60);
    }
    void refusedReadsAreToldAsThat() {
        QFETCH(bool, schema);
        QFETCH(int, mode);
        QFETCH(qint64, given);
        const QString file = kData + QStringLiteral("valid.xml");
        const QString unread = schema ? kSchema : file;
        Recorder out;
        {
            const testsupport::RefusedReads disk(QFileInfo(unread).fileName(), EIO, given);
            mxSchemaCheck::DoXsdChecking({file}, mode, QString(), out, kSchema);
            QVERIFY(disk.refused > 0);
        }
        const QString refusal = QStringLiteral("диск не смог прочитать файл \"%1\".\r\nПричина: %2.\r\nПапка: \"%3\"\r\n"
                                               "Проверьте диск, на котором лежит эта папка, и повторите действие.\r\n")
                                    .arg(QFileInfo(unread).fileName(), mApiErrors::SystemErrorText(EIO),
                                         QDir::toNativeSeparators(QFileInfo(unread).absolutePath()));
        QList<Line> expected;
        if (schema) {
            expected.append({ExportLogKind::Severe, QStringLiteral("Файл со схемой для проверки не загружен: ") + refusal +
                                                        QStringLiteral("Проверка по xsd-схеме не производилась.\r\n")});
        } else {
            expected.append({ExportLogKind::Heading, Heading(mode == mxSchemaCheck::kExtended, file)});
            expected.append({ExportLogKind::Severe, QStringLiteral("Проверка по схеме не завершена: ") + refusal});
            expected.append({ExportLogKind::Text, kCrLf});
        }
        QStringList said, wanted;
        for (const Line& l : out.lines) said << QStringLiteral("%1: %2").arg(l.kind).arg(l.text);
        for (const Line& l : expected) wanted << QStringLiteral("%1: %2").arg(l.kind).arg(l.text);
        QCOMPARE(said, wanted);
    }

    // A look at the schema or at the checked file that the system refused (a failing disk, a folder
    // the user may list but not enter) is no missing file: told as a refused read of it, with the
    // system's reason and the folder; the checked file's after the words of a size that cannot be had.
    void refusedLooksAreToldAsRefusedReads_data() {
        QTest::addColumn<bool>("schema");  // the schema's look; else the checked file's
        QTest::addColumn<bool>("rights");
        QTest::newRow("the schema, a failing disk") << true << false;
        QTest::newRow("the schema, a folder not to be entered") << true << true;
        QTest::newRow("the file, a failing disk") << false << false;
        QTest::newRow("the file, a folder not to be entered") << false << true;
    }
    void refusedLooksAreToldAsRefusedReads() {
        QFETCH(bool, schema);
        QFETCH(bool, rights);
        const QString folder = QDir(testsupport::SandboxDir()).filePath(QStringLiteral("Закрытая"));
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder));
        const QString schemaPath = schema ? folder + QStringLiteral("/mini.xsd") : kSchema;
        const QString file = schema ? kData + QStringLiteral("valid.xml") : folder + QStringLiteral("/valid.xml");
        const QString looked = schema ? schemaPath : file;
        QVERIFY(QFile::copy(schema ? kSchema : kData + QStringLiteral("valid.xml"), looked));
        const QString words = testsupport::RefusedLookWords(looked, rights) + kCrLf;
        const QStringList expected =
            schema ? QStringList{QStringLiteral("%1: Файл со схемой для проверки не загружен: ").arg(ExportLogKind::Severe) +
                                 words + QStringLiteral("Проверка по xsd-схеме не производилась.\r\n")}
                   : QStringList{QStringLiteral("%1: ").arg(ExportLogKind::Heading) + Heading(true, file),
                                 QStringLiteral("%1: Ошибка при попытке определить размер файла \"%2\". Проверка по "
                                                "схеме не завершена: ")
                                         .arg(ExportLogKind::Severe)
                                         .arg(file) +
                                     words,
                                 QStringLiteral("%1: ").arg(ExportLogKind::Text) + kCrLf};
        QVERIFY(testsupport::WhileLookRefused(looked, rights, [&] {
            Recorder out;
            mxSchemaCheck::DoXsdChecking({file}, mxSchemaCheck::kExtended, QString(), out, schemaPath);
            QStringList said;
            for (const Line& l : out.lines) said << QStringLiteral("%1: %2").arg(l.kind).arg(l.text);
            QCOMPARE(said, expected);
        }));
        QVERIFY(QDir(folder).removeRecursively());
    }

    void brokenSchema() {
        const QString schema = kData + QStringLiteral("broken.xsd");
        Recorder out;
        mxSchemaCheck::DoXsdChecking({kData + QStringLiteral("valid.xml")}, mxSchemaCheck::kExtended, QString(), out,
                                     schema);
        QCOMPARE(out.lines.size(), 1);
        QCOMPARE(out.lines[0].kind, ExportLogKind::Severe);
        const QString text = out.lines[0].text;
        QVERIFY(text.startsWith(QStringLiteral("Ошибка при загрузке файла со схемой для проверки:\r\n")));
        QVERIFY(text.contains(QStringLiteral("НетТакогоТипа")));
        // The code follows the description without a blank: "...definition.(3004)."
        QVERIFY2(QRegularExpression(QStringLiteral("\\S\\(\\d+\\)\\.\r\n")).match(text).hasMatch(), qPrintable(text));
        QVERIFY(text.endsWith(QStringLiteral("Файл со схемой: ") + schema +
                              QStringLiteral("\r\n\r\nПроверка по xsd-схеме не производилась.\r\n")));
    }

    void otherModesCheckNothing() {
        for (int mode : {0, 3, -1}) {
            Recorder out;
            mxSchemaCheck::DoXsdChecking({kData + QStringLiteral("valid.xml")}, mode, kCrLf, out, kSchema);
            QCOMPARE(out.lines.size(), 1);
            QVERIFY(out.rates.isEmpty());
        }
    }

    // Exactly 256 MB is still read (and found wrong); one byte more only gets the advice.
    void sizeLimit() {
        const QString atLimit = MakeSparseFile(QStringLiteral("at_limit.xml"), 268435456);
        const QString above = MakeSparseFile(QStringLiteral("above.xml"), 268435457);
        if (atLimit.isEmpty() || above.isEmpty()) QSKIP("no room for sparse files");
        Recorder out;
        mxSchemaCheck::DoXsdChecking({atLimit, above}, mxSchemaCheck::kExtended, QString(), out, kSchema);
        QVERIFY(out.lines.size() >= 6);
        QVERIFY(out.lines[1].kind != ExportLogKind::Text);
        QCOMPARE(out.lines.at(out.lines.size() - 2).text,
                 QStringLiteral("Размер выбранного файла равен 268435457 байт (это больше 256 Мбайт).\r\n"
                                "Проверку по xsd-схеме файлов размером больше 256 Мбайт следует производить "
                                "программой Tester, разработанной ФГУП ГНИВЦ ФНС России."));
        QCOMPARE(out.lines.last().text, kCrLf);

        mRegistryTools::SetRegistryValue_String(HKEY_CURRENT_USER, SettingsKeys::Product(),
                                                QString::fromLatin1(mxSchemaCheck::kTesterAddressValue),
                                                QStringLiteral("https://example.org/tester"));
        Recorder withAddress;
        mxSchemaCheck::DoXsdChecking({above}, mxSchemaCheck::kExtended, QString(), withAddress, kSchema);
        QVERIFY(withAddress.lines[1].text.endsWith(
            QStringLiteral("России.\r\nСкачать данную программу можно на https://example.org/tester")));

        // One setting, read one way: the user's value first, else the machine-wide one.
        testsupport::SetMachineValue(SettingsKeys::Product(),
                                     QString::fromLatin1(mxSchemaCheck::kTesterAddressValue),
                                     QStringLiteral(" https://example.org/machine "));
        QCOMPARE(mxSchemaCheck::TesterDownloadAddress(), QStringLiteral("https://example.org/tester"));
        mRegistryTools::SetRegistryValue_String(HKEY_CURRENT_USER, SettingsKeys::Product(),
                                                QString::fromLatin1(mxSchemaCheck::kTesterAddressValue), QString());
        QCOMPARE(mxSchemaCheck::TesterDownloadAddress(), QStringLiteral("https://example.org/machine"));
        testsupport::WriteMachineStore(QByteArray());

        Recorder standard;
        mxSchemaCheck::DoXsdChecking({above}, mxSchemaCheck::kStandard, QString(), standard, kSchema);
        QCOMPARE(standard.lines[1].text,
                 QStringLiteral("Проверку по xsd-схеме файлов размером больше 256 Мбайт следует производить "
                                "программой Tester при разбиении файла на части.\r\n"));
        QFile::remove(atLimit);
        QFile::remove(above);
    }

    void cyrillicFolder() {
        QDir(testsupport::SandboxDir()).mkpath(QStringLiteral("Выгрузка 2026"));
        const QString file = QDir(testsupport::SandboxDir()).filePath(QStringLiteral("Выгрузка 2026/файл.xml"));
        QFile::remove(file);
        QVERIFY(QFile::copy(kData + QStringLiteral("valid.xml"), file));
        Recorder out;
        mxSchemaCheck::CheckFileBySchema(file, out, kSchema);
        QCOMPARE(out.lines[1].kind, ExportLogKind::Success);
    }

    // Through the table processor the lines are its export log, silent while it suppresses the log,
    // and the progress is its change event; no progress start or stop.
    void processorEvents_data() {
        QTest::addColumn<bool>("suppress");
        QTest::newRow("logged") << false;
        QTest::newRow("suppressed") << true;
    }
    void processorEvents() {
        QFETCH(bool, suppress);
        mxSchemaCheck::SetSchemaPath(kSchema);
        const QString file = QDir(testsupport::SandboxDir()).filePath(QStringLiteral("absent.xml"));
        DataProcessor p;
        p.fSuppressLog = suppress;
        QStringList events;
        connect(&p, &DataProcessor::OnProgressStart, this, [&] { events << QStringLiteral("start"); });
        connect(&p, &DataProcessor::OnProgressStop, this, [&] { events << QStringLiteral("stop"); });
        connect(&p, &DataProcessor::OnProgressChange, this,
                [&](double r) { events << QStringLiteral("change %1").arg(r); });
        connect(&p, &DataProcessor::OnExportLog, this,
                [&](int32_t k, const QString& m) { events << QString::number(k) + QLatin1Char(' ') + m; });
        p.CheckFileBySchema(file);
        mxSchemaCheck::SetSchemaPath(QString());
        QStringList expected;
        if (!suppress)
            expected << QStringLiteral("5 ") + Heading(true, file)
                     << QStringLiteral("2 Сформированный файл ") + file +
                            QStringLiteral(" не найден. Проверка по схеме невозможна.\r\n")
                     << QStringLiteral("0 \r\n");
        expected << QStringLiteral("change 1");
        QCOMPARE(events, expected);
    }

    void schemaPathSetting() {
        QCOMPARE(mxSchemaCheck::SchemaPath(), mxSchemaCheck::DefaultSchemaPath());
        QVERIFY(mxSchemaCheck::DefaultSchemaPath().endsWith(QStringLiteral("/UT_UVKNRSD_1_531_00_05_01_04.xsd")));
        mxSchemaCheck::SetSchemaPath(kSchema);
        QCOMPARE(mxSchemaCheck::SchemaPath(), kSchema);
        mxSchemaCheck::SetSchemaPath(QString());
        QCOMPARE(mxSchemaCheck::SchemaPath(), mxSchemaCheck::DefaultSchemaPath());
    }
};

VELMORA_TEST_MAIN(TestSchemaCheck)
#include "tst_schema_check.moc"

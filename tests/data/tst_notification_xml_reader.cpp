/*
 * Tests the notification XML reader: each test builds a SAXContentHandler, hooks its callbacks
 * through Collect or its own lambdas, calls RunParsing on a fixture and checks the returned flag,
 * the message, the delivered rows, the title-page record fOrgData and the handler's counters.
 * Expected rows come from CSV fixtures that ReadExpectedCsv parses and CompareRows matches cell by
 * cell. Callbacks must be set before RunParsing, since only what they capture during the parse is
 * seen. RecordingLoader replaces the libxml external entity loader for the entity probes, and the
 * one handler may run several files in turn.
 */
#include "data/files/notification_xml_reader.h"
#include "data/document/raw_row.h"
#include "shared/files.h"
#include "shared/program_error.h"
#include "refused_reads.h"
#include "test_sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <libxml/parserInternals.h>

namespace {

// Only joins the test data folder and the name; whether the file exists is left to the reader
// under test.
QString Fixture(const QString& name) { return QStringLiteral(VELMORA_TEST_DATA "/") + name; }

// The expected rows: UTF-8, ";" between cells, quoted cells with doubled quotes, 96 cells a line.
QList<QStringList> ReadExpectedCsv(const QString& name) {
    // A null text means the fixture could not be read, and qFatal ends the whole run rather than
    // comparing against nothing.
    const QString text = testsupport::ReadFixture(name);
    if (text.isNull()) qFatal("missing fixture %s", qPrintable(name));
    QList<QStringList> rows;
    // Lines are split on LF alone, and SkipEmptyParts drops blank lines, so a trailing newline
    // adds no row.
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // Starting with one empty cell means a line without any unquoted ";" still yields one
        // cell; each unquoted ";" opens the next. For `a;"b""c"` the cells are "a" and `b"c`.
        QStringList cells(1);
        bool quoted = false;
        for (int i = 0; i < line.size(); ++i) {
            const QChar ch = line[i];
            // A doubled quote counts as a literal quote only inside quoted text; the second quote
            // is skipped by the extra ++i. Outside quotes every quote just toggles the quoted
            // state.
            if (quoted && ch == QLatin1Char('"') && i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                cells.last() += ch;
                ++i;
            } else if (ch == QLatin1Char('"')) {
                quoted = !quoted;
            } else if (ch == QLatin1Char(';') && !quoted) {
                cells.append(QString());
            } else {
                cells.last() += ch;
            }
        }
        rows.append(cells);
    }
    return rows;
}

// What the callbacks saw: rows converted to RawRow, the number of rows in each deal callback, and
// how many times a notification start was signalled.
struct Collected {
    std::vector<RawRow> rows;
    QList<int> dealSizes;
    int starts = 0;
};

// The lambdas capture c by reference, so c must outlive every RunParsing call on h.
void Collect(SAXContentHandler& h, Collected& c) {
    h.fOnNotificationStart = [&c] { ++c.starts; };
    h.fOnDealRows = [&c](std::span<const Utf8Row> rows) {
        // emplace_back makes an empty RawRow that ToRawRow then fills in place.
        for (const Utf8Row& row : rows) row.ToRawRow(c.rows.emplace_back());
        c.dealSizes.append(int(rows.size()));
    };
}

// The row counts are compared first, so the indexing below stays in range; then each expected line
// must have exactly kColsCount cells.
void CompareRows(const std::vector<RawRow>& actual, const QList<QStringList>& expected) {
    QCOMPARE(int(actual.size()), expected.size());
    for (int r = 0; r < expected.size(); ++r) {
        QCOMPARE(expected[r].size(), RawRow::kColsCount);
        // Cell takes 1-based columns while the expected list is 0-based, hence c - 1; the first
        // differing cell fails with its 1-based row and column.
        for (int c = 1; c <= RawRow::kColsCount; ++c) {
            if (actual[size_t(r)].Cell(c) != expected[r][c - 1])
                QFAIL(qPrintable(QStringLiteral("row %1, column %2: \"%3\", expected \"%4\"")
                                     .arg(r + 1)
                                     .arg(c)
                                     .arg(actual[size_t(r)].Cell(c), expected[r][c - 1])));
        }
    }
}

// Counts every attempt of the parser to open another file or address.
int gExternalLoads = 0;
// Returning nullptr gives the parser no input, so the probe's target is never read, only counted.
xmlParserInputPtr RecordingLoader(const char*, const char*, xmlParserCtxtPtr) {
    ++gExternalLoads;
    return nullptr;
}

// Text the test requires never to appear in any cell or in the message after the probes are read.
const QString kSecret = QStringLiteral("СЕКРЕТ-7F3A");

}  // namespace

// Slots run in declaration order, but each builds its own handler, so none depends on another's
// state.
class TestNotificationXmlReader : public QObject {
    Q_OBJECT
private slots:
    void rowsComeBackCellByCell_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("ok");
        QTest::newRow("several deals") << "xml_full.xml" << "xml_full.csv" << true;
        QTest::newRow("no signer") << "xml_no_signer.xml" << "xml_no_signer.csv" << true;
        QTest::newRow("breaks off in the third deal") << "xml_truncated.xml" << "xml_truncated.csv" << false;
    }
    // A truncated file still delivers the rows read before the break, and those are compared too;
    // the message is empty exactly when the parse succeeds.
    void rowsComeBackCellByCell() {
        QFETCH(QString, file);
        QFETCH(QString, expected);
        QFETCH(bool, ok);
        SAXContentHandler h;
        Collected c;
        Collect(h, c);
        QString message;
        QCOMPARE(h.RunParsing(Fixture(file), message), ok);
        QCOMPARE(message.isEmpty(), ok);
        // The start callback fires once even for the file that breaks off.
        QCOMPARE(c.starts, 1);
        QVERIFY(h.NotificationStarted());
        CompareRows(c.rows, ReadExpectedCsv(expected));
        // RowsRead counts the same rows the callback was given.
        QCOMPARE(h.RowsRead(), int64_t(c.rows.size()));
    }

    // One callback per deal with subjects: ten rows arrive as 3, 4, 2 and 1.
    void rowsArriveDealByDeal() {
        // Deals without subjects, and elements in the wrong letter case, add nothing.
        SAXContentHandler h;
        Collected c;
        Collect(h, c);
        QString message;
        QVERIFY(h.RunParsing(Fixture(QStringLiteral("xml_full.xml")), message));
        QCOMPARE(c.dealSizes, (QList<int>{3, 4, 2, 1}));
    }

    // Each title-page field is compared as the exact text or number taken from the file's
    // attributes.
    void titlePageFromTheFile() {
        SAXContentHandler h;
        QString message;
        QVERIFY(h.RunParsing(Fixture(QStringLiteral("xml_full.xml")), message));
        const OrgData& t = h.fOrgData;
        QCOMPARE(t.EndImns, QStringLiteral("7702"));
        QCOMPARE(t.RepYear, 2014);
        QCOMPARE(t.CorrNumber, 1);
        QCOMPARE(t.InPlace, QStringLiteral("213"));
        QCOMPARE(t.Ocato, QStringLiteral("45382000000"));
        QCOMPARE(t.Ocved, QStringLiteral("46.90"));
        QCOMPARE(t.Phone, QStringLiteral("+7 (495) 123-45-67"));
        QCOMPARE(t.Email, QStringLiteral("buh@romashka.ru"));
        QCOMPARE(t.OrgName, QStringLiteral("ООО \"Ромашка & Ко\""));
        QCOMPARE(t.Inn, QStringLiteral("7701234567"));
        QCOMPARE(t.Kpp, QStringLiteral("770101001"));
        QCOMPARE(t.ReorgForm, QStringLiteral("1"));
        QCOMPARE(t.ReorgInn, QStringLiteral("7709876543"));
        QCOMPARE(t.ReorgKpp, QStringLiteral("770901001"));
        QCOMPARE(t.SignerType, 2);
        QCOMPARE(t.SigSurname, QStringLiteral("Иванова"));
        QCOMPARE(t.SigName, QStringLiteral("Мария"));
        QCOMPARE(t.SigPatronymic, QStringLiteral("Петровна"));
        QCOMPARE(t.AgentOrg, QStringLiteral("ООО <Аудит-Сервис>"));
        QCOMPARE(t.AgentDoc, QStringLiteral("Доверенность № 15 от 01.02.2015"));
    }

    // The preset name proves RunParsing resets the record first, so a value left from an earlier
    // file does not survive when this file has none.
    void missingHeaderValuesKeepCreationValues() {
        SAXContentHandler h;
        h.fOrgData.OrgName = QStringLiteral("от прошлого файла");
        QString message;
        QVERIFY(h.RunParsing(Fixture(QStringLiteral("xml_no_signer.xml")), message));
        const OrgData& t = h.fOrgData;
        QCOMPARE(t.RepYear, 0);  // "2О14" with a Cyrillic letter is no number
        QCOMPARE(t.CorrNumber, 0);
        QCOMPARE(t.SignerType, 0);
        QCOMPARE(t.OrgName, QString());
        QCOMPARE(t.Ocved, QString());
        QCOMPARE(t.EndImns, QStringLiteral("0105"));
        QCOMPARE(t.Ocato, QStringLiteral("79701000001"));
        // Values the file has no place for keep the creation values.
        QCOMPARE(t.PersonType, 2);
        QCOMPARE(t.MiddleImns, QString());
        QCOMPARE(t.EndImnsName, QString());
        QCOMPARE(t.UnionDateAlg, 0);
        QCOMPARE(t.OptSummByDeal, 0);
        QCOMPARE(t.ChkSummByDeal, 0);
    }

    // Only the year attribute varies; surrounding blanks are accepted, and anything not a number
    // that fits an int reads as 0.
    void headerNumbers_data() {
        QTest::addColumn<QString>("year");
        QTest::addColumn<int>("expected");
        QTest::newRow("digits") << "2014" << 2014;
        QTest::newRow("blanks around") << " 2015 " << 2015;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("letters") << "год" << 0;
        // 99999999999 is above 2147483647, the largest int, so it gives 0 rather than a wrapped
        // value.
        QTest::newRow("beyond 32 bits") << "99999999999" << 0;
    }
    void headerNumbers() {
        QFETCH(QString, year);
        QFETCH(int, expected);
        const QString path = testsupport::SandboxDir() + QStringLiteral("/year.xml");
        QFile f(path);
        // Truncate keeps a longer document from an earlier data row from lingering past this one.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Файл><Документ ОтчетГод=\"%1\" "
                               "НомКорр=\"3\"><СвНП/></Документ></Файл>")
                    .arg(year)
                    .toUtf8());
        f.close();
        SAXContentHandler h;
        QString message;
        QVERIFY2(h.RunParsing(path, message), qPrintable(message));
        QCOMPARE(h.fOrgData.RepYear, expected);
        // The correction number still reads as 3, so a bad year does not stop the attributes after
        // it.
        QCOMPARE(h.fOrgData.CorrNumber, 3);
    }

    void badFilesAreRefused_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("messagePart");
        QTest::newRow("wrong root") << "xml_wrong_root.xml" << "корневой элемент - \"Velmora\", а не \"Файл\"";
        QTest::newRow("no Документ") << "xml_no_document.xml" << "нет элемента \"Документ\"";
        QTest::newRow("not XML") << "xml_not_xml.xml" << "не является правильным XML-файлом: ошибка в строке 1";
        // For a missing file the message names it by its file name only, which is why the check
        // below also accepts the folder on a line of its own.
        QTest::newRow("missing") << "xml_nonexistent.xml" << "Файл не открыт: файла \"xml_nonexistent.xml\" нет на диске.";
    }
    void badFilesAreRefused() {
        QFETCH(QString, file);
        QFETCH(QString, messagePart);
        SAXContentHandler h;
        Collected c;
        Collect(h, c);
        QString message;
        QVERIFY(!h.RunParsing(Fixture(file), message));
        QVERIFY2(message.contains(messagePart), qPrintable(message));
        // The file named whole, or by its name with its folder on a line of its own.
        QVERIFY(message.contains(Fixture(file)) ||
                message.contains(QStringLiteral("Папка: \"%1\"").arg(QDir::toNativeSeparators(VELMORA_TEST_DATA))));
        // A refused file starts no notification, delivers no rows and leaves the title page empty.
        QVERIFY(!h.NotificationStarted());
        QCOMPARE(c.starts, 0);
        QVERIFY(c.rows.empty());
        QCOMPARE(h.fOrgData.OrgName, QString());
    }

    // A file the system would not read is told as a refused read in the program's words: what was not
    // done, the system's reason, the place that refused, what to do; nothing of it is taken.
    void refusedReadIsTold_data() {
        QTest::addColumn<bool>("rights");  // the user may not read the file; else the disk fails its reads
        QTest::addColumn<QString>("expected");
        const QString path = QDir(testsupport::SandboxDir()).filePath(QStringLiteral("уведомление.xml"));
        QTest::newRow("no right to read it")
            << true
            << QStringLiteral("Файл не открыт: нет прав на чтение файла \"уведомление.xml\".\r\nПричина: %1.\r\n"
                              "Файл: \"%2\"\r\nРазрешите чтение этого файла (или попросите об этом администратора) и "
                              "повторите действие.")
                   .arg(mApiErrors::SystemErrorText(EACCES), QDir::toNativeSeparators(path));
        QTest::newRow("a failing disk")
            << false
            << QStringLiteral("Файл прочитан не до конца: диск не смог прочитать файл \"уведомление.xml\".\r\n"
                              "Причина: %1.\r\nПапка: \"%2\"\r\nПроверьте диск, на котором лежит эта папка, и "
                              "повторите действие.")
                   .arg(mApiErrors::SystemErrorText(EIO), QDir::toNativeSeparators(testsupport::SandboxDir()));
    }
    void refusedReadIsTold() {
        QFETCH(bool, rights);
        QFETCH(QString, expected);
        // The copy is remade each run because QFile::copy does not overwrite an existing file.
        const QString path = QDir(testsupport::SandboxDir()).filePath(QStringLiteral("уведомление.xml"));
        QFile::remove(path);
        QVERIFY(QFile::copy(Fixture(QStringLiteral("xml_full.xml")), path));
        const auto body = [&] {
            SAXContentHandler h;
            Collected c;
            Collect(h, c);
            QString message;
            QVERIFY(!h.RunParsing(path, message));
            // The message is compared whole, including its CRLF line breaks and the system's
            // reason text.
            QCOMPARE(message, expected);
            QVERIFY(c.rows.empty());
            QCOMPARE(h.fOrgData.OrgName, QString());
        };
        // The body runs only while the sandbox makes the file unreadable in the way the row names.
        QVERIFY(testsupport::WhileUnreadable(path, rights, body, 4096));
        QFile::remove(path);
    }

    // The message starts with the path and the failing line and ends with the count of rows read
    // before the break.
    void brokenFileTellsWhereAndHowMuch() {
        SAXContentHandler h;
        QString message;
        QVERIFY(!h.RunParsing(Fixture(QStringLiteral("xml_truncated.xml")), message));
        QVERIFY2(message.startsWith(QStringLiteral("Чтение файла \"%1\" прервано: ошибка в строке ")
                                        .arg(Fixture(QStringLiteral("xml_truncated.xml")))),
                 qPrintable(message));
        QVERIFY2(message.endsWith(QStringLiteral("Прочитано строк: 3.")), qPrintable(message));
        // What was read of the header stays in the record; whether to keep it is the caller's choice.
        QCOMPARE(h.fOrgData.OrgName, QStringLiteral("ООО Обрыв"));
    }

    void declaredEntitiesReadNothing_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("external");
        QTest::newRow("external general entity") << "xml_probe_entity.xml" << true;
        QTest::newRow("external parameter entity") << "xml_probe_parameter.xml" << true;
        QTest::newRow("external DTD") << "xml_probe_external_dtd.xml" << true;
        QTest::newRow("nested internal entities") << "xml_probe_internal.xml" << false;
    }
    void declaredEntitiesReadNothing() {
        QFETCH(QString, file);
        QFETCH(bool, external);
        // The previous loader is saved so it can be restored at the end and later tests get the
        // usual loader.
        const xmlExternalEntityLoader previous = xmlGetExternalEntityLoader();
        xmlSetExternalEntityLoader(&RecordingLoader);
        // The probe does reach for another file when entities are substituted.
        gExternalLoads = 0;
        QFile probe(Fixture(file));
        QVERIFY(probe.open(QIODevice::ReadOnly));
        const QByteArray content = probe.readAll();
        // Reading the probe directly with entity substitution and DTD loading shows whether it
        // would reach outside; the internal-entity probe is expected to make no load.
        xmlFreeDoc(xmlReadMemory(content.constData(), int(content.size()), QFile::encodeName(Fixture(file)).constData(),
                                 nullptr, XML_PARSE_NOENT | XML_PARSE_DTDLOAD | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
        QCOMPARE(gExternalLoads > 0, external);
        gExternalLoads = 0;
        SAXContentHandler h;
        Collected c;
        Collect(h, c);
        QString message;
        // The result is ignored: the probe may fail or succeed, but it must load nothing external
        // and leak the marker text nowhere.
        h.RunParsing(Fixture(file), message);
        xmlSetExternalEntityLoader(previous);
        QCOMPARE(gExternalLoads, 0);
        for (const RawRow& row : c.rows)
            for (int col = 1; col <= RawRow::kColsCount; ++col) QVERIFY(!row.Cell(col).contains(kSecret));
        QVERIFY(!message.contains(kSecret));
    }

    // An error raised in the second deal callback comes out of RunParsing as a ProgramError whose
    // description lists, one per line, each place it passed through, ending with its own source
    // and text.
    void callbackFailureStopsWithItsTrace() {
        SAXContentHandler h;
        int deals = 0;
        h.fOnDealRows = [&deals](std::span<const Utf8Row>) {
            if (++deals == 2) mErrorHandling::Raise(3021, QStringLiteral("DAO.Recordset"), QStringLiteral("Нет записи"));
        };
        QString message;
        try {
            h.RunParsing(Fixture(QStringLiteral("xml_full.xml")), message);
            QFAIL("no error");
        } catch (const ProgramError& e) {
            QCOMPARE(e.number(), 3021);
            QCOMPARE(e.source(), QString());
            QCOMPARE(e.description(), QStringLiteral("[Velmora::SAXContentHandler.RunParsing (0)]\r\n"
                                                     "[MSXML SAX engine]\r\n"
                                                     "[Velmora::SAXContentHandler.EndElement (100)]\r\n"
                                                     "[DAO.Recordset]\r\n"
                                                     "Нет записи"));
        }
        QCOMPARE(deals, 2);  // the parse stopped there
        // Only the first two deals were read before the stop: 3 + 4 = 7 rows.
        QCOMPARE(h.RowsRead(), int64_t(7));
    }

    // An error whose number carries kErrQuietStop ends the parse as though the file had ended:
    // RunParsing returns true with an empty message and no further deals are delivered.
    void quietStopEndsLikeTheEndOfFile() {
        SAXContentHandler h;
        int deals = 0;
        h.fOnDealRows = [&deals](std::span<const Utf8Row>) {
            if (++deals == 1) mErrorHandling::Raise(0x800A0000 | SAXContentHandler::kErrQuietStop, QString(), QString());
        };
        QString message;
        QVERIFY(h.RunParsing(Fixture(QStringLiteral("xml_full.xml")), message));
        QVERIFY(message.isEmpty());
        QCOMPARE(deals, 1);
    }

    void progressReachesTheEnd() {
        SAXContentHandler h;
        QList<double> rates;
        h.fOnProgress = [&rates](double r) { rates.append(r); };
        QString message;
        QVERIFY(h.RunParsing(Fixture(QStringLiteral("xml_full.xml")), message));
        QVERIFY(!rates.isEmpty());
        // The last progress value is exactly 1.0, not merely close to it.
        QCOMPARE(rates.last(), 1.0);
    }

    void handlerServesAgain() {
        // A second file read by the same handler starts from a clean state.
        SAXContentHandler h;
        QString message;
        // The first file fails on purpose; Collect is attached only afterwards, so every collected
        // row comes from the second file.
        QVERIFY(!h.RunParsing(Fixture(QStringLiteral("xml_truncated.xml")), message));
        Collected c;
        Collect(h, c);
        message.clear();
        QVERIFY(h.RunParsing(Fixture(QStringLiteral("xml_no_signer.xml")), message));
        // The rows match the second file exactly, so nothing from the broken read carries over.
        CompareRows(c.rows, ReadExpectedCsv(QStringLiteral("xml_no_signer.csv")));
        QCOMPARE(h.fOrgData.SignerType, 0);
    }
};

// The shared test main macro of the suite runs this class.
VELMORA_TEST_MAIN(TestNotificationXmlReader)
#include "tst_notification_xml_reader.moc"

/*
 * Tests RawTable::LoadFromXMLFile, which replaces the document's rows with the deals of a
 * notification file and stores the file's title page in the program settings. Before each slot the
 * shared table is initialized; prepareEarlierDocument then builds a saved document with an error
 * and a stored title page, so each case can check what a load replaces and what it keeps. Expected
 * rows come from the reader run on its own, and EventLog records the order of the table's signals.
 * A process file-size limit and read-only settings stand in for disk and permission refusals,
 * which must leave the earlier document whole.
 */
#include "data/document/err_storage.h"
#include "data/files/notification_xml_reader.h"
#include "data/taxpayer/org_data.h"
#include "data/document/raw_table.h"
#include "data/engine/working_database.h"
#include "shared/program_error.h"
#include "read_only_settings.h"
#include "test_sandbox.h"
#include "tst_raw_table_support.h"

#include <QFileInfo>

#include <cerrno>

using namespace rawtabletest;

namespace {

QString Fixture(const QString& name) { return QStringLiteral(VELMORA_TEST_DATA "/") + name; }

// The progress start as EventLog writes it: the prefix 5: and the text of the load.
const QString kLoadStart = QStringLiteral("5:Загрузка файла ...");

// The rows the reader makes of a file (the reader's own test holds them against the expected CSV).
std::vector<RawRow> ReaderRows(const QString& file) {
    SAXContentHandler h;
    std::vector<RawRow> rows;
    // The reader hands over each deal's rows as a span of UTF-8 rows; each is converted into a
    // RawRow appended to the result.
    h.fOnDealRows = [&rows](std::span<const Utf8Row> deal) {
        for (const Utf8Row& row : deal) row.ToRawRow(rows.emplace_back());
    };
    QString message;
    // The result of RunParsing and its message are not checked here.
    h.RunParsing(file, message);
    return rows;
}

// A notification of aDeals deals with ten subjects of long names each (rows of about 9 KB a deal).
bool WriteLongDeals(const QString& path, int aDeals) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Файл><Документ ОтчетГод=\"2014\"><УвКонтрСд>");
    // Ten names of 900 bytes each make up the 9 KB a deal.
    const QByteArray name(900, 'x');
    for (int d = 1; d <= aDeals; ++d) {
        f.write("<СвКонтрСд НомПорСд=\"" + QByteArray::number(d) + "\"><СвПредмСд ТипПредСд=\"1\">");
        for (int s = 0; s < 10; ++s) f.write("<ПерПредСд НаимПредСд=\"" + name + "\"/>");
        f.write("</СвПредмСд></СвКонтрСд>");
    }
    f.write("</УвКонтрСд></Документ></Файл>");
    return true;
}

}  // namespace

// The table all slots share; init initializes it again before each slot.
class TestRawTableXml : public QObject {
    Q_OBJECT
    RawTable t;
    // The title page as stored by prepareEarlierDocument, read back so that later loads can be
    // compared with it whole.
    OrgData m_storedBefore;

    // A document of three rows with an error and a stored title page, saved and unmodified.
    void prepareEarlierDocument() {
        t.AddNewLines(3);
        for (int r = 1; r <= 3; ++r) t.SetCell(r, 1, QStringLiteral("прежняя %1").arg(r));
        // One row error, so that a load that replaces the rows shows it by an error count of 0.
        t.errStorage()->AddRowError(t.RowNumToRowID(2), QStringLiteral("ошибка"));
        // Unmodified, so each case can tell whether a load marks the document modified.
        t.SetModified(false);
        t.FileName = QStringLiteral("/home/buh/2014.csv");
        // Starts from the stored record and changes fields the full fixture either overwrites or,
        // like EndImnsName, has no place for.
        OrgData before = mxUtils::LoadOrgData();
        before.OrgName = QStringLiteral("ООО Прежнее");
        before.EndImnsName = QStringLiteral("ИФНС № 2");
        before.Inn = QStringLiteral("7701234567");
        before.RepYear = 2019;
        before.SigSurname = QStringLiteral("Иванова");
        QVERIFY(mxUtils::SaveOrgData(before));
        // Read back, so the comparison uses the record as the storage returns it.
        m_storedBefore = mxUtils::LoadOrgData();
    }

    // The three rows, the one error and the stored title page are all unchanged.
    void verifyEarlierDocumentKept() {
        QCOMPARE(t.RowsCount(), 3);
        for (int r = 1; r <= 3; ++r) QCOMPARE(t.GetCell(r, 1), QStringLiteral("прежняя %1").arg(r));
        QCOMPARE(t.errStorage()->ErrorsCount(), 1);
        QCOMPARE(mxUtils::LoadOrgData(), m_storedBefore);
    }

private slots:
    // Initialize empties the table before each slot, so prepareEarlierDocument always leaves
    // exactly three rows.
    void init() { t.Initialize(); }

    void notificationReplacesRowsAndTitlePage() {
        prepareEarlierDocument();
        EventLog log(t);
        QString msg;
        QVERIFY(t.LoadFromXMLFile(Fixture(QStringLiteral("xml_full.xml")), msg));
        QCOMPARE(msg, QString());

        // The loaded rows must equal the reader's rows cell by cell across all RawRow::kColsCount
        // columns.
        const std::vector<RawRow> expected = ReaderRows(Fixture(QStringLiteral("xml_full.xml")));
        QCOMPARE(t.RowsCount(), 10);
        QCOMPARE(int(expected.size()), 10);
        RawRow row;
        for (int r = 1; r <= t.RowsCount(); ++r) {
            QVERIFY(t.GetRow(r, row));
            for (int c = 1; c <= RawRow::kColsCount; ++c) QCOMPARE(row.Cell(c), expected[size_t(r - 1)].Cell(c));
        }
        QCOMPARE(t.GetCell(2, 68), QStringLiteral("772812345678"));
        QCOMPARE(t.GetCell(10, 37), QStringLiteral("Товар ≤ 5 кг"));

        QCOMPARE(t.errStorage()->ErrorsCount(), 0);
        // A complete XML load leaves the document unmodified and keeps its earlier file name.
        QVERIFY(!t.Modified());
        QCOMPARE(t.FileName, QStringLiteral("/home/buh/2014.csv"));
        // The grid keeps the old rows until the file is in.
        QCOMPARE(log.withoutCounts(), (QStringList{kLoadStart, "6", "8", "7", "1", "2"}));
        // Errors are cleared before progress stops, the modified and rebind signals follow the
        // stop, and the last rate reported is 1.0.
        QCOMPARE(log.rates.last(), 1.0);

        const OrgData stored = mxUtils::LoadOrgData();
        // The organization name comes from the file with its quotes and ampersand as plain text.
        QCOMPARE(stored.OrgName, QStringLiteral("ООО \"Ромашка & Ко\""));
        QCOMPARE(stored.Inn, QStringLiteral("7701234567"));
        // The file's report year replaces the 2019 that prepareEarlierDocument stored.
        QCOMPARE(stored.RepYear, 2014);
        QCOMPARE(stored.SignerType, 2);
        QCOMPARE(stored.AgentDoc, QStringLiteral("Доверенность № 15 от 01.02.2015"));
        // The file has no place for these: the new record's values are stored.
        QCOMPARE(stored.EndImnsName, QString());
        // The record mxUtils::OrgData() points to holds the same name as the stored one.
        QCOMPARE(mxUtils::OrgData()->OrgName, stored.OrgName);
    }

    void missingTitlePageValuesAfterStoring() {
        QString msg;
        // No prepareEarlierDocument here: the fields this file lacks must be stored as the values
        // below, not kept from the record the previous slot stored, whose report year was 2014.
        QVERIFY(t.LoadFromXMLFile(Fixture(QStringLiteral("xml_no_signer.xml")), msg));
        const OrgData stored = mxUtils::LoadOrgData();
        QCOMPARE(stored.SignerType, 0);
        QCOMPARE(stored.RepYear, 0);
        QCOMPARE(stored.UnionDateAlg, 1);
        QCOMPARE(stored.OptSummByDeal, 1);
        QCOMPARE(stored.ChkSummByDeal, 0);
        QCOMPARE(stored.MiddleImns, QString());
        QCOMPARE(t.RowsCount(), 1);
    }

    void badFilesChangeNothing_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("messagePart");
        // Each case names a file and a part its refusal message must contain.
        QTest::newRow("wrong root") << "xml_wrong_root.xml" << "а не \"Файл\"";
        QTest::newRow("no Документ") << "xml_no_document.xml" << "нет элемента \"Документ\"";
        QTest::newRow("not XML") << "xml_not_xml.xml" << "не является правильным XML-файлом";
        QTest::newRow("neither taxpayer part nor deal")
            << "xml_no_taxpayer_no_deal.xml"
            << "не содержит ни сведений о налогоплательщике (элемент \"СвНП\"), ни сведений о сделках";
        // A document type declaration is refused before the rows are touched, whatever it declares.
        const QString dtd = QStringLiteral("в нём есть объявление типа документа (DOCTYPE)");
        QTest::newRow("entity before the root") << "xml_probe_parameter.xml" << dtd;
        QTest::newRow("internal entities in a deal") << "xml_probe_internal.xml" << dtd;
        QTest::newRow("external entity in a deal") << "xml_probe_entity.xml" << dtd;
        QTest::newRow("external DTD") << "xml_probe_external_dtd.xml" << dtd;
        // The refusal also comes when the root is not the expected one, so the declaration is
        // checked before the root.
        QTest::newRow("entity declared, other root") << "repro/notification-entity-decl-leak.xml" << dtd;
    }
    void badFilesChangeNothing() {
        QFETCH(QString, file);
        QFETCH(QString, messagePart);
        prepareEarlierDocument();
        EventLog log(t);
        QString msg;
        QVERIFY(!t.LoadFromXMLFile(Fixture(file), msg));
        // Only a part of the message is compared.
        QVERIFY2(msg.contains(messagePart), qPrintable(msg));
        verifyEarlierDocumentKept();
        QVERIFY(!t.Modified());
        // Only the progress start, one change and the stop are emitted: no clearing of errors, no
        // modified or rebind signal.
        QCOMPARE(log.withoutCounts(), (QStringList{kLoadStart, "6", "7"}));
    }

    // Deals without the taxpayer part replace the rows; the stored title page stays whole, the file's
    // header and signer included.
    void dealsWithoutTaxpayerPartKeepTheTitlePage() {
        prepareEarlierDocument();
        QString msg;
        QVERIFY2(t.LoadFromXMLFile(Fixture(QStringLiteral("xml_deal_without_taxpayer.xml")), msg), qPrintable(msg));
        QCOMPARE(t.RowsCount(), 2);
        QCOMPARE(t.GetCell(1, 37), QStringLiteral("Бумага офисная"));
        QCOMPARE(t.GetCell(2, 61), QStringLiteral("ООО «Контрагент»"));
        // The rows are replaced and their errors cleared, yet the title page stays as
        // prepareEarlierDocument stored it, and no title-page message is left.
        QCOMPARE(t.errStorage()->ErrorsCount(), 0);
        QVERIFY(!t.Modified());
        QCOMPARE(mxUtils::LoadOrgData(), m_storedBefore);
        QCOMPARE(t.TitlePageMessage(), QString());
    }

    // A title page that cannot be stored is told of with the cause; the rows are loaded all the same.
    void titlePageThatCannotBeStoredIsReported() {
        prepareEarlierDocument();
        QString msg;
        {
            // Storing the settings fails while this object lives; it ends before the checks so the
            // second load below can store them.
            testsupport::ReadOnlyUserSettings readOnly;
            QVERIFY2(t.LoadFromXMLFile(Fixture(QStringLiteral("xml_full.xml")), msg), qPrintable(msg));
        }
        QCOMPARE(t.RowsCount(), 10);
        QVERIFY(!t.Modified());
        QVERIFY2(t.TitlePageMessage().startsWith(QStringLiteral("Не удалось сохранить настройки программы.\r\nНет прав "
                                                                "на запись в папку")),
                 qPrintable(t.TitlePageMessage()));
        // The failed store leaves the stored record as it was.
        QCOMPARE(mxUtils::LoadOrgData(), m_storedBefore);
        // The next load that stores its title page leaves no message.
        QVERIFY(t.LoadFromXMLFile(Fixture(QStringLiteral("xml_full.xml")), msg));
        QCOMPARE(t.TitlePageMessage(), QString());
        // With the settings writable again, the same file's title page is stored.
        QCOMPARE(mxUtils::LoadOrgData().Inn, QStringLiteral("7701234567"));
        QCOMPARE(mxUtils::LoadOrgData().OrgName, QStringLiteral("ООО \"Ромашка & Ко\""));
    }

    void missingFile() {
        EventLog log(t);
        QString msg;
        const QString file = Fixture(QStringLiteral("xml_absent.xml"));
        QVERIFY(!t.LoadFromXMLFile(file, msg));
        QCOMPARE(msg, QStringLiteral("Файл \"%1\" не найден.").arg(file));
        // Not even the progress start: the absent file is found before the load begins.
        QVERIFY(log.events.isEmpty());
    }

    void brokenFileKeepsTheDealsReadBeforeIt() {
        prepareEarlierDocument();
        EventLog log(t);
        QString msg;
        QVERIFY(!t.LoadFromXMLFile(Fixture(QStringLiteral("xml_truncated.xml")), msg));
        QVERIFY2(msg.startsWith(QStringLiteral("Чтение файла \"%1\" прервано")
                                    .arg(Fixture(QStringLiteral("xml_truncated.xml")))),
                 qPrintable(msg));
        QVERIFY2(msg.endsWith(QStringLiteral("Титульный лист не изменён.")), qPrintable(msg));
        // The three deals read before the break replace the earlier rows, and their errors are
        // cleared.
        QCOMPARE(t.RowsCount(), 3);
        QCOMPARE(t.GetCell(1, 37), QStringLiteral("Бумага офисная"));
        QCOMPARE(t.GetCell(3, 37), QStringLiteral("Аренда парковки"));
        QCOMPARE(t.GetCell(3, 68), QStringLiteral("771000000001"));
        QCOMPARE(t.errStorage()->ErrorsCount(), 0);
        // Unlike a complete load, the partial one leaves the document modified, and the title page
        // stays as it was.
        QVERIFY(t.Modified());
        QCOMPARE(mxUtils::LoadOrgData().OrgName, QStringLiteral("ООО Прежнее"));
        // The signals are the same as for a complete load.
        QCOMPARE(log.withoutCounts(), (QStringList{kLoadStart, "6", "8", "7", "1", "2"}));
    }

    // A row or a commit the working data refuses stops the load, and the document stays as it was.
    void refusedStoreKeepsTheEarlierDocument_data() {
        // deals sets the size of the generated file; room is how many bytes the rows database file
        // may still grow by.
        QTest::addColumn<int>("deals");
        QTest::addColumn<int>("room");
        // Thousands of deals with long subject names: the working database meets a full disk.
        QTest::newRow("a row refused") << 3000 << (1 << 20);
        // Few enough rows to stay in the page cache: the full disk shows only when they are committed.
        QTest::newRow("the commit refused") << 500 << 64 * 1024;
    }
    void refusedStoreKeepsTheEarlierDocument() {
        QFETCH(int, deals);
        QFETCH(int, room);
        const QString path = testsupport::SandboxDir() + QStringLiteral("/long.xml");
        QVERIFY(WriteLongDeals(path, deals));
        prepareEarlierDocument();
        QString msg;
        int error = 0;
        {
            // The process's file-size limit becomes the rows database file's current size plus
            // room, so writes past that size fail with EFBIG.
            FileSizeLimit limit(QFileInfo(mxUtils::WDB().RowsDataBasePath()).size() + room);
            // Without the limit the refusal this case checks could not happen.
            QVERIFY(limit.isSet());
            // The disk's refusal is raised for the command to tell as such.
            try {
                t.LoadFromXMLFile(path, msg);
            } catch (const ProgramError& e) {
                // Only a Failure shortage records the system error; any other outcome leaves error
                // at 0 and fails the EFBIG check.
                if (e.shortage() == ProgramError::Shortage::Failure) error = e.systemError();
            }
        }
        // No transaction is left open on the rows database after the refusal.
        QCOMPARE(mxUtils::WDB().RowsDataBase().TransactionDepth(), 0);
        QCOMPARE(error, EFBIG);
        verifyEarlierDocumentKept();
        // The refused load leaves the document unmodified and its file name as before.
        QVERIFY(!t.Modified());
        QCOMPARE(t.FileName, QStringLiteral("/home/buh/2014.csv"));
    }
};

VELMORA_TEST_MAIN(TestRawTableXml)
#include "tst_raw_table_xml.moc"

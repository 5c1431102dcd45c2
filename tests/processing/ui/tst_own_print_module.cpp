// The program's own print module printing into a PDF file: what the pages show, the page lists,
// and the files it refuses.
#include "../../export/export_test_rows.h"
#include "data/dicts/dicts.h"
#include "processing/ui/own_print_module.h"
#include "sample_taxpayer.h"
#include "shared/program_error.h"
#include "faulty_device.h"
#include "pdf_text.h"
#include "test_sandbox.h"

#include <QDir>
#include <QFile>

using testsupport::PdfPages;
using testsupport::PdfText;

class TestOwnPrintModule : public QObject {
    Q_OBJECT
    QString dir, threeDeals, manyDeals;

    // Prints through a module set up as the commands set it up; the failure's description, if any.
    QString Print(const QString& aFile, const QString& aPdf, const QString& aPages = QString()) {
        OwnPrintModule module(aPdf);
        module.SetTemplatesFolder(QCoreApplication::applicationDirPath());
        module.SetParameter(QStringLiteral("Наименование налогового органа-получателя"), QStringLiteral("ИФНС 7701"));
        try {
            // A null aPages (the default) prints the whole file through PrintFile. Any non-null
            // list, even an empty one, goes through PrintFilePages. The "all" row of pageLists
            // passes "" and so takes the second path, while the refusals rows without a page list
            // pass QString() and take the first.
            if (aPages.isNull()) module.PrintFile(aFile, 0);
            else module.PrintFilePages(aFile, aPages, QString(), 1);
        } catch (const ProgramError& e) {
            // Success returns an empty string, so callers check a print with QCOMPARE against
            // QString() and a refusal by searching this text.
            return e.description();
        }
        return QString();
    }

private slots:
    // Runs once before every test of the class and fills the three fields that the later tests
    // share.
    void initTestCase() {
        mxDicts::ConnectToDictsDataBase();
        dir = testsupport::SandboxDir();
        using namespace exporttest;
        Cells a = Deal(QStringLiteral("1"), QStringLiteral("цена"));
        AddSubject(a, QStringLiteral("1"), QStringLiteral("Ноутбуки"), QStringLiteral("1"));
        AddOrganisation(a, true);
        Cells b = Deal(QStringLiteral("2"), QStringLiteral("цена"));
        AddSubject(b, QStringLiteral("2"), QStringLiteral("Монтаж"), QStringLiteral("1"));
        AddOrganisation(b, false);
        Cells c = Deal(QStringLiteral("3"), QStringLiteral("цена"));
        AddSubject(c, QStringLiteral("2"), QStringLiteral("Консультации"), QStringLiteral("1"));
        AddPerson(c, false);
        // ExportRows writes the three deals as a notification file into the sandbox and returns
        // its path. An empty path means the export failed. The year 2019 given here is one of the
        // texts printsTheNotification looks for.
        threeDeals = ExportRows({a, b, c}, SampleTaxpayer(2019), dir);
        QVERIFY(!threeDeals.isEmpty());
        // A prepared export file from the source tree. pageLists needs it to print to at least
        // three pages.
        manyDeals = QStringLiteral(VELMORA_SOURCE_DIR "/tests/export/data/export_table_mode1.xml");
    }

    // The three deals must appear with the taxpayer's data, and all three must fit on a single
    // page.
    void printsTheNotification() {
        const QString pdf = dir + QStringLiteral("/three.pdf");
        QCOMPARE(Print(threeDeals, pdf), QString());
        const QString text = PdfText(pdf);
        // Each expected text is converted from UTF-8 before the search, and QVERIFY2 names the
        // first one missing. The first entry is the parameter set in Print.
        for (const char* expected : {"ИФНС 7701", "7701234567", "770101001", "ООО «Ромашка»", "2019", "Иванова Мария",
                                     "Сделка № 1.", "Сделка № 2.", "Сделка № 3.", "Ноутбуки", "Müller GmbH",
                                     "Сидорова", "Стр. 1", "251-259 Код инф.:", "1 0 1 0 1 0 1 0 1"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
        // Compact: three deals on one page.
        QCOMPARE(PdfPages(pdf), 1);
    }

    void pageLists_data() {
        QTest::addColumn<QString>("pages");
        QTest::addColumn<int>("printed");
        QTest::newRow("2") << "2" << 1;
        QTest::newRow("1,3") << "1, 3" << 2;
        QTest::newRow("2-3") << "2-3" << 2;
        QTest::newRow("all") << "" << -1;
    }
    void pageLists() {
        QFETCH(QString, pages);
        QFETCH(int, printed);
        const QString all = dir + QStringLiteral("/all.pdf"), some = dir + QStringLiteral("/some.pdf");
        QCOMPARE(Print(manyDeals, all), QString());
        // The whole document is printed first on every row so that its page count can be compared.
        // Three pages are needed so that "1, 3" and "2-3" name pages that exist.
        const int total = PdfPages(all);
        QVERIFY(total >= 3);
        QCOMPARE(Print(manyDeals, some, pages), QString());
        QCOMPARE(PdfPages(some), printed < 0 ? total : printed);
        // The pages keep the numbers of the whole document.
        const QString first = pages.isEmpty() ? QStringLiteral("1") : pages.left(1);
        // With "2" the partial PDF must still show "Стр. 2", not "Стр. 1".
        QVERIFY(PdfText(some).contains(QStringLiteral("Стр. ") + first));
    }

    void refusals_data() {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("pages");
        QTest::addColumn<QString>("description");
        // An empty content means the valid threeDeals file is printed with the given page list.
        // Any other content is written to bad.xml and printed whole. The description column is a
        // fragment that must appear in the failure text.
        QTest::newRow("page list") << "" << "abc" << "Неверный список страниц: abc.";
        QTest::newRow("backward range") << "" << "5-2" << "Неверный список страниц: 5-2.";
        QTest::newRow("other root") << "<?xml version=\"1.0\"?><Отчет/>" << QString()
                                    << "не является файлом уведомления о контролируемых сделках: его корневой элемент - \"Отчет\"";
        QTest::newRow("no document") << "<?xml version=\"1.0\"?><Файл/>" << QString() << "нет элемента \"Документ\"";
        // The document declares an external entity and uses it inside "Документ". The expected
        // refusal names the document type declaration, not the entity's content.
        QTest::newRow("DTD") << "<?xml version=\"1.0\"?><!DOCTYPE Файл [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                                "<Файл><Документ>&x;</Документ></Файл>"
                             << QString() << "объявление типа документа";
        QTest::newRow("not XML") << "Файл" << QString() << "не является правильным XML-файлом";
    }
    // Prints a valid or broken file, expects a refusal containing the row's description, and
    // expects no usable PDF.
    void refusals() {
        QFETCH(QString, content);
        QFETCH(QString, pages);
        QFETCH(QString, description);
        QString file = threeDeals;
        if (!content.isEmpty()) {
            file = dir + QStringLiteral("/bad.xml");
            // The QFile closes when the block ends, so the content is on disk before Print reads
            // bad.xml.
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(content.toUtf8());
        }
        const QString pdf = dir + QStringLiteral("/refused.pdf");
        QFile::remove(pdf);
        const QString failure = Print(file, pdf, pages);
        QVERIFY2(failure.contains(description), qPrintable(failure));
        // A refused print must leave either no file or one in which PdfPages finds no pages.
        QVERIFY(!QFile::exists(pdf) || PdfPages(pdf) <= 0);
    }

    // The PDF file goes through the checked writer: a write that fails leaves the earlier file whole.
    void pdfReplacedOnlyWhenComplete() {
        const QString pdf = dir + QStringLiteral("/kept.pdf");
        QCOMPARE(Print(threeDeals, pdf), QString());
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        {
            // The fault is active only inside this block. manyDeals prints different content, so a
            // replaced file would not match the earlier bytes, and the failure text must name the
            // PDF path.
            testsupport::FaultyDevice device(testsupport::FaultyDevice::Fault::Rename);
            QVERIFY(Print(manyDeals, pdf).contains(pdf));
        }
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }

    void missingTemplate() {
        OwnPrintModule module(dir + QStringLiteral("/t.pdf"));
        // Unlike Print, the module is pointed at the sandbox instead of the application folder,
        // and PrintFile is expected to throw ProgramError instead of printing.
        module.SetTemplatesFolder(dir);
        QVERIFY_THROWS_EXCEPTION(ProgramError, module.PrintFile(threeDeals, 0));
    }
};

// The class is declared with Q_OBJECT inside this .cpp, so the generated moc file is included
// right after it.
VELMORA_TEST_MAIN(TestOwnPrintModule)
#include "tst_own_print_module.moc"

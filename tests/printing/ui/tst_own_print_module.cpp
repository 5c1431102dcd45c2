// The program's own print module printing into a PDF file: what the pages show, the page lists,
// and the files it refuses.
#include "../../export/export_test_rows.h"
#include "data/dicts/dicts.h"
#include "printing/notification_print_reader.h"
#include "printing/ui/notification_pages.h"
#include "printing/ui/own_print_module.h"
#include "printing/ui/painter_page_canvas.h"
#include "sample_taxpayer.h"
#include "shared/files.h"
#include "shared/program_error.h"
#include "faulty_device.h"
#include "pdf_text.h"
#include "refused_reads.h"
#include "temp_folder_disk.h"
#include "test_sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>

#include <optional>

using testsupport::PdfPages;
using testsupport::PdfText;

// Checks that the program's own print module turns notification XML files into PDF files and
// refuses bad input. initTestCase exports several notification files into the sandbox folder and
// keeps their paths, and the first page of a fully filled title print, in the string fields, so it
// must run before the slots that read them. Each slot prints through Print or PrintFailure, which
// build a fresh module per call, then reads the PDF back with PdfText, PdfPages and the poppler
// tools to check its text, page count, fonts and size. The failure slots wrap a print in
// FaultyDevice, TempFolderDisk or RefusedReads. They then compare the thrown ProgramError's full
// user text and check that the earlier PDF file stayed as it was.
class TestOwnPrintModule : public QObject {
    Q_OBJECT
    QString dir, threeDeals, manyDeals, foreignLetters, fullTitleFirstPage, fullTitleDate;

    // What a poppler tool prints for the PDF file and what it complains of; false when it fails.
    static bool Poppler(const QString& aTool, const QStringList& aArguments, QString* rOut = nullptr,
                        QString* rErrors = nullptr) {
        QProcess p;
        p.start(aTool, aArguments);
        // waitForFinished returns false when the tool cannot be started or runs longer than 60
        // seconds. Either case, like a nonzero exit code, returns false before any output is
        // copied, so rOut and rErrors stay untouched on failure.
        if (!p.waitForFinished(60000) || p.exitCode() != 0) return false;
        // QProcess keeps standard output and standard error in separate channels, so pagesReadBack
        // can read the complaints alone and expect them empty.
        if (rOut) *rOut = QString::fromUtf8(p.readAllStandardOutput());
        if (rErrors) *rErrors = QString::fromUtf8(p.readAllStandardError());
        return true;
    }

    // Prints through a module set up as the commands set it up; the failure's description, if any.
    QString Print(const QString& aFile, const QString& aPdf, const QString& aPages = QString()) {
        // A fresh module per call, writing to aPdf. Its templates folder is the test binary's
        // folder, where the page template must lie; missingTemplate shows that a folder without it
        // throws.
        OwnPrintModule module(aPdf);
        module.SetTemplatesFolder(QCoreApplication::applicationDirPath());
        // This recipient parameter is where the "ИФНС 7701" that printsTheNotification and the
        // first title row look for comes from.
        module.SetParameter(QStringLiteral("Наименование налогового органа-получателя"), QStringLiteral("ИФНС 7701"));
        try {
            // A null aPages prints everything through PrintFile. Any other string, even an empty
            // one such as pageLists' "all" row, goes to PrintFilePages as a page list. refusals
            // passes QString() for its file rows, so those take the PrintFile path.
            if (aPages.isNull()) module.PrintFile(aFile, 0);
            else module.PrintFilePages(aFile, aPages, QString(), 1);
        } catch (const ProgramError& e) {
            // Only ProgramError is caught and turned into its description. An empty return means
            // success, which is why callers compare it with QString().
            return e.description();
        }
        return QString();
    }

    // The same under the command's name, the failure whole.
    std::optional<ProgramError> PrintFailure(const QString& aFile, const QString& aPdf) {
        // The scope names the operation for the whole call, including the module's lifetime; the
        // failure tests then expect userTitle() to be "Печать".
        const mErrorHandling::OperationScope operation(QStringLiteral("Печать"));
        OwnPrintModule module(aPdf);
        module.SetTemplatesFolder(QCoreApplication::applicationDirPath());
        try {
            // No recipient parameter is set here, unlike in Print; only the failure is examined,
            // not the printed text.
            module.PrintFile(aFile, 0);
        } catch (const ProgramError& e) {
            // The whole error is returned so callers can compare both userTitle() and userText(),
            // not just the description.
            return e;
        }
        return std::nullopt;
    }

private slots:
    void initTestCase() {
        // Connected once, before any export or print this class makes.
        mxDicts::ConnectToDictsDataBase();
        // Every file the slots write goes under this sandbox folder. Slots reuse fixed names, so a
        // rerun overwrites them.
        dir = testsupport::SandboxDir();
        using namespace exporttest;
        // The three deals differ in subject code and participant. Two have an organisation, with
        // the flag true and false, and one has a person, so the print shows both kinds of
        // participant section.
        Cells a = Deal(QStringLiteral("1"), QStringLiteral("цена"));
        AddSubject(a, QStringLiteral("1"), QStringLiteral("Ноутбуки"), QStringLiteral("1"));
        AddOrganisation(a, true);
        Cells b = Deal(QStringLiteral("2"), QStringLiteral("цена"));
        AddSubject(b, QStringLiteral("2"), QStringLiteral("Монтаж"), QStringLiteral("1"));
        AddOrganisation(b, false);
        Cells c = Deal(QStringLiteral("3"), QStringLiteral("цена"));
        AddSubject(c, QStringLiteral("2"), QStringLiteral("Консультации"), QStringLiteral("1"));
        AddPerson(c, false);
        // ExportRows returns the written file's path and an empty string when nothing was written,
        // hence the check after each export.
        threeDeals = ExportRows({a, b, c}, SampleTaxpayer(2019), dir);
        QVERIFY(!threeDeals.isEmpty());
        // A comment with letters DejaVu Sans lacks (Chinese, an emoji beyond the 16-bit range) and
        // a control character.
        Cells d = Deal(QStringLiteral("4"), QStringLiteral("начало 漢字 \U0001F600 \u0007 конец"));
        AddSubject(d, QStringLiteral("1"), QStringLiteral("Ноутбуки"), QStringLiteral("1"));
        AddOrganisation(d, true);
        // Each export in this method gets its own folder, keeping its file apart from threeDeals
        // and the others.
        const QString foreignDir = dir + QStringLiteral("/foreign");
        QVERIFY(QDir().mkpath(foreignDir));
        foreignLetters = ExportRows({d}, SampleTaxpayer(2019), foreignDir);
        QVERIFY(!foreignLetters.isEmpty());
        // A fixed file from the source tree rather than an export. The slots that need several
        // pages use it; pagesReadBack and pageLists expect at least three.
        manyDeals = QStringLiteral(VELMORA_SOURCE_DIR "/tests/export/data/export_table_mode1.xml");

        // A title page with every value filled, a representative signing.
        OrgData full = SampleTaxpayer(2019, QStringLiteral("46.51"));
        // Every optional title field gets a value here, so each titlePageValues row has something
        // to find. The signer fields lead to the expected "Петров Пётр Ильич (представитель)".
        full.Phone = QStringLiteral("+7 495 123-45-67");
        full.Email = QStringLiteral("buh@romashka.ru");
        full.ReorgForm = QStringLiteral("5");
        full.ReorgInn = QStringLiteral("7702345678");
        full.ReorgKpp = QStringLiteral("770201001");
        full.MiddleImns = QStringLiteral("7799");
        full.InPlace = QStringLiteral("216");
        full.CorrNumber = 2;
        full.SignerType = 2;
        full.SigSurname = QStringLiteral("Петров");
        full.SigName = QStringLiteral("Пётр");
        full.SigPatronymic = QStringLiteral("Ильич");
        full.AgentOrg = QStringLiteral("ООО «Консультант»");
        full.AgentDoc = QStringLiteral("Доверенность № 15 от 10.01.2019");
        const QString fullDir = dir + QStringLiteral("/full");
        QVERIFY(QDir().mkpath(fullDir));
        // Only deal a is exported, since only the title part of this print is examined.
        const QString fullTitle = ExportRows({a}, full, fullDir);
        QVERIFY(!fullTitle.isEmpty());
        // The file's date, from its name.
        fullTitleDate = QDate::fromString(QFileInfo(fullTitle).fileName().section(QLatin1Char('_'), 5, 5),
                                          QStringLiteral("yyyyMMdd"))
                            .toString(QStringLiteral("dd.MM.yyyy"));
        // The date is the sixth '_'-separated field of the file name, counting from zero at index
        // 5. A field 20190315 becomes "15.03.2019". A field that does not parse gives an invalid
        // QDate whose toString is empty, which this check catches.
        QVERIFY(!fullTitleDate.isEmpty());
        const QString pdf = dir + QStringLiteral("/full.pdf");
        // Printed once; every titlePageValues row then searches this one text instead of printing
        // again.
        QCOMPARE(Print(fullTitle, pdf), QString());
        // The first page from the title part's heading on.
        const QString firstPage = PdfText(pdf).section(QLatin1Char('\f'), 0, 0);
        // Cutting at the title heading drops the page-head lines above it, so titlePageValues'
        // line-order checks start at the form's own rows.
        fullTitleFirstPage = firstPage.mid(firstPage.indexOf(QStringLiteral("Уведомление о контролируемых сделках")));
    }

    void printsTheNotification() {
        const QString pdf = dir + QStringLiteral("/three.pdf");
        QCOMPARE(Print(threeDeals, pdf), QString());
        const QString text = PdfText(pdf);
        // The strings cover title values, each deal's heading, subject and participant names, the
        // page footer and the coded fields. QVERIFY2 names the first one missing.
        for (const char* expected : {"ИФНС 7701", "7701234567", "770101001", "ООО «Ромашка»", "2019", "Иванова Мария",
                                     "Сделка № 1.", "Сделка № 2.", "Сделка № 3.", "Ноутбуки", "Müller GmbH",
                                     "Сидорова", "Стр. 1", "251-259 Код инф.:", "1 0 1 0 1 0 1 0 1"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
        // Compact: three deals on one page.
        QCOMPARE(PdfPages(pdf), 1);
    }

    // The title part shows every value of a fully filled title page, each on the first page beside
    // its label, in the order of the form's title page.
    void titlePageValues_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("value");  // empty: the file's date
        QTest::addColumn<QString>("previous");  // the label on the line above it
        // Captured by reference so each new row carries the label of the row before it. The first
        // row gets an empty previous, which skips its order check.
        QString previous;
        const auto row = [&previous](const char* aLabel, const char* aValue) {
            QTest::newRow(aLabel) << QString::fromUtf8(aLabel) << QString::fromUtf8(aValue) << previous;
            previous = QString::fromUtf8(aLabel);
        };
        row("Налоговый орган-получатель", "ИФНС 7701");
        row("ИНН", "7701234567");
        row("КПП", "770101001");
        row("Номер корректировки", "2");
        row("Отчетный год", "2019");
        row("Код налогового органа", "7701");
        row("Номер МРИ", "7799");
        row("Отчетность предоставляется (код)", "216");
        row("Налогоплательщик", "ООО «Ромашка»");
        row("Форма реорганизации (код)", "5");
        row("ИНН/КПП реорганизованной организации", "7702345678 / 770201001");
        row("ОКВЭД", "46.51");
        row("ОКТМО", "45382000000");
        row("Телефон", "+7 495 123-45-67");
        row("E-mail", "buh@romashka.ru");
        row("Подписант", "Петров Пётр Ильич (представитель)");
        row("Организация-представитель", "ООО «Консультант»");
        // The empty value stands for the file's date, known only from the exported file's name and
        // filled in by titlePageValues.
        row("Дата документа", "");
        row("Документ, подтверждающий полномочия", "Доверенность № 15 от 10.01.2019");
    }
    void titlePageValues() {
        QFETCH(QString, label);
        QFETCH(QString, value);
        QFETCH(QString, previous);
        // Replaces the empty value with the date derived in initTestCase.
        if (value.isEmpty()) value = fullTitleDate;
        const QStringList lines = fullTitleFirstPage.split(QLatin1Char('\n'));
        const auto lineOf = [&lines](const QString& aLabel, const QString& aValue) {
            // For label "ИНН" and value "7701234567" the pattern is "^ *ИНН +7701234567 *$", so a
            // whole line must hold just the label, spaces and the value. The label is escaped
            // here. The value arrives already escaped, or as the pattern ".+".
            const QRegularExpression line(QStringLiteral("^ *%1 +%2 *$")
                                              .arg(QRegularExpression::escape(aLabel), aValue));
            // QStringList::indexOf with a regular expression finds the first line the pattern
            // matches exactly, or -1 when none does.
            return int(lines.indexOf(line));
        };
        const int at = lineOf(label, QRegularExpression::escape(value));
        QVERIFY2(at >= 0, qPrintable(fullTitleFirstPage));
        // With ".+" as the value, any line holding the previous label must sit directly above. The
        // "КПП" row, for example, needs the "ИНН" line at at - 1, which keeps the rows in the
        // form's order.
        if (!previous.isEmpty()) QCOMPARE(lineOf(previous, QStringLiteral(".+")), at - 1);
    }

    // Every page read back: its number at the foot and the taxpayer at the head, labels and values
    // in Cyrillic as the characters they are; poppler renders the pages without a complaint.
    void pagesReadBack() {
        const QString pdf = dir + QStringLiteral("/pages.pdf");
        QCOMPARE(Print(manyDeals, pdf), QString());
        const int pages = PdfPages(pdf);
        QVERIFY(pages >= 3);
        // Splitting on form feeds can leave a part after the last page, so texts may be longer
        // than pages, never shorter.
        const QStringList texts = PdfText(pdf).split(QLatin1Char('\f'));
        QVERIFY(texts.size() >= pages);
        for (int n = 1; n <= pages; ++n) {
            const QString& text = texts[n - 1];
            QVERIFY2(text.contains(QStringLiteral("Стр. %1").arg(n)), qPrintable(QString::number(n)));
            // Every page head must show a 10-digit INN and a 9-digit KPP, with any whitespace
            // between them.
            QVERIFY2(QRegularExpression(QStringLiteral("ИНН \\d{10}\\s+КПП \\d{9}")).match(text).hasMatch(),
                     qPrintable(QString::number(n)));
        }
        // The section labels are checked on the first page only; the loop above covers footers and
        // heads on all of them.
        for (const char* expected : {"Налогоплательщик", "Раздел 1А. Сведения о контролируемой сделке",
                                     "Наименование предмета сделки:", "Раздел 2. Участник сделки - организация"})
            QVERIFY2(texts[0].contains(QString::fromUtf8(expected)), expected);
        QString errors;
        // A 20 dpi render keeps the check quick. Success needs exit code 0, and any text poppler
        // writes to standard error counts as a complaint.
        QVERIFY(Poppler(QStringLiteral("pdftoppm"),
                        {QStringLiteral("-r"), QStringLiteral("20"), QStringLiteral("-png"), pdf, dir + QStringLiteral("/page")},
                        nullptr, &errors));
        QCOMPARE(errors, QString());
        // Both fonts embedded as subsets, with the map back to the characters.
        QString fonts;
        QVERIFY(Poppler(QStringLiteral("pdffonts"), {pdf}, &fonts));
        // pdffonts prints two header lines before the table; mid(2) skips them, and exactly two
        // font rows must remain.
        const QStringList lines = fonts.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
        QCOMPARE(lines.size(), 2);
        for (const QString& line : lines) {
            QVERIFY2(line.contains(QStringLiteral("DejaVuSans")), qPrintable(line));
            // After the encoding, pdffonts lists the emb, sub and uni columns: embedded, subset
            // and Unicode map. All three must read yes.
            QVERIFY2(line.contains(QRegularExpression(QStringLiteral("Identity-H\\s+yes\\s+yes\\s+yes"))), qPrintable(line));
        }
    }

    // A small print carries only the glyphs it shows, not two whole fonts.
    void smallPrintStaysSmall() {
        const QString pdf = dir + QStringLiteral("/small.pdf");
        QCOMPARE(Print(threeDeals, pdf), QString());
        // The bound is 150 × 1024 = 153600 bytes. The actual size is printed on failure.
        QVERIFY2(QFileInfo(pdf).size() < 150 * 1024, qPrintable(QString::number(QFileInfo(pdf).size())));
    }

    // Letters the font lacks show as its missing glyph; the file stays whole and the rest of the
    // text reads as before.
    void lettersTheFontLacks() {
        const QString pdf = dir + QStringLiteral("/foreign.pdf");
        QCOMPARE(Print(foreignLetters, pdf), QString());
        QCOMPARE(PdfPages(pdf), 1);
        const QString text = PdfText(pdf);
        // The ".*" between the two words accepts whatever the missing glyphs and the control
        // character extract as.
        QVERIFY2(QRegularExpression(QStringLiteral("начало .*конец")).match(text).hasMatch(), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Сделка № 1.")));
        QString errors;
        // A render without complaints shows the file stayed whole despite the letters the font
        // lacks.
        QVERIFY(Poppler(QStringLiteral("pdftoppm"),
                        {QStringLiteral("-r"), QStringLiteral("20"), QStringLiteral("-png"), pdf, dir + QStringLiteral("/foreign")},
                        nullptr, &errors));
        QCOMPARE(errors, QString());
    }

    // Printers get the same pages through QPainter: the same text on the same number of pages.
    void printerCanvasShowsTheSame() {
        const QString ours = dir + QStringLiteral("/ours.pdf"), painted = dir + QStringLiteral("/painted.pdf");
        QCOMPARE(Print(manyDeals, ours), QString());
        {
            QPdfWriter writer(painted);
            writer.setPageSize(QPageSize(QPageSize::A4));
            writer.setPageMargins(QMarginsF());
            // 300 dpi, with the resolution also handed to the canvas; zero margins and A4 paper.
            writer.setResolution(300);
            // The same template file that the module finds in the application folder, here loaded
            // as an image for the canvas.
            const QImage page(QDir(QCoreApplication::applicationDirPath()).filePath(mxPrintModule::kTemplateFileName));
            QVERIFY(!page.isNull());
            PainterPageCanvas canvas(writer, writer.resolution(), painted, page);
            NotificationPages layout(canvas, [](int) { return true; });
            QString error;
            // ReadBlocks passes each block to layout.Add as it reads them and sets error on
            // failure. Finish then has to succeed too.
            QVERIFY(mxNotificationPrint::ReadBlocks(
                manyDeals, QStringLiteral("ИФНС 7701"), [&layout](const PrintBlock& aBlock) { layout.Add(aBlock); }, error));
            QVERIFY(layout.Finish());
        }
        QCOMPARE(PdfPages(painted), PdfPages(ours));
        // Splitting on whitespace and sorting compares only the words the two outputs contain, not
        // their order or line breaks.
        const auto words = [](const QString& aPdf) {
            QStringList w = PdfText(aPdf).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
            w.sort();
            return w;
        };
        QCOMPARE(words(painted), words(ours));
    }

    void pageLists_data() {
        QTest::addColumn<QString>("pages");
        QTest::addColumn<int>("printed");
        QTest::newRow("2") << "2" << 1;
        // The space after the comma checks that the list parser accepts it.
        QTest::newRow("1,3") << "1, 3" << 2;
        QTest::newRow("2-3") << "2-3" << 2;
        // An empty list means every page; -1 tells the comparison below to use the full print's
        // count.
        QTest::newRow("all") << "" << -1;
    }
    void pageLists() {
        QFETCH(QString, pages);
        QFETCH(int, printed);
        const QString all = dir + QStringLiteral("/all.pdf"), some = dir + QStringLiteral("/some.pdf");
        // The whole print comes first, to learn the total page count for the "all" row.
        QCOMPARE(Print(manyDeals, all), QString());
        const int total = PdfPages(all);
        QVERIFY(total >= 3);
        QCOMPARE(Print(manyDeals, some, pages), QString());
        QCOMPARE(PdfPages(some), printed < 0 ? total : printed);
        // The pages keep the numbers of the whole document.
        const QString first = pages.isEmpty() ? QStringLiteral("1") : pages.left(1);
        // A partial print keeps the whole document's numbering, so printing page 2 alone still
        // shows "Стр. 2".
        QVERIFY(PdfText(some).contains(QStringLiteral("Стр. ") + first));
    }

    void refusals_data() {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("pages");
        QTest::addColumn<QString>("description");
        // Rows with empty content keep threeDeals as the file, so only the page list is at fault.
        QTest::newRow("page list") << "" << "abc" << "Неверный список страниц: abc.";
        QTest::newRow("backward range") << "" << "5-2" << "Неверный список страниц: 5-2.";
        QTest::newRow("other root") << "<?xml version=\"1.0\"?><Отчет/>" << QString()
                                    << "не является файлом уведомления о контролируемых сделках: его корневой элемент - \"Отчет\"";
        QTest::newRow("no document") << "<?xml version=\"1.0\"?><Файл/>" << QString() << "нет элемента \"Документ\"";
        // The file declares a document type with an external entity; the refusal is expected to
        // mention the document type declaration.
        QTest::newRow("DTD") << "<?xml version=\"1.0\"?><!DOCTYPE Файл [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                                "<Файл><Документ>&x;</Документ></Файл>"
                             << QString() << "объявление типа документа";
        QTest::newRow("not XML") << "Файл" << QString() << "не является правильным XML-файлом";
    }
    void refusals() {
        QFETCH(QString, content);
        QFETCH(QString, pages);
        QFETCH(QString, description);
        QString file = threeDeals;
        // Only rows with content write bad.xml, and Truncate replaces the previous row's content.
        if (!content.isEmpty()) {
            file = dir + QStringLiteral("/bad.xml");
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(content.toUtf8());
        }
        const QString pdf = dir + QStringLiteral("/refused.pdf");
        // The previous run's file is removed so the existence check below reflects this print
        // only.
        QFile::remove(pdf);
        const QString failure = Print(file, pdf, pages);
        QVERIFY2(failure.contains(description), qPrintable(failure));
        // A refused print may leave no file, or one that PdfPages counts as zero pages or fewer.
        QVERIFY(!QFile::exists(pdf) || PdfPages(pdf) <= 0);
    }

    // The PDF file goes through the checked writer: however a write fails, the earlier file stays
    // byte for byte and no temporary file is left. The disk's refusal (a full disk, a real one too, or
    // a failing one) is the user's to mend, told under the command's name as every refusal of the
    // disk: the file not written, the system's reason, the folder, that the earlier file stayed, what
    // to do.
    void pdfKeptOnEveryFailure_data() {
        // The -1 row uses a real tmpfs folder filled up; the other rows use the injected fault
        // named by F.
        QTest::addColumn<int>("fault");  // -1: a real disk with no room left
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("remedy");
        using F = testsupport::FaultyDevice::Fault;
        const QString full = QStringLiteral("на диске недостаточно места для файла");
        const QString freeRoom = QStringLiteral("Освободите место на этом диске и повторите действие.");
        const QString failing = QStringLiteral("диск не смог записать файл");
        const QString checkDisk = QStringLiteral("Проверьте диск, на котором лежит эта папка, и повторите действие.");
        // Each row pairs a fault point with an errno. ENOSPC rows expect the full-disk cause and
        // remedy, EIO rows the failing-disk ones.
        QTest::newRow("temporary file") << int(F::Open) << ENOSPC << full << freeRoom;
        QTest::newRow("disk full at the end") << int(F::ShortFinalFlush) << ENOSPC << full << freeRoom;
        QTest::newRow("a full disk") << -1 << ENOSPC << full << freeRoom;
        QTest::newRow("sync") << int(F::Sync) << EIO << failing << checkDisk;
        QTest::newRow("rename") << int(F::Rename) << EIO << failing << checkDisk;
    }
    void pdfKeptOnEveryFailure() {
        QFETCH(int, fault);
        QFETCH(int, error);
        QFETCH(QString, cause);
        QFETCH(QString, remedy);
        // The folder name has Cyrillic letters and a space, and it appears in the message in
        // native separators.
        const QString folder = dir + QStringLiteral("/Печать на диск");
        QVERIFY(QDir().mkpath(folder));
        std::optional<testsupport::TempFolderDisk> disk;
        // The tmpfs is mounted over the folder before the first print; where none can be mounted,
        // the row is skipped.
        if (fault < 0) {
            disk.emplace(folder);
            if (!disk->IsMounted()) QSKIP("no tmpfs can be mounted here");
        }
        const QString pdf = folder + QStringLiteral("/kept-always.pdf");
        // A first, successful print makes the earlier file whose bytes must survive the failing
        // print.
        QCOMPARE(Print(threeDeals, pdf), QString());
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        std::optional<ProgramError> failure;
        {
            std::optional<testsupport::FaultyDevice> device;
            // The disk is filled, or the fault armed, only after the first print, so only the
            // second print fails. The FaultyDevice ends with this block.
            if (disk) disk->Fill();
            else device.emplace(testsupport::FaultyDevice::Fault(fault), error);
            failure = PrintFailure(manyDeals, pdf);
            // failures above zero proves the injected fault actually fired during this print.
            QVERIFY(!device || device->failures > 0);
        }
        QVERIFY(failure);
        QCOMPARE(failure->userTitle(), QStringLiteral("Печать"));
        QCOMPARE(failure->userText(),
                 QStringLiteral("Действие \"Печать\" не выполнено: %1 \"kept-always.pdf\".\r\nПричина: %2.\r\nПапка: \"%3\"\r\n"
                                "Прежний файл \"kept-always.pdf\" остался без изменений.\r\n%4")
                     .arg(cause, mApiErrors::SystemErrorText(error), QDir::toNativeSeparators(folder), remedy));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        file.close();
        // Hidden files named ".kept-always.pdf." followed by anything would be leftovers of the
        // write; none may remain.
        const QStringList leftovers = QDir(folder).entryList({QStringLiteral(".kept-always.pdf.*")}, QDir::Files | QDir::Hidden);
        QCOMPARE(leftovers, QStringList());
    }

    // A notification or a page template the system would not read is told as a refused read under the
    // command's name, not as a file that is no notification; no PDF file is made.
    void refusedReadsOfThePrint_data() {
        QTest::addColumn<bool>("templateFile");  // the template's reads fail; else the notification's
        QTest::newRow("the notification") << false;
        QTest::newRow("the page template") << true;
    }
    void refusedReadsOfThePrint() {
        QFETCH(bool, templateFile);
        const QString pdf = dir + QStringLiteral("/unread.pdf");
        QFile::remove(pdf);
        // Either the page template in the application folder or threeDeals itself is the file
        // whose reads fail.
        const QString unread = templateFile ? QDir(QCoreApplication::applicationDirPath()).filePath(mxPrintModule::kTemplateFileName)
                                            : threeDeals;
        std::optional<ProgramError> failure;
        {
            // Reads of files with this name fail with EIO while the block lives. refused above
            // zero proves a read was actually refused.
            const testsupport::RefusedReads disk(QFileInfo(unread).fileName(), EIO, 16);
            // The printed file is threeDeals in both rows; only which file refuses its reads
            // differs.
            failure = PrintFailure(threeDeals, pdf);
            QVERIFY(disk.refused > 0);
        }
        QVERIFY(failure);
        QCOMPARE(failure->userTitle(), QStringLiteral("Печать"));
        // The message names the file that could not be read and that file's folder, not the PDF.
        QCOMPARE(failure->userText(),
                 QStringLiteral("Действие \"Печать\" не выполнено: диск не смог прочитать файл \"%1\".\r\nПричина: %2.\r\n"
                                "Папка: \"%3\"\r\nПроверьте диск, на котором лежит эта папка, и повторите действие.")
                     .arg(QFileInfo(unread).fileName(), mApiErrors::SystemErrorText(EIO),
                          QDir::toNativeSeparators(QFileInfo(unread).absolutePath())));
        QVERIFY(!QFile::exists(pdf));
    }

    void missingTemplate() {
        OwnPrintModule module(dir + QStringLiteral("/t.pdf"));
        // The sandbox folder holds no page template, and printing is expected to throw a
        // ProgramError.
        module.SetTemplatesFolder(dir);
        QVERIFY_THROWS_EXCEPTION(ProgramError, module.PrintFile(threeDeals, 0));
    }
};

VELMORA_TEST_MAIN(TestOwnPrintModule)
#include "tst_own_print_module.moc"

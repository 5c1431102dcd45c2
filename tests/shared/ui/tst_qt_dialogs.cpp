#include "shared/ui/ask_xml_notepad_form.h"
#include "shared/ui/qt_ui_service.h"
#include "test_sandbox.h"
#include "when_open.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTextBoundaryFinder>

namespace {

// The name box of a file dialog, where the user types: the dialog is active, and selectFile() leaves
// alone the box that has the focus.
QLineEdit* FileNameBox(QFileDialog& aDialog) {
    return aDialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

QString MakeFile(const QString& folder, const QString& name) {
    QDir().mkpath(folder);
    QFile f(folder + QLatin1Char('/') + name);
    f.open(QIODevice::WriteOnly);
    return QFileInfo(f).absoluteFilePath();
}

}  // namespace

class TestQtDialogs : public QObject {
    Q_OBJECT
private:
    QtUiService m_ui;
    QString m_folder;

private slots:
    void initTestCase() { m_folder = testsupport::SandboxDir() + QStringLiteral("/Выгрузка"); }

    void fileDialogSetUp_data() {
        QTest::addColumn<bool>("save");
        QTest::addColumn<bool>("multiSelect");
        QTest::addColumn<bool>("fileMustExist");
        QTest::addColumn<bool>("confirmOverwrite");
        QTest::addColumn<int>("fileMode");
        QTest::newRow("open existing") << false << false << true << false << int(QFileDialog::ExistingFile);
        QTest::newRow("open any") << false << false << false << false << int(QFileDialog::AnyFile);
        QTest::newRow("open several") << false << true << true << false << int(QFileDialog::ExistingFiles);
        QTest::newRow("save asking") << true << false << false << true << int(QFileDialog::AnyFile);
        QTest::newRow("save silently") << true << false << false << false << int(QFileDialog::AnyFile);
    }
    void fileDialogSetUp() {
        FileDialogRequest r;
        QFETCH(bool, confirmOverwrite);
        QFETCH(bool, save);
        r.save = save;
        QFETCH(bool, multiSelect);
        r.multiSelect = multiSelect;
        QFETCH(bool, fileMustExist);
        r.fileMustExist = fileMustExist;
        r.confirmOverwrite = confirmOverwrite;
        r.title = QStringLiteral("Открыть файл");
        r.nameFilters = QStringList{QStringLiteral("Файлы CSV (*.csv)"), QStringLiteral("Файлы Excel (*.xlsx *.xls)")};
        r.filterIndex = 1;
        r.directory = m_folder;
        r.defaultSuffix = QStringLiteral("csv");
        MakeFile(m_folder, QStringLiteral("a.csv"));

        QFileDialog d;
        QtUiService::setUpFileDialog(d, r);
        QCOMPARE(d.windowTitle(), r.title);
        QCOMPARE(d.acceptMode(), save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        QTEST(int(d.fileMode()), "fileMode");
        QCOMPARE(d.testOption(QFileDialog::DontConfirmOverwrite), !confirmOverwrite);
        QCOMPARE(d.nameFilters(), r.nameFilters);
        // The list shows descriptions only, as the callers wrote them.
        QCOMPARE(d.selectedNameFilter(), QStringLiteral("Файлы Excel"));
        QVERIFY(d.testOption(QFileDialog::HideNameFilterDetails));
        QCOMPARE(QDir(d.directory()).canonicalPath(), QDir(m_folder).canonicalPath());
        QCOMPARE(d.defaultSuffix(), QStringLiteral("csv"));
    }

    void fileDialogGivesChoiceAndFilter() {
        const QString chosen = MakeFile(m_folder, QStringLiteral("b.xml"));
        FileDialogRequest r;
        r.fileMustExist = true;
        r.nameFilters = QStringList{QStringLiteral("Файлы CSV (*.csv)"), QStringLiteral("Файлы XML (*.xml)")};
        r.directory = m_folder;
        const auto driver = testsupport::WhenOpen<QFileDialog>([chosen](QFileDialog& d) {
            d.selectNameFilter(d.nameFilters().at(1));
            QVERIFY(FileNameBox(d));
            FileNameBox(d)->setText(chosen);
            static_cast<QDialog&>(d).accept();  // the dialog's own checks run
        });
        const FileDialogResult result = m_ui.fileDialog(r);
        QCOMPARE(result.outcome, DialogOutcome::Chosen);
        QCOMPARE(result.files, QStringList{chosen});
        QCOMPARE(result.filterIndex, 1);

        const auto cancelled = testsupport::WhenOpen<QFileDialog>([](QFileDialog& d) { d.reject(); });
        QCOMPARE(m_ui.fileDialog(r).outcome, DialogOutcome::Cancelled);
    }

    void folderDialogOpensAtTheFolder() {
        const QString inner = m_folder + QStringLiteral("/2024");
        QDir().mkpath(inner);
        FolderDialogRequest r;
        r.title = QStringLiteral("Папка для файлов");
        r.folder = m_folder;
        r.allowCreateFolder = false;
        QString openedAt;
        bool readOnly = false;
        const auto driver = testsupport::WhenOpen<QFileDialog>([&, inner](QFileDialog& d) {
            openedAt = QDir(d.directory()).canonicalPath();
            readOnly = d.testOption(QFileDialog::ReadOnly);
            QVERIFY(FileNameBox(d));
            FileNameBox(d)->setText(inner);
            static_cast<QDialog&>(d).accept();  // the dialog's own checks run
        });
        const FolderDialogResult result = m_ui.folderDialog(r);
        QCOMPARE(openedAt, QDir(m_folder).canonicalPath());
        QVERIFY(readOnly);
        QCOMPARE(result.outcome, DialogOutcome::Chosen);
        QCOMPARE(QDir(result.folder).canonicalPath(), QDir(inner).canonicalPath());
        QVERIFY(!result.folder.endsWith(QLatin1Char('/')));
    }

    // A path of thousands of characters (a working folder near the system's limit) is broken to the
    // box's width, every line of it inside the box, and the box fits the screen (its beginning and
    // end shown); Ctrl+C copies the text as it was given.
    void messageBoxWrapsALongPath() {
        QString path;
        while (path.size() < 4000) path += QStringLiteral("/") + QString(199, QLatin1Char('d'));
        const QString text = QStringLiteral("Действие \"Открыть\" не выполнено: путь к папке рабочих данных программы "
                                            "слишком длинный.\r\nПапка рабочих данных: \"") +
                             path + QStringLiteral("\"\r\nТаблица не изменена.");
        bool inside = false;
        QString copied;
        const auto driver = testsupport::WhenOpen<QMessageBox>([&](QMessageBox& box) {
            const QLabel* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            const QRect needed = QFontMetrics(label->font()).boundingRect(QRect(0, 0, label->width(), 1 << 20),
                                                                          Qt::TextWordWrap, label->text());
            const QRect screen = box.screen()->availableGeometry();
            const QString shown = QString(label->text()).remove(QChar(0x200B));
            inside = needed.width() <= label->width() && label->geometry().right() <= box.width() &&
                     box.width() <= screen.width() && box.height() <= screen.height() &&
                     shown.contains(path.left(150)) && shown.contains(path.right(150));
            QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
            copied = QGuiApplication::clipboard()->text();
            box.accept();
        });
        m_ui.messageBox(MsgIcon::Warning, QStringLiteral("Открыть"), text, MsgButtons::Ok);
        QVERIFY(inside);
        QVERIFY2(copied.contains(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))),
                 qPrintable(copied.left(300)));
    }

    // A long word's break places and the cut of a word too long to show whole fall between whole
    // characters: an emoji (two UTF-16 units) or a letter with its combining mark stays in one
    // piece wherever the 50th unit of a run or the 180th from either end falls; Ctrl+C copies
    // the text whole.
    void messageBoxBreaksBetweenWholeCharacters_data() {
        const QString emoji = QStringLiteral("\U0001F600");
        const QString shortI = QStringLiteral("и\u0306");
        const auto run = [](int aCount, char aFill) { return QString(aCount, QLatin1Char(aFill)); };
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("shown");  // the whole label, where it is pinned
        QTest::addColumn<bool>("clusterParted");  // one cluster too long to stand whole: parted between code points
        // A folder name with aCharacter after aBefore units of it.
        const auto around = [&run](int aBefore, const QString& aCharacter, int aAfter) {
            return QLatin1Char('/') + run(aBefore, 'a') + aCharacter + run(aAfter, 'e');
        };
        QTest::newRow("emoji on the 180th unit from the start") << around(178, emoji, 300) << QString() << false;
        QTest::newRow("emoji on the 180th unit from the end") << around(300, emoji, 179) << QString() << false;
        QTest::newRow("emoji on a 50th unit between break places") << around(49, emoji, 20) << QString() << false;
        QTest::newRow("emoji on a 50th unit of a word shown by its ends") << around(99, emoji, 400) << QString() << false;
        QTest::newRow("combining mark after the 50th unit") << around(49, shortI, 20) << QString() << false;
        QTest::newRow("combining mark on the 180th unit from the start") << around(178, shortI, 300) << QString() << false;
        QTest::newRow("combining mark on the 180th unit from the end") << around(300, shortI, 179) << QString() << false;
        const QString zw(QChar(0x200B));
        QTest::newRow("plain letters")
            << QLatin1Char('/') + run(70, 'a') + QLatin1Char('/') + run(3, 'b')
            << QStringLiteral("Папка: /") + zw + run(50, 'a') + zw + run(20, 'a') + QLatin1Char('/') + zw + run(3, 'b')
            << false;
        QTest::newRow("plain letters shown by their ends")
            << QLatin1Char('/') + run(459, 'a') + run(100, 'e')
            << QStringLiteral("Папка: /") + zw + run(50, 'a') + zw + run(50, 'a') + zw + run(50, 'a') + zw +
                   run(29, 'a') + QChar(0x2026) + run(20, 'a') + zw + run(50, 'a') + zw + run(10, 'a') +
                   run(40, 'e') + zw + run(50, 'e') + zw + run(10, 'e')
            << false;
        // Qt's finder reports boundaries inside every pair after Indic letters (see the finder's own test).
        const QString indic = QStringLiteral("नमस्त");
        QTest::newRow("emoji after Indic letters")
            << QStringLiteral("/нмст/") + indic + emoji.repeated(40) + QStringLiteral("/x") << QString() << false;
        QTest::newRow("emoji after Indic letters, shown by its ends")
            << QLatin1Char('/') + run(100, 'a') + indic + emoji.repeated(300) + run(200, 'b') << QString() << false;
        const QString acute(QChar(0x0301));
        QTest::newRow("a cluster of 350 units") << QLatin1Char('/') + run(5, 'a') + acute.repeated(349) + QLatin1Char('x')
                                                << QString() << true;
        QTest::newRow("one cluster over the cut's limit") << QStringLiteral("/a") + acute.repeated(500) << QString() << true;
        QTest::newRow("a chain of emoji joined into one")
            << QStringLiteral("/a") + (emoji + QChar(0x200D)).repeated(150) + emoji << QString() << true;
    }
    void messageBoxBreaksBetweenWholeCharacters() {
        QFETCH(QString, word);
        QFETCH(QString, shown);
        QFETCH(bool, clusterParted);
        const QString text = QStringLiteral("Папка: ") + word;
        // A piece of the box's text starts with a whole character: neither the second half of a pair
        // nor (unless a cluster is too long to stand whole) a mark that belongs to the letter before it.
        const auto wholeFrom = [clusterParted](const QString& aText, qsizetype aAt) {
            return aAt >= aText.size() ||
                   (!aText.at(aAt).isLowSurrogate() && (clusterParted || !aText.at(aAt).isMark()));
        };
        QString label, copied;
        const auto driver = testsupport::WhenOpen<QMessageBox>([&](QMessageBox& box) {
            label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->text();
            QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
            copied = QGuiApplication::clipboard()->text();
            box.accept();
        });
        m_ui.messageBox(MsgIcon::Warning, QStringLiteral("Подготовка рабочих данных"), text, MsgButtons::Ok);
        if (!shown.isEmpty()) QCOMPARE(label, shown);
        qsizetype run = 0;  // units since the last place the box may break a line
        for (qsizetype i = 0; i < label.size(); ++i) {
            run = label.at(i) == QChar(0x200B) || label.at(i).isSpace() ? 0 : run + 1;
            QVERIFY2(run <= 61, qPrintable(QStringLiteral("no break place up to unit %1").arg(i)));
            if (label.at(i) == QChar(0x200B)) QVERIFY2(wholeFrom(label, i + 1), qPrintable(QString::number(i)));
            if (label.at(i).isHighSurrogate())
                QVERIFY2(i + 1 < label.size() && label.at(i + 1).isLowSurrogate(), "a pair parted");
            if (label.at(i).isLowSurrogate()) QVERIFY2(i > 0 && label.at(i - 1).isHighSurrogate(), "a pair parted");
        }
        const QString unbroken = QString(label).remove(QChar(0x200B));
        const qsizetype ellipsis = unbroken.indexOf(QChar(0x2026));
        if (ellipsis < 0) {
            QCOMPARE(unbroken, text);
        } else {
            const QString head = unbroken.left(ellipsis), tail = unbroken.mid(ellipsis + 1);
            QVERIFY(text.startsWith(head) && head.contains(word.left(150)));
            QVERIFY(text.endsWith(tail) && tail.contains(word.right(150)));
            QVERIFY2(wholeFrom(text, head.size()) && wholeFrom(tail, 0), qPrintable(unbroken));
        }
        QVERIFY2(copied.contains(QLatin1Char('\n') + text + QLatin1Char('\n')), qPrintable(copied.left(300)));
    }

    // Why the box's text does not trust the finder alone: Qt 6.4 reports a grapheme boundary between
    // the two halves of each pair that follows Indic letters (after Latin letters it does not).
    void graphemeFinderPartsPairsAfterIndicLetters_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("parted");
        QTest::newRow("Devanagari") << QStringLiteral("नमस्ते") << true;
        QTest::newRow("Tamil") << QStringLiteral("வணக்கம்") << true;
        QTest::newRow("Latin") << QStringLiteral("hello") << false;
    }
    void graphemeFinderPartsPairsAfterIndicLetters() {
        QFETCH(QString, before);
        const QString text = before + QStringLiteral("\U0001F600").repeated(3);
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
        bool parted = false;
        for (qsizetype at = finder.toNextBoundary(); at > 0 && at < text.size(); at = finder.toNextBoundary())
            parted |= text.at(at).isLowSurrogate();
        QTEST(parted, "parted");
    }

    void askXmlNotepadFormTexts() {
        AskXmlNotepadForm form;
        QCOMPARE(form.windowTitle(), QStringLiteral("Открыть сформированный файл"));
        QCOMPARE(form.theDontAskAgain->text(), QStringLiteral("Больше не задавать этот вопрос"));
        QVERIFY(!form.theDontAskAgain->isChecked());
        QCOMPARE(form.theYes->text(), QStringLiteral("Да"));
        QCOMPARE(form.theNo->text(), QStringLiteral("Нет"));
        QVERIFY(form.theYes->isDefault());
        QVERIFY(!(form.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        bool labelFound = false;
        for (const QLabel* l : form.findChildren<QLabel*>())
            labelFound |= l->text() == QStringLiteral(
                              "Загрузить Microsoft XML Notepad (бесплатную программу просмотра файлов XML)?");
        QVERIFY(labelFound);
    }

    void askXmlNotepadFormAnswers_data() {
        QTest::addColumn<QString>("press");  // theYes, theNo or close
        QTest::addColumn<bool>("tick");
        QTest::addColumn<int>("answer");
        QTest::newRow("Да") << QStringLiteral("theYes") << false << int(MsgAnswer::Yes);
        QTest::newRow("Нет, ticked") << QStringLiteral("theNo") << true << int(MsgAnswer::No);
        QTest::newRow("close box") << QStringLiteral("close") << true << int(MsgAnswer::No);
    }
    void askXmlNotepadFormAnswers() {
        QFETCH(QString, press);
        QFETCH(bool, tick);
        const auto driver = testsupport::WhenOpen<AskXmlNotepadForm>([press, tick](AskXmlNotepadForm& f) {
            f.theDontAskAgain->setChecked(tick);
            if (press == QLatin1String("close"))
                f.close();
            else
                f.findChild<QPushButton*>(press)->click();
        });
        bool dontAskAgain = !tick;
        QTEST(int(m_ui.askXmlNotepadForm(dontAskAgain)), "answer");
        QCOMPARE(dontAskAgain, tick);
    }
};

VELMORA_TEST_MAIN(TestQtDialogs)
#include "tst_qt_dialogs.moc"

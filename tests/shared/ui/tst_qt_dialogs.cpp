#include "shared/file_dialogs.h"
#include "shared/grapheme_clusters.h"
#include "shared/ui/ask_xml_notepad_form.h"
#include "shared/ui/print_file_name.h"
#include "shared/ui/qt_ui_service.h"
#include "as_ordinary_user.h"
#include "in_the_way.h"
#include "test_sandbox.h"
#include "when_open.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>

namespace {

// The name box of a file dialog, where the user types: the dialog is active, and selectFile() leaves
// alone the box that has the focus.
QLineEdit* FileNameBox(QFileDialog& aDialog) {
    return aDialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

// A word built of whole characters, with the places between them where a box may break or cut it:
// between clusters as Unicode defines them, and between the code points of a cluster too long to
// stand whole (over 50 units), never inside a pair of surrogates.
struct Word {
    QString text;
    QList<qsizetype> places{0};

    Word& add(const QString& aCluster, int aTimes = 1) {
        for (int i = 0; i < aTimes; ++i) {
            if (aCluster.size() > 50)
                for (qsizetype at = 1; at < aCluster.size(); ++at)
                    if (!aCluster.at(at).isLowSurrogate()) places << text.size() + at;
            text += aCluster;
            places << text.size();
        }
        return *this;
    }
    Word& add(const Word& aWord) {
        for (qsizetype i = 1; i < aWord.places.size(); ++i)
            add(aWord.text.mid(aWord.places[i - 1], aWord.places[i] - aWord.places[i - 1]));
        return *this;
    }
    Word& letters(int aCount, char aLetter) { return add(QString(QLatin1Char(aLetter)), aCount); }
    // Letters of a unit each, a cluster each.
    Word& letters(const QString& aLetters) {
        for (const QChar letter : aLetters) add(QString(letter));
        return *this;
    }
};

// Characters of several code points each that Unicode keeps whole (one grapheme cluster), by name.
QList<std::pair<QString, QString>> EmojiSequences() {
    return {{QStringLiteral("flags"), QStringLiteral("\U0001F1F7\U0001F1FA")},
            {QStringLiteral("emoji with skin tones"), QStringLiteral("\U0001F44D\U0001F3FD")},
            {QStringLiteral("families joined by ZWJ"),
             QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466")},
            {QStringLiteral("flags of England"),
             QStringLiteral("\U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F")}};
}

// A label's lines as the label lays out and paints its plain text (as QPainter::drawText does: a line
// feed ends a line, a carriage return is a space; wrapped between words when the label wraps, at its
// width, in its font): where each begins, and how wide the widest is.
struct LaidOutText {
    QList<int> lineStarts;
    qreal width = 0;
};
LaidOutText LaidOut(const QLabel& aLabel) {
    QString text = aLabel.text();
    text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(text, aLabel.font());
    QTextOption option;
    option.setWrapMode(aLabel.wordWrap() ? QTextOption::WordWrap : QTextOption::NoWrap);
    layout.setTextOption(option);
    LaidOutText laidOut;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(aLabel.contentsRect().width());
        laidOut.lineStarts << line.textStart();
        laidOut.width = std::max(laidOut.width, line.naturalTextWidth());
    }
    layout.endLayout();
    return laidOut;
}

// A box's text without its places to break (a zero width space and a word joiner each).
QString WithoutBreakMarks(QString aText) { return aText.remove(QChar(0x200B)).remove(QChar(0x2060)); }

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
        // The caller's reader tells a name that is not there.
        QTest::newRow("open existing") << false << false << true << false << int(QFileDialog::AnyFile);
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

    // A name typed for a file the dialog cannot see (in a folder the user may list but not enter) is
    // handed on for the program's reader to tell what the system says, not refused as "not found".
    void typedNameBehindAClosedFolderIsHandedOn() {
        const QString closed = testsupport::SandboxDir() + QStringLiteral("/закрытая");
        const QString file = MakeFile(closed, QStringLiteral("c.csv"));
        QVERIFY(QFile::setPermissions(closed, QFile::ReadOwner | QFile::WriteOwner));
        const bool passed = testsupport::AsOrdinaryUser([&] {
            FileDialogRequest r;
            r.fileMustExist = true;
            r.title = QStringLiteral("Укажите открываемый файл");
            r.directory = testsupport::SandboxDir();
            QFileDialog d;
            QtUiService::setUpFileDialog(d, r);
            d.selectFile(file);
            const testsupport::ClosesWhenOpen<QMessageBox> warnings;
            QMetaObject::invokeMethod(&d, "accept");
            QCOMPARE(warnings.Closed(), 0);
            QCOMPARE(d.result(), int(QDialog::Accepted));
            QCOMPARE(d.selectedFiles(), QStringList{file});
        });
        QVERIFY(QFile::setPermissions(closed, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(passed);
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

    // A save name the program would refuse for what stands there is told while the dialog stays open,
    // before the dialog's own question of replacing it; a file the user may replace gets that
    // question, as before. The name chosen next is taken.
    void saveDialogTellsANameInTheWay_data() {
        QTest::addColumn<QString>("standing");  // as testsupport::PlantInTheWay puts it; "mine": the user's file
        QTest::addColumn<QString>("told");      // how the box that shows begins
        QTest::newRow("a link that leads nowhere")
            << "nowhere" << QStringLiteral("Под этим именем файл не будет записан: на месте файла \"t.csv\" стоит "
                                           "символическая ссылка на ");
        QTest::newRow("another user's link")
            << "their file" << QStringLiteral("Под этим именем файл не будет записан: на месте файла \"t.csv\" стоит "
                                              "символическая ссылка другого пользователя (%1)")
                                   .arg(testsupport::OtherUserName());
        QTest::newRow("the user's own file") << "mine" << QStringLiteral("t.csv");
    }
    void saveDialogTellsANameInTheWay() {
        QFETCH(QString, standing);
        QFETCH(QString, told);
        if (testsupport::NeedsOtherUser(standing) && ::geteuid() != 0)
            QSKIP("only root can give a link to another user");
        static int n = 0;
        const QString shared = testsupport::SandboxDir() + QStringLiteral("/shared-%1").arg(++n);
        const QString name = shared + QStringLiteral("/t.csv");
        if (standing == QLatin1String("mine"))
            MakeFile(shared, QStringLiteral("t.csv"));
        else
            QVERIFY(testsupport::PlantInTheWay(shared, QStringLiteral("t.csv"), standing));
        const QString fresh = shared + QStringLiteral("/fresh.csv");
        FileOpenSaveDialog save;
        save.Title = QStringLiteral("Сохранить файл");
        save.FlagsOfOpenSave = OFN_OVERWRITEPROMPT;
        FileDialogRequest r = save.MakeRequest(true);
        r.directory = shared;
        QString shown;
        bool openAfterwards = false;
        const auto box = testsupport::WhenOpen<QMessageBox>([&](QMessageBox& b) {
            shown = b.text();
            b.reject();
        });
        const auto driver = testsupport::WhenOpen<QFileDialog>([&](QFileDialog& d) {
            QVERIFY(FileNameBox(d));
            FileNameBox(d)->setText(name);
            static_cast<QDialog&>(d).accept();
            openAfterwards = d.isVisible() && d.result() != QDialog::Accepted;
            // Chosen anew: the list lets go of the name it selected for the first.
            d.selectFile(fresh);
            static_cast<QDialog&>(d).accept();
        });
        const FileDialogResult result = m_ui.fileDialog(r);
        QVERIFY(openAfterwards);
        QVERIFY2(WithoutBreakMarks(shown).startsWith(told) || (standing == QLatin1String("mine") && shown.contains(told) &&
                                                               !shown.contains(QStringLiteral("Под этим именем"))),
                 qPrintable(shown));
        QCOMPARE(result.outcome, DialogOutcome::Chosen);
        QCOMPARE(result.files, QStringList{fresh});
    }

    // The print dialog's PDF file is looked at as the save dialogs look at a name, before the dialog
    // closes: a link that leads nowhere and another user's link are told, the dialog stays open,
    // nothing is made where the link leads and the link stays; a new name is taken.
    void printDialogLooksAtItsFileName_data() {
        QTest::addColumn<QString>("standing");  // as testsupport::PlantInTheWay puts it; "": nothing there
        QTest::addColumn<QString>("told");      // how the box that shows begins; "": none
        QTest::newRow("a link that leads nowhere")
            << "nowhere" << QStringLiteral("Под этим именем файл не будет записан: на месте файла \"t.pdf\" стоит "
                                           "символическая ссылка на ");
        QTest::newRow("another user's link into their folder")
            << "their folder" << QStringLiteral("Под этим именем файл не будет записан: на месте файла \"t.pdf\" "
                                                "стоит символическая ссылка другого пользователя (%1)")
                                     .arg(testsupport::OtherUserName());
        QTest::newRow("nothing there") << "" << "";
    }
    void printDialogLooksAtItsFileName() {
        QFETCH(QString, standing);
        QFETCH(QString, told);
        if (testsupport::NeedsOtherUser(standing) && ::geteuid() != 0)
            QSKIP("only root can give a link to another user");
        static int n = 0;
        const QString shared = testsupport::SandboxDir() + QStringLiteral("/printed-%1").arg(++n);
        const QString name = shared + QStringLiteral("/t.pdf");
        QVERIFY(standing.isEmpty() ? QDir().mkpath(shared)
                                   : testsupport::PlantInTheWay(shared, QStringLiteral("t.pdf"), standing));
        const QStringList before = QDir(shared).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        QPrinter printer;
        QPrintDialog dialog(&printer);
        dialog.setWindowTitle(QStringLiteral("Печать"));
        LookAtPrintFileNameBeforeClosing(dialog);
        dialog.show();
        auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
        auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        QVERIFY(printers && file && buttons);
        printers->setCurrentIndex(printers->count() - 1);  // the PDF file
        QVERIFY(file->isEnabled());
        file->setText(name);
        // The box goes through the program's UI service, which the tests script.
        testsupport::Ui().shown.clear();
        buttons->button(QDialogButtonBox::Ok)->click();
        if (told.isEmpty()) {
            QVERIFY(testsupport::Ui().shown.isEmpty());
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QCOMPARE(printer.outputFileName(), name);
            return;
        }
        QCOMPARE(testsupport::Ui().shown.size(), 1);
        QVERIFY2(testsupport::Ui().shown.first().text.startsWith(told), qPrintable(testsupport::Ui().shown.first().text));
        QVERIFY(dialog.isVisible());
        QCOMPARE(QDir(shared).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), before);
        QCOMPARE(QDir(shared + QStringLiteral("/elsewhere")).entryList(QDir::Files | QDir::System), QStringList());
        QCOMPARE(QDir(shared + QStringLiteral("/theirs")).entryList(QDir::Files | QDir::System),
                 testsupport::NeedsOtherUser(standing) ? QStringList{"their.csv"} : QStringList());
        QVERIFY(QFileInfo(name).isSymLink());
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
            const QRect screen = box.screen()->availableGeometry();
            const QString shown = WithoutBreakMarks(label->text());
            inside = LaidOut(*label).width <= label->contentsRect().width() &&
                     label->geometry().right() <= box.width() && box.width() <= screen.width() &&
                     box.height() <= screen.height() && shown.contains(path.left(150)) &&
                     shown.contains(path.right(150));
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
    // characters as Unicode defines them (a flag, an emoji with its skin tone, emoji joined by ZWJ,
    // a tag sequence, a letter with its mark), after Indic letters too, wherever the 50th unit of a
    // run or the 180th from either end falls; a cluster over 50 units is parted between its code
    // points. The label as laid out breaks its lines only there and stands inside the box and the
    // screen, in every face; Ctrl+C copies the text whole.
    void messageBoxBreaksBetweenWholeCharacters_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QList<qsizetype>>("places");
        QTest::addColumn<QString>("shown");  // the whole label, where it is pinned
        const auto row = [](const char* aName, const Word& aWord, const QString& aShown = QString()) {
            QTest::newRow(aName) << aWord.text << aWord.places << aShown;
        };
        const QString emoji = QStringLiteral("\U0001F600");
        const QString shortI = QStringLiteral("и\u0306");
        const QString slash = QStringLiteral("/");
        // A folder name with aCharacter after aBefore letters of it.
        const auto around = [&slash](int aBefore, const QString& aCharacter, int aAfter) {
            return Word().add(slash).letters(aBefore, 'a').add(aCharacter).letters(aAfter, 'e');
        };
        row("emoji on the 180th unit from the start", around(178, emoji, 300));
        row("emoji on the 180th unit from the end", around(300, emoji, 179));
        row("emoji on a 50th unit between break places", around(49, emoji, 20));
        row("emoji on a 50th unit of a word shown by its ends", around(99, emoji, 400));
        row("combining mark after the 50th unit", around(49, shortI, 20));
        row("combining mark on the 180th unit from the start", around(178, shortI, 300));
        row("combining mark on the 180th unit from the end", around(300, shortI, 179));
        const QString mark = QStringLiteral("\u200B\u2060");
        const auto run = [](int aCount, char aFill) { return QString(aCount, QLatin1Char(aFill)); };
        row("plain letters", Word().add(slash).letters(70, 'a').add(slash).letters(3, 'b'),
            QStringLiteral("Папка: /") + mark + run(50, 'a') + mark + run(20, 'a') + slash + mark + run(3, 'b'));
        row("plain letters shown by their ends", Word().add(slash).letters(459, 'a').letters(100, 'e'),
            QStringLiteral("Папка: /") + mark + run(50, 'a') + mark + run(50, 'a') + mark + run(50, 'a') + mark +
                run(29, 'a') + QChar(0x2026) + run(20, 'a') + mark + run(50, 'a') + mark + run(10, 'a') + run(40, 'e') +
                mark + run(50, 'e') + mark + run(10, 'e'));
        // Qt's finder reports a boundary at every code unit after Indic letters (see its own test).
        const Word indic = Word().letters(QStringLiteral("नम")).add(QStringLiteral("स्")).letters(QStringLiteral("त"));
        row("emoji after Indic letters", Word().add(slash).letters(QStringLiteral("нмст")).add(slash).add(indic)
                                             .add(emoji, 40).add(slash).letters(QStringLiteral("x")));
        row("emoji after Indic letters, shown by its ends",
            Word().add(slash).letters(100, 'a').add(indic).add(emoji, 300).letters(200, 'b'));
        for (const auto& [script, letter] :
             {std::pair{"Devanagari", QStringLiteral("न")}, {"Tamil", QStringLiteral("க")}})
            for (const auto& [name, sequence] : EmojiSequences())
                // Shown whole, and by its ends with the cut among the sequences.
                for (const int units : {150, 500})
                    row(qPrintable(QStringLiteral("%1 after a %2 letter, %3 units").arg(name, script).arg(units)),
                        Word().add(slash).add(letter).add(sequence, units / sequence.size()));
        // One cluster too long to stand whole: parted between its code points.
        const QString acute(QChar(0x0301)), zwj(QChar(0x200D));
        row("a cluster of 350 units", Word().add(slash).letters(4, 'a').add(QLatin1Char('a') + acute.repeated(349))
                                          .letters(QStringLiteral("x")));
        row("one cluster over the cut's limit", Word().add(slash).add(QLatin1Char('a') + acute.repeated(500)));
        row("a chain of emoji joined into one", Word().add(slash).letters(QStringLiteral("a"))
                                                    .add((emoji + zwj).repeated(150) + emoji));
        // A path ending in 116 emoji joined by ZWJ (350 units), one of 150 (452 units), one emoji
        // with 150 skin tones: after a lone zero width space a joiner or a skin tone is no place
        // the layout breaks at.
        row("a path ending in 116 emoji joined by ZWJ",
            Word().add(slash).letters(QStringLiteral("a")).add(slash).add((emoji + zwj).repeated(115) + emoji));
        row("a path ending in 150 emoji joined by ZWJ",
            Word().add(slash).letters(QStringLiteral("a")).add(slash).add((emoji + zwj).repeated(149) + emoji));
        row("an emoji with 150 skin tones", Word().add(slash).add(QStringLiteral("\U0001F44D") +
                                                                  QStringLiteral("\U0001F3FD").repeated(150)));
        // 47 viramas and 510 joiners (one cluster), 8 letters, 255 flags: the cut falls inside the
        // cluster and among the flags, and the shown end's flags are whole as in the whole word.
        row("a word of joiners and flags", Word().add(QString(47, QChar(0x094D)) + QString(510, QChar(0x200D)))
                                               .letters(8, 'a').add(QStringLiteral("\U0001F1F7").repeated(2), 255));
    }
    void messageBoxBreaksBetweenWholeCharacters() {
        QFETCH(QString, word);
        QFETCH(QList<qsizetype>, places);
        QFETCH(QString, shown);
        const QString text = QStringLiteral("Папка: ") + word;
        const qsizetype wordAt = text.size() - word.size();
        QString label, copied;
        LaidOutText laidOut;
        QStringList outside;
        const auto driver = testsupport::WhenOpen<QMessageBox>([&](QMessageBox& box) {
            const QLabel* shownLabel = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            label = shownLabel->text();
            laidOut = LaidOut(*shownLabel);
            const QRect screen = box.screen()->availableGeometry();
            if (laidOut.width > shownLabel->contentsRect().width())
                outside << QStringLiteral("a line %1 wide in a label %2 wide")
                               .arg(laidOut.width)
                               .arg(shownLabel->contentsRect().width());
            if (shownLabel->geometry().right() > box.width()) outside << QStringLiteral("the label past the box");
            if (box.width() > screen.width() || box.height() > screen.height())
                outside << QStringLiteral("a box of %1x%2 on a screen of %3x%4")
                               .arg(box.width())
                               .arg(box.height())
                               .arg(screen.width())
                               .arg(screen.height());
            QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
            copied = QGuiApplication::clipboard()->text();
            box.accept();
        });
        m_ui.messageBox(MsgIcon::Warning, QStringLiteral("Подготовка рабочих данных"), text, MsgButtons::Ok);
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join(QStringLiteral("; "))));
        if (!shown.isEmpty()) QCOMPARE(label, shown);
        QVERIFY2(copied.contains(QLatin1Char('\n') + text + QLatin1Char('\n')), qPrintable(copied.left(300)));

        // The label is the text with break marks, or its two ends around "…".
        const QString unbroken = WithoutBreakMarks(label);
        const qsizetype ellipsis = unbroken.indexOf(QChar(0x2026));
        qsizetype tailAt = 0;  // where the shown end begins in the text
        if (ellipsis < 0) {
            QCOMPARE(unbroken, text);
        } else {
            const QString head = unbroken.left(ellipsis), tail = unbroken.mid(ellipsis + 1);
            QVERIFY(text.startsWith(head) && head.contains(word.left(150)));
            QVERIFY(text.endsWith(tail) && tail.contains(word.right(150)));
            tailAt = text.size() - tail.size();
        }
        // Where in the word the unit at aAt of the label stands: a break mark where the unit after it
        // does, "…" where the cut begins. Outside the word (its caption): 0.
        const auto inWord = [&](qsizetype aAt) {
            const qsizetype at = QStringView(label).left(aAt).count(QChar(0x200B)) +
                                 QStringView(label).left(aAt).count(QChar(0x2060));
            qsizetype shownAt = aAt - at;
            if (ellipsis >= 0 && shownAt > ellipsis) shownAt = tailAt + shownAt - ellipsis - 1;
            return std::max<qsizetype>(shownAt - wordAt, 0);
        };
        const auto between = [&places](qsizetype aAt) { return std::binary_search(places.begin(), places.end(), aAt); };
        if (ellipsis >= 0) {
            QVERIFY2(between(ellipsis - wordAt), qPrintable(QStringLiteral("cut at %1").arg(ellipsis - wordAt)));
            QVERIFY2(between(tailAt - wordAt), qPrintable(QStringLiteral("cut at %1").arg(tailAt - wordAt)));
        }
        for (qsizetype i = 0; i < label.size(); ++i)
            if (label.at(i) == QChar(0x200B))
                QVERIFY2(between(inWord(i)), qPrintable(QStringLiteral("a break mark at %1").arg(inWord(i))));
        for (const int start : laidOut.lineStarts)
            QVERIFY2(between(inWord(start)), qPrintable(QStringLiteral("a line begins at %1").arg(inWord(start))));
    }

    // Why the box's text finds its characters with ICU (GraphemeBoundaries): Qt 6.4's finder reports a
    // boundary at every code unit after a Devanagari or Tamil letter, inside a pair of surrogates, a
    // flag, an emoji with its skin tone, emoji joined by ZWJ, a tag sequence (after Latin letters it
    // does not). ICU keeps each whole; the day Qt's finder does too, this test says so.
    void graphemeFinderPartsClustersAfterIndicLetters_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("sequence");
        QTest::addColumn<bool>("parted");
        QList<std::pair<QString, QString>> sequences = EmojiSequences();
        sequences.prepend({QStringLiteral("emoji"), QStringLiteral("\U0001F600")});
        for (const auto& [name, sequence] : sequences) {
            QTest::addRow("Devanagari, %s", qPrintable(name)) << QStringLiteral("नमस्ते") << sequence << true;
            QTest::addRow("Tamil, %s", qPrintable(name)) << QStringLiteral("வணக்கம்") << sequence << true;
            QTest::addRow("Latin, %s", qPrintable(name)) << QStringLiteral("hello") << sequence << false;
        }
    }
    void graphemeFinderPartsClustersAfterIndicLetters() {
        QFETCH(QString, before);
        QFETCH(QString, sequence);
        const QString text = before + sequence.repeated(3);
        // Inside one of the sequences, not at its start or end.
        const auto inside = [&](qsizetype aAt) {
            return aAt > before.size() && (aAt - before.size()) % sequence.size() != 0;
        };
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
        bool parted = false;
        for (qsizetype at = finder.toNextBoundary(); at > 0 && at < text.size(); at = finder.toNextBoundary())
            parted |= inside(at);
        QTEST(parted, "parted");
        const std::vector<qsizetype> boundaries = GraphemeBoundaries(text);
        QVERIFY(std::none_of(boundaries.begin(), boundaries.end(), inside));
        for (qsizetype at = before.size(); at <= text.size(); at += sequence.size())
            QVERIFY(std::binary_search(boundaries.begin(), boundaries.end(), at));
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

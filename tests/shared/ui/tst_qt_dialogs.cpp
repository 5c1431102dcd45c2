#include "shared/ui/ask_xml_notepad_form.h"
#include "shared/ui/qt_ui_service.h"
#include "test_sandbox.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <functional>

namespace {

// Runs `act` on the modal dialog of type T once it is up.
template <typename T>
void WhenShown(std::function<void(T&)> act) {
    QTimer::singleShot(0, [act] {
        T* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dialog) {
            QWidget* other = QApplication::activeModalWidget();
            qWarning("no dialog of the expected kind");
            if (other) other->close();
            return;
        }
        act(*dialog);
    });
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
        WhenShown<QFileDialog>([chosen](QFileDialog& d) {
            d.selectNameFilter(d.nameFilters().at(1));
            d.selectFile(chosen);
            static_cast<QDialog&>(d).accept();  // the dialog's own checks run
        });
        const FileDialogResult result = m_ui.fileDialog(r);
        QCOMPARE(result.outcome, DialogOutcome::Chosen);
        QCOMPARE(result.files, QStringList{chosen});
        QCOMPARE(result.filterIndex, 1);

        WhenShown<QFileDialog>([](QFileDialog& d) { d.reject(); });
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
        WhenShown<QFileDialog>([&, inner](QFileDialog& d) {
            openedAt = QDir(d.directory()).canonicalPath();
            readOnly = d.testOption(QFileDialog::ReadOnly);
            d.selectFile(inner);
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
        WhenShown<QMessageBox>([&](QMessageBox& box) {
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
        WhenShown<AskXmlNotepadForm>([press, tick](AskXmlNotepadForm& f) {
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

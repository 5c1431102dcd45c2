// The commands and buttons that open a reference-book list, with no database open (the folder
// question declined): each reports, in a warning box, which database is missing and how to get it,
// and shows no list; the next try asks for the folder again.
#include "../heap_test_support.h"
#include "list_test_support.h"
#include "when_open.h"

#include "data/document/raw_row.h"
#include "entry/ui/row_editor_frm.h"
#include "mainwindow/ui/table_editor_frm.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

using namespace heaptest;

namespace {

const QString kNoDatabase = QStringLiteral(
    "Корван-2: ВЕнДР: База данных справочников \"Velmora.heap.mdb\" не открыта, поэтому справочник не может быть "
    "показан.\r\nЧтобы открыть или создать ее, повторите действие и укажите в окне \"ВЕНДР. Где создать базу "
    "данных?\" папку, в которой она хранится или будет храниться.");

QPushButton* SelectButton(RowEditorFrm& f, const QString& aName) {
    if (aName == QLatin1String("theSelectObj")) return f.theSelectObj;
    if (aName == QLatin1String("theSelect070100")) return f.theSelect070100;
    if (aName == QLatin1String("theSelectLp")) return f.theSelectLp;
    return f.theSelectNp;
}

}  // namespace

class TestRefBookListCallers : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { listtest::StartCase(); }
    void cleanupTestCase() { listtest::EndCase(); }
    // The real lists; the folder question scripted (declined).
    void init() {
        RegisterRefBookForms();
        FreshStart();
    }

    void mainWindowCommands_data() {
        QTest::addColumn<QString>("key");
        for (const char* key : {"dh_objs", "dh_parts_lp", "dh_parts_np", "dh_070100"}) QTest::newRow(key) << key;
    }
    void mainWindowCommands() {
        QFETCH(QString, key);
        TableEditorFrm w;
        QVERIFY(w.Form_Load());
        w.theStartingActionsTimer->stop();
        listtest::Shown();
        for (int attempt = 1; attempt <= 2; ++attempt) {
            w.HandleActionCommand(key);
            QCOMPARE(Script().asked, attempt);
            QCOMPARE(testsupport::Ui().shown.value(0).icon, MsgIcon::Warning);
            QCOMPARE(listtest::Shown(), QStringList({kNoDatabase}));
        }
    }

    // A damaged file: the command says so; the next one asks for the folder instead of saying it again.
    void damagedFileThenTheFolder() {
        QTemporaryDir dir;
        QVERIFY(QFile::copy(QStringLiteral(VELMORA_TEST_DATA "/heap-damaged-pages.mdb"),
                            dir.filePath(QStringLiteral("Velmora.heap.mdb"))));
        mxDictsHeap::Set_PathFolderDataBase(dir.path());
        TableEditorFrm w;
        QVERIFY(w.Form_Load());
        w.theStartingActionsTimer->stop();
        listtest::Shown();
        w.HandleActionCommand(QStringLiteral("dh_070100"));
        QCOMPARE(Script().asked, 0);
        const QStringList first = listtest::Shown();
        QCOMPARE(first.size(), 1);
        QVERIFY2(first[0].contains(QStringLiteral("поврежден")), qPrintable(first[0]));
        w.HandleActionCommand(QStringLiteral("dh_070100"));
        QCOMPARE(Script().asked, 1);
        QCOMPARE(listtest::Shown(), QStringList({kNoDatabase}));
    }

    void rowEditorButtons_data() {
        QTest::addColumn<QString>("button");
        for (const char* name : {"theSelectObj", "theSelect070100", "theSelectLp", "theSelectNp"})
            QTest::newRow(name) << name;
    }
    void rowEditorButtons() {
        QFETCH(QString, button);
        RowEditorFrm form;
        RawRow row;
        QStringList shown;
        const auto driver = testsupport::WhenOpen<RowEditorFrm>([&](RowEditorFrm& aShown) {
            QCOMPARE(&aShown, &form);
            listtest::Shown();
            SelectButton(form, button)->click();
            shown = listtest::Shown();
            form.reject();
        });
        QVERIFY(!form.Execute(row, 37));
        QCOMPARE(shown, QStringList({kNoDatabase}));
        QCOMPARE(Script().asked, 1);
    }
};

VELMORA_TEST_MAIN(TestRefBookListCallers)
#include "tst_refbook_list_callers.moc"

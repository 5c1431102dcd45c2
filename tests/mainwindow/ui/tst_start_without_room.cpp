// The program started with its temporary folder on a full disk (a small tmpfs over it, filled up):
// the start says in plain words that the working data has no room, and in which folder, without
// the program-failure box; while the disk stays full, the commands that need the working data
// (Ctrl+N, Ctrl+O) refuse as plainly and keep no document; once room is freed they make the
// working data and work.
#include "data/document/raw_table.h"
#include "mainwindow/ui/table_editor_frm.h"
#include "shared/files.h"
#include "temp_folder_disk.h"
#include "test_sandbox.h"

#include <QApplication>
#include <QTimer>

#include <cerrno>

#include <memory>

namespace {

QString TempFolder() {
    return testsupport::SandboxDir() + QStringLiteral("/tmp");
}

const QString kNotYet = QStringLiteral("Открыть, создать или изменить таблицу пока нельзя: рабочие данные "
                                       "будут подготовлены при первом таком действии.");

} // namespace

class TestStartWithoutRoom : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TempFolderDisk> m_disk;
    std::unique_ptr<TableEditorFrm> w;
    QString m_csv;

    // The boxes shown since the last call.
    QList<ScriptedUiService::Shown> told() { return std::exchange(testsupport::Ui().shown, {}); }
    static QString Described(const QList<ScriptedUiService::Shown>& aBoxes) {
        QStringList lines;
        for (const auto& box : aBoxes)
            lines << box.title + QStringLiteral(": ") + box.text;
        return lines.join(QLatin1Char('\n'));
    }
    void press(Qt::Key aKey) {
        if (aKey == Qt::Key_O) testsupport::Ui().pushFileAnswer(testsupport::ChosenFiles({m_csv}));
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target : w.get(), aKey, Qt::ControlModifier);
    }

private slots:
    void initTestCase() {
        m_csv = testsupport::SandboxDir() + QStringLiteral("/rows.csv");
        QFile file(m_csv);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("1;2;3\r\n4;5;6\r\n");
    }
    void cleanupTestCase() {
        w.reset();
        m_disk.reset();
    }

    void startWithoutRoomThenRoomFreed() {
        m_disk = std::make_unique<testsupport::TempFolderDisk>(TempFolder());
        if (!m_disk->IsMounted()) QSKIP("no tmpfs can be mounted here");
        m_disk->Fill();

        // The start: one plain warning naming the folder, and the window comes up.
        w = std::make_unique<TableEditorFrm>();
        QVERIFY2(w->Form_Load(), qPrintable(Described(testsupport::Ui().shown)));
        w->theStartingActionsTimer->stop();
        QList<ScriptedUiService::Shown> boxes = told();
        QVERIFY2(boxes.size() == 1, qPrintable(Described(boxes)));
        QCOMPARE(boxes[0].icon, MsgIcon::Warning);
        QCOMPARE(boxes[0].title, QStringLiteral("Подготовка рабочих данных"));
        const QStringList lines = boxes[0].text.split(QStringLiteral("\r\n"));
        QVERIFY2(lines.size() == 5, qPrintable(boxes[0].text));
        QCOMPARE(lines[0],
                 QStringLiteral("Действие \"Подготовка рабочих данных\" не выполнено: на диске недостаточно "
                                "места для рабочих данных программы."));
        QCOMPARE(lines[1], QStringLiteral("Причина: ") + mApiErrors::SystemErrorText(ENOSPC) + QLatin1Char('.'));
        QVERIFY2(lines[2].startsWith(QStringLiteral("Папка рабочих данных: \"") + TempFolder()),
                 qPrintable(lines[2]));
        QCOMPARE(lines[3], kNotYet);
        QCOMPARE(lines[4], QStringLiteral("Освободите место на этом диске и повторите действие."));
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));

        // The disk still full: each command says so under its own name and keeps no document.
        for (const auto& [key, title] :
             {std::pair{Qt::Key_N, QStringLiteral("Добавить пустую строку в конец")},
              std::pair{Qt::Key_O, QStringLiteral("Открыть")},
              std::pair{Qt::Key_N, QStringLiteral("Добавить пустую строку в конец")}}) {
            press(key);
            boxes = told();
            QVERIFY2(boxes.size() == 1, qPrintable(Described(boxes)));
            QCOMPARE(boxes[0].icon, MsgIcon::Warning);
            QCOMPARE(boxes[0].title, title);
            QVERIFY2(
                boxes[0].text.startsWith(
                    QStringLiteral("Действие \"%1\" не выполнено: на диске недостаточно места").arg(title)),
                qPrintable(boxes[0].text));
            QVERIFY(boxes[0].text.contains(QStringLiteral("\r\nТаблица не изменена.\r\n")));
            QVERIFY(!w->Table());
            QCOMPARE(w->DataRowsCount(), 0);
        }

        // Room again: the table opens, and a row is added to it.
        m_disk->Free();
        press(Qt::Key_O);
        boxes = told();
        QVERIFY2(boxes.isEmpty(), qPrintable(Described(boxes)));
        QVERIFY(w->Table());
        QCOMPARE(w->DataRowsCount(), 2);
        QCOMPARE(w->Table()->GetCell(2, 3), QStringLiteral("6"));
        press(Qt::Key_N);
        boxes = told();
        QVERIFY2(boxes.isEmpty(), qPrintable(Described(boxes)));
        QCOMPARE(w->DataRowsCount(), 3);
    }
};

VELMORA_TEST_MAIN(TestStartWithoutRoom)
#include "tst_start_without_room.moc"

// The main window headless: its tools against the command table, the dispatcher's busy flag,
// the enabling of tools, the keys it handles first, the close question and the caption.
#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "data/taxpayer/org_data.h"
#include "mainwindow/command_table.h"
#include "mainwindow/errors/ui/errors_list.h"
#include "mainwindow/statusbar/ui/d_frame.h"
#include "mainwindow/statusbar/ui/d_progress_bar.h"
#include "mainwindow/statusbar/ui/deal_status_bar.h"
#include "mainwindow/ui/table_editor_frm.h"
#include "shared/files.h"
#include "shared/registry_tools.h"
#include "refused_reads.h"
#include "test_sandbox.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QLabel>
#include <QToolButton>
#include <QProcess>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>

#include <memory>
#include <stdexcept>

namespace {

// Turns each action into its object name, and each separator into "-", so a menu or toolbar
// compares directly with a layout list; for example open, separator, save gives {"file_open", "-",
// "file_save"}.
QStringList Layout(const QList<QAction*>& actions) {
    QStringList keys;
    for (QAction* a : actions) keys << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    return keys;
}

// Sends only the key press, with no release, through sendEvent, so event filters and handlers run
// before the call returns and the caller can check `ran` at once.
void Press(QWidget* target, int key, Qt::KeyboardModifiers mods) {
    QKeyEvent down(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(target, &down);
}

// Counts recorded message boxes with the program-failure title; init clears the record, so the
// count covers only the current test.
int ProgramErrorsShown() {
    int n = 0;
    for (const auto& s : testsupport::Ui().shown)
        if (s.title == QStringLiteral("Сбой программы")) ++n;
    return n;
}

}  // namespace

// Each test gets a new window from init, and the probe records command keys, so the tests check
// which command would run rather than its effects.
class TestTableEditorFrm : public QObject {
    Q_OBJECT
    std::unique_ptr<TableEditorFrm> w;
    // Command keys the probe received, in order of arrival; init clears it before each test.
    QStringList ran;

    // Table() is still null after Form_Load alone (see storedTitlePageInTheStatusBarAtStart), so
    // DataStorageNeed comes before Table() is used; RecalcMenus then updates enabling that the
    // tests read right away.
    void AddRows(int n) {
        w->DataStorageNeed();
        w->Table()->AddNewLines(n);
        w->RecalcMenus();
    }

private slots:
    // Runs before every test function, so no window, recorded box or key carries over from the
    // previous test.
    void init() {
        testsupport::Ui().shown.clear();
        w = std::make_unique<TableEditorFrm>();
        QVERIFY(w->Form_Load());
        // Stopped so that no starting action fires while the test runs and adds boxes or keys of
        // its own.
        w->theStartingActionsTimer->stop();
        ran.clear();
        // With this probe in place, dispatch stops at recording the key; bottomPaneToggles sets it
        // to null so split_screen takes real effect.
        w->fCommandProbe = [this](const QString& key) {
            ran << key;
            return false;
        };
    }
    // Destroying the window after each test keeps its state out of the next one.
    void cleanup() { w.reset(); }

    // Each entry of both command tables must have an action whose object name is the key, with the
    // table's caption and shortcut.
    void toolsFollowTheCommandTable() {
        for (const auto* table : {&commandtable::Commands(), &commandtable::ExtraTools()}) {
            for (const commandtable::CommandDef& def : *table) {
                const QString key = QString::fromLatin1(def.key);
                QAction* tool = w->Tool(key);
                QVERIFY2(tool, qPrintable(key));
                QCOMPARE(tool->objectName(), key);
                // History-file entries are checked only for being present and named, not for
                // caption or shortcut.
                if (key.startsWith(QLatin1String("historyfile"))) continue;
                QCOMPARE(tool->text(), commandtable::Caption(def));
                // Combo-box tools skip the shortcut check.
                if (def.kind != commandtable::ToolKind::ComboBox)
                    QCOMPARE(tool->shortcut(), QKeySequence(QString::fromLatin1(def.shortcut)));
            }
        }
        // bottomPaneToggles reads this action's checked state, so it must be checkable.
        QVERIFY(w->Tool(QStringLiteral("split_screen"))->isCheckable());
    }

    void menusAndToolbarFollowTheLayout() {
        QStringList bar;
        for (QAction* a : w->menuBar()->actions()) bar << a->text();
        // Top-level captions in a fixed order, with the debug menu last.
        QCOMPARE(bar, QStringList({"Файл", "Правка", "Вид", "Действия", "Сервис", "Справка", "Отладка"}));
        for (const commandtable::MenuDef& def : commandtable::MenuBar()) {
            // Menus are found by their id as object name, and each item list must match the
            // table's layout, separators included.
            auto* menu = w->menuBar()->findChild<QMenu*>(QString::fromLatin1(def.id));
            QVERIFY2(menu, def.id);
            QCOMPARE(Layout(menu->actions()), def.items);
        }
        auto* toolbar = w->findChild<QToolBar*>(QStringLiteral("theToolBar"));
        QVERIFY(toolbar);
        QCOMPARE(Layout(toolbar->actions()), commandtable::ToolBarItems());
        // Without the development flag the debug menu stays hidden.
        QVERIFY(!w->menuBar()->findChild<QMenu*>(QStringLiteral("debug"))->menuAction()->isVisible());
    }

    // Only Commands is compared, not ExtraTools, and history-file keys are left out;
    // DispatchedKeys is compared as returned, so it must come back sorted.
    void everyCommandHasAProcedure() {
        QStringList keys;
        for (const commandtable::CommandDef& def : commandtable::Commands())
            if (!QByteArray(def.key).startsWith("historyfile")) keys << QString::fromLatin1(def.key);
        keys.sort();
        QCOMPARE(TableEditorFrm::DispatchedKeys(), keys);
    }

    // A command started while another runs is dropped, not queued: the nested "options" never
    // reaches the probe, while running it afterwards works, which proves the busy flag was
    // cleared.
    void nestedCommandIsDroppedWhileBusy() {
        bool busyInside = false;
        w->fCommandProbe = [this, &busyInside](const QString& key) {
            ran << key;
            busyInside = w->IsBusy();
            // The nested call happens while "about" is still inside HandleActionCommand.
            if (key == QLatin1String("about")) w->HandleActionCommand(QStringLiteral("options"));
            return false;
        };
        w->HandleActionCommand(QStringLiteral("about"));
        QCOMPARE(ran, QStringList{"about"});
        QVERIFY(busyInside);
        QVERIFY(!w->IsBusy());
        w->HandleActionCommand(QStringLiteral("options"));
        QCOMPARE(ran, QStringList({"about", "options"}));
    }

    void failingCommandIsReportedOnce() {
        // Every command throws here, to show the failure is caught inside HandleActionCommand.
        w->fCommandProbe = [](const QString&) -> bool { throw std::runtime_error("boom"); };
        w->HandleActionCommand(QStringLiteral("check_data"));
        QCOMPARE(ProgramErrorsShown(), 1);
        // The box text names the method where the failure was caught.
        QVERIFY(testsupport::Ui().shown.last().text.contains(QStringLiteral("HandleActionCommand")));
        // The busy flag must be reset after the throw, or the next command below would be dropped.
        QVERIFY(!w->IsBusy());
        w->fCommandProbe = [this](const QString& key) {
            ran << key;
            return false;
        };
        w->HandleActionCommand(QStringLiteral("check_data"));
        QCOMPARE(ran, QStringList{"check_data"});
    }

    // A row count of -1 means AddRows is never called; 0 creates a document with no rows. Save and
    // the find box need at least one row, union_deals and summ_by_deal need two, and insert_line
    // needs one.
    void enablingFollowsTheDocument_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("save");
        QTest::addColumn<bool>("pairTools");
        QTest::addColumn<bool>("insertLine");
        QTest::newRow("no document") << -1 << false << false << false;
        QTest::newRow("empty document") << 0 << false << false << false;
        QTest::newRow("one row") << 1 << true << false << true;
        QTest::newRow("two rows") << 2 << true << true << true;
    }
    void enablingFollowsTheDocument() {
        QFETCH(int, rows);
        QFETCH(bool, save);
        QFETCH(bool, pairTools);
        QFETCH(bool, insertLine);
        // For example, rows = 1 enables save and insert_line but leaves the pair tools off.
        if (rows >= 0) AddRows(rows);
        QCOMPARE(w->Tool(QStringLiteral("file_save"))->isEnabled(), save);
        QCOMPARE(w->Tool(QStringLiteral("union_deals"))->isEnabled(), pairTools);
        QCOMPARE(w->Tool(QStringLiteral("summ_by_deal"))->isEnabled(), pairTools);
        QCOMPARE(w->Tool(QStringLiteral("insert_line"))->isEnabled(), insertLine);
        QCOMPARE(w->FindBox()->isEnabled(), save);
        // file_open stays enabled in every case, and insert_col stays disabled in every case.
        QVERIFY(w->Tool(QStringLiteral("file_open"))->isEnabled());
        QVERIFY(!w->Tool(QStringLiteral("insert_col"))->isEnabled());
    }

    // The find steps follow the box text alone: setEditText changes their enabling with no
    // RecalcMenus call.
    void findStepsFollowTheText() {
        AddRows(1);
        QVERIFY(!w->Tool(QStringLiteral("find_next"))->isEnabled());
        w->FindBox()->setEditText(QStringLiteral("ООО"));
        QVERIFY(w->Tool(QStringLiteral("find_next"))->isEnabled());
        QVERIFY(w->Tool(QStringLiteral("find_prev"))->isEnabled());
        w->FindBox()->setEditText(QString());
        QVERIFY(!w->Tool(QStringLiteral("find_prev"))->isEnabled());
    }

    // Each row gives a key, its modifiers and the expected command, or an empty string where no
    // command may run.
    void windowKeys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("mods");
        QTest::addColumn<QString>("command");
        QTest::newRow("Shift+Insert") << int(Qt::Key_Insert) << int(Qt::ShiftModifier) << "cb_paste";
        QTest::newRow("Ctrl+Insert") << int(Qt::Key_Insert) << int(Qt::ControlModifier) << "cb_copy";
        // The keypad Insert without NumLock arrives as Key_Insert plus KeypadModifier and must
        // still paste.
        QTest::newRow("Shift+keypad 0") << int(Qt::Key_Insert) << int(Qt::ShiftModifier | Qt::KeypadModifier)
                                        << "cb_paste";
        // With NumLock on, keypad 0 arrives as Key_0 plus KeypadModifier; Ctrl with it still
        // copies.
        QTest::newRow("Ctrl+keypad 0, NumLock") << int(Qt::Key_0) << int(Qt::ControlModifier | Qt::KeypadModifier)
                                                << "cb_copy";
        // Ctrl+Shift+Insert and Ctrl+Delete match neither copy, paste nor clear, so nothing runs.
        QTest::newRow("Ctrl+Shift+Insert") << int(Qt::Key_Insert) << int(Qt::ControlModifier | Qt::ShiftModifier)
                                           << "";
        // Alt with PgDn, PgUp and Home moves through the errors.
        QTest::newRow("Alt+PgDn") << int(Qt::Key_PageDown) << int(Qt::AltModifier) << "err_next";
        QTest::newRow("Alt+PgUp") << int(Qt::Key_PageUp) << int(Qt::AltModifier) << "err_prev";
        QTest::newRow("Alt+Home") << int(Qt::Key_Home) << int(Qt::AltModifier) << "err_first";
        QTest::newRow("Alt+M") << int(Qt::Key_M) << int(Qt::AltModifier) << "add_master0";
        // Plain Delete with the grid focused clears the selection.
        QTest::newRow("Delete on the grid") << int(Qt::Key_Delete) << 0 << "clear_selected";
        QTest::newRow("Ctrl+Delete") << int(Qt::Key_Delete) << int(Qt::ControlModifier) << "";
    }
    void windowKeys() {
        QFETCH(int, key);
        QFETCH(int, mods);
        QFETCH(QString, command);
        w->show();
        // Key handling needs an active window; focus comes asynchronously, hence QTRY_VERIFY.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->theTable->setFocus();
        QTRY_VERIFY(w->theTable->hasFocus());
        Press(w->theTable, key, Qt::KeyboardModifiers(mods));
        // Exactly one command, or none, may come from one key press.
        QCOMPARE(ran, command.isEmpty() ? QStringList() : QStringList{command});
    }

    // Delete in the find box edits the box, and Enter there searches through the busy check.
    void findBoxKeys() {
        // The find box is disabled without rows (see enablingFollowsTheDocument), so one row is
        // added first.
        AddRows(1);
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QLineEdit* edit = w->FindBox()->lineEdit();
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        // Delete must reach the line edit and run no command; only Return and Shift+F3 add keys.
        Press(edit, Qt::Key_Delete, Qt::NoModifier);
        Press(edit, Qt::Key_Return, Qt::NoModifier);
        Press(edit, Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(ran, QStringList({"find_next", "find_prev"}));
        // Focus stays in the edit after the search commands.
        QVERIFY(edit->hasFocus());
    }

    // A key pressed while a command runs is dropped: Alt+M would otherwise add "add_master0".
    void keyWhileBusyIsDropped() {
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->fCommandProbe = [this](const QString& key) {
            ran << key;
            // Sent synchronously from inside the running "about" command, while the busy flag is
            // set.
            Press(w->theTable, Qt::Key_M, Qt::AltModifier);
            return false;
        };
        w->HandleActionCommand(QStringLiteral("about"));
        QCOMPARE(ran, QStringList{"about"});
    }

    void caption() {
        // The caption starts with a fixed text ending in "(версия ", followed by the version and a
        // closing parenthesis.
        const QString base = QStringLiteral("Корван-2: Формирование Уведомления о контролируемых сделках (версия ");
        QVERIFY(w->windowTitle().startsWith(base));
        QVERIFY(w->windowTitle().endsWith(QLatin1Char(')')));
        // Adding rows marks the table modified, which appends " *" to the caption.
        AddRows(1);
        QVERIFY(w->windowTitle().endsWith(QStringLiteral(") *")));
        // Clearing the flag takes the mark away, with no other call needed.
        w->Table()->SetModified(false);
        QVERIFY(w->windowTitle().endsWith(QLatin1Char(')')));
    }

    // Yes tries to save, which fails here, so the window stays; No closes without saving; Cancel
    // keeps the window.
    void closeQuestion_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closes");
        QTest::newRow("yes, save fails") << int(MsgAnswer::Yes) << false;
        QTest::newRow("no") << int(MsgAnswer::No) << true;
        QTest::newRow("cancel") << int(MsgAnswer::Cancel) << false;
    }
    // close() returns whether the window really closed, so it serves as the result.
    void closeQuestion() {
        QFETCH(int, answer);
        QFETCH(bool, closes);
        w->show();
        AddRows(1);
        // Queues the answer that the next recorded box returns in place of a user.
        testsupport::Ui().pushAnswer(MsgAnswer(answer));
        QCOMPARE(w->close(), closes);
        // The question is asked once, with the unsaved-data title and Yes, No and Cancel buttons.
        QCOMPARE(testsupport::Ui().shown.size(), 1);
        QCOMPARE(testsupport::Ui().shown[0].title, QStringLiteral("Данные не сохранены"));
        QCOMPARE(testsupport::Ui().shown[0].text, QStringLiteral("Данные были изменены. Сохранить изменения в файл?"));
        QCOMPARE(testsupport::Ui().shown[0].buttons, MsgButtons::YesNoCancel);
    }

    // With no changes, close succeeds and no box appears.
    void unmodifiedClosesWithoutQuestion() {
        w->show();
        QVERIFY(w->close());
        QVERIFY(testsupport::Ui().shown.isEmpty());
    }

    // closed starts true, so the check below passes only if the probe ran and close() returned
    // false.
    void noCloseWhileACommandRuns() {
        w->show();
        bool closed = true;
        w->fCommandProbe = [&](const QString&) {
            closed = w->close();
            return false;
        };
        w->HandleActionCommand(QStringLiteral("check_data"));
        QVERIFY(!closed);
        QVERIFY(w->isVisible());
    }

    void bottomPaneToggles() {
        // A null probe lets commands run for real, so triggering split_screen changes the
        // splitter.
        w->fCommandProbe = nullptr;
        w->resize(800, 600);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QAction* split = w->Tool(QStringLiteral("split_screen"));
        // At start the splitter holds one pane and the errors pane is absent.
        QCOMPARE(w->IsSplitting(), 0);
        QCOMPARE(w->theSplitter->count(), 1);
        w->SetSplitting(1);
        QCOMPARE(w->theSplitter->count(), 2);
        QVERIFY(split->isChecked());
        QVERIFY(w->theErrors->isVisible());
        // The designed share: about a third of the splitter.
        const int total = w->theSplitter->height();
        // The bottom pane starts at about a third of the height: with a splitter 540 px high, any
        // size from 178 to 182 passes.
        QVERIFY(qAbs(w->theSplitter->sizes().at(1) - total / 3) <= 2);
        w->theSplitter->setSizes({total - 150, 150});
        // Read back after setSizes, since the splitter may adjust the requested sizes.
        const int remembered = w->theSplitter->sizes().at(1);
        // The second trigger must restore the remembered height within 2 px, not the default
        // third.
        split->trigger();  // the menu item unchecks and hides
        QCOMPARE(w->IsSplitting(), 0);
        QCOMPARE(w->theSplitter->count(), 1);
        split->trigger();
        QCOMPARE(w->IsSplitting(), 1);
        QVERIFY(qAbs(w->theSplitter->sizes().at(1) - remembered) <= 2);
    }

    // A stored title page shows at the end of the status bar from the start, before any table.
    void storedTitlePageInTheStatusBarAtStart() {
        // The old window is dropped so that the org data is saved before the new window's
        // Form_Load reads it.
        w.reset();
        OrgData stored;
        stored.RepYear = 2023;
        stored.CorrNumber = 1;
        stored.Inn = QStringLiteral("7701234567");
        stored.Kpp = QStringLiteral("770101001");
        stored.OrgName = QStringLiteral("ООО \"Ромашка\"");
        QVERIFY(mxUtils::SaveOrgData(stored));
        w = std::make_unique<TableEditorFrm>();
        const bool loaded = w->Form_Load();
        // Settings are cleared before any check, so a failing QVERIFY still leaves no stored data
        // for later tests.
        w->theStartingActionsTimer->stop();
        testsupport::ClearUserSettings();
        QVERIFY(loaded);
        QVERIFY(!w->Table());
        // The end text joins the year, the correction number in parentheses, the INN, the KPP and
        // the name with " / ".
        QCOMPARE(w->theStatusBar->theEndText->text(),
                 QStringLiteral("2023 (1) / 7701234567 / 770101001 / ООО \"Ромашка\""));
        // No table is loaded yet, so the row total is empty.
        QCOMPARE(w->theStatusBar->theTextTotal->text(), QString());
    }

    // A settings file the system will not read is told once at the start, before the title page
    // shows the defaults in its place; the program runs on and leaves the file as it was.
    void unreadableSettingsToldAtStart_data() {
        // byRights picks a permission failure, where the box names the file; otherwise a disk
        // failure, where it names the folder.
        QTest::addColumn<bool>("byRights");
        QTest::addColumn<QString>("place");  // the place the box names
        QTest::addColumn<QString>("remedy");
        QTest::newRow("a file the user may not read")
            << true << QStringLiteral("Файл настроек") << QStringLiteral("Разрешите чтение этого файла (или попросите об этом "
                                                                        "администратора) и перезапустите программу.");
        QTest::newRow("a failing disk") << false << QStringLiteral("Папка настроек")
                                        << QStringLiteral("Проверьте диск, на котором лежит эта папка, и перезапустите "
                                                          "программу.");
    }
    // The org data is saved first so that the settings file exists and is not empty, which gives a
    // snapshot to compare at the end.
    void unreadableSettingsToldAtStart() {
        QFETCH(bool, byRights);
        QFETCH(QString, place);
        QFETCH(QString, remedy);
        w.reset();
        OrgData stored;
        stored.Inn = QStringLiteral("7701234567");
        QVERIFY(mxUtils::SaveOrgData(stored));
        const QString store = mRegistryTools::UserStorePath();
        const QByteArray before = testsupport::ReadTextFile(store).toUtf8();
        QVERIFY(!before.isEmpty());
        // The guard restores permissions and clears settings on every exit, including an early
        // return from a failed check.
        const auto restored = qScopeGuard([&] {
            QFile::setPermissions(store, QFile::ReadOwner | QFile::WriteOwner);
            testsupport::ClearUserSettings();
        });
        testsupport::Ui().shown.clear();
        // The lambda runs while WhileUnreadable keeps the file unreadable; its result says whether
        // the lambda ran and passed.
        QVERIFY(testsupport::WhileUnreadable(store, byRights, [&] {
            {
                // The window is scoped so that its close and destruction also happen while the
                // file is unreadable, and any write attempt falls inside that time.
                TableEditorFrm started;
                QVERIFY(started.Form_Load());
                started.theStartingActionsTimer->stop();
                started.close();
            }
            // Exactly one box appears, even though the window was loaded, closed and destroyed.
            QCOMPARE(testsupport::Ui().shown.size(), 1);
            const auto& box = testsupport::Ui().shown.front();
            QCOMPARE(box.title, QStringLiteral("Настройки программы"));
            // The reason text comes from the system error: EACCES for rights, EIO for the disk.
            const int error = byRights ? EACCES : EIO;
            const QString path = QDir::toNativeSeparators(store);
            // The fourth argument is the file path in the rights case and its folder in the disk
            // case, both with native separators.
            QCOMPARE(box.text,
                     QStringLiteral("Не удалось прочитать файл настроек \"%1\".\r\nПричина: %2.\r\n%3: \"%4\"\r\n"
                                    "Программа работает с настройками по умолчанию (сведения о налогоплательщике, папка "
                                    "справочников, последние файлы). Файл настроек не изменится, пока его нельзя "
                                    "прочитать: изменённые настройки не сохранятся.\r\n%5")
                         .arg(path, mApiErrors::SystemErrorText(error), place,
                              byRights ? path : QDir::toNativeSeparators(QFileInfo(store).absolutePath()), remedy));
        }));
        // Restored here before reading, since the guard runs only when the scope ends.
        QFile::setPermissions(store, QFile::ReadOwner | QFile::WriteOwner);
        // The file must be byte for byte as before, so closing the window wrote nothing.
        QCOMPARE(testsupport::ReadTextFile(store).toUtf8(), before);
    }

    // Progress of the document and of a command's processor shows in the status bar.
    void progressInTheStatusBar() {
        w->show();
        AddRows(2);
        // Two added rows show as a total of 2.
        QCOMPARE(w->theStatusBar->theTextTotal->text(), QStringLiteral("Всего строк: 2"));
        // Starting progress switches the status bar to mode 1, with the progress bar showing the
        // text.
        w->OnProgressStart(QStringLiteral("Загрузка..."));
        QCOMPARE(w->theStatusBar->Mode(), 1);
        QCOMPARE(w->theStatusBar->theProgress->Text(), QStringLiteral("Загрузка..."));
        // The change takes a fraction and shows it as a percentage: 0.5 becomes 50.0.
        w->OnProgressChange(0.5);
        QCOMPARE(w->theStatusBar->theProgress->Value(), 50.0);
        w->OnProgressText(QStringLiteral("Запись..."));
        QCOMPARE(w->theStatusBar->theProgress->Text(), QStringLiteral("Запись..."));
        // Stopping returns to mode 0, and the total panel is visible again.
        w->OnProgressStop();
        QCOMPARE(w->theStatusBar->Mode(), 0);
        QVERIFY(w->theStatusBar->thePanelTotal->isVisible());
    }

    // The errors pane lists the current row's errors, those of the current column highlighted.
    void errorsPaneFollowsTheCurrentRow() {
        w->show();
        AddRows(3);
        // The error store is keyed by row id, not row number, so row number 2 goes through
        // RowNumToRowID; a cell error at column 5 and a row error are added.
        w->Table()->errStorage()->AddCellError(w->Table()->RowNumToRowID(2), 5, QStringLiteral("Пусто"));
        w->Table()->errStorage()->AddRowError(w->Table()->RowNumToRowID(2), QStringLiteral("Строка"));
        w->SetSplitting(1);
        w->SetCurrentRow(2);
        w->SetCurrentCol(5);
        // Row 2 has two errors, and the current column 5 is marked in the pane.
        w->RefreshErrorsText(true);
        QCOMPARE(w->theErrors->ItemsCount(), 2);
        QCOMPARE(w->theErrors->CurrCol(), 5);
        w->SetCurrentRow(1);
        // Row 1 has no errors, so the list empties.
        w->RefreshErrorsText(false);
        QCOMPARE(w->theErrors->ItemsCount(), 0);
    }

    // An export-log line opens the bottom pane on the protocol page.
    void exportLogOpensTheProtocol() {
        w->show();
        // The export folder is set before the log line, and the pane keeps it.
        w->fProcessor_OnSetExportFolder(QStringLiteral("/tmp/out"));
        // One log line opens the bottom pane on page 2 and checks the split tool.
        w->fProcessor_OnExportLog(5, QStringLiteral("Файл сформирован"));
        QCOMPARE(w->IsSplitting(), 1);
        QCOMPARE(w->theErrors->CurrPage(), 2);
        QVERIFY(w->theErrors->isVisible());
        QCOMPARE(w->theErrors->ExportFolder(), QStringLiteral("/tmp/out"));
        QVERIFY(w->Tool(QStringLiteral("split_screen"))->isChecked());
        // The pane's own close button also ends the split.
        w->theErrors->theClose->click();
        QCOMPARE(w->IsSplitting(), 0);
    }

    // The installer's version file needs no screen: the program makes no window for it.
    void issInfoNeedsNoScreen() {
        // Skipped when the program binary is absent, since the test runs it as a separate process.
        const QString program = QStringLiteral(VELMORA_BIN_DIR "/velmora");
        if (!QFile::exists(program)) QSKIP("the program is not built");
        QTemporaryDir dir;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With no display variables and the xcb platform forced, the run succeeds only if the
        // program needs no display.
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        p.setProcessEnvironment(env);
        // The version file is written to the working directory, here a temporary one.
        p.setWorkingDirectory(dir.path());
        p.start(program, {QStringLiteral("-issinfo")});
        // Waits at most 30 s; then the exit code must be 0 and the version info file must exist.
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("Velmora_VersionInfo.iss"))));
    }

    void popupOffersTheRowTools() {
        w->show();
        AddRows(2);
        // The menu pops up without a loop of its own: it is up when the call returns.
        w->RunPopupMenuOnCell();
        // The menu is found by its object name, and its items are read before closing it.
        auto* popup = w->findChild<QMenu*>(QStringLiteral("popup"));
        QVERIFY(popup && popup->isVisible());
        const QStringList items = Layout(popup->actions());
        popup->close();
        // Row tools in order, with separators after add_line and at the end.
        QCOMPARE(items, QStringList({"edit_line", "cb_copy", "cb_paste", "add_line", "-", "add_lines",
                                     "dublicate_line", "insert_line", "insert_lines", "delete_line", "-"}));
    }
};

VELMORA_TEST_MAIN(TestTableEditorFrm)
#include "tst_table_editor_frm.moc"

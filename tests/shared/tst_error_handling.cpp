/*
 * Tests the error-handling layer. Procedures wrapped in VM_PROC_BEGIN, VM_STEP and VM_PROC_END add
 * a bracketed frame to a ProgramError's description as it passes outward: module, procedure and
 * the last step number reached. VM_PROC_REPORT ends the chain by showing the error in a message
 * box instead of letting it propagate. The helper procedures in the anonymous namespace nest, so
 * traces come out outermost first. Other slots check BuildTraceDescription piece by piece, the
 * warning for working data the disk refused under an OperationScope, the wrapping of foreign
 * exceptions, and the Value conversions. Message boxes land in the shown list of the
 * testsupport::Ui() double, which each UI slot clears before it acts.
 */
#include "shared/conversions.h"
#include "shared/files.h"
#include "shared/program_error.h"
#include "test_sandbox.h"

#include <cerrno>
#include <cmath>
#include <optional>

namespace {
// Three nested procedures as the program writes them.
void rowNumToRowId() {
    // VM_STEP records the statement number the frame will show, so a raise after step 120 is
    // reported as (120), not (100).
    VM_PROC_BEGIN
    VM_STEP(100);
    VM_STEP(120);
    // The source is empty here, and the expected trace in nestedTraceKeepsNumberAndOrder has no
    // "[source]" line, so an empty source adds nothing to the description.
    mErrorHandling::Raise(9, QString(), QStringLiteral("Subscript out of range"));
    // As the error leaves, this prepends the frame for RawTable.RowNumToRowID with the last step,
    // 120.
    VM_PROC_END("RawTable", "RowNumToRowID")
}
void findErrorRow() {
    VM_PROC_BEGIN
    VM_STEP(310);
    // When the inner call throws, this level's frame with step 310 goes above the inner frame,
    // giving the outer-to-inner order the test expects.
    rowNumToRowId();
    VM_PROC_END("RawTable", "FindErrorRow")
}
void errMove() {
    VM_PROC_BEGIN
    VM_STEP(130);
    findErrorRow();
    VM_PROC_END("TableEditorFrm", "ErrMove")
}
void failsBeforeFirstStatement() {
    // No VM_STEP runs before the throw, so this frame is written without a "(n)" part.
    VM_PROC_BEGIN
    throw ProgramError(5, QStringLiteral("DAO.Database"), QStringLiteral("boom"));
    VM_PROC_END("RawTable", "Initialize")
}
void raisesForUser() {
    VM_PROC_BEGIN
    VM_STEP(100);
    // The error carries a title and a text meant for the user. The tests show the text becomes
    // both the tail of the description and userText(), and the title becomes the warning box's
    // title.
    mErrorHandling::RaiseForUser(3026, QStringLiteral("HeapDataBase"), QStringLiteral("Корван-2: ВЕнДР"),
                                 QStringLiteral("На диске недостаточно места."));
    VM_PROC_END("HeapTable", "Insert")
}
void reportingUserFailure() {
    VM_PROC_BEGIN
    VM_STEP(300);
    raisesForUser();
    // VM_PROC_REPORT shows the error rather than rethrowing it, so reportingUserFailure returns
    // normally to its caller.
    VM_PROC_REPORT("DH070100ListForm", "theAdd_Click")
}
void reportingEntryPoint() {
    VM_PROC_BEGIN
    VM_STEP(200);
    findErrorRow();
    VM_PROC_REPORT("TableEditorFrm", "DoFind")
}
}  // namespace

// QtTest runs each private slot as a test, and each slot ending in _data fills the rows for the
// slot of the same name.
class TestErrorHandling : public QObject {
    Q_OBJECT
private slots:
    // The number 9 survives three levels unchanged, the frames are joined by CRLF from outermost
    // to innermost, and the raised message comes last.
    void nestedTraceKeepsNumberAndOrder() {
        try {
            errMove();
            QFAIL("no error");
        } catch (const ProgramError& e) {
            QCOMPARE(e.number(), 9);
            QCOMPARE(e.source(), QString());
            QCOMPARE(e.description(), QStringLiteral("[Velmora::TableEditorFrm.ErrMove (130)]\r\n"
                                                     "[Velmora::RawTable.FindErrorRow (310)]\r\n"
                                                     "[Velmora::RawTable.RowNumToRowID (120)]\r\n"
                                                     "Subscript out of range"));
        }
    }

    // The source "DAO.Database" is moved into the description as its own line right after the
    // first frame. source() is empty afterwards, so no outer level can write it a second time.
    void sourceLineOnlyAtFirstLevel() {
        try {
            failsBeforeFirstStatement();
        } catch (const ProgramError& e) {
            QCOMPARE(e.number(), 5);
            QCOMPARE(e.source(), QString());
            QCOMPARE(e.description(), QStringLiteral("[Velmora::RawTable.Initialize]\r\n[DAO.Database]\r\nboom"));
        }
    }

    // The rows trace how a frame is built. An empty module shows as "?", an empty procedure drops
    // ".name", and statement 0 drops "(n)". A non-empty extra goes in braces on the frame line,
    // and a non-empty source becomes a "[source]" line. The old text follows after CRLF unless it
    // already begins with CR or LF, in which case only its own break is kept. So M, P, 0, "", "",
    // "\nx" gives the frame then "\nx", while an empty old still gets the CRLF.
    void framePieces_data() {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<int>("statement");
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("old");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty module") << "" << "Proc" << 0 << "" << "" << "x" << "[Velmora::?.Proc]\r\nx";
        QTest::newRow("empty procedure") << "Mod" << "" << 10 << "" << "" << "x" << "[Velmora::Mod (10)]\r\nx";
        QTest::newRow("extra text")
            << "WorkingDataBase" << "ExecuteSql" << 100 << "Запрос, вызвавший ошибку: delete from RawRows"
            << "DAO.Database" << "Ошибка"
            << "[Velmora::WorkingDataBase.ExecuteSql (100)] {Запрос, вызвавший ошибку: delete from RawRows}"
               "\r\n[DAO.Database]\r\nОшибка";
        QTest::newRow("old starts with CR") << "M" << "P" << 0 << "" << "" << "\r\nx" << "[Velmora::M.P]\r\nx";
        QTest::newRow("old starts with LF") << "M" << "P" << 0 << "" << "" << "\nx" << "[Velmora::M.P]\nx";
        QTest::newRow("empty old") << "M" << "P" << 0 << "" << "" << "" << "[Velmora::M.P]\r\n";
        // The source line always ends with CRLF, but the old text's leading CR then stands in for
        // the break before it.
        QTest::newRow("source then CR old") << "M" << "P" << 0 << "" << "S" << "\rx" << "[Velmora::M.P]\r\n[S]\rx";
    }
    void framePieces() {
        QFETCH(QString, module);
        QFETCH(QString, procedure);
        QFETCH(int, statement);
        QFETCH(QString, extra);
        QFETCH(QString, source);
        QFETCH(QString, old);
        QFETCH(QString, expected);
        QCOMPARE(mErrorHandling::BuildTraceDescription(module, procedure, statement, extra, source, old), expected);
    }

    // Reporting a program fault gives exactly one critical box under the fixed failure title, with
    // the trace at the top of its text.
    void reportShowsTraceInErrorBox() {
        auto& ui = testsupport::Ui();
        ui.shown.clear();
        // The busy cursor is set first, so the check below proves the report turns it off.
        ui.setBusyCursor(true);
        // The innermost frames (RawTable.RowNumToRowID) are not checked, only that the trace
        // starts at the reporting level and keeps the next one.
        reportingEntryPoint();  // returns normally
        QCOMPARE(ui.shown.size(), 1);
        QCOMPARE(ui.shown[0].title, QStringLiteral("Сбой программы"));
        QCOMPARE(ui.shown[0].icon, MsgIcon::Critical);
        QVERIFY(ui.shown[0].text.startsWith(QStringLiteral("[Velmora::TableEditorFrm.DoFind (200)]\r\n"
                                                           "[Velmora::RawTable.FindErrorRow (310)]")));
        QVERIFY(!ui.busyCursor());
    }

    // A failure the user can mend gathers its trace as it passes up, and is shown as its own message
    // in a warning box.
    void userFailureShownWithoutTrace() {
        // While the error is in flight, the full trace is still built in description(), and
        // userText() keeps the bare text apart from it.
        try {
            raisesForUser();
            QFAIL("no error");
        } catch (const ProgramError& e) {
            QCOMPARE(e.number(), 3026);
            QCOMPARE(e.description(), QStringLiteral("[Velmora::HeapTable.Insert (100)]\r\n[HeapDataBase]\r\n"
                                                     "На диске недостаточно места."));
            QCOMPARE(e.userText(), QStringLiteral("На диске недостаточно места."));
        }
        auto& ui = testsupport::Ui();
        ui.shown.clear();
        ui.setBusyCursor(true);
        // Step 300 adds one more frame, but the box shows only userText(), under the given title,
        // with a warning icon and an Ok button.
        reportingUserFailure();
        QCOMPARE(ui.shown.size(), 1);
        QCOMPARE(ui.shown[0].icon, MsgIcon::Warning);
        QCOMPARE(ui.shown[0].title, QStringLiteral("Корван-2: ВЕнДР"));
        QCOMPARE(ui.shown[0].text, QStringLiteral("На диске недостаточно места."));
        QCOMPARE(ui.shown[0].buttons, MsgButtons::Ok);
        QVERIFY(!ui.busyCursor());
    }

    // The working data refused by the disk (no room, no rights, a failing disk): one plain warning
    // under the operation's name (where it failed, else where it is reported), with the system's
    // reason, the folder, what became of the table and what to do; other failures keep the failure box.
    void workingDataShortageIsAPlainWarning_data() {
        // kind is a ProgramError::Shortage value as int. An empty failedIn or reportedIn means no
        // OperationScope opens at that level. An empty outcome keeps the default line saying the
        // table is unchanged. An empty text means a critical failure box is expected instead of a
        // warning.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("error");  // errno of the failed call, 0 when none is known
        QTest::addColumn<QString>("failedIn");
        QTest::addColumn<QString>("reportedIn");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        // RaiseShortage is given the folder with a trailing slash, while the expected text shows
        // it without one, so the slash is dropped when the message is built.
        const QString room = QStringLiteral("на диске недостаточно места для рабочих данных программы.\r\n"
                                            "Папка рабочих данных: \"/tmp/x/velmora-0/run-7\"\r\n");
        const QString freeRoom = QStringLiteral("\r\nОсвободите место на этом диске и повторите действие.");
        // Both levels name an operation, and the title and the quoted name are the failedIn one,
        // so the innermost scope wins.
        QTest::newRow("no room, named where it failed")
            << int(ProgramError::Shortage::Room) << 0 << "Вставить" << "Проверка редактируемой строки" << QString()
            << "Вставить"
            << QStringLiteral("Действие \"Вставить\" не выполнено: ") + room + QStringLiteral("Таблица не изменена.") +
                   freeRoom;
        QTest::newRow("no rights, named where reported")
            << int(ProgramError::Shortage::Rights) << 0 << QString() << "Проверка редактируемой строки" << QString()
            << "Проверка редактируемой строки"
            << QStringLiteral("Действие \"Проверка редактируемой строки\" не выполнено: нет прав на запись рабочих "
                              "данных программы (или диск доступен только для чтения).\r\nПапка рабочих данных: "
                              "\"/tmp/x/velmora-0/run-7\"\r\nТаблица не изменена.\r\nРазрешите запись в эту папку "
                              "(или попросите об этом администратора) и повторите действие.");
        QTest::newRow("a step kept") << int(ProgramError::Shortage::Room) << 0 << "Сформировать файл XML" << QString()
                                     << "Данные таблицы не изменены; ошибки отмечены." << "Сформировать файл XML"
                                     << QStringLiteral("Действие \"Сформировать файл XML\" не выполнено: ") + room +
                                            QStringLiteral("Данные таблицы не изменены; ошибки отмечены.") + freeRoom;
        // With no scope open, the title falls back to the fixed program title and the operation is
        // not quoted.
        QTest::newRow("no operation named")
            << int(ProgramError::Shortage::Room) << 0 << QString() << QString() << QString() << "Корван-2: ВЕнДР"
            << QStringLiteral("Действие не выполнено: ") + room + QStringLiteral("Таблица не изменена.") + freeRoom;
        // Kind None raises through plain Raise, so no shortage message is built and the report is
        // the ordinary failure box.
        QTest::newRow("a fault of the program") << int(ProgramError::Shortage::None) << 0 << "Вставить" << QString()
                                                << QString() << "Сбой программы" << QString();
        // A failing disk: what it refused, in the system's own words, and what the user can do.
        const auto failing = [](int aErrno, const char* aWhat, const char* aPlace, const char* aRemedy) {
            return QStringLiteral("Действие \"Вставить\" не выполнено: ") + QString::fromUtf8(aWhat) +
                   QStringLiteral("\r\nПричина: ") + mApiErrors::SystemErrorText(aErrno) + QStringLiteral(".\r\n") +
                   QString::fromUtf8(aPlace) + QStringLiteral(": \"/tmp/x/velmora-0/run-7\"\r\nТаблица не изменена.\r\n") +
                   QString::fromUtf8(aRemedy);
        };
        const int failure = int(ProgramError::Shortage::Failure);
        QTest::newRow("an I/O error") << failure << EIO << "Вставить" << QString() << QString() << "Вставить"
                                      << failing(EIO, "диск не смог прочитать или записать рабочие данные программы.",
                                                 "Папка рабочих данных",
                                                 "Проверьте диск, на котором лежит эта папка, и повторите действие.");
        // ENOTDIR labels the path "Файл" instead of the folder label, because a file stands where
        // the folder should be.
        QTest::newRow("a file where the folder goes")
            << failure << ENOTDIR << "Вставить" << QString() << QString() << "Вставить"
            << failing(ENOTDIR, "на месте папки рабочих данных программы стоит файл.", "Файл",
                       "Удалите или переименуйте этот файл и повторите действие.");
        QTest::newRow("a path too long")
            << failure << ENAMETOOLONG << "Вставить" << QString() << QString() << "Вставить"
            << failing(ENAMETOOLONG, "путь к папке рабочих данных программы слишком длинный.", "Папка рабочих данных",
                       "Задайте для временных файлов папку с более коротким путём (переменная окружения TMPDIR) и "
                       "перезапустите программу.");
        QTest::newRow("a file too large")
            << failure << EFBIG << "Вставить" << QString() << QString() << "Вставить"
            << failing(EFBIG, "файл рабочих данных программы достиг наибольшего размера, который допускает диск.",
                       "Папка рабочих данных",
                       "Задайте для временных файлов папку на другом диске (переменная окружения TMPDIR) и "
                       "перезапустите программу.");
    }
    void workingDataShortageIsAPlainWarning() {
        QFETCH(int, kind);
        QFETCH(int, error);
        QFETCH(QString, failedIn);
        QFETCH(QString, reportedIn);
        QFETCH(QString, outcome);
        QFETCH(QString, title);
        QFETCH(QString, text);
        // This is the inner procedure. Its OperationScope is opened before VM_PROC_BEGIN, so the
        // scope is live during the raise and ends as the lambda unwinds. For kind None, Raise
        // throws first and RaiseShortage is never reached.
        const auto fails = [&] {
            std::optional<mErrorHandling::OperationScope> operation;
            if (!failedIn.isEmpty()) operation.emplace(failedIn);
            VM_PROC_BEGIN
            VM_STEP(110);
            try {
                if (kind == int(ProgramError::Shortage::None))
                    mErrorHandling::Raise(30019, QStringLiteral("SQLite"), QStringLiteral("constraint failed"));
                mErrorHandling::RaiseShortage(30013, QStringLiteral("SQLite"),
                                              QStringLiteral("Недостаточно места на диске \"Velmora.tmp.mdb\"."),
                                              ProgramError::Shortage(kind), QStringLiteral("/tmp/x/velmora-0/run-7/"),
                                              error);
            } catch (ProgramError& e) {
                // The outcome is set on the error in flight, and the bare throw rethrows that same
                // object, so the change reaches the report two levels up.
                if (!outcome.isEmpty()) e.setOutcome(outcome);
                throw;
            }
            VM_PROC_END("RawTable", "SetCellsOfRows")
        };
        auto& ui = testsupport::Ui();
        ui.shown.clear();
        {
            // The inner block bounds the life of the outer scope, so both scopes have ended before
            // the checks below.
            std::optional<mErrorHandling::OperationScope> operation;
            if (!reportedIn.isEmpty()) operation.emplace(reportedIn);
            VM_PROC_BEGIN
            VM_STEP(130);
            fails();
            VM_PROC_REPORT("TableEditorFrm", "DoUnionDeals")
        }
        QCOMPARE(ui.shown.size(), 1);
        QCOMPARE(ui.shown[0].title, title);
        if (text.isEmpty()) {
            QCOMPARE(ui.shown[0].icon, MsgIcon::Critical);
            QVERIFY(ui.shown[0].text.startsWith(QStringLiteral("[Velmora::TableEditorFrm.DoUnionDeals (130)]")));
            return;
        }
        QCOMPARE(ui.shown[0].icon, MsgIcon::Warning);
        QCOMPARE(ui.shown[0].text, text);
        QCOMPARE(ui.shown[0].buttons, MsgButtons::Ok);
        // Once both scopes have ended, no current operation is left behind for later code.
        QCOMPARE(mErrorHandling::CurrentOperation(), QString());
    }

    // A std::runtime_error thrown inside the guard comes out as a ProgramError whose description
    // is the frame with step 100 plus what().
    void foreignExceptionsBecomeProgramErrors() {
        try {
            VM_PROC_BEGIN
            VM_STEP(100);
            throw std::runtime_error("bad");
            VM_PROC_END("M", "P")
        } catch (const ProgramError& e) {
            QCOMPARE(e.description(), QStringLiteral("[Velmora::M.P (100)]\r\nbad"));
        }
    }

    // Null gives the default, while an empty Value gives "". A date is a day count shown as
    // dd.MM.yyyy; the .75 part of a day is not shown, and an out-of-range or NaN count gives "".
    // Numbers use a comma, never an exponent, and lose binary noise: 0.1+0.2 prints as 0,3.
    void toStringOrDefault_data() {
        QTest::addColumn<Value>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("null") << Value::null() << "dflt";
        QTest::newRow("empty") << Value() << "";
        QTest::newRow("text") << Value("abc") << "abc";
        QTest::newRow("date") << Value::date(45356.75) << "05.03.2024";
        QTest::newRow("date beyond any day count") << Value::date(1e300) << "";
        QTest::newRow("date, not a number") << Value::date(std::nan("")) << "";
        QTest::newRow("number") << Value(12.5) << "12,5";
        QTest::newRow("whole") << Value(1234567) << "1234567";
        QTest::newRow("large, no exponent") << Value(1e17) << "100000000000000000";
        QTest::newRow("small, no exponent") << Value(0.000001) << "0,000001";
        QTest::newRow("float noise") << Value(0.1 + 0.2) << "0,3";
    }
    void toStringOrDefault() {
        QFETCH(Value, value);
        QFETCH(QString, expected);
        QCOMPARE(mErrorHandling::ToStringOrDefault(value, QStringLiteral("dflt")), expected);
    }

    // Rounding is half to even (2.5→2, 3.5→4, -2.5→-2). Text is trimmed and read with a comma
    // decimal ("7,5"→7.5→8). Null, a flag, unreadable or empty text, and 3e9 (outside int range)
    // give the default -1, but an empty Value gives 0.
    void toLongOrDefault_data() {
        QTest::addColumn<Value>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("2.5 to even") << Value(2.5) << 2;
        QTest::newRow("3.5 to even") << Value(3.5) << 4;
        QTest::newRow("-2.5") << Value(-2.5) << -2;
        QTest::newRow("text regional") << Value("7,5") << 8;
        QTest::newRow("text with blanks") << Value(" 42 ") << 42;
        QTest::newRow("text abc") << Value("abc") << -1;
        QTest::newRow("empty text") << Value("") << -1;
        QTest::newRow("null") << Value::null() << -1;
        QTest::newRow("empty") << Value() << 0;
        QTest::newRow("flag") << Value(true) << -1;
        QTest::newRow("out of range") << Value(3e9) << -1;
    }
    void toLongOrDefault() {
        QFETCH(Value, value);
        QFETCH(int, expected);
        QCOMPARE(mErrorHandling::ToLongOrDefault(value, -1), expected);
    }

    // Text is read with either a point or a comma as the decimal mark. Null or unreadable text
    // returns the default -7 and reports failure.
    void anySeparator_data() {
        QTest::addColumn<Value>("value");
        QTest::addColumn<double>("expected");
        QTest::addColumn<bool>("ok");
        QTest::newRow("point swapped") << Value("12.5") << 12.5 << true;
        QTest::newRow("comma at once") << Value("1,5") << 1.5 << true;
        QTest::newRow("null") << Value::null() << -7.0 << false;
        QTest::newRow("text") << Value("x1") << -7.0 << false;
        QTest::newRow("number") << Value(3.25) << 3.25 << true;
    }
    void anySeparator() {
        QFETCH(Value, value);
        QFETCH(double, expected);
        QFETCH(bool, ok);
        // rOk starts as the opposite of the expected flag, so the comparison proves the call
        // actually wrote it.
        bool rOk = !ok;
        QCOMPARE(mErrorHandling::TryToDoubleAnySeparator(value, -7.0, rOk), expected);
        QCOMPARE(rOk, ok);
        QCOMPARE(mErrorHandling::ToDoubleAnySeparatorOrDefault(value, -7.0), expected);
        QCOMPARE(mErrorHandling::ToDoubleOrDefault(Value::null(), -3.0), -3.0);
    }
};


VELMORA_TEST_MAIN(TestErrorHandling)
#include "tst_error_handling.moc"

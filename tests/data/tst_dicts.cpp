// Classifier checks and name lookups against the tests' small classifier database, which the build
// makes from tests/data/data/dicts_fixture with the same tool as the program's own.
#include "as_ordinary_user.h"
#include "compare_text.h"
#include "refused_look.h"
#include "refused_writes.h"

#include "data/dicts/dicts.h"
#include "shared/files.h"
#include "shared/program_error.h"
#include "test_sandbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <sqlite3.h>

#include <cerrno>
#include <functional>

#include <sys/stat.h>

namespace {

using Check = bool (*)(const QString&, QString&);
using Lookup = QString (*)(const QString&, QString&);

// The fixture database lies next to the test executable, not in the sandbox; tests that change a
// database work on a copy made by fixtureCopy.
QString fixturePath() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("ZvDealDicts.mdb"));
}

// A copy of the fixture in the sandbox, changed by the given SQL.
QString fixtureCopy(const QString& name, const char* sql) {
    const QString path = QDir(testsupport::SandboxDir()).filePath(name);
    // QFile::copy does not overwrite, so a copy left by an earlier run is removed first.
    QFile::remove(path);
    // An empty path marks any failure, which callers check with QVERIFY.
    if (!QFile::copy(fixturePath(), path)) return QString();
    // Gives the owner read and write rights on the copy, so the SQL below can change it and later
    // tests start from a known mode.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    if (sql) {
        sqlite3* db = nullptr;
        // The change goes through SQLite directly, before the program opens the copy. A failing
        // statement, such as dropping an index that does not exist, makes the whole copy count as
        // failed.
        sqlite3_open(QFile::encodeName(path).constData(), &db);
        const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        // Closed before returning, so this connection holds no lock when the program opens the
        // file.
        sqlite3_close(db);
        if (rc != SQLITE_OK) return QString();
    }
    return path;
}

// Runs f and gives the program error it raised (number -1 when none).
ProgramError errorOf(const std::function<void()>& f) {
    // Only ProgramError is caught; anything else propagates out of the test.
    try {
        f();
    } catch (const ProgramError& e) {
        return e;
    }
    return ProgramError(-1, QString(), QString());
}

// What the user is told when the classifier database aPath could not be read for aWork ("открыть" at
// the start, "прочитать" later): why (aWhy), the system's words for aErrno, its folder, what to do.
QString RefusalText(const QString& aPath, const QString& aWork, const QString& aWhy, int aErrno) {
    // At the start the user is told to run the program again, and later to repeat the action.
    const QString retry = aWork == QStringLiteral("открыть") ? QStringLiteral("запустите программу снова")
                                                              : QStringLiteral("повторите действие");
    // The access check comes first because its text also starts with the shorter read-rights
    // prefix. A refused folder asks for access to the folder, a refused file asks for reading it,
    // and any other reason points at the disk.
    const QString remedy = aWhy.startsWith(QStringLiteral("нет прав на доступ"))
                               ? QStringLiteral("Разрешите доступ к этой папке (или попросите об этом администратора) и ")
                           : aWhy.startsWith(QStringLiteral("нет прав"))
                               ? QStringLiteral("Разрешите чтение этого файла (или попросите об этом администратора) и ")
                               : QStringLiteral("Проверьте диск, на котором лежит эта папка, и ");
    // Lines end in CRLF, %5 is the file's folder, and the system's text for the errno comes from
    // mApiErrors. For EIO at the start, the text ends with the disk advice, then the restart
    // advice and a full stop.
    return QStringLiteral("Не удалось %1 базу данных классификаторов \"%2\": %3\r\nПричина: %4.\r\nПапка программы: "
                          "\"%5\"\r\n")
               .arg(aWork, QFileInfo(aPath).fileName(), aWhy, mApiErrors::SystemErrorText(aErrno),
                    QFileInfo(aPath).absolutePath()) +
           remedy + retry + QLatin1Char('.');
}

} // namespace

// Lets the function-pointer types be used as QTest data columns.
Q_DECLARE_METATYPE(Check)
Q_DECLARE_METATYPE(Lookup)

class TestDicts : public QObject {
    Q_OBJECT
private slots:
    // Before any database opens: the refusing file layer beneath every one.
    void initTestCase() { testsupport::RefusedWrites::Install(); }
    // Reconnects before every test function, so each one starts connected whatever the previous
    // one closed or switched to.
    void init() { mxDicts::ConnectToDictsDataBase(); }
    void cleanupTestCase() { mxDicts::CloseDictsDataBase(); }

    void checks_data() {
        QTest::addColumn<Check>("check");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("error");
        // Every check returns whether the code is accepted and writes the error text into its
        // second argument, clearing it on success.
        const Check tnved = mxDicts::CheckTnvedByDict, okved = mxDicts::CheckOkvedByDict,
                    okp = mxDicts::CheckOkpByDict, okei = mxDicts::CheckOkeiByDict,
                    oksm = mxDicts::CheckOksmByDict, region = mxDicts::CheckRegionByDict,
                    deal = mxDicts::CheckDealCondByDict;
        // The deal-condition check only tests the form: three Latin letters, with letter case and
        // surrounding blanks ignored. It does not look in the table, so "CIF" passes here although
        // the lookup below refuses it.
        const QString dealForm =
            QStringLiteral("Код условий поставки должен состоять из трех латинских букв.");
        QTest::newRow("tnved found") << tnved << "0101210000" << true << "";
        QTest::newRow("tnved missing")
            << tnved << "0101210001" << false
            << "Значение кода ТНВЭД \"0101210001\" отсутствует в справочнике ТНВЭД.";
        // Codes are compared exactly as given: no blank is trimmed, and no point or zero is added.
        QTest::newRow("tnved trailing blank")
            << tnved << "0101210000 " << false
            << "Значение кода ТНВЭД \"0101210000 \" отсутствует в справочнике ТНВЭД.";
        // A code whose name is empty still counts as present.
        QTest::newRow("tnved empty name is listed") << tnved << "9999999990" << true << "";
        QTest::newRow("okved found") << okved << "46.90" << true << "";
        QTest::newRow("okved no point added")
            << okved << "4690" << false << "Значение кода ОКВЭД2 \"4690\" отсутствует в справочнике ОКВЭД2.";
        QTest::newRow("okp found") << okp << "011111" << true << "";
        // The expected texts are pinned word for word, including the label each function gives its
        // classifier.
        QTest::newRow("okp missing names ОКП2")
            << okp << "999999" << false << "Значение кода ОКП2 \"999999\" отсутствует в справочнике ОКПД2.";
        QTest::newRow("okei found") << okei << "796" << true << "";
        QTest::newRow("okei missing")
            << okei << "797" << false << "Значение кода ОКЕИ \"797\" отсутствует в справочнике ОКЕИ.";
        QTest::newRow("oksm found") << oksm << "643" << true << "";
        QTest::newRow("oksm leading blank")
            << oksm << " 643" << false << "Значение кода ОКСМ \" 643\" отсутствует в справочнике ОКСМ.";
        QTest::newRow("region found") << region << "77" << true << "";
        QTest::newRow("region no zero added")
            << region << "7" << false << "Значение кода региона \"7\" отсутствует в справочнике регионов.";
        QTest::newRow("deal lower case") << deal << "fob" << true << "";
        QTest::newRow("deal blanks around") << deal << " EXW " << true << "";
        QTest::newRow("deal not in the table") << deal << "CIF" << true << "";
        QTest::newRow("deal blank inside") << deal << "FO B" << false << dealForm;
        QTest::newRow("deal cyrillic") << deal << "ЕХW" << false << dealForm;
        QTest::newRow("deal digit") << deal << "EX1" << false << dealForm;
        QTest::newRow("deal four letters") << deal << "EXWX" << false << dealForm;
        QTest::newRow("deal empty") << deal << "" << false << dealForm;
        // Only blanks are trimmed, so the tab counts as a character, making four.
        QTest::newRow("deal tab is no blank") << deal << "\tEXW" << false << dealForm;
        // Upper-casing ß could give two letters and make "ßx" three; the row requires it to be
        // refused.
        QTest::newRow("deal sharp s stays one letter") << deal << "ßx" << false << dealForm;
    }
    void checks() {
        QFETCH(Check, check);
        QFETCH(QString, code);
        QFETCH(bool, found);
        QFETCH(QString, error);
        // Preset so that a call leaving the out text unchanged would fail the comparison.
        QString text = QStringLiteral("left over");
        QCOMPARE(check(code, text), found);
        QCOMPARE(text, error);
    }

    void lookups_data() {
        QTest::addColumn<Lookup>("lookup");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("error");
        const Lookup tnved = mxDicts::GetTextByCodeTnved, okved = mxDicts::GetTextByCodeOkved,
                     okp = mxDicts::GetTextByCodeOKP, okei = mxDicts::GetTextByCodeOkei,
                     oksm = mxDicts::GetTextByCodeOksm, region = mxDicts::GetTextByCodeRegion,
                     deal = mxDicts::GetTextByCodeDealCond;
        // The ';' and doubled-quote rows check that such names reach the database intact from the
        // fixture source.
        QTest::newRow("tnved quoted name with ;")
            << tnved << "8471300000"
            << "машины вычислительные портативные; массой не более 10 кг"
            << "";
        QTest::newRow("tnved doubled quotes") << tnved << "9406100000"
                                              << "дома из дерева, \"сборные\""
                                              << "";
        // An empty name returns an empty string with no error text, so only the error text tells
        // it apart from a missing code.
        QTest::newRow("tnved empty name") << tnved << "9999999990"
                                          << ""
                                          << "";
        // The lookup writes "ТН ВЭД" with a blank, where the check writes "ТНВЭД"; both are pinned
        // as they are.
        QTest::newRow("tnved missing") << tnved << "1"
                                       << ""
                                       << "Значение кода ТН ВЭД \"1\" отсутствует в справочнике ТН ВЭД.";
        QTest::newRow("okved") << okved << "46.90"
                               << "Торговля оптовая неспециализированная"
                               << "";
        QTest::newRow("okved missing") << okved << "46.9"
                                       << ""
                                       << "Значение кода ОКВЭД2 \"46.9\" отсутствует в справочнике ОКВЭД2.";
        QTest::newRow("okp") << okp << "011111"
                             << "Пшеница твердая"
                             << "";
        QTest::newRow("okp missing names ОКП")
            << okp << "999999"
            << ""
            << "Значение кода ОКП \"999999\" отсутствует в справочнике ОКПД2.";
        QTest::newRow("okei") << okei << "796"
                              << "Штука"
                              << "";
        QTest::newRow("okei missing") << okei << ""
                                      << ""
                                      << "Значение кода ОКЕИ \"\" отсутствует в справочнике ОКЕИ.";
        // The lookup gives the short upper-case country name, while the picker shows the full one
        // (see pickerReadsFullNameInCodeOrder).
        QTest::newRow("oksm short name") << oksm << "643"
                                         << "РОССИЯ"
                                         << "";
        QTest::newRow("oksm missing") << oksm << "999"
                                      << ""
                                      << "Значение кода ОКСМ \"999\" отсутствует в справочнике ОКСМ.";
        QTest::newRow("region") << region << "78"
                                << "г. Санкт-Петербург"
                                << "";
        QTest::newRow("region missing") << region << "99"
                                        << ""
                                        << "Значение кода региона \"99\" отсутствует в справочнике регионов.";
        QTest::newRow("deal") << deal << "EXW"
                              << "Франко завод"
                              << "";
        // The lookup also ignores letter case.
        QTest::newRow("deal letter case aside") << deal << "fob"
                                                << "Свободно на борту"
                                                << "";
        // "CIF" is well formed but has no row, so only the lookup refuses it; its text is pinned
        // as the function writes it.
        QTest::newRow("deal well-formed but not listed")
            << deal << "CIF"
            << ""
            << "Значение кода условия поставки \"CIF\" не найдело в справочние условий поставок.";
    }
    void lookups() {
        QFETCH(Lookup, lookup);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, error);
        QString text = QStringLiteral("left over");
        QCOMPARE(lookup(code, text), name);
        QCOMPARE(text, error);
    }

    void pickerReadsFullNameInCodeOrder() {
        // The OKSM recordset holds the fixture's three countries sorted by code. Each row carries
        // both the picker's full name and the lookup's short name.
        const mxDicts::DictRecordset& rs = mxDicts::GetOksmRS();
        QCOMPARE(rs.RecordCount(), 3);
        QCOMPARE(rs.row(0).code, QStringLiteral("036"));
        QCOMPARE(rs.row(1).code, QStringLiteral("643"));
        QCOMPARE(rs.row(1).pickerName, QStringLiteral("Российская Федерация"));
        QCOMPARE(rs.row(1).lookupName, QStringLiteral("РОССИЯ"));
        // GetRecordsetByKind hands out the same object as GetOksmRS, and null for kinds 0 and 8.
        QCOMPARE(mxDicts::GetRecordsetByKind(mxDicts::kOksm), &rs);
        QVERIFY(!mxDicts::GetRecordsetByKind(8));
        QVERIFY(!mxDicts::GetRecordsetByKind(0));
    }

    // A second connection starts afresh: nothing read through the first one survives it.
    void connectingTwiceDropsTheOldTables() {
        // The copy lacks country 643, so a check for it tells which database answered.
        const QString changed =
            fixtureCopy(QStringLiteral("changed.mdb"), "DELETE FROM Country WHERE Code='643'");
        QVERIFY(!changed.isEmpty());
        QString text;
        // A read goes through the default connection first, so the test would catch a table kept
        // from it.
        QVERIFY(mxDicts::CheckOksmByDict(QStringLiteral("643"), text));
        mxDicts::ConnectToDictsDataBase(changed);
        // Connecting again to the same file is accepted; afterwards 643 is gone and only two
        // countries remain.
        mxDicts::ConnectToDictsDataBase(changed);
        QVERIFY(!mxDicts::CheckOksmByDict(QStringLiteral("643"), text));
        QCOMPARE(mxDicts::GetOksmRS().RecordCount(), 2);
        mxDicts::CloseDictsDataBase();
        mxDicts::CloseDictsDataBase(); // nothing open: nothing happens
    }

    void openDatabaseCannotBeRewritten() {
        const QString copy = fixtureCopy(QStringLiteral("held.mdb"), nullptr);
        // While the program has the copy open, a second SQLite connection cannot delete from it.
        mxDicts::ConnectToDictsDataBase(copy);
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(copy).constData(), &other), SQLITE_OK);
        // The statement must fail with SQLITE_BUSY, and region 77 must still be found through the
        // program.
        const int rc = sqlite3_exec(other, "DELETE FROM Region", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        QCOMPARE(rc, SQLITE_BUSY);
        QString text;
        QVERIFY(mxDicts::CheckRegionByDict(QStringLiteral("77"), text));
    }

    void checkBeforeConnectNamesCheckAndAccessor() {
        // With no database open, a check raises error 91. Its description begins with the check
        // and then the accessor it called, each bracketed on a CRLF-ended line. A lookup raises
        // the same number.
        mxDicts::CloseDictsDataBase();
        QString text;
        const ProgramError e =
            errorOf([&] { mxDicts::CheckTnvedByDict(QStringLiteral("0101210000"), text); });
        QCOMPARE(e.number(), 91);
        QVERIFY2(e.description().startsWith(QStringLiteral("[Velmora::mxDicts.CheckTnvedByDict (100)]\r\n"
                                                           "[Velmora::mxDicts.GetTnvedRS (100)]\r\n")),
                 qPrintable(e.description()));
        QCOMPARE(errorOf([&] { mxDicts::GetTextByCodeOKP(QStringLiteral("011111"), text); }).number(), 91);
        // The form check reads no table and still works.
        QVERIFY(mxDicts::CheckDealCondByDict(QStringLiteral("DAP"), text));
    }

    // A classifier file the disk would not read, as the program starts or as a classifier is read
    // for a check: told in the user's words (what was not done, why, the system's reason, the folder,
    // what to do), never as a fault of the program; nothing stays open after a failed start.
    void readRefused_data() {
        QTest::addColumn<bool>("atTheStart");
        QTest::newRow("as it opens") << true;
        QTest::newRow("as a classifier is read") << false;
    }
    void readRefused() {
        QFETCH(bool, atTheStart);
        using testsupport::RefusedWrites;
        const QString path = fixtureCopy(QStringLiteral("refused.mdb"), nullptr);
        QVERIFY(!path.isEmpty());
        // When the refusal is to hit a later read, the connection is made first, while the disk
        // still reads.
        if (!atTheStart) mxDicts::ConnectToDictsDataBase(path);
        ProgramError e(-1, QString(), QString());
        {
            // The refusal lasts only for this block. refused() confirms that a read was actually
            // refused, so the error comes from it.
            const RefusedWrites refused(QStringLiteral("refused.mdb"), RefusedWrites::Files::FileOnly, 0, -1, RefusedWrites::Read);
            e = errorOf([&] {
                if (atTheStart) mxDicts::ConnectToDictsDataBase(path);
                else mxDicts::GetTnvedRS();
            });
            QVERIFY(refused.refused() > 0);
        }
        const QString work = atTheStart ? QStringLiteral("открыть") : QStringLiteral("прочитать");
        // A failing disk read is told with EIO and number 3043, both at the start and later; only
        // the verb and the advice differ.
        VM_COMPARE_TEXT(e.userText(), RefusalText(path, work, QStringLiteral("диск не смог прочитать ее файл."), EIO));
        QCOMPARE(e.number(), 3043);  // a disk or network error
        QString text;
        if (atTheStart) {
            // A failed start leaves nothing open, so the next check raises 91 as if the program
            // had never connected.
            QCOMPARE(errorOf([&] { mxDicts::CheckRegionByDict(QStringLiteral("77"), text); }).number(), 91);
        } else {
            // Once the disk reads again, so does the classifier.
            QVERIFY(mxDicts::CheckTnvedByDict(QStringLiteral("0101210000"), text));
        }
    }

    // A classifier file the user may not read: the right that is missing is reading it (the program
    // opens it for reading only), and the program says so as it starts.
    void unreadableFileTold() {
        const QString path = fixtureCopy(QStringLiteral("unreadable.mdb"), nullptr);
        QVERIFY(!path.isEmpty());
        // Mode 0200 lets the owner write the copy but not read it.
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0200), 0);
        // Runs the body as an ordinary user, since a superuser reads files whatever their mode.
        QVERIFY(testsupport::AsOrdinaryUser([&] {
            const ProgramError e = errorOf([&] { mxDicts::ConnectToDictsDataBase(path); });
            VM_COMPARE_TEXT(e.userText(),
                            RefusalText(path, QStringLiteral("открыть"), QStringLiteral("нет прав на чтение ее файла."), EACCES));
            // Refused rights give number 3051, and the error's description begins with the connect
            // function.
            QCOMPARE(e.number(), 3051);
            QVERIFY(e.description().startsWith(QStringLiteral("[Velmora::mxDicts.ConnectToDictsDataBase (100)]")));
        }));
    }

    // A look at the classifier file the system refused is no missing file: it is told as the refused
    // opening it is, with the system's reason and the folder, as the program starts; a folder the
    // user may not enter, by the right to its access, not to reading the file.
    void refusedLookTold_data() {
        QTest::addColumn<bool>("rights");  // a folder on the way the user may not enter; else a failing disk
        QTest::addColumn<QString>("why");
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("number");
        QTest::newRow("a failing disk") << false << QStringLiteral("диск не смог прочитать ее файл.") << EIO << 3043;
        QTest::newRow("a folder not to be entered")
            << true << QStringLiteral("нет прав на доступ к ее папке.") << EACCES << 3051;
    }
    void refusedLookTold() {
        QFETCH(bool, rights);
        QFETCH(QString, why);
        QFETCH(int, error);
        QFETCH(int, number);
        const QString folder = QDir(testsupport::SandboxDir()).filePath(QStringLiteral("Закрытая"));
        // Removes what an earlier run left, so the folder and its copy start fresh.
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/looked.mdb");
        QVERIFY(QFile::copy(fixturePath(), path));
        // WhileLookRefused makes the look at the path fail while the body runs, either by folder
        // rights or as a failing disk, depending on the flag.
        QVERIFY(testsupport::WhileLookRefused(path, rights, [&] {
            const ProgramError e = errorOf([&] { mxDicts::ConnectToDictsDataBase(path); });
            VM_COMPARE_TEXT(e.userText(), RefusalText(path, QStringLiteral("открыть"), why, error));
            QCOMPARE(e.number(), number);
        }));
        // The file must be removable again once the body has run.
        QVERIFY(QFile::remove(path));
    }

    // A file that is no database, or whose pages are damaged, is told as damaged, with what to do.
    void damagedFileTold() {
        const QString path = QDir(testsupport::SandboxDir()).filePath(QStringLiteral("damaged.mdb"));
        QFile text(path);
        QVERIFY(text.open(QIODevice::WriteOnly));
        // 4096 bytes of 'x' carry no SQLite header, so opening the file fails as damaged, with
        // number 3049.
        text.write(QByteArray(4096, 'x'));
        text.close();
        const ProgramError e = errorOf([&] { mxDicts::ConnectToDictsDataBase(path); });
        // The folder shown is the file's own folder, here the sandbox.
        VM_COMPARE_TEXT(e.userText(),
                        QStringLiteral("Файл базы данных классификаторов \"damaged.mdb\" поврежден или не является базой "
                                       "данных: программа не может прочитать из него справочники.\r\nПапка программы: "
                                       "\"%1\"\r\nПереустановите программу (ее установка восстановит этот файл) и "
                                       "запустите ее снова.")
                            .arg(testsupport::SandboxDir()));
        QCOMPARE(e.number(), 3049);
    }

    void brokenDatabases_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("connectError");
        QTest::addColumn<int>("readError");
        // A zero connectError means the connection must succeed. A missing file or a non-database
        // fails at once. A missing table, index or field of NSI_TNVED4 surfaces only when that
        // table is first read.
        QTest::newRow("missing file") << "nowhere.mdb" << 3024 << 0;
        QTest::newRow("not a database") << "text.mdb" << 3049 << 0;
        QTest::newRow("table missing") << "notable.mdb" << 0 << 3078;
        QTest::newRow("index missing") << "noindex.mdb" << 0 << 3800;
        QTest::newRow("field missing") << "nofield.mdb" << 0 << 3265;
    }
    void brokenDatabases() {
        QFETCH(QString, file);
        QFETCH(int, connectError);
        QFETCH(int, readError);
        const QDir sandbox(testsupport::SandboxDir());
        QString path = sandbox.filePath(file);
        // Builds each broken file; nowhere.mdb is never created.
        if (file == QLatin1String("text.mdb")) {
            QFile text(path);
            QVERIFY(text.open(QIODevice::WriteOnly));
            text.write(QByteArray(4096, 'x'));
        } else if (file == QLatin1String("notable.mdb")) {
            path = fixtureCopy(file, "DROP TABLE NSI_TNVED4");
        } else if (file == QLatin1String("noindex.mdb")) {
            path = fixtureCopy(file, "DROP INDEX NSI_TNVED4_CODE");
        } else if (file == QLatin1String("nofield.mdb")) {
            path = fixtureCopy(file, "ALTER TABLE NSI_TNVED4 DROP COLUMN KR_NAIM");
        }
        QVERIFY(!path.isEmpty());
        const ProgramError opened = errorOf([&] { mxDicts::ConnectToDictsDataBase(path); });
        // -1 is errorOf's mark for no error, expected when the connection should succeed.
        QCOMPARE(opened.number(), connectError ? connectError : -1);
        if (connectError) {
            QVERIFY(opened.description().startsWith(
                QStringLiteral("[Velmora::mxDicts.ConnectToDictsDataBase (100)]")));
            // Nothing stays open after a failed connection.
            QString text;
            QCOMPARE(errorOf([&] { mxDicts::CheckRegionByDict(QStringLiteral("77"), text); }).number(), 91);
            return;
        }
        QString text;
        const ProgramError read =
            errorOf([&] { mxDicts::GetTextByCodeTnved(QStringLiteral("0101210000"), text); });
        QCOMPARE(read.number(), readError);
        // The description begins with the lookup, then GetTnvedRS.
        QVERIFY(read.description().startsWith(QStringLiteral("[Velmora::mxDicts.GetTextByCodeTnved (100)]\r\n"
                                                             "[Velmora::mxDicts.GetTnvedRS (110)]")));
        // The other tables are still there.
        QVERIFY(mxDicts::CheckRegionByDict(QStringLiteral("77"), text));
    }
};

VELMORA_TEST_MAIN(TestDicts)
#include "tst_dicts.moc"

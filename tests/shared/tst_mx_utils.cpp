/*
 * Tests of the shared helpers: Russian noun forms chosen by a number, zero padding, joining a list
 * into a caller's string, date values to text, the first token of a command line, creating folders
 * before a save, the version's form and the installer version file. Each data-driven test pairs a
 * _data slot that fills a QTest table with a slot that reads each row by column name, so the
 * column names and the QFETCH/QTEST names must match. The two installer-file tests switch the
 * process's current folder to a temporary one and set it back right after calling the writer.
 */
#include "shared/common_calc.h"
#include "shared/mx_globals.h"
#include "shared/mx_utils.h"
#include "shared/program_error.h"
#include "test_sandbox.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace mxUtils;

class TestMxUtils : public QObject {
    Q_OBJECT
private slots:
    // The expected forms follow the last digits. 1, 21 and 101 take the singular. 2, 4 and 22 take
    // the few form. 0, 5, 11, 14, 111 and 112 take the many form, because a last pair of 11 to 14
    // overrides the last digit. Negative numbers take the many form.
    void declineNumber_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("errors");
        QTest::addColumn<QString>("lines");
        QTest::newRow("0") << 0 << "0 ошибок" << "0 строк";
        QTest::newRow("1") << 1 << "1 ошибка" << "1 строка";
        QTest::newRow("2") << 2 << "2 ошибки" << "2 строки";
        QTest::newRow("4") << 4 << "4 ошибки" << "4 строки";
        QTest::newRow("5") << 5 << "5 ошибок" << "5 строк";
        QTest::newRow("11") << 11 << "11 ошибок" << "11 строк";
        QTest::newRow("14") << 14 << "14 ошибок" << "14 строк";
        QTest::newRow("21") << 21 << "21 ошибка" << "21 строка";
        QTest::newRow("22") << 22 << "22 ошибки" << "22 строки";
        QTest::newRow("101") << 101 << "101 ошибка" << "101 строка";
        QTest::newRow("111") << 111 << "111 ошибок" << "111 строк";
        QTest::newRow("112") << 112 << "112 ошибок" << "112 строк";
        QTest::newRow("-1 takes many") << -1 << "-1 ошибок" << "-1 строк";
        QTest::newRow("-22 takes many") << -22 << "-22 ошибок" << "-22 строк";
    }
    void declineNumber() {
        QFETCH(int, n);
        QTEST(DeclineNumber_Errors(n), "errors");
        QTEST(DeclineNumber_Lines(n), "lines");
    }

    void declineWrappers() {
        QCOMPARE(DeclineNumber_Digits(3), QStringLiteral("3 цифры"));
        QCOMPARE(DeclineNumber_Chars(21), QStringLiteral("21 символ"));
        QCOMPARE(DeclineNumber_Columns(5), QStringLiteral("5 колонок"));
    }

    void zeroPad() {
        QCOMPARE(ZeroPadNumber(7, 3), QStringLiteral("007"));
        QCOMPARE(ZeroPadNumber(1234, 3), QStringLiteral("1234"));
        // The sign counts as a character. "-7" already has length 2, so two zeros go in front of
        // the sign, giving "00-7".
        QCOMPARE(ZeroPadNumber(-7, 4), QStringLiteral("00-7"));
    }

    void bigConcat_data() {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("leading");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("expected");
        // The "row key" row expects QChar(1) between items whenever the separator is "@@@", with
        // empty items kept. A comma separator also keeps empty items.
        const QString one(QChar(1));
        QTest::newRow("empty array") << QStringList() << "_" << "@@@" << "_";
        QTest::newRow("one item") << QStringList{"a"} << "_" << "@@@" << "_a";
        QTest::newRow("row key") << QStringList{"a", "", "b"} << "_" << "@@@" << "_a" + one + one + "b";
        QTest::newRow("comma keeps empty items") << QStringList{"a", "", "b"} << "" << "," << "a,,b";
        QTest::newRow("two-character separator") << QStringList{"x", "y"} << "" << "--" << "x--y";
        QTest::newRow("no separator") << QStringList{"x", "y"} << ">" << "" << ">xy";
    }
    void bigConcat() {
        QFETCH(QStringList, items);
        QFETCH(QString, leading);
        QFETCH(QString, separator);
        // Starting from non-empty text shows that BigConcat replaces its output argument rather
        // than appending to it. The empty-array row then expects only the leading text.
        QString result = QStringLiteral("old");
        BigConcat(items, result, leading, separator);
        QTEST(result, "expected");
    }

    void xmlDateToString_data() {
        QTest::addColumn<Value>("value");
        QTest::addColumn<QString>("expected");
        // Only d.m.y text and real date values give text. Day and month get a leading zero and a
        // two-digit year becomes 20xx ("5.3.24" gives "05.03.2024"). ISO text, an impossible date
        // such as 31 February, numbers, flags, null and empty values all give empty text.
        QTest::newRow("text date") << Value("31.12.2023") << "31.12.2023";
        QTest::newRow("short text date") << Value("5.3.24") << "05.03.2024";
        QTest::newRow("iso text") << Value("2023-12-31") << "";
        QTest::newRow("impossible text") << Value("31.02.2019") << "";
        QTest::newRow("number") << Value(45000) << "";
        QTest::newRow("flag") << Value(true) << "";
        QTest::newRow("null") << Value::null() << "";
        QTest::newRow("empty") << Value() << "";
        QTest::newRow("date") << mZvCommonCalc::StringToDate("01.02.2024", Value()) << "01.02.2024";
        // A date value of 0.3 falls on the day the tag names, and that day gives empty text.
        QTest::newRow("30.12.1899") << Value::date(0.3) << "";
    }
    void xmlDateToString() {
        QFETCH(Value, value);
        QTEST(XmlDateToString(value), "expected");
    }

    // Quotes hold blanks inside the token and are dropped, even mid-word ("a\"b c\"d" gives "ab
    // cd"). Only spaces end a token, so a tab stays inside it. An unclosed quote runs to the end
    // of the text. Leading blanks are skipped, and empty or blank-only text gives empty text.
    void firstToken_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("quoted path") << "\"/opt/my editor/bin/ed\" \"%1\"" << "/opt/my editor/bin/ed";
        QTest::newRow("quote inside a word") << "a\"b c\"d e" << "ab cd";
        QTest::newRow("blanks around") << "   prog  arg" << "prog";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("blanks only") << "    " << "";
        QTest::newRow("unclosed quote") << "\"a b  c" << "a b  c";
        QTest::newRow("tab is a character") << "a\tb c" << "a\tb";
    }
    void firstToken() {
        QFETCH(QString, text);
        QTEST(GetFirstToken(text), "expected");
    }

    // Every missing folder on the path is created, but the file itself is not. A second call for
    // an existing folder succeeds. A bare file name has an empty folder part, so the call fails
    // and the error text quotes that empty name.
    void prepareFolder() {
        QTemporaryDir dir;
        QString error;
        QVERIFY(PrepareFolderForFileSaving(dir.filePath(QStringLiteral("a/b/file.csv")), error));
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("a/b"))).isDir());
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("a/b/file.csv"))));
        QVERIFY(PrepareFolderForFileSaving(dir.filePath(QStringLiteral("a/b/other.csv")), error));
        QVERIFY(!PrepareFolderForFileSaving(QStringLiteral("file.csv"), error));
        QCOMPARE(error, QStringLiteral("Ошибка в имени каталога (\"\")."));
    }

    void versionHasThreeNumbers() {
        // Each of the three dot-separated parts is 0 or a number without a leading zero, with
        // nothing before or after.
        QVERIFY(QRegularExpression(QStringLiteral("^(0|[1-9]\\d*)\\.(0|[1-9]\\d*)\\.(0|[1-9]\\d*)$"))
                    .match(mxGlobals::GetVersion())
                    .hasMatch());
    }

    // A longer file is written first and the whole content is compared afterwards. This shows that
    // none of the old bytes remain after the new text: one define line with the Latin-1 version,
    // followed by two CR LF pairs.
    void issInfoFile() {
        QTemporaryDir dir;
        const QString saved = QDir::currentPath();
        QDir::setCurrent(dir.path());
        QFile old(QStringLiteral("Velmora_VersionInfo.iss"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older, longer content that must go away");
        old.close();
        CreateIssInfoFile();
        QDir::setCurrent(saved);
        QFile f(dir.filePath(QStringLiteral("Velmora_VersionInfo.iss")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), "#define MyAppVersion \"" + mxGlobals::GetVersion().toLatin1() + "\"\r\n\r\n");
    }

    // The error's description must begin with the bracketed place of the failure and a CR LF. The
    // current folder is set back on both the returning and the throwing path, before QFAIL or
    // QVERIFY2 can leave the slot.
    void issInfoFailureCarriesTrace() {
        const QString saved = QDir::currentPath();
        QTemporaryDir dir;
        QDir::setCurrent(dir.path());
        QVERIFY(QDir().mkdir(QStringLiteral("Velmora_VersionInfo.iss")));  // a folder in the way
        try {
            CreateIssInfoFile();
            QDir::setCurrent(saved);
            QFAIL("no error");
        } catch (const ProgramError& e) {
            QDir::setCurrent(saved);
            QVERIFY2(e.description().startsWith(QStringLiteral("[Velmora::mxUtils.CreateIssInfoFile (110)]\r\n")),
                     qPrintable(e.description()));
        }
    }
};

VELMORA_TEST_MAIN(TestMxUtils)
#include "tst_mx_utils.moc"

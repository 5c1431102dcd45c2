/*
 * Checks LinesCount::Validate and LinesCount::Value on typed row counts, with testsupport::Ui()
 * recording every message shown and handing out scripted answers to questions. The cases set the
 * bands: leading and trailing blanks are ignored, 1 to 99999 passes silently, 100000 to 499999
 * asks a question whose answer decides, 500000 and more is an error, and zero, negatives, letters
 * and numbers past 32 bits are one error. Empty or blank entries get a separate error. Value
 * returns the parsed number even when Validate refuses it, and 0 when the text does not parse.
 */
#include "mainwindow/lines_count_check.h"
#include "test_sandbox.h"

class TestLinesCountCheck : public QObject {
    Q_OBJECT
private slots:
    void validate_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("answer");  // 0 none scripted, else the MsgAnswer
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("shown");  // "title: text" or ""
        // Answers go through the table as plain ints so that 0 can mean "nothing scripted"; a row
        // that wrongly asks a question then has no answer waiting.
        const int yes = int(MsgAnswer::Yes), no = int(MsgAnswer::No);
        const QString ask = QStringLiteral("Вопрос: Указано достаточно большое количество строк. Вы уверены?");
        QTest::newRow("12 with blanks") << "  12 " << 0 << true << 12 << "";
        QTest::newRow("one") << "1" << 0 << true << 1 << "";
        QTest::newRow("99 999 asks nothing") << "99999" << 0 << true << 99999 << "";
        QTest::newRow("100 000, Yes") << "100000" << yes << true << 100000 << ask;
        QTest::newRow("100 000, No") << "100000" << no << false << 100000 << ask;
        QTest::newRow("499 999, Yes") << "499999" << yes << true << 499999 << ask;
        // 500000 is refused outright: no answer is scripted and the only message expected is the
        // error, so no question comes first.
        QTest::newRow("500 000") << "500000" << 0 << false << 500000
                                 << "Ошибка: Указано слишком большое количество строк.";
        QTest::newRow("zero") << "0" << 0 << false << 0 << "Ошибка: Указано неверное количество строк.";
        QTest::newRow("minus five") << "-5" << 0 << false << -5 << "Ошибка: Указано неверное количество строк.";
        QTest::newRow("letters") << "abc" << 0 << false << 0 << "Ошибка: Указано неверное количество строк.";
        QTest::newRow("empty") << "" << 0 << false << 0 << "Ошибка: Необходимо указать количество строк.";
        QTest::newRow("blanks only") << "   " << 0 << false << 0 << "Ошибка: Необходимо указать количество строк.";
        // Eleven digits do not fit a 32-bit int, so the entry is treated like letters and Value
        // gives 0 rather than a truncated number.
        QTest::newRow("beyond 32 bits") << "99999999999" << 0 << false << 0
                                        << "Ошибка: Указано неверное количество строк.";
    }
    void validate() {
        QFETCH(QString, entry);
        QFETCH(int, answer);
        QFETCH(QString, shown);
        // The record is cleared for each data row so that only this entry's messages are compared.
        testsupport::Ui().shown.clear();
        // The answer must be queued before Validate runs, because the question is asked inside it.
        if (answer) testsupport::Ui().pushAnswer(MsgAnswer(answer));
        QTEST(LinesCount::Validate(entry), "valid");
        QTEST(int(LinesCount::Value(entry)), "value");
        QStringList texts;
        for (const auto& s : testsupport::Ui().shown) texts << s.title + ": " + s.text;
        // The expected list holds one message or none, so each entry may show at most one message,
        // never a question followed by an error.
        QCOMPARE(texts, shown.isEmpty() ? QStringList() : QStringList{shown});
    }
};

VELMORA_TEST_MAIN(TestLinesCountCheck)
#include "tst_lines_count_check.moc"

// The code boxes' text: normalising against the tests' small classifier database (ОКСМ 643 РОССИЯ,
// region 77, delivery terms EXW) and reading back, blanks around the text ignored.
#include "data/dicts/dicts.h"
#include "refbooks/code_box.h"
#include "shared/program_error.h"
#include "test_sandbox.h"

class TestCodeBox : public QObject {
    Q_OBJECT
private slots:
    // init runs before every test function, so the classifier that closedClassifierRaises closes
    // is open again for any test after it; cleanupTestCase closes it once at the end.
    void init() { mxDicts::ConnectToDictsDataBase(); }
    void cleanupTestCase() { mxDicts::CloseDictsDataBase(); }

    void normalize_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("correctly");
        // The rows use kind 5 for countries, 6 for regions and 7 for delivery terms; width is the
        // field length given to ReadBack, and stored is what ReadBack makes of the shown text.
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("stored");
        const QString russia = QStringLiteral("643 \u2013 РОССИЯ");
        QTest::newRow("empty") << 5 << "" << "" << true << 3 << "";
        QTest::newRow("blanks only") << 5 << "   " << "   " << true << 3 << "";
        QTest::newRow("known country") << 5 << "643" << russia << true << 3 << "643";
        QTest::newRow("known code and words") << 5 << "643 слово" << russia << true << 3 << "643";
        QTest::newRow("already normalised") << 5 << russia << russia << true << 3 << "643";
        // An unknown code is shown as typed and flagged as not correct, yet it is still stored.
        QTest::newRow("unknown country") << 5 << "999" << "999" << false << 3 << "999";
        QTest::newRow("leading blank") << 5 << " 643" << russia << true << 3 << "643";
        // ReadBack trims the blanks first and then cuts to the width, so "9990" becomes "999" for
        // width 3.
        QTest::newRow("unknown with blanks") << 5 << "  9990 " << "  9990 " << false << 3 << "999";
        QTest::newRow("region known") << 6 << "77" << "77 \u2013 г. Москва" << true << 2 << "77";
        QTest::newRow("region four digits") << 6 << "1234" << "1234" << false << 2 << "12";
        QTest::newRow("terms listed") << 7 << "EXW" << "EXW \u2013 Франко завод" << true << 3 << "EXW";
        // Listed terms match whatever their case, and the shown text keeps the user's own letters.
        QTest::newRow("terms listed lower case") << 7 << "exw" << "exw \u2013 Франко завод" << true << 3 << "exw";
        // Three Latin letters pass as terms even when unlisted; a digit, a fourth letter or
        // Cyrillic letters do not, though ReadBack still cuts ABCD to ABC.
        QTest::newRow("terms three letters") << 7 << "ABC" << "ABC" << true << 3 << "ABC";
        QTest::newRow("terms letter digit") << 7 << "AB1" << "AB1" << false << 3 << "AB1";
        QTest::newRow("terms four letters") << 7 << "ABCD" << "ABCD" << false << 3 << "ABC";
        QTest::newRow("terms cyrillic") << 7 << "АБВ" << "АБВ" << false << 3 << "АБВ";
        QTest::newRow("country code in terms box") << 7 << "643" << "643" << false << 3 << "643";
        QTest::newRow("no such kind") << 9 << "643" << "643" << true << 3 << "643";
    }

    void normalize() {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QFETCH(bool, correctly);
        QFETCH(int, width);
        QFETCH(QString, stored);
        // ReadBack is given the normalised text, not the typed one, so each row also checks that a
        // display form such as "643 – РОССИЯ" reads back to its bare code.
        const codebox::Shown s = codebox::Normalize(kind, text);
        QCOMPARE(s.text, shown);
        QCOMPARE(s.correctly, correctly);
        QCOMPARE(codebox::ReadBack(s.text, width), stored);
    }

    // A code that is a word of any length (ОКВЭД2) reads back as the first word, cut to its field.
    void readBackWord_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");
        QTest::newRow("display form") << "01.11 – Выращивание зерновых культур" << "01.11";
        QTest::newRow("blanks around") << "  46.90  " << "46.90";
        QTest::newRow("code and words") << "01.11 что-то" << "01.11";
        QTest::newRow("longer than the field") << "01.11.111111 x" << "01.11.11";
        QTest::newRow("blank") << "   " << "";
        // A character beyond the basic plane at the width goes whole.
        QTest::newRow("emoji at the width") << QString::fromUtf8("01.11.1\xF0\x9F\x98\x80") << "01.11.1";
    }
    void readBackWord() {
        QFETCH(QString, text);
        QFETCH(QString, stored);
        // In the emoji row, "01.11.1" takes 7 UTF-16 units and the emoji's surrogate pair takes
        // units 8 and 9, so a cut at 8 would split the pair; the whole character is dropped
        // instead.
        QCOMPARE(codebox::ReadBackWord(text, 8), stored);
    }

    // A picked code replaces whatever the box held.
    void pickedCodeReplacesText() {
        // The third argument, a picked code, decides the shown text whatever code the box held.
        const codebox::Shown s = codebox::Normalize(5, QStringLiteral("999 что-то"), QStringLiteral("643"));
        QCOMPARE(s.text, QStringLiteral("643 \u2013 РОССИЯ"));
        QVERIFY(s.correctly);
    }

    // Without the classifier database the lookup's failure reaches the caller with its trace.
    void closedClassifierRaises() {
        // Closed here on purpose; init reopens it for the next test.
        mxDicts::CloseDictsDataBase();
        try {
            codebox::Normalize(5, QStringLiteral("643"));
            QFAIL("no error raised");
        } catch (const ProgramError& e) {
            // The description carries both the caller's name and the failed lookup's, so the error
            // is passed up with its trace rather than replaced.
            QVERIFY2(e.description().contains(QStringLiteral("codebox.Normalize")), qPrintable(e.description()));
            QVERIFY2(e.description().contains(QStringLiteral("GetTextByCodeOksm")), qPrintable(e.description()));
        }
        // A blank box needs no classifier.
        QCOMPARE(codebox::Normalize(5, QString()).text, QString());
    }
};

// The .moc include that follows is needed because TestCodeBox is a Q_OBJECT class declared in this
// .cpp file.
VELMORA_TEST_MAIN(TestCodeBox)
#include "tst_code_box.moc"

// The cards' drop-down lists: which entry an element selects and what it gives back, and the
// organisation card's resident rule.
#include "refbooks/card_lists.h"
#include "test_sandbox.h"

#include <QTest>

class TestCardLists : public QObject {
    Q_OBJECT

private slots:
    void entries() {
        QCOMPARE(cardlists::kDocumentKind.size(), 28);
        for (const QStringList* list : {&cardlists::kActivity, &cardlists::kCitizenship, &cardlists::kAddressKind,
                                        &cardlists::kDocumentKind, &cardlists::kResident})
            QVERIFY(list->first().isEmpty());
        QCOMPARE(cardlists::kDocumentKind.value(5), QStringLiteral("01 - Паспорт гражданина СССР"));
        QCOMPARE(cardlists::kDocumentKind.last(),
                 QStringLiteral("91 - Иные документы, предусмотренные законодательством Российской Федерации"));
    }

    // An element selects the entry whose first word equals its own; the entry gives back its code.
    void selectAndReadBack_data() {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("given");
        QTest::newRow("whole entry") << cardlists::kCitizenship << 1 << "1 - гражданин" << "1";
        QTest::newRow("bare code") << cardlists::kCitizenship << 1 << "2" << "2";
        QTest::newRow("code no entry carries") << cardlists::kActivity << 1 << "5" << "";
        QTest::newRow("one digit of a two-digit code") << cardlists::kDocumentKind << 2 << "1" << "";
        QTest::newRow("passport") << cardlists::kDocumentKind << 2 << "21" << "21";
        QTest::newRow("leading zero") << cardlists::kDocumentKind << 2 << "01 - что-то" << "01";
        QTest::newRow("first word only") << cardlists::kAddressKind << 1 << "1 любой текст" << "1";
        QTest::newRow("blank") << cardlists::kResident << 1 << "   " << "";
        QTest::newRow("leading blank is no code") << cardlists::kResident << 1 << " 1" << "";
        QTest::newRow("letter case counts") << QStringList{"", "a - x"} << 1 << "A" << "";
    }
    void selectAndReadBack() {
        QFETCH(QStringList, entries);
        QFETCH(int, width);
        QFETCH(QString, element);
        QFETCH(QString, given);
        const int i = cardlists::EntryIndex(entries, element);
        QCOMPARE(cardlists::ReadBack(entries.value(i), width), given);
    }

    void residentRule_data() {
        QTest::addColumn<QString>("resident");
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("after");
        QTest::newRow("Russian, no country") << cardlists::kResident[1] << "" << "643";
        QTest::newRow("Russian, blanks only") << cardlists::kResident[1] << "  " << "643";
        QTest::newRow("Russian, a country kept") << cardlists::kResident[1] << "398 – КАЗАХСТАН" << "398 – КАЗАХСТАН";
        QTest::newRow("foreign stays empty") << cardlists::kResident[2] << "" << "";
        QTest::newRow("no choice") << cardlists::kResident[0] << "" << "";
    }
    void residentRule() {
        QFETCH(QString, resident);
        QFETCH(QString, country);
        QFETCH(QString, after);
        QCOMPARE(cardlists::ResidentCountry(resident, country), after);
    }
};

VELMORA_TEST_MAIN(TestCardLists)
#include "tst_card_lists.moc"

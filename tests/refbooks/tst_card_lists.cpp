// The cards' drop-down lists (the notification's code lists): which entry an element selects and
// what it gives back; the organisation card's resident rule.
#include "data/document/deal_code_lists.h"
#include "refbooks/card_lists.h"
#include "test_sandbox.h"

#include <QTest>

// Registers dealcodes::CodeList with Qt's meta-type system so it can be a QTest data column and be
// read back with QFETCH.
Q_DECLARE_METATYPE(dealcodes::CodeList)

class TestCardLists : public QObject {
    Q_OBJECT

private slots:
    // The person card's lists as one table: an element selects the entry whose first word equals its
    // own; the entry gives back its code.
    void selectAndReadBack_data() {
        using dealcodes::CodeList;
        // Each row holds the list, the element text the card holds, and the code given back after
        // selecting; an empty code means no entry was selected.
        QTest::addColumn<CodeList>("list");
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("given");
        QTest::newRow("whole entry") << CodeList::Citizenship << "1 - гражданин" << "1";
        QTest::newRow("bare code") << CodeList::Citizenship << "2" << "2";
        QTest::newRow("code no activity carries") << CodeList::Activity << "5" << "";
        // "1" is only part of a two-digit code, so no entry is selected and nothing is given back.
        QTest::newRow("one digit of a two-digit code") << CodeList::IdentityDocument << "1" << "";
        QTest::newRow("passport") << CodeList::IdentityDocument << "21" << "21";
        // The code is given back as text, so the leading zero of "01" survives.
        QTest::newRow("leading zero") << CodeList::IdentityDocument << "01 - что-то" << "01";
        QTest::newRow("first word only") << CodeList::Residence << "1 любой текст" << "1";
        QTest::newRow("blank") << CodeList::Organisation << "   " << "";
        QTest::newRow("leading blank is no code") << CodeList::Organisation << " 1" << "";
    }
    void selectAndReadBack() {
        QFETCH(dealcodes::CodeList, list);
        QFETCH(QString, element);
        QFETCH(QString, given);
        // EntryIndexOfValue turns the element into an entry index and CodeOfEntry turns that index
        // back into a code, so the index that stands for no entry must also read back as an empty
        // code.
        QCOMPARE(dealcodes::CodeOfEntry(list, dealcodes::EntryIndexOfValue(list, element)), given);
    }

    void residentRule_data() {
        QTest::addColumn<QString>("resident");
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("after");
        // As the row names have it, entry 1 is the resident choice and entry 2 the foreign one; a
        // resident with no country or only blanks gets 643, and a country already set is kept.
        QTest::newRow("Russian, no country") << dealcodes::Entries(dealcodes::CodeList::Organisation)[1] << "" << "643";
        QTest::newRow("Russian, blanks only") << dealcodes::Entries(dealcodes::CodeList::Organisation)[1] << "  " << "643";
        QTest::newRow("Russian, a country kept") << dealcodes::Entries(dealcodes::CodeList::Organisation)[1] << "398 – КАЗАХСТАН" << "398 – КАЗАХСТАН";
        QTest::newRow("foreign stays empty") << dealcodes::Entries(dealcodes::CodeList::Organisation)[2] << "" << "";
        QTest::newRow("no choice") << QString() << "" << "";
    }
    void residentRule() {
        QFETCH(QString, resident);
        QFETCH(QString, country);
        QFETCH(QString, after);
        QCOMPARE(cardlists::ResidentCountry(resident, country), after);
    }
};

// The .moc include that follows is needed because TestCardLists, a Q_OBJECT class, is declared in
// this .cpp file.
VELMORA_TEST_MAIN(TestCardLists)
#include "tst_card_lists.moc"

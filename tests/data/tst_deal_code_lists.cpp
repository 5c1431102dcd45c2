// The fixed code lists of the coded fields: their texts against the golden list, and how a stored
// value selects an entry and an entry gives back its code.
#include "data/document/deal_code_lists.h"

#include "test_sandbox.h"

#include <QMap>

using dealcodes::CodeList;

namespace {

// Maps each section name of the golden fixture to its list. Being a QMap, its keys come out
// sorted, so they can be compared as a whole with the sorted keys of the map parsed from the
// fixture.
const QMap<QString, CodeList> kNames = {
    {QStringLiteral("YesNo"), CodeList::YesNo},
    {QStringLiteral("Line100"), CodeList::Line100},
    {QStringLiteral("Line210"), CodeList::Line210},
    {QStringLiteral("Line211"), CodeList::Line211},
    {QStringLiteral("Line230"), CodeList::Line230},
    {QStringLiteral("Line240"), CodeList::Line240},
    {QStringLiteral("SubjectType"), CodeList::SubjectType},
    {QStringLiteral("Organisation"), CodeList::Organisation},
    {QStringLiteral("Activity"), CodeList::Activity},
    {QStringLiteral("Citizenship"), CodeList::Citizenship},
    {QStringLiteral("IdentityDocument"), CodeList::IdentityDocument},
    {QStringLiteral("Residence"), CodeList::Residence},
};

}  // namespace

class TestDealCodeLists : public QObject {
    Q_OBJECT
private slots:
    // Parses the fixture line by line. Blank lines and lines starting with '#' are skipped. A line
    // starting with '[' opens the section named inside the brackets. Every other line is appended
    // to the current section in order. A line before any header would land under the empty name
    // and fail the key comparison.
    void listsAreTheFormsOwn() {
        const QString golden = testsupport::ReadFixture(QStringLiteral("code_lists.txt"));
        // A null string means the fixture could not be read; an empty but readable file would pass
        // here and fail on the keys.
        QVERIFY(!golden.isNull());
        QMap<QString, QStringList> expected;
        QString current;
        for (const QString& line : golden.split(QLatin1Char('\n'))) {
            if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
            if (line.startsWith(QLatin1Char('['))) {
                // Drops the first and last characters, so "[YesNo]" gives "YesNo".
                current = line.mid(1, line.size() - 2);
                continue;
            }
            expected[current] << line;
        }
        QCOMPARE(expected.keys(), QStringList(kNames.keys()));
        for (auto it = kNames.cbegin(); it != kNames.cend(); ++it) {
            const QStringList& entries = dealcodes::Entries(it.value());
            // Index 0 of every list must be the empty entry, and the coded entries after it must
            // equal the fixture's lines one for one, in order.
            QVERIFY2(!entries.isEmpty() && entries.first().isEmpty(), qPrintable(it.key()));
            QCOMPARE(entries.mid(1), expected.value(it.key()));
            // Every entry's code is as long as the list's codes.
            for (const QString& e : entries.mid(1))
                QCOMPARE(e.indexOf(QLatin1Char(' ')), dealcodes::CodeLength(it.value()));
        }
        // These sizes count the leading empty entry, so Line210 has 32 coded entries.
        QCOMPARE(dealcodes::Entries(CodeList::Line210).size(), 33);
        QCOMPARE(dealcodes::Entries(CodeList::Line211).size(), 53);
        QCOMPARE(dealcodes::Entries(CodeList::IdentityDocument).size(), 28);
        QVERIFY(dealcodes::Entries(CodeList::None).isEmpty());
    }

    // The expected text is read back through QStringList::value. That gives an empty string both
    // for the empty entry at index 0 and for an index outside the list, so an empty column covers
    // either outcome.
    void storedValueSelectsItsEntry_data() {
        QTest::addColumn<int>("list");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("entry");  // the selected entry's text; "" the empty one
        const int yesNo = int(CodeList::YesNo), p240 = int(CodeList::Line240), doc = int(CodeList::IdentityDocument);
        QTest::newRow("yes/no 1") << yesNo << "1" << "1 - да";
        QTest::newRow("yes/no with its text") << yesNo << "1 - да" << "1 - да";
        // As these rows show, a value is matched by its leading code up to the first blank, and
        // the words after it do not matter. The words alone, a leading blank or an unknown code
        // select nothing.
        QTest::newRow("yes/no code and other words") << yesNo << "0 what" << "0 - нет";
        QTest::newRow("yes/no in words") << yesNo << "да" << "";
        QTest::newRow("yes/no 2") << yesNo << "2" << "";
        QTest::newRow("yes/no leading blank") << yesNo << " 1" << "";
        QTest::newRow("yes/no empty") << yesNo << "" << "";
        // Line240 codes have two digits, so "1" does not match "01".
        QTest::newRow("codes compare as text") << p240 << "1" << "";
        QTest::newRow("pricing 01") << p240 << "01" << "01 - Метод сопоставимых рыночных цен";
        QTest::newRow("document 21") << doc << "21" << "21 - Паспорт гражданина Российской Федерации";
        QTest::newRow("document 1") << doc << "1" << "";
        QTest::newRow("side 052") << int(CodeList::Line211) << "052" << "052 - иная сторона";
        QTest::newRow("no list") << int(CodeList::None) << "1" << "";
    }
    void storedValueSelectsItsEntry() {
        QFETCH(int, list);
        QFETCH(QString, value);
        QFETCH(QString, entry);
        const CodeList l = CodeList(list);
        const int index = dealcodes::EntryIndexOfValue(l, value);
        QCOMPARE(dealcodes::Entries(l).value(index), entry);
    }

    // Indexes count the empty entry as 0, so YesNo index 2 gives "1". The empty entry and the
    // indexes 3 and -1 all give a null string.
    void entryGivesItsCode() {
        QCOMPARE(dealcodes::CodeOfEntry(CodeList::YesNo, 2), QStringLiteral("1"));
        QCOMPARE(dealcodes::CodeOfEntry(CodeList::Line210, 15), QStringLiteral("015"));
        QCOMPARE(dealcodes::CodeOfEntry(CodeList::Line240, 8), QStringLiteral("08"));
        QCOMPARE(dealcodes::CodeOfEntry(CodeList::IdentityDocument, 1), QStringLiteral("21"));
        QCOMPARE(dealcodes::CodeOfEntry(CodeList::YesNo, 0), QString());
        QCOMPARE(dealcodes::CodeOfEntry(CodeList::YesNo, 3), QString());
        QCOMPARE(dealcodes::CodeOfEntry(CodeList::YesNo, -1), QString());
    }
};

VELMORA_TEST_MAIN(TestDealCodeLists)
#include "tst_deal_code_lists.moc"

// Notification files of unusual shape: unknown and misplaced elements, attribute values with
// references, text in pieces, large deals, files cut anywhere.
#include "tst_notification_xml_reader_support.h"

using namespace notificationtest;

namespace {

// Builds a whole notification around the given deal elements. Two tests rely on its exact text:
// one replaces the ОтчетГод="2014" attribute, another finds the closing </УвКонтрСд> and inserts
// deals before it.
QByteArray Wrap(const QByteArray& deals) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Файл><Документ ОтчетГод=\"2014\"><УвКонтрСд>" + deals +
           "</УвКонтрСд></Документ></Файл>\n";
}

// Every call rewrites the same sandbox file shape.xml, so each read sees only the content passed
// in.
ReadResult Read(const QByteArray& content) {
    return ReadNotification(WriteSandboxFile(QStringLiteral("shape.xml"), content));
}

// "column=value" of every non-empty cell of a row, in column order.
QStringList Cells(const RawRow& row) {
    QStringList cells;
    // Columns run from 1 up to and including kColsCount. Skipping empty cells lets an expected row
    // list only the columns it fills, such as {"1=1", "36=1", "37=Товар"}.
    for (int c = 1; c <= RawRow::kColsCount; ++c)
        if (!row.Cell(c).isEmpty()) cells << QStringLiteral("%1=%2").arg(c).arg(row.Cell(c));
    return cells;
}

// The number goes into the attribute as raw bytes, unescaped, so a test can pass entity and
// character references straight through.
QByteArray Deal(const QByteArray& number, const QByteArray& inside) {
    return "<СвКонтрСд НомПорСд=\"" + number + "\">" + inside + "</СвКонтрСд>";
}
// Every list made here has subject type 1, which shows up in the rows as column 36.
QByteArray Subjects(const QByteArray& inside) { return "<СвПредмСд ТипПредСд=\"1\">" + inside + "</СвПредмСд>"; }

}  // namespace

class TestNotificationXmlReaderShapes : public QObject {
    Q_OBJECT
private slots:
    // Each row pairs a deals fragment with the rows expected from it. The expected lists show one
    // row per subject in a list. Column 1 comes from the deal number, 36 from the list's type, 37
    // from the subject name, 41 from its participant number and 49 from its country code. Columns
    // 61 and 69 come from the linked participant's organisation name and surname, and 32 from the
    // deal's income sum.
    void elementsOutOfPlace_data() {
        QTest::addColumn<QByteArray>("deals");
        QTest::addColumn<QList<QStringList>>("rows");
        const QByteArray subject = "<ПерПредСд НаимПредСд=\"Товар\"/>";
        QTest::newRow("plain") << Deal("1", Subjects(subject))
                               << QList<QStringList>{{"1=1", "36=1", "37=Товар"}};
        // A deal that is not directly under the list gives no row, so only deal 1 is counted.
        QTest::newRow("deal inside an unknown element")
            << "<Чужой>" + Deal("9", Subjects(subject)) + "</Чужой>" + Deal("1", Subjects(subject))
            << QList<QStringList>{{"1=1", "36=1", "37=Товар"}};
        // Known names nested in an unknown element are ignored: neither the country code nor the
        // inner subject reaches the output.
        QTest::newRow("known names below an unknown element")
            << Deal("1", Subjects("<ПерПредСд НаимПредСд=\"Товар\"><Чужой><МестСовСд ОКСМ=\"643\"/>"
                                  "<Чужой2><ПерПредСд НаимПредСд=\"нет\"/></Чужой2></Чужой></ПерПредСд>"))
            << QList<QStringList>{{"1=1", "36=1", "37=Товар"}};
        // Two hundred unknown levels, each with an attribute and text, must be left cleanly, so
        // that the country code placed right after them under the subject still lands in column
        // 49.
        QByteArray deep = "<ПерПредСд НаимПредСд=\"Товар\">";
        for (int i = 0; i < 200; ++i) deep += "<Глубже а=\"1\">текст";
        for (int i = 0; i < 200; ++i) deep += "</Глубже>";
        deep += "<МестСовСд ОКСМ=\"643\"/></ПерПредСд>";
        QTest::newRow("a known element after deep unknown ones")
            << Deal("1", Subjects(deep)) << QList<QStringList>{{"1=1", "36=1", "37=Товар", "49=643"}};
        // A subject sitting directly in the deal, outside its list, makes no row.
        QTest::newRow("subject outside its list")
            << Deal("1", "<ПерПредСд НаимПредСд=\"Лишний\"/>" + Subjects(subject))
            << QList<QStringList>{{"1=1", "36=1", "37=Товар"}};
        // The inner deal and its subject are dropped; the outer deal still yields its one row.
        QTest::newRow("deal inside a deal")
            << Deal("1", Deal("2", Subjects("<ПерПредСд НаимПредСд=\"Вложенный\"/>")) + Subjects(subject))
            << QList<QStringList>{{"1=1", "36=1", "37=Товар"}};
        // Only the income sum of ДохРасхСд is taken; the КонтрСд attribute nested under it is not.
        QTest::newRow("deal columns in the wrong deal element")
            << Deal("1", "<ДохРасхСд СумДохСд=\"100\"><КонтрСд ГрупОС=\"1\"/></ДохРасхСд>" + Subjects(subject))
            << QList<QStringList>{{"1=1", "32=100", "36=1", "37=Товар"}};
        // Names match case-sensitively, so the lowercase list and its subject are skipped.
        QTest::newRow("element names in the wrong case")
            << Deal("1", "<свпредмсд ТипПредСд=\"2\"><ПерПредСд НаимПредСд=\"нет\"/></свпредмсд>" + Subjects(subject))
            << QList<QStringList>{{"1=1", "36=1", "37=Товар"}};
        // The prefixed element is matched by its local name. The prefixed attribute lies in the x
        // namespace and does not count, so column 1 comes from the plain НомПорСд.
        QTest::newRow("prefixed elements count by their local name")
            << "<x:СвКонтрСд xmlns:x=\"urn:x\" x:НомПорСд=\"6\" НомПорСд=\"5\">" + Subjects(subject) +
                   "</x:СвКонтрСд>"
            << QList<QStringList>{{"1=5", "36=1", "37=Товар"}};
        // The second list has no ТипПредСд, yet its row still shows 36=1: the type carries over
        // from the previous list, even into the next deal.
        QTest::newRow("subject type kept from the last list that had one")
            << Deal("1", Subjects(subject)) + Deal("2", "<СвПредмСд>" + subject + "</СвПредмСд>")
            << QList<QStringList>{{"1=1", "36=1", "37=Товар"}, {"1=2", "36=1", "37=Товар"}};
        // An undeclared prefix is no namespace, so the name comes twice: the first counts.
        QTest::newRow("a name twice through an undeclared prefix")
            << Deal("1", Subjects("<ПерПредСд x:НаимПредСд=\"Первый\" НаимПредСд=\"Второй\" НомУчСд=\"1\"/>"
                                  "<ПерПредСд НомУчСд=\"2\"/>") +
                             "<СвОргУчаст x:НомПорСд=\"2\" НомПорСд=\"1\" НаимОрг=\"Орг\"/>")
            << QList<QStringList>{{"1=1", "36=1", "37=Первый", "41=1"}, {"1=1", "36=1", "41=2", "61=Орг"}};
        // ФИО directly under СвФЛУчаст gives the surname; the ФИО under СвФЛ is ignored, so "нет"
        // never shows.
        QTest::newRow("same name, other parent")
            << Deal("1", Subjects("<ПерПредСд НомУчСд=\"1\"/>") +
                             "<СвФЛУчаст НомПорСд=\"1\"><ФИО Фамилия=\"Петров\"/><СвФЛ><ФИО Фамилия=\"нет\"/>"
                             "</СвФЛ></СвФЛУчаст>")
            << QList<QStringList>{{"1=1", "36=1", "41=1", "69=Петров"}};
    }
    void elementsOutOfPlace() {
        QFETCH(QByteArray, deals);
        QFETCH(QList<QStringList>, rows);
        const ReadResult r = Read(Wrap(deals));
        QVERIFY2(r.ok, qPrintable(r.message));
        // The counts are compared first, so the loop below never indexes past the end of the row
        // vector.
        QCOMPARE(int(r.rows.size()), rows.size());
        for (int i = 0; i < rows.size(); ++i) QCOMPARE(Cells(r.rows[size_t(i)]), rows[i]);
    }

    void attributeValuesWithReferences_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ampersand entity") << QByteArray("Рога &amp; копыта") << QStringLiteral("Рога & копыта");
        QTest::newRow("ampersand reference") << QByteArray("a&#38;b&#x26;c") << QStringLiteral("a&b&c");
        // References are resolved only once: the escaped ampersand leaves the literal text &#38;
        // behind.
        QTest::newRow("the reference's own text") << QByteArray("&amp;#38;") << QStringLiteral("&#38;");
        QTest::newRow("two in a row") << QByteArray("&amp;&amp;") << QStringLiteral("&&");
        QTest::newRow("other entities") << QByteArray("&lt;&gt;&quot;&apos;") << QStringLiteral("<>\"'");
        // The last reference lies outside the Basic Multilingual Plane, so the expected text is
        // built with fromUcs4 and holds a surrogate pair.
        QTest::newRow("character references") << QByteArray("&#x41;&#1046;&#128512;")
                                              << QStringLiteral("AЖ") + QString::fromUcs4(U"\U0001F600");
        // As XML attribute normalization requires, a literal tab and newline become spaces, while
        // a tab written as a reference stays a tab.
        QTest::newRow("blanks by reference and literal") << QByteArray("a&#9;b\tc\nd") << QStringLiteral("a\tb c d");
        QTest::newRow("ends with an ampersand") << QByteArray("x&amp;") << QStringLiteral("x&");
    }
    void attributeValuesWithReferences() {
        QFETCH(QByteArray, value);
        QFETCH(QString, expected);
        // The same value as a cell, a title page field and the key that links a subject to its participant.
        const QByteArray deal =
            Deal(value, Subjects("<ПерПредСд НаимПредСд=\"" + value + "\" НомУчСд=\"" + value + "\"/>") +
                            "<СвОргУчаст НомПорСд=\"" + value + "\" НаимОрг=\"" + value + "\"/>");
        // The ОтчетГод attribute gives way to КодНО, so the same value also reaches the title
        // page, where it is read back as EndImns.
        QByteArray content = Wrap(deal);
        content.replace("ОтчетГод=\"2014\"", "КодНО=\"" + value + "\"");
        const ReadResult r = Read(content);
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(r.title.EndImns, expected);
        QCOMPARE(int(r.rows.size()), 1);
        const RawRow& row = r.rows.front();
        QCOMPARE(row.Cell(1), expected);
        QCOMPARE(row.Cell(37), expected);
        // Column 41 holds the subject's key. Column 61 is filled only because the participant's
        // key, decoded the same way, matches it.
        QCOMPARE(row.Cell(41), expected);
        QCOMPARE(row.Cell(61), expected);
    }

    // Once trimmed at both ends, the INN element's text replaces its participant's ИННФЛ
    // attribute. Comments are dropped, and references and CDATA sections are joined in with the
    // plain text.
    void personInnTextInPieces_data() {
        QTest::addColumn<QByteArray>("inn");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain, blanks around") << QByteArray(" \n 500100732259\t") << QStringLiteral("500100732259");
        QTest::newRow("comment, reference, CDATA")
            << QByteArray("5001<!-- x -->00&#55;3<![CDATA[22]]>59 ") << QStringLiteral("500100732259");
        // Text inside a nested unknown element is joined in as well.
        QTest::newRow("text of a nested element counts") << QByteArray("5001<Чужой>0073</Чужой>2259")
                                                         << QStringLiteral("500100732259");
        QTest::newRow("inner blank stays") << QByteArray("5001 00732259") << QStringLiteral("5001 00732259");
        // Text that trims to nothing leaves the attribute's value in column 68.
        QTest::newRow("only blanks: the attribute stays") << QByteArray("  ") << QStringLiteral("111111111111");
        QTest::newRow("empty: the attribute stays") << QByteArray() << QStringLiteral("111111111111");
    }
    void personInnTextInPieces() {
        QFETCH(QByteArray, inn);
        QFETCH(QString, expected);
        // The participant carries both an ИННФЛ attribute and an ИННФЛ child element, so the row
        // shows which of the two wins.
        const QByteArray deal = Deal("1", Subjects("<ПерПредСд НомУчСд=\"1\"/>") +
                                              "<СвФЛУчаст НомПорСд=\"1\" ИННФЛ=\"111111111111\"><ИННФЛ>" + inn +
                                              "</ИННФЛ></СвФЛУчаст>");
        const ReadResult r = Read(Wrap(deal));
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(int(r.rows.size()), 1);
        QCOMPARE(r.rows.front().Cell(68), expected);
    }

    void valuesAcrossReadBlocks() {
        // The file is read in blocks of 256 KiB: each deal has its INN text on one border and an
        // attribute value on the next.
        constexpr int kBlock = 256 * 1024;
        QByteArray content = Wrap("");
        const int at = content.indexOf("</УвКонтрСд>");
        QByteArray deals;
        QStringList names;
        for (int border = 1; border <= 3; ++border) {
            const QByteArray head = content.left(at) + deals;
            const QByteArray start = "<СвКонтрСд НомПорСд=\"" + QByteArray::number(border) +
                                     "\"><СвФЛУчаст НомПорСд=\"1\"><ИННФЛ>500100";
            // A comment fills up to the border, which then falls in the middle of the INN text.
            const int fill = (2 * border - 1) * kBlock - int(head.size() + start.size()) - 7 - 3;
            // A fill of zero or less would mean the earlier deals already reach past this border.
            QVERIFY(fill > 0);
            QByteArray deal = "<!--" + QByteArray(fill, 'c') + "-->" + start + "732259</ИННФЛ></СвФЛУчаст>";
            // An attribute value over the next border.
            const int nameFill = 2 * border * kBlock - int(head.size() + deal.size()) - 200;
            // A nameFill of zero or less falls back to ten filler bytes.
            const QByteArray name = "Имя" + QByteArray(nameFill > 0 ? nameFill : 10, 'n') + "Конец";
            deal += Subjects("<ПерПредСд НомУчСд=\"1\" НаимПредСд=\"" + name + "\"/>") + "</СвКонтрСд>";
            deals += deal;
            // Names are kept decoded from UTF-8 to compare with column 37.
            names << QString::fromUtf8(name);
        }
        // The offsets above count from the file's start because head began with the text before
        // </УвКонтрСд>, so the deals must go in exactly there.
        content.insert(at, deals);
        const ReadResult r = Read(content);
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(int(r.rows.size()), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(r.rows[size_t(i)].Cell(68), QStringLiteral("500100732259"));
            QCOMPARE(r.rows[size_t(i)].Cell(37), names[i]);
        }
    }

    void manySubjectsAndParticipantsInOneDeal() {
        constexpr int kParticipants = 300, kSubjects = 5000;
        QByteArray subjects, participants;
        // Participant numbers cycle through 1 to kParticipants + 1: s = 0 gives 1, s = 300 gives
        // 301, and s = 301 gives 1 again.
        for (int s = 0; s < kSubjects; ++s)
            subjects += "<ПерПредСд НаимПредСд=\"Предмет " + QByteArray::number(s) + "\" НомУчСд=\"" +
                        QByteArray::number(s % (kParticipants + 1) + 1) + "\"/>";
        for (int p = 1; p <= kParticipants; ++p)
            participants += "<СвОргУчаст НомПорСд=\"" + QByteArray::number(p) + "\" НаимОрг=\"Орг " +
                            QByteArray::number(p) + "\"/>";
        // A second participant under a number already taken does not take it over.
        participants += "<СвФЛУчаст НомПорСд=\"1\"><ФИО Фамилия=\"Второй\"/></СвФЛУчаст>";
        // All participants come after all subjects in the deal, yet every row carries its
        // organisation name. The deal number 7 and income sum 5 are copied into each of the 5000
        // rows.
        const ReadResult r = Read(Wrap(Deal("7", "<ДохРасхСд СумДохСд=\"5\"/>" + Subjects(subjects) + participants)));
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(int(r.rows.size()), kSubjects);
        for (int s = 0; s < kSubjects; ++s) {
            const RawRow& row = r.rows[size_t(s)];
            const int p = s % (kParticipants + 1) + 1;
            QCOMPARE(row.Cell(1), QStringLiteral("7"));
            QCOMPARE(row.Cell(32), QStringLiteral("5"));
            QCOMPARE(row.Cell(37), QStringLiteral("Предмет %1").arg(s));
            // Number kParticipants + 1 names nobody.
            QCOMPARE(row.Cell(61), p <= kParticipants ? QStringLiteral("Орг %1").arg(p) : QString());
            // Column 69 stays empty even for participant 1, whose number the later СвФЛУчаст
            // repeats.
            QCOMPARE(row.Cell(69), QString());
        }
    }

    void fileCutAnywhere() {
        // Every prefix of a small notification: the deals whose end was read are handed over, no more.
        const QByteArray subject = "<ПерПредСд НаимПредСд=\"Товар &amp; услуга\" НомУчСд=\"1\"/>";
        const QByteArray participant = "<СвФЛУчаст НомПорСд=\"1\"><ИННФЛ>500100732259</ИННФЛ></СвФЛУчаст>";
        const QByteArray whole =
            Wrap(Deal("1", Subjects(subject + subject) + participant) + Deal("2", Subjects(subject)) +
                 Deal("3", Subjects(subject + subject + subject) + participant));
        // Subjects per deal, 2, 1 and 3, so each finished deal adds that many rows.
        const QList<int> dealSizes{2, 1, 3};
        // Offset just past the '>' that ends the <Документ start tag.
        const int documentEnd = whole.indexOf('>', whole.indexOf("<Документ")) + 1;
        // The longest cut still leaves off the final two bytes, ">\n", so every part is unfinished
        // and must fail.
        for (int cut = 0; cut < whole.size() - 1; ++cut) {
            const QByteArray part = whole.left(cut);
            int expected = 0, from = 0;
            // Counts the deals whose closing tag lies wholly inside the part and adds each one's
            // subjects. For example, a cut just after the second </СвКонтрСд> expects 2 + 1 = 3
            // rows.
            for (int d = 0; d < dealSizes.size(); ++d) {
                const int end = part.indexOf("</СвКонтрСд>", from);
                if (end < 0 || end + int(qstrlen("</СвКонтрСд>")) > cut) break;
                expected += dealSizes[d];
                from = end + 1;
            }
            const ReadResult r = Read(part);
            const QString where = QStringLiteral("cut at %1: %2").arg(cut).arg(r.message);
            QVERIFY2(!r.ok, qPrintable(where));
            QVERIFY2(int(r.rows.size()) == expected, qPrintable(where));
            // The parser may report the document's start before it has seen the end of its start tag.
            const bool started = r.message.contains(QStringLiteral("прервано"));
            // Once the cut lies past the Документ start tag, the message must contain "прервано";
            // before it, either message form may come.
            QVERIFY2(started || cut < documentEnd, qPrintable(where));
            if (started)
                QVERIFY2(r.message.endsWith(QStringLiteral("Прочитано строк: %1.").arg(expected)), qPrintable(where));
            else
                QVERIFY2(r.message.contains(QStringLiteral("не является")), qPrintable(where));
            // The first deal's rows carry the INN from the participant written after its subjects,
            // so they reach the output with that participant filled in.
            if (expected > 0) QCOMPARE(r.rows.front().Cell(68), QStringLiteral("500100732259"));
        }
    }
};

VELMORA_TEST_MAIN(TestNotificationXmlReaderShapes)
#include "tst_notification_xml_reader_shapes.moc"

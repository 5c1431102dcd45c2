/*
 * Tests XmlFormer, which writes windows-1251 XML. StartXml writes the declaration. OpenNode,
 * AddAttribute, SetText and CloseNode build elements whose start tags are held back until a child,
 * text or close settles their shape, and FinishAllOpenNodes closes whatever is still open. The
 * default writer keeps its text in memory and is read back with GetContent. With OutputType 1 the
 * text goes to FileName in pieces and CloseFile finishes the file. Misuse raises a ProgramError
 * carrying XmlFormer::kErrorNumber, and the helpers below turn a call sequence into the text after
 * the declaration or into the refusal's number and last line.
 */
#include "export/xml_former.h"
#include "shared/cp1251.h"
#include "shared/files.h"
#include "shared/program_error.h"
#include "test_sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

namespace {

// The declaration StartXml writes is 45 characters plus CRLF, 47 in all, which is why a fresh
// writer's Length is 47.0 in the tests below.
const QString kDecl = QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n");

// The content of an in-memory writer after the calls.
QString Written(const std::function<void(XmlFormer&)>& calls, int32_t indent = 1, bool removeEols = true) {
    XmlFormer x;
    x.IndentType = indent;
    // removeEols true reproduces the example below, where RemoveEOLs left unset also turned a
    // value's CRLF into one blank.
    x.RemoveEOLs = removeEols;
    x.StartXml();
    calls(x);
    x.FinishAllOpenNodes();
    // FinishAllOpenNodes must come first because GetContent refuses while any element is open
    // (misuse 7); the declaration is then cut off by its length, so expectations hold only the
    // body.
    return x.GetContent().mid(kDecl.size());
}

// The example signer element: nesting, late start tags, optional attribute left out, escaping.
void WriteSigner(XmlFormer& x) {
    x.OpenNode(QStringLiteral("Подписант"));
    x.AddAttribute(QStringLiteral("ПрПодп"), QStringLiteral("2"));
    x.OpenNode(QStringLiteral("ФИО"));
    x.AddAttribute(QStringLiteral("Фамилия"), QStringLiteral("A"));
    x.AddAttribute(QStringLiteral("Имя"), QStringLiteral("B"));
    // An empty value through AddAttributeN is left out: the expected ФИО tag carries only Фамилия
    // and Имя.
    x.AddAttributeN(QStringLiteral("Отчество"), QString());
    x.CloseNode(QStringLiteral("ФИО"));
    x.OpenNode(QStringLiteral("СвПред"));
    // Comes out as x &amp; &quot;y&quot; z: the ampersand and quotes are escaped and the CRLF pair
    // becomes a single blank.
    x.AddAttribute(QStringLiteral("НаимДок"), QStringLiteral("x & \"y\"\r\nz"));
    x.CloseNode(QStringLiteral("СвПред"));
    x.CloseNode(QStringLiteral("Подписант"));
}

// ФИО and СвПред get neither children nor text, so they close as empty-element tags; Подписант got
// children, so its start tag went out with its attribute and a separate end tag follows, children
// indented one space each.
const QString kSignerLines = QStringLiteral(
    "<Подписант ПрПодп=\"2\">\r\n"
    " <ФИО Фамилия=\"A\" Имя=\"B\"/>\r\n"
    " <СвПред НаимДок=\"x &amp; &quot;y&quot; z\"/>\r\n"
    "</Подписант>\r\n");

// Runs the calls and returns the refusal's number and the last line of its description.
QPair<int, QString> Refusal(const std::function<void()>& calls) {
    try {
        calls();
    } catch (const ProgramError& e) {
        // The description is split on CRLF and only its final piece is kept, so a multi-line
        // description is compared by its last line.
        return {e.number(), e.description().split(QStringLiteral("\r\n")).last()};
    }
    // No refusal yields {0, empty text}, which the callers read as the calls having passed.
    return {0, QString()};
}

QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    // An output that cannot be opened reads as empty bytes, so the comparison fails instead of the
    // test throwing.
    if (!f.open(QIODevice::ReadOnly)) return QByteArray();
    return f.readAll();
}

}  // namespace

class TestXmlFormer : public QObject {
    Q_OBJECT
private slots:
    // Writes the same signer into memory and into a file and checks both against one literal text.
    void theExampleByteForByte() {
        XmlFormer mem;
        mem.IndentType = 1;
        mem.StartXml();
        // Only the declaration so far: 47 characters.
        QCOMPARE(mem.Length(), 47.0);
        WriteSigner(mem);
        QCOMPARE(mem.GetContent(), kDecl + kSignerLines);
        // Length is a double counting the characters written, here the declaration plus the signer
        // lines.
        QCOMPARE(mem.Length(), double((kDecl + kSignerLines).size()));

        QTemporaryDir dir;
        XmlFormer file;
        file.IndentType = 1;
        // OutputType 1 sends the text to FileName; the bytes on disk must be the windows-1251
        // encoding of the in-memory text.
        file.OutputType = 1;
        file.FileName = dir.filePath(QStringLiteral("out.xml"));
        file.StartXml();
        WriteSigner(file);
        // CloseFile writes what is still buffered; before it the target is not yet replaced (see
        // existingFileIsReplacedOnlyWhenComplete).
        file.CloseFile();
        const QByteArray bytes = ReadBytes(file.FileName);
        QCOMPARE(bytes, cp1251::Encode(kDecl + kSignerLines));
        // windows-1251 uses one byte per character, so the file's byte count equals the character
        // count in Length.
        QCOMPARE(double(bytes.size()), file.Length());
    }

    // Each row gives a value, the RemoveEOLs setting and the exact escaped form expected between
    // quotes or tags.
    void escaping_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("removeEols");
        QTest::addColumn<QString>("written");
        // An existing entity is not recognised: its ampersand is escaped again, so &lt; becomes
        // &amp;lt;.
        QTest::newRow("an escape is escaped again") << QStringLiteral("&lt;") << true << QStringLiteral("&amp;lt;");
        QTest::newRow("all four") << QStringLiteral("<a & \"b\">") << true
                                  << QStringLiteral("&lt;a &amp; &quot;b&quot;&gt;");
        // Only &, <, > and the double quote are escaped; the apostrophe and the tab pass
        // unchanged.
        QTest::newRow("apostrophe and tab pass") << QStringLiteral("O'Neil\tx") << true << QStringLiteral("O'Neil\tx");
        // With RemoveEOLs each CR, each LF and each CRLF pair becomes one blank, so this value
        // gives three blanks.
        QTest::newRow("line breaks removed") << QStringLiteral("a\r\nb\rc\nd") << true << QStringLiteral("a b c d");
        QTest::newRow("line breaks kept") << QStringLiteral("a\r\nb\rc\nd") << false << QStringLiteral("a\r\nb\rc\nd");
        // Two CRLF pairs give two blanks: blanks are not merged.
        QTest::newRow("two line ends are two blanks") << QStringLiteral("a\r\n\r\nb") << true << QStringLiteral("a  b");
        // Text made only of blanks stays as written, in attributes and in element text alike.
        QTest::newRow("only blanks") << QStringLiteral("   ") << true << QStringLiteral("   ");
        // Cyrillic letters, guillemets and the numero sign are in the code page and are written as
        // characters.
        QTest::newRow("cyrillic and numero sign") << QStringLiteral("ООО «Ёлка» №5") << true
                                                  << QStringLiteral("ООО «Ёлка» №5");
        // The code page has no such characters: references keep them, and the file well-formed.
        QTest::newRow("outside the code page") << QStringLiteral("café 中") << true
                                               << QStringLiteral("caf&#233; &#20013;");
        // The emoji is a surrogate pair inside QString but is written as a single reference to its
        // code point, 128512.
        QTest::newRow("outside the BMP") << QStringLiteral("a😀b") << true << QStringLiteral("a&#128512;b");
        QTest::newRow("U+0098, whose byte windows-1251 leaves undefined")
            << QStringLiteral("а") + QChar(0x98) + QStringLiteral("б") << true << QStringLiteral("а&#152;б");
        // U+0001, U+001F and U+000B each become one blank, three in all.
        QTest::newRow("forbidden controls become blanks")
            << QStringLiteral("a") + QChar(0x01) + QChar(0x1F) + QChar(0x0B) + QStringLiteral("b") << true
            << QStringLiteral("a   b");
        // Half a surrogate pair is no character: U+FFFD, as the program stores it everywhere.
        QTest::newRow("non-characters become blanks, half a pair U+FFFD")
            << QStringLiteral("a") + QChar(0xFFFE) + QChar(0xFFFF) + QChar(0xD800) + QStringLiteral("b&") << true
            << QStringLiteral("a  &#65533;b&amp;");
    }
    // Each row is checked twice, as an attribute value and as element text, so both paths must
    // escape alike; the indent stays 1 and only RemoveEOLs varies.
    void escaping() {
        QFETCH(QString, value);
        QFETCH(bool, removeEols);
        QFETCH(QString, written);
        const QString asAttribute = Written([&](XmlFormer& x) {
            x.OpenNode(QStringLiteral("e"));
            x.AddAttribute(QStringLiteral("v"), value);
        }, 1, removeEols);
        // An element with only an attribute closes as an empty-element tag on its own line.
        QCOMPARE(asAttribute, QStringLiteral("<e v=\"") + written + QStringLiteral("\"/>\r\n"));
        // InsertSimpleNode writes a whole element with its text in one call, on a single line.
        const QString asText = Written([&](XmlFormer& x) { x.InsertSimpleNode(QStringLiteral("e"), value); }, 1, removeEols);
        QCOMPARE(asText, QStringLiteral("<e>") + written + QStringLiteral("</e>\r\n"));
    }

    // shape selects a case of the switch below; written is the full body, with the root r around
    // e.
    void shapesOfElements_data() {
        QTest::addColumn<int>("shape");
        QTest::addColumn<QString>("written");
        QTest::newRow("bare") << 0 << QStringLiteral("<r>\r\n <e/>\r\n</r>\r\n");
        // SetText with an empty string counts as no text, so e still closes as an empty-element
        // tag.
        QTest::newRow("empty text is no text") << 1 << QStringLiteral("<r>\r\n <e a=\"1\"/>\r\n</r>\r\n");
        // An attribute may still follow the text: it joins the start tag, which is written only
        // when e closes.
        QTest::newRow("attribute after text") << 2 << QStringLiteral("<r>\r\n <e a=\"1\">t</e>\r\n</r>\r\n");
        // AddAttributeN drops empty a but keeps blank d; AddAttributeE writes its third argument
        // when the value is empty (b, escaped) and the value otherwise (c).
        QTest::newRow("AddAttributeN and E") << 3 << QStringLiteral("<r>\r\n <e b=\"&lt;-&gt;\" c=\"2\" d=\" \"/>\r\n</r>\r\n");
        // A repeated attribute name is not refused: both are written, in call order.
        QTest::newRow("an attribute twice") << 4 << QStringLiteral("<r>\r\n <e a=\"1\" a=\"2\"/>\r\n</r>\r\n");
        // CloseNode with an empty name closes the current element with no name check.
        QTest::newRow("empty name closes any") << 5 << QStringLiteral("<r>\r\n <e/>\r\n</r>\r\n");
    }
    void shapesOfElements() {
        QFETCH(int, shape);
        const QString out = Written([&](XmlFormer& x) {
            x.OpenNode(QStringLiteral("r"));
            x.OpenNode(QStringLiteral("e"));
            switch (shape) {
            case 1:
                x.SetText(QString());
                x.AddAttribute(QStringLiteral("a"), QStringLiteral("1"));
                break;
            case 2:
                x.SetText(QStringLiteral("t"));
                x.AddAttribute(QStringLiteral("a"), QStringLiteral("1"));
                break;
            case 3:
                x.AddAttributeN(QStringLiteral("a"), QString());
                x.AddAttributeE(QStringLiteral("b"), QString(), QStringLiteral("<->"));
                x.AddAttributeE(QStringLiteral("c"), QStringLiteral("2"), QStringLiteral("x"));
                x.AddAttributeN(QStringLiteral("d"), QStringLiteral(" "));
                break;
            case 4:
                x.AddAttribute(QStringLiteral("a"), QStringLiteral("1"));
                x.AddAttribute(QStringLiteral("a"), QStringLiteral("2"));
                break;
            case 5: x.CloseNode(QString()); break;
            }
        });
        QTEST(out, "written");
    }

    // The deepest element d sits at level 3, under a, b and c.
    void indentation_data() {
        QTest::addColumn<int>("indentType");
        QTest::addColumn<QString>("deepest");
        // IndentType 2 gives two spaces per level, six at level 3.
        QTest::newRow("two spaces") << 2 << QStringLiteral("      <d/>");
        QTest::newRow("none") << 0 << QStringLiteral("<d/>");
        QTest::newRow("other negative is none") << -5 << QStringLiteral("<d/>");
        // -1 means one tab per level; zero and any other negative number mean no indentation.
        QTest::newRow("tabs") << -1 << QStringLiteral("\t\t\t<d/>");
    }
    void indentation() {
        QFETCH(int, indentType);
        const QString out = Written([](XmlFormer& x) {
            // Four nested opens and no closes: Written's FinishAllOpenNodes closes them all, d as
            // an empty-element tag because it got nothing.
            for (const char* name : {"a", "b", "c", "d"}) x.OpenNode(QString::fromLatin1(name));
        }, indentType);
        const QStringList lines = out.split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 8);  // 3 start tags, one element, 3 end tags, the empty rest
        QTEST(lines[3], "deepest");
        QVERIFY(lines[0].startsWith(QLatin1Char('<')));  // the root is never indented
        // lines[5] is b's end tag and must carry the same indentation as b's start tag in
        // lines[1].
        QCOMPARE(lines[5], QString(lines[1]).replace(QStringLiteral("<"), QStringLiteral("</")));
    }

    // misuse selects the sequence in refusals; description is the last line the refusal must
    // carry.
    void refusals_data() {
        QTest::addColumn<int>("misuse");
        QTest::addColumn<QString>("description");
        // An element that already has text may not get a child.
        QTest::newRow("child in text") << 0 << QStringLiteral("No subnodes in text allowed.");
        QTest::newRow("close with nothing open") << 1 << QStringLiteral("Disbalanced nodes.");
        // The description names the open element first and the requested one second.
        QTest::newRow("close another name") << 2 << QStringLiteral("Nodes mismatch: <b> ... </a>.");
        QTest::newRow("attribute with nothing open") << 3 << QStringLiteral("Missing start node.");
        QTest::newRow("text with nothing open") << 4 << QStringLiteral("Missing start node.");
        QTest::newRow("attribute after a child") << 5 << QStringLiteral("Attributes must be defined before text or subnodes set.");
        QTest::newRow("text after a child") << 6 << QStringLiteral("No text permitted on node with subdodes owned.");
        QTest::newRow("content while open") << 7 << QStringLiteral("Not the all nodes are closed.");
        // GetContent on an OutputType 2 writer with nothing open fails the in-memory check.
        QTest::newRow("content of a file writer") << 8 << QStringLiteral("Stream is not in-memory.");
        // With a also open, the open-element check is the one reported.
        QTest::newRow("content of a file writer while open") << 9 << QStringLiteral("Not the all nodes are closed.");
        // OutputType 1 with an empty FileName is refused by StartXml itself.
        QTest::newRow("no file name") << 10 << QStringLiteral("Output file name is missing.");
        QTest::newRow("AddAttributeN with nothing open") << 11 << QStringLiteral("Missing start node.");
    }
    void refusals() {
        QFETCH(int, misuse);
        XmlFormer x;
        const auto refusal = Refusal([&] {
            // Output types are set before StartXml, which acts on them.
            if (misuse == 8 || misuse == 9) x.OutputType = 2;
            if (misuse == 10) x.OutputType = 1;
            x.StartXml();
            // Every sequence except those that need nothing open starts with a open, so each one
            // fails at its own step.
            if (misuse != 1 && misuse != 3 && misuse != 4 && misuse != 8 && misuse != 11) x.OpenNode(QStringLiteral("a"));
            switch (misuse) {
            case 0:
                x.SetText(QStringLiteral("t"));
                x.OpenNode(QStringLiteral("b"));
                break;
            case 1: x.CloseNode(QStringLiteral("a")); break;
            case 2:
                x.OpenNode(QStringLiteral("b"));
                x.CloseNode(QStringLiteral("a"));
                break;
            case 3: x.AddAttribute(QStringLiteral("n"), QStringLiteral("v")); break;
            case 4: x.SetText(QStringLiteral("t")); break;
            case 5:
            case 6:
                // b is opened and closed, so a now owns a child, and the attribute or text that
                // follows is refused.
                x.OpenNode(QStringLiteral("b"));
                x.CloseNode(QStringLiteral("b"));
                if (misuse == 5)
                    x.AddAttribute(QStringLiteral("n"), QStringLiteral("v"));
                else
                    x.SetText(QStringLiteral("t"));
                break;
            case 7:
            case 8:
            // Misuse 10 has no case because StartXml has already refused.
            case 9: x.GetContent(); break;
            case 11: x.AddAttributeN(QStringLiteral("n"), QStringLiteral("v")); break;
            }
        });
        // Every refusal checked here carries the writer's own error number.
        QCOMPARE(refusal.first, XmlFormer::kErrorNumber);
        QTEST(refusal.second, "description");
    }

    // Exactly kMaxNodes levels are accepted, and one more OpenNode is refused.
    void nestingLimit() {
        XmlFormer x;
        // IndentType 0 makes each start-tag line exactly <n> and CRLF, which the counts below rely
        // on.
        x.IndentType = 0;
        x.StartXml();
        for (int i = 0; i < XmlFormer::kMaxNodes; ++i) x.OpenNode(QStringLiteral("n"));
        const auto refusal = Refusal([&] { x.OpenNode(QStringLiteral("n")); });
        QCOMPARE(refusal, qMakePair(XmlFormer::kErrorNumber, QStringLiteral("Too many nested nodes.")));
        // The refused child had already made its parent's start tag go out; the writer still closes
        // what it has.
        x.FinishAllOpenNodes();
        const QString out = x.GetContent();
        // Every level's start tag was written, the deepest included, because the refused open had
        // already forced it out.
        QCOMPARE(out.count(QStringLiteral("<n>\r\n")), XmlFormer::kMaxNodes);
        // So the deepest level closes as <n> and </n> on two lines rather than as <n/>, followed
        // by kMaxNodes - 1 further end tags.
        QVERIFY(out.endsWith(QStringLiteral("<n>\r\n</n>\r\n") + QStringLiteral("</n>\r\n").repeated(XmlFormer::kMaxNodes - 1)));
    }

    // FinishAllOpenNodes with nothing open adds nothing, and CloseFile without a file does
    // nothing.
    void finishingWithNothingOpenWritesNothing() {
        XmlFormer x;
        x.StartXml();
        x.FinishAllOpenNodes();
        QCOMPARE(x.GetContent(), kDecl);
        x.OpenNode(QStringLiteral("a"));
        x.CloseFile();  // no file: nothing happens, even with an element open
        // Still 47: the start tag of the open a is held back until its shape is settled.
        QCOMPARE(x.Length(), 47.0);
    }

    // With OutputType 7 nothing is counted, not even the declaration, and no file appears at
    // FileName.
    void otherOutputTypesDropTheText() {
        XmlFormer x;
        x.OutputType = 7;
        x.FileName = QDir(testsupport::SandboxDir()).filePath(QStringLiteral("never.xml"));
        x.StartXml();
        x.InsertSimpleNode(QStringLiteral("a"), QStringLiteral("b"));
        x.CloseFile();
        QCOMPARE(x.Length(), 0.0);
        QVERIFY(!QFile::exists(x.FileName));
    }

    // The file is written in pieces of at least 4096 characters as the buffer fills, and the
    // rest by CloseFile.
    void flushPoints() {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("out.xml"));
        XmlFormer x;
        x.IndentType = 0;
        x.OutputType = 1;
        x.FileName = target;
        x.StartXml();
        x.OpenNode(QStringLiteral("r"));
        // Each InsertSimpleNode with no indent adds <e>, these 1000 characters, </e> and CRLF, so
        // four lines stay under 4096 and the fifth crosses it.
        const QString value(1000, QLatin1Char('v'));
        int lines = 0;
        while (x.Length() < 4096) {
            // While fewer than 4096 characters are buffered, nothing reaches the file.
            QCOMPARE(x.FlushedLength(), 0.0);
            x.InsertSimpleNode(QStringLiteral("e"), value);
            ++lines;
        }
        QCOMPARE(lines, 5);  // 47 + 5 + 4 x 1010 characters stay below 4096
        // Crossing the mark flushes the whole buffer, so FlushedLength jumps from 0 to Length.
        QCOMPARE(x.FlushedLength(), x.Length());  // the whole buffer went at once
        const double flushed = x.FlushedLength();
        // A one-letter element after the flush stays in the buffer, far below the next 4096.
        x.InsertSimpleNode(QStringLiteral("e"), QStringLiteral("ж"));
        QCOMPARE(x.FlushedLength(), flushed);  // a short piece waits in the buffer
        x.FinishAllOpenNodes();
        x.CloseFile();
        QCOMPARE(x.FlushedLength(), x.Length());
        // After CloseFile the file size equals Length; ж is one byte in windows-1251.
        QCOMPARE(double(QFileInfo(target).size()), x.Length());
        // Hidden files included, only out.xml is in the folder: the writer leaves no other file
        // behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.xml")});
    }

    // A writer released without CloseFile leaves an existing target as it was; a completed writer
    // replaces it.
    void existingFileIsReplacedOnlyWhenComplete() {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("out.xml"));
        {
            QFile old(target);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        {
            XmlFormer x;
            x.OutputType = 1;
            x.FileName = target;
            x.StartXml();
            x.OpenNode(QStringLiteral("a"));
            x.SetText(QString(9000, QLatin1Char('t')));
            x.CloseNode();
            // released without CloseFile: a failed run
        }
        // Although 9000 characters passed the flush mark, the target still holds the old bytes and
        // the folder holds no other file.
        QCOMPARE(ReadBytes(target), QByteArray("old"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.xml")});

        XmlFormer x;
        x.OutputType = 1;
        x.FileName = target;
        x.StartXml();
        x.InsertSimpleNode(QStringLiteral("a"), QStringLiteral("new"));
        // Before CloseFile the target still has the old bytes.
        QCOMPARE(ReadBytes(target), QByteArray("old"));
        x.CloseFile();
        // After CloseFile the target holds exactly the new document.
        QCOMPARE(ReadBytes(target), cp1251::Encode(kDecl + QStringLiteral("<a>new</a>\r\n")));
    }

    // With file output, StartXml opens the file, so a missing folder fails there with a system
    // error number that is neither 0 nor the writer's own.
    void missingFolderFailsWithTheSystemsReason() {
        XmlFormer x;
        x.OutputType = 1;
        x.FileName = QDir(testsupport::SandboxDir()).filePath(QStringLiteral("no/such/folder/out.xml"));
        const auto refusal = Refusal([&] { x.StartXml(); });
        QVERIFY(refusal.first != 0 && refusal.first != XmlFormer::kErrorNumber);
        // The file by its name, the system's reason and the folder, each on a line of its own.
        QString told;
        try {
            // StartXml is called again only to read userText; it fails the same way because the
            // folder is still missing.
            x.StartXml();
        } catch (const ProgramError& e) {
            told = e.userText();
        }
        const QFileInfo file(x.FileName);
        // userText must hold the quoted file name, then, on their own CRLF-ended lines, the
        // system's text for ENOENT and the folder with native separators.
        QVERIFY2(told.contains(QStringLiteral("\"%1\"").arg(file.fileName())) &&
                     told.contains(QStringLiteral(".\r\nПричина: %1.\r\nПапка: \"%2\"\r\n")
                                       .arg(mApiErrors::SystemErrorText(ENOENT), QDir::toNativeSeparators(file.absolutePath()))),
                 qPrintable(told));
    }
};

VELMORA_TEST_MAIN(TestXmlFormer)
#include "tst_xml_former.moc"

// One reading of the settings file's format: the program reads every file as the settings library of
// this Qt (QSettings, the reference here) reads it, the shapes typed by hand among them, and what the
// program writes is what the library wrote and reads back as the value meant.
#include "shared/ini_document.h"
#include "shared/ini_text.h"
#include "test_sandbox.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>

namespace {

// What the library reads of aBytes: every key, and the value of each its readers reach (none of
// a key with an empty part). Read under a name of its own: the library keeps what it read by name.
QVariantMap LibraryReads(const QByteArray& aBytes) {
    static QTemporaryDir dir;
    static int files = 0;
    const QString path = dir.filePath(QStringLiteral("read-%1.ini").arg(++files));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(aBytes) != aBytes.size()) return {};
    file.close();
    QSettings s(path, QSettings::IniFormat);
    QVariantMap keys;
    for (const QString& key : s.allKeys())
        keys.insert(key, key.split(QLatin1Char('/')).contains(QString()) ? QVariant() : s.value(key));
    return keys;
}

QVariantMap ProgramReads(const QByteArray& aBytes) {
    QVariantMap keys;
    const iniText::IniDocument document(aBytes);
    for (auto it = document.Values().cbegin(); it != document.Values().cend(); ++it)
        keys.insert(it.key(), it.key().split(QLatin1Char('/')).contains(QString()) ? QVariant() : it->value);
    return keys;
}

// The keys whose readings differ, for a failure's message.
QString Differences(const QVariantMap& aLibrary, const QVariantMap& aProgram) {
    QStringList out;
    QStringList keys = aLibrary.keys() + aProgram.keys();
    keys.removeDuplicates();
    for (const QString& key : std::as_const(keys)) {
        const QVariant library = aLibrary.value(key, QStringLiteral("<absent>"));
        const QVariant program = aProgram.value(key, QStringLiteral("<absent>"));
        if (library.typeId() != program.typeId() || library != program)
            out << QStringLiteral("%1: library %2 %3, program %4 %5")
                       .arg(key, QString::fromLatin1(library.typeName()), library.toStringList().join(u'|') + library.toString(),
                            QString::fromLatin1(program.typeName()), program.toStringList().join(u'|') + program.toString());
    }
    return out.join(u'\n');
}

// What the library writes for one value under "[S]" as "k=": the value's text.
QByteArray LibraryWrites(const QVariant& aValue) {
    static QTemporaryDir dir;
    static int files = 0;
    const QString path = dir.filePath(QStringLiteral("write-%1.ini").arg(++files));
    {
        QSettings s(path, QSettings::IniFormat);
        s.setValue(QStringLiteral("S/k"), aValue);
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return "<unwritten>";
    const QByteArray bytes = file.readAll();
    const QByteArray head = "[S]\nk=";
    return bytes.startsWith(head) && bytes.endsWith('\n') ? bytes.mid(head.size()).chopped(1) : bytes;
}

// Files typed by hand, from pieces the format gives a meaning to: sections (the general one by its
// names, "%General", escaped names, one named twice), keys (escapes, "\" parts, blanks, an empty
// part or none), values (quotes, escapes, commas, blanks, the library's "@" forms, UTF-8 and a byte
// order mark in the middle), comments, blank lines, the three line ends; a byte order mark at the
// start, before an indented key. Every line reads alone.
class HandTyped {
public:
    explicit HandTyped(quint32 aSeed) : m_random(aSeed) {}

    QByteArray File() {
        QByteArray out;
        if (Chance(4)) out += "\xEF\xBB\xBF";
        if (Chance(3)) out += Pick({" ", "  ", "\t", ""}) + Key() + '=' + Value() + End();
        for (int lines = Between(1, 14); lines > 0; --lines) {
            switch (Between(0, 9)) {
            case 0: out += Pick({";", " ; note", ";a=b", "; \"x"}) + End(); break;
            case 1: out += Pick({"", "  ", "\t"}) + End(); break;
            case 2: out += '[' + Section() + ']' + Pick({"", " ", " ; c"}) + End(); break;
            default: out += Pick({"", " ", "\t"}) + Key() + Pick({"=", " = ", "\t=", "= "}) + Value() + Pick({"", " ", " ;c"}) + End();
            }
        }
        return out;
    }

private:
    bool Chance(int aIn) { return m_random.bounded(aIn) == 0; }
    int Between(int aLow, int aHigh) { return int(m_random.bounded(aLow, aHigh + 1)); }
    QByteArray Pick(std::initializer_list<const char*> aChoices) {
        return QByteArray(*(aChoices.begin() + m_random.bounded(int(aChoices.size()))));
    }
    QByteArray End() { return Pick({"\n", "\n", "\r\n", "\r"}); }
    QByteArray Name() {
        QByteArray out;
        for (int n = Between(1, 3); n > 0; --n)
            out += Pick({"Software", "Quorixa", "Velmora", "a", "B", "x1", "%20", "%41", "%U0416", "%UD83D%UDE00", "%zz", "%",
                         "%2", "Й", "Ёлка", "a b", ".", "-", "_", "(Default)", "General", "%General"});
        return out;
    }
    QByteArray Section() {
        return Chance(6) ? Pick({"General", "general", "%General", " General "}) : Name() + (Chance(2) ? '\\' + Name() : "");
    }
    QByteArray Key() {
        QByteArray out = Chance(12) ? Pick({"\\", ""}) : "";
        out += Name();
        for (int n = Between(0, 2); n > 0; --n)
            out += Pick({"\\", "\\", "\\\\"}) + Name();
        return Chance(15) ? QByteArray() : out;
    }
    QByteArray Value() {
        if (Chance(8))
            return Pick({"@ByteArray(x)", "@ByteArray(Юрий)", "@ByteArray(\\x1\\xff)", "@String(a\\0b)", "@@mail", "@Invalid()",
                         "@Rect(1 2 3 4)", "@Size(5 6)", "@Point(7 8)", "@Rect(1 2)", "@x", "@", "@@", "a, @b", "@@a, b",
                         "\"@ByteArray(q)\", r", "@ByteArray(", "@String("});
        QByteArray out;
        for (int n = Between(0, 6); n > 0; --n) {
            switch (Between(0, 9)) {
            case 0: out += '"' + Pick({"", "a, b", " x ", "a;b", "=", "\\\"", "Ё,"}) + '"'; break;
            case 1: out += Pick({"\\n", "\\t", "\\\\", "\\\"", "\\x41", "\\x4a1", "\\101", "\\0", "\\q", "\\x", "\\xg", "\\ ", "\\x20",
                                 "\\xfeff"});
                break;
            case 2: out += Pick({",", ", ", " ,", " , "}); break;
            case 3: out += Pick({" ", "\t", "  "}); break;
            case 4: out += Pick({"Юрий Ёлкин", "\xC2\xA0", "\xEF\xBB\xBF", "\xF0\x9F\x98\x80", "é"}); break;
            default: out += Pick({"a", "b c", "xmledit --geometry=1", "2 %f", "C:", "'", "?", "=", "%41"});
            }
        }
        return out;
    }

    QRandomGenerator m_random;
};

}  // namespace

class TestIniText : public QObject {
    Q_OBJECT

private slots:
    // The shapes that parted the two readings, and the ones around them.
    void readsAsTheLibraryReads_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("byte order mark, indented first key, CR LF") << QByteArray("\xEF\xBB\xBF Recent=a\r\n[Velmora]\r\nName=x\r\n");
        QTest::newRow("byte order mark, first key") << QByteArray("\xEF\xBB\xBFRecent=a\n");
        QTest::newRow("byte order mark, section first") << QByteArray("\xEF\xBB\xBF  [S]\nx=1\n");
        QTest::newRow("byte order mark, comment first") << QByteArray("\xEF\xBB\xBF;c\nx=1\n");
        QTest::newRow("byte order mark alone before \"=\"") << QByteArray("\xEF\xBB\xBF=1\n");
        QTest::newRow("empty key holding a list") << QByteArray("[S]\n=a,b\n");
        QTest::newRow("bytes with Cyrillic") << QByteArray("[S]\nx=@ByteArray(\xD0\xAF\xD0\xB1)\n");
        QTest::newRow("key beginning with \\") << QByteArray("[S]\n\\Odd=1\n");
        QTest::newRow("bytes typed by hand") << QByteArray("[S]\nx=@ByteArray(x)\n");
        QTest::newRow("list typed by hand") << QByteArray("[S]\nList=a, b, c\n");
        QTest::newRow("comment lines, CR LF") << QByteArray(";mine\r\n[S]\r\n; a note\r\nx=1 ; why\r\n");
        QTest::newRow("the general section by its names") << QByteArray("a=1\n[General]\nb=2\n[S]\nc=3\n[general]\n d=4\n[%General]\ne=5\n");
        QTest::newRow("a key in two sections") << QByteArray("[Software\\Quorixa]\nX=2\n[Software]\nQuorixa\\X=1\n");
        QTest::newRow("a section twice") << QByteArray("[S]\nx=1\n[T]\ny=2\n[S]\nx=3\n");
        QTest::newRow("key escapes") << QByteArray("[S]\n%U0041%20x=1\n% 1=2\n%+1=3\n%zz=4\n%U00=5\n");
        QTest::newRow("a list with a form") << QByteArray("[S]\nx=@Rect(1 2 3 4), b\ny=@@a, @@b\n");
        QTest::newRow("values of other kinds")
            << QByteArray("[S]\nr=@Rect(1 2 3 4)\ns=@Size(5 6)\np=@Point(7 8)\ni=@Invalid()\nn=@String(a\\0b)\nq=@Rect(1 2)\n");
        QTest::newRow("a list of bytes the library wrote")
            << QByteArray("[S]\nl=@Variant(\\0\\0\\0\\x31\\0\\0\\0\\0\\x2\\0\\0\\0\\x1\\x61\\0\\0\\0\\0)\n");
        QTest::newRow("quotes, escapes, blanks") << QByteArray("[S]\na=\" x \"\nb=\\t \nc= a ,\"b\" , c \nd=\"a\"  \\t \nf=\\x\ng= a \\x\n");
    }
    void readsAsTheLibraryReads() {
        QFETCH(QByteArray, file);
        const QVariantMap library = LibraryReads(file);
        QVERIFY(!library.isEmpty());
        QVERIFY2(Differences(library, ProgramReads(file)).isEmpty(), qPrintable(Differences(library, ProgramReads(file))));
    }

    // Files typed by hand, made from the pieces of the format at random (the same ones every run).
    void handTypedFilesReadAsTheLibraryReads() {
        QStringList failures;
        for (quint32 seed = 1; seed <= 600; ++seed) {
            const QByteArray file = HandTyped(seed).File();
            const QString differences = Differences(LibraryReads(file), ProgramReads(file));
            if (!differences.isEmpty())
                failures << QStringLiteral("seed %1, file %2:\n%3").arg(seed).arg(QString::fromLatin1(file.toPercentEncoding(" ;=[]\\\",@%"))).arg(differences);
        }
        QVERIFY2(failures.isEmpty(), qPrintable(failures.mid(0, 5).join(u'\n')));
    }

    // What the program writes for a value is what the library wrote for it (but a U+FEFF, which the
    // library writes as it stands and then drops reading it, written as its escape), and the library
    // reads it back as the value meant.
    void writesAsTheLibraryWrote_data() {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("text") << QVariant(QStringLiteral("ООО «Ромашка»"));
        QTest::newRow("empty text") << QVariant(QString());
        QTest::newRow("blanks at the ends") << QVariant(QStringLiteral(" a "));
        QTest::newRow("separators") << QVariant(QStringLiteral("a;b,c=d"));
        QTest::newRow("quotes and backslashes") << QVariant(QStringLiteral("C:\\QX\\\"x\""));
        QTest::newRow("controls, a hex digit after") << QVariant(QStringLiteral("\u0001a\nb\tc\u007f1"));
        QTest::newRow("U+0000 and a digit") << QVariant(QStringLiteral("a") + QChar(0) + QStringLiteral("1"));
        QTest::newRow("starts with @") << QVariant(QStringLiteral("@mail"));
        QTest::newRow("beyond the BMP") << QVariant(QStringLiteral("\U0001F600 x"));
        QTest::newRow("whole number") << QVariant(int32_t(-2147483647));
        QTest::newRow("bytes") << QVariant(QByteArray("\x00\x01\xff" "a1", 5));
        QTest::newRow("list of bytes") << QVariant::fromValue(QByteArrayList{"один", "", "a,b"});
        QTest::newRow("empty list of bytes") << QVariant::fromValue(QByteArrayList{});
    }
    void writesAsTheLibraryWrote() {
        QFETCH(QVariant, value);
        QCOMPARE(iniText::WrittenIniValue(value), LibraryWrites(value));
        const QByteArray file = "[S]\nk=" + iniText::WrittenIniValue(value) + '\n';
        const QVariant back = LibraryReads(file).value(QStringLiteral("S/k"));
        QCOMPARE(back, iniText::ReadBackValue(value));
        QCOMPARE(ProgramReads(file).value(QStringLiteral("S/k")), back);
    }

    // Texts of every character the program may store: the library reads back each as written, U+FEFF
    // wherever it stands included.
    void everyTextReadsBack() {
        QRandomGenerator random(2019);
        static const char16_t kChars[] = {u'a', u' ', u'\t', u'"', u'\\', u',', u';', u'=', u'@', u'%', u'1', u'f',
                                          u'\0', u'\x1', u'\x7f', u'\xa0', u'Ё', u'я', 0xFEFF, 0xFFFD, u'\n', u'\r'};
        QStringList failures;
        for (int text = 0; text < 500; ++text) {
            QString value;
            for (int n = random.bounded(0, 8); n > 0; --n)
                value += QChar(kChars[random.bounded(int(std::size(kChars)))]);
            const QByteArray file = "[S]\nk=" + iniText::WrittenIniValue(value) + '\n';
            const QVariant back = LibraryReads(file).value(QStringLiteral("S/k"));
            if (back != QVariant(value) || ProgramReads(file).value(QStringLiteral("S/k")) != back)
                failures << QString::fromLatin1(file.toPercentEncoding());
        }
        QVERIFY2(failures.isEmpty(), qPrintable(failures.mid(0, 5).join(u'\n')));
    }

    // Key names as the library writes them, read back as they were.
    void namesAsTheLibraryWrote_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "Software/Quorixa/Velmora";
        QTest::newRow("blank") << "Quorixa Development";
        QTest::newRow("the default value") << "(Default)";
        QTest::newRow("Cyrillic") << "Ёлка";
        QTest::newRow("signs") << "a%b.c-d_e!";
        QTest::newRow("beyond the BMP") << QStringLiteral("x\U0001F600");
    }
    void namesAsTheLibraryWrote() {
        QFETCH(QString, name);
        static QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("%1.ini").arg(QTest::currentDataTag()));
        {
            QSettings s(path, QSettings::IniFormat);
            s.setValue(QStringLiteral("S/") + name, 1);
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), "[S]\n" + iniText::WrittenIniKey(name) + "=1\n");
        QCOMPARE(iniText::ReadIniKey(iniText::WrittenIniKey(name)), name);
    }
};

VELMORA_TEST_MAIN(TestIniText)
#include "tst_ini_text.moc"

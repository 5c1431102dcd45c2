// The texts of the schema check's findings: Russian for the kinds a user meets, with the element,
// attribute, value and line; libxml2's own text for the rest.
#include "export/schema_check.h"
#include "test_sandbox.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

// Adjacent string literals join at compile time, so the schema is the messages.xsd file inside the
// test data directory that the macro names.
const QString kSchema = QStringLiteral(VELMORA_TEST_DATA "/schema_check/messages.xsd");

// One parsed finding: the kind passed to WriteExportLog, the line number from the message prefix
// (0 when the prefix has none), and the message text with that prefix and the closing CRLF
// removed.
struct Finding {
    int32_t kind;
    int line;
    QString text;
};

// Stands in for the schema check's output. It keeps each reported message twice: raw in lines, and
// split into kind, line and text in found. It also notes whether the check reported Success.
class Findings : public SchemaCheckOutput {
public:
    void WriteExportLog(int32_t aType, const QString& aMessage) override {
        // Success is noted before the return below drops it, so a test can tell whether the check
        // passed even though that message is not kept.
        if (aType == ExportLogKind::Success) clean = true;
        // Heading, Text and Success never reach lines or found, so found[0] is the first real
        // finding rather than a heading.
        if (aType == ExportLogKind::Heading || aType == ExportLogKind::Text || aType == ExportLogKind::Success) return;
        lines << aMessage;
        static const QRegularExpression prefix(
            QStringLiteral("^(?:Строка (\\d+), позиция в строке \\d+(?:, код -?\\d+ \\(0x[0-9A-F]+\\))?: |"
                           "Код ошибки \\d+ \\(0x[0-9A-F]+\\)\\. )?(.*)\r\n$"),
            QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpressionMatch m = prefix.match(aMessage);
        found << Finding{aType, m.captured(1).toInt(), m.captured(2)};
    }
    void SchemaProgressChange(double) override {}
    QStringList lines;
    QList<Finding> found;
    bool clean = false;
};

// Writes the bytes to messages.xml in the sandbox, truncating any earlier content, so every check
// overwrites the same file. The QFile closes when it goes out of scope at the return, so the bytes
// are on disk before the caller passes the path on. If the file cannot be opened, an empty path is
// returned.
QString WriteFile(const QByteArray& aContent) {
    const QString path = QDir(testsupport::SandboxDir()).filePath(QStringLiteral("messages.xml"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return QString();
    f.write(aContent);
    return path;
}

// Runs the checker on a single file against kSchema and returns everything it reported. Extended
// mode is used unless a test asks for another.
Findings Check(const QByteArray& aContent, int32_t aMode = mxSchemaCheck::kExtended) {
    Findings out;
    mxSchemaCheck::DoXsdChecking({WriteFile(aContent)}, aMode, QString(), out, kSchema);
    return out;
}

}  // namespace

class TestSchemaCheckMessages : public QObject {
    Q_OBJECT
private slots:
    // The first finding of each file, its line and its text.
    void firstFinding_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("text");
        const auto row = [](const char* name, const char* body, int line, const char* text) {
            QTest::newRow(name) << (QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + body) << line
                                << QString::fromUtf8(text);
        };
        row("pattern", "<Файл>\n<A p=\"12'345\"/>\n</Файл>", 3,
            "Элемент 'A', атрибут 'p': значение '12'345' не соответствует шаблону '[0-9]{10}'.");
        row("pattern of element text", "<Файл>\n<T>12</T>\n</Файл>", 3,
            "Элемент 'T': значение '12' не соответствует шаблону '[0-9]{10}'.");
        row("enumeration", "<Файл><A e=\"3\"/></Файл>", 2,
            "Элемент 'A', атрибут 'e': значение '3' не входит в список допустимых: '1', '2'.");
        row("length", "<Файл><A l=\"ab\"/></Файл>", 2,
            "Элемент 'A', атрибут 'l': длина значения 'ab' (2) не равна допустимой (3).");
        row("maximum length", "<Файл><A mx=\"abcd\"/></Файл>", 2,
            "Элемент 'A', атрибут 'mx': длина значения 'abcd' (4) больше допустимой (3).");
        row("minimum length", "<Файл><A mn=\"a\"/></Файл>", 2,
            "Элемент 'A', атрибут 'mn': длина значения 'a' (1) меньше допустимой (2).");
        row("value of a built-in type", "<Файл><A n=\"x1\"/></Файл>", 2,
            "Элемент 'A', атрибут 'n': значение 'x1' не является допустимым значением типа 'xs:integer'.");
        row("unexpected attribute", "<Файл><A z=\"1\"/></Файл>", 2,
            "Элемент 'A', атрибут 'z': такой атрибут здесь не допускается.");
        row("missing attribute", "<Файл><B><C/></B></Файл>", 2, "Элемент 'B': отсутствует обязательный атрибут 'r'.");
        row("missing element", "<Файл>\n<B r=\"1\">\n</B></Файл>", 4,
            "Элемент 'B': отсутствует обязательный вложенный элемент. Ожидается элемент C.");
        row("unexpected element", "<Файл><B r=\"1\"><D/></B></Файл>", 2,
            "Элемент 'D': элемент здесь не ожидается. Ожидается элемент C.");
        row("element out of order", "<Файл><T>1234567890</T><A/></Файл>", 2,
            "Элемент 'A': элемент здесь не ожидается.");
        row("text where none belongs", "<Файл>текст</Файл>", 2,
            "Элемент 'Файл': текст внутри этого элемента не допускается.");
        row("another root", "<html><body/></html>", 2, "Элемент 'html': такого корневого элемента в схеме нет.");
        row("tags that do not match", "<Файл>\n<B r=\"1\"><C>\n</Файл>", 4,
            "Закрывающий тег 'Файл' не соответствует открытому в строке 3 элементу 'C'.");
        row("file broken off", "<Файл>\n<A/>", 3, "Файл оборван: элемент 'Файл', открытый в строке 2, не закрыт.");
        row("undeclared entity", "<Файл>&b;</Файл>", 2, "Ссылка на необъявленную сущность '&b;'.");
        row("bare ampersand", "<Файл><B r=\"1\"><C>a & b</C></B></Файл>", 2, "Знак '&' должен быть записан как '&amp;'.");
        row("attribute twice", "<Файл><A e=\"1\" e=\"2\"/></Файл>", 2, "Атрибут 'e' указан в элементе дважды.");
        row("unquoted attribute", "<Файл><A e=1/></Файл>", 2, "Значение атрибута должно стоять в кавычках.");
        row("content after the end", "<Файл/>\n<Файл/>", 3, "После конца XML-документа есть лишнее содержимое.");
        // The \x01 escape puts a raw byte of value 1 into the content.
        row("control character", "<Файл>\x01</Файл>", 2, "Символ с кодом 1 недопустим в XML.");
    }
    void firstFinding() {
        QFETCH(QByteArray, content);
        QFETCH(int, line);
        QFETCH(QString, text);
        const Findings out = Check(content);
        // If nothing was parsed, the raw lines are printed so the failure shows what the checker
        // actually wrote.
        QVERIFY2(!out.found.isEmpty(), qPrintable(out.lines.join(QString())));
        QCOMPARE(out.found[0].text, text);
        QCOMPARE(out.found[0].line, line);
    }

    // What is no XML at all, or cannot be decoded, is named without a line of its own.
    void filesThatAreNoXml_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("text");
        // An empty QByteArray makes WriteFile leave a zero-length file.
        QTest::newRow("empty") << QByteArray() << QStringLiteral("Файл пуст: в нём нет XML-документа.");
        QTest::newRow("plain text") << QByteArray("hello")
                                    << QStringLiteral("Файл не является XML-документом: не найден начальный тег (\"<\").");
        // The expected message lists 0x98 and the bytes that follow it in the content.
        QTest::newRow("windows-1251 without its byte 0x98")
            << QByteArray("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<Файл a=\"\x98\"/>")
            << QStringLiteral("Байты 0x98 0x22 0x2F 0x3E не могут быть прочитаны в кодировке, объявленной в файле.");
        // The \xff byte is not valid UTF-8, and the declaration names no encoding.
        QTest::newRow("not UTF-8 and not declared")
            << QByteArray("<?xml version=\"1.0\"?>\n<Файл a=\"\xff\"/>")
            << QStringLiteral("Файл не в кодировке UTF-8, а другая кодировка в нём не объявлена (Bytes: 0xFF 0x22 0x2F "
                              "0x3E).");
    }
    void filesThatAreNoXml() {
        QFETCH(QByteArray, content);
        QFETCH(QString, text);
        const Findings out = Check(content);
        QVERIFY(!out.found.isEmpty());
        QCOMPARE(out.found[0].text, text);
        // Files that cannot be read as XML are reported as Severe, not as ordinary errors.
        QVERIFY(out.found[0].kind == ExportLogKind::Severe);
    }

    // A file with a document type declaration is refused at it; nothing of the DTD is read.
    void doctypeIsRefused() {
        const Findings out = Check("<?xml version=\"1.0\"?>\n<!DOCTYPE Файл [<!ENTITY e \"x\">]>\n<Файл><A p=\"&e;\"/></Файл>");
        QCOMPARE(out.found.size(), 1);
        QCOMPARE(out.found[0].kind, ExportLogKind::Severe);
        QCOMPARE(out.found[0].line, 2);
        // The whole raw line is matched because the position number is not fixed.
        QVERIFY2(QRegularExpression(QStringLiteral("^Строка 2, позиция в строке \\d+: Файл содержит объявление типа "
                                                   "документа \\(DOCTYPE\\), которого в файле уведомления быть не "
                                                   "должно\\. Проверка по схеме прекращена\\.\r\n$"))
                     .match(out.lines[0])
                     .hasMatch(),
                 qPrintable(out.lines[0]));
        QVERIFY(!out.clean);
    }

    // Other messages, such as warnings, stay as libxml2 gives them.
    void otherMessagesStay() {
        // Version 1.1 yields only a warning. The single finding and clean == true show that a
        // warning does not prevent Success.
        const Findings out = Check("<?xml version=\"1.1\"?>\n<Файл/>");
        QCOMPARE(out.found.size(), 1);
        QCOMPARE(out.found[0].kind, ExportLogKind::Warning);
        QCOMPARE(out.found[0].text, QStringLiteral("Unsupported version '1.1'"));
        QVERIFY(out.clean);
    }

    // The standard route gives the same text as its first error.
    void standardRoute() {
        // The standard route writes the text after "Ошибка: " and puts the position on a separate
        // second line. Its prefix ("Строка: 3, …") differs from the one the Findings pattern
        // strips, so the raw lines are compared instead of found.
        const Findings out =
            Check("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Файл>\n<A p=\"12345\"/>\n</Файл>", mxSchemaCheck::kStandard);
        QCOMPARE(out.lines.size(), 2);
        QCOMPARE(out.lines[0], QStringLiteral("Ошибка: Элемент 'A', атрибут 'p': значение '12345' не соответствует "
                                              "шаблону '[0-9]{10}'.\r\n"));
        QVERIFY(out.lines[1].startsWith(QStringLiteral("Строка: 3, позиция в строке: ")));
    }
};

VELMORA_TEST_MAIN(TestSchemaCheckMessages)
#include "tst_schema_check_messages.moc"

#include "shared/registry_tools.h"
#include "shared/checked_read.h"
#include "shared/files.h"
#include "shared/ini_document.h"
#include "shared/settings_file.h"
#include "as_ordinary_user.h"
#include "refused_reads.h"
#include "test_sandbox.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>

#include <fcntl.h>
#include <functional>
#include <unistd.h>
#include <utility>

using namespace mRegistryTools;

namespace {
const QString kKey = QStringLiteral("Software\\Quorixa\\Test");

// The checked reader's device that runs aThen when the settings file is opened a second time: the
// program looks at it again.
class FinishedWhenReadAgain : public CheckedReadDevice {
public:
    explicit FinishedWhenReadAgain(std::function<bool()> aThen) : m_then(std::move(aThen)) { SetCheckedReadDevice(this); }
    ~FinishedWhenReadAgain() override { SetCheckedReadDevice(nullptr); }
    FinishedWhenReadAgain(const FinishedWhenReadAgain&) = delete;
    FinishedWhenReadAgain& operator=(const FinishedWhenReadAgain&) = delete;
    int Open(const QByteArray& aPath) override {
        if (aPath.endsWith("/registry.ini") && ++m_opened == 2 && m_then) m_then();
        return CheckedReadDevice::Open(aPath);
    }

private:
    std::function<bool()> m_then;
    int m_opened = 0;
};
} // namespace

class TestRegistryTools : public QObject {
    Q_OBJECT
    static int runChild(const QString& mode, const QString& in, const QString& out) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VELMORA_REGISTRY_CHILD"), mode);
        env.insert(QStringLiteral("VELMORA_REGISTRY_IN"), in);
        env.insert(QStringLiteral("VELMORA_REGISTRY_OUT"), out);
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("childRun")});
        if (!child.waitForFinished(60000)) return -1;
        return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -2;
    }
    // The settings file replaced whole, as an editor saves it (one rewritten in place with fewer values
    // than the program last read from it is one its writer has not finished).
    static bool putUserStore(const QByteArray& content) {
        QDir().mkpath(QFileInfo(UserStorePath()).path());
        QSaveFile store(UserStorePath());
        return store.open(QIODevice::WriteOnly) && store.write(content) == content.size() && store.commit();
    }
    static QByteArray fixture(const char* name) {
        QFile file(QStringLiteral(VELMORA_TEST_DATA "/") + QLatin1String(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static QVariantMap keysOf(QSettings& s) {
        QVariantMap keys;
        for (const QString& key : s.allKeys()) keys.insert(key, s.value(key));
        return keys;
    }
    // Every key of an INI text and its value as the settings library reads the text and keeps it
    // when it writes the file back.
    static QVariantMap keysAsKept(const QByteArray& content) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("reference.ini"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) return {};
        file.close();
        {
            QSettings s(path, QSettings::IniFormat);
            s.setValue(QStringLiteral("Reference/Written"), 1);
            s.sync();
        }
        // Read under another name: the library keeps what it read of a file by its name.
        const QString written = dir.filePath(QStringLiteral("written.ini"));
        if (!QFile::copy(path, written)) return {};
        QSettings s(written, QSettings::IniFormat);
        QVariantMap keys = keysOf(s);
        keys.remove(QStringLiteral("Reference/Written"));
        return keys;
    }
    // Every key of an INI text and its value as the program reads the text: a key the settings
    // library's readers never reach (an empty part in it) as the library gives it, with no value.
    static QVariantMap programReads(const QByteArray& content) {
        QVariantMap keys;
        const iniText::IniDocument document(content);
        for (auto it = document.Values().cbegin(); it != document.Values().cend(); ++it) {
            const bool reached = !it.key().split(QLatin1Char('/')).contains(QString());
            keys.insert(it.key(), reached ? it->value : QVariant());
        }
        return keys;
    }
    static QByteArray userStore() {
        QFile store(UserStorePath());
        return store.open(QIODevice::ReadOnly) ? store.readAll() : QByteArray();
    }
private slots:
    void storesLieInTheSandbox() {
        QVERIFY(UserStorePath().startsWith(testsupport::SandboxDir()));
        QVERIFY(MachineStorePath().startsWith(testsupport::SandboxDir()));
    }

    void missingValuesGiveDefaults() {
        QCOMPARE(
            GetRegistryValue_String(HKEY_CURRENT_USER, kKey, QStringLiteral("none"), QStringLiteral("d")),
            QStringLiteral("d"));
        QCOMPARE(GetRegistryValue_Long(HKEY_CURRENT_USER, QStringLiteral("No\\Such\\Key"),
                                       QStringLiteral("x"), 17),
                 17);
        QCOMPARE(GetRegistryValue_LongRanged(HKEY_CURRENT_USER, kKey, QStringLiteral("none"), 1, 3, 2), 2);
        QCOMPARE(GetRegistryValue_Boolean(HKEY_CURRENT_USER, kKey, QStringLiteral("none"), true), true);
    }

    void typedReads_data() {
        QTest::addColumn<QString>("stored"); // written as text
        QTest::addColumn<int>("asLong");     // default -1
        QTest::addColumn<int>("boolean");    // 1 true, 0 false, 2 default (true)
        QTest::newRow("digits") << "42" << 42 << 2;
        QTest::newRow("letters") << "abc" << -1 << 2;
        QTest::newRow("empty text") << "" << -1 << 0;
        QTest::newRow("YES") << "YES" << -1 << 1;
        QTest::newRow("Y") << "Y" << -1 << 1;
        QTest::newRow("N") << "N" << -1 << 0;
        QTest::newRow("two") << "2" << 2 << 2;
        QTest::newRow("asterisk") << "*" << -1 << 2;
        QTest::newRow("minus one") << "-1" << -1 << 1;
        QTest::newRow("half to even") << "2,5" << 2 << 2;
    }
    void typedReads() {
        QFETCH(QString, stored);
        QFETCH(int, asLong);
        QFETCH(int, boolean);
        QVERIFY(SetRegistryValue_String(HKEY_CURRENT_USER, kKey, QStringLiteral("v"), stored));
        QCOMPARE(GetRegistryValue_String(HKEY_CURRENT_USER, kKey, QStringLiteral("v"), QStringLiteral("d")),
                 stored);
        QCOMPARE(GetRegistryValue_Long(HKEY_CURRENT_USER, kKey, QStringLiteral("v"), -1), asLong);
        const bool b = GetRegistryValue_Boolean(HKEY_CURRENT_USER, kKey, QStringLiteral("v"), true);
        QCOMPARE(b, boolean != 0);
    }

    void numbersAndFlags() {
        QVERIFY(SetRegistryValue_Long(HKEY_CURRENT_USER, kKey, QStringLiteral("n"), 42));
        QCOMPARE(GetRegistryValue_String(HKEY_CURRENT_USER, kKey, QStringLiteral("n"), QString()),
                 QStringLiteral("42"));
        QCOMPARE(GetRegistryValue_LongRanged(HKEY_CURRENT_USER, kKey, QStringLiteral("n"), 1, 42, 0), 42);
        QCOMPARE(GetRegistryValue_LongRanged(HKEY_CURRENT_USER, kKey, QStringLiteral("n"), 1, 41, 0), 0);
        QVERIFY(SetRegistryValue_Boolean(HKEY_CURRENT_USER, kKey, QStringLiteral("b"), true));
        QCOMPARE(GetRegistryValue_Long(HKEY_CURRENT_USER, kKey, QStringLiteral("b"), -5), 1);
        QVERIFY(SetRegistryValue_Boolean(HKEY_CURRENT_USER, kKey, QStringLiteral("b"), false));
        QCOMPARE(GetRegistryValue_Long(HKEY_CURRENT_USER, kKey, QStringLiteral("b"), -5), 0);
    }

    void listsAndBinarySurvive() {
        RegValue list;
        list.type = REG_MULTI_SZ;
        list.texts = {QStringLiteral("один"), QStringLiteral("two, three")};
        QVERIFY(WriteRegistryValue(HKEY_CURRENT_USER, kKey, QStringLiteral("list"), list));
        RegValue bin;
        bin.type = REG_BINARY;
        bin.bytes = QByteArray("\x00\x01\xff", 3);
        QVERIFY(WriteRegistryValue(HKEY_CURRENT_USER, kKey, QString(), bin));
        RegValue back;
        QVERIFY(ReadRegistryValue(HKEY_CURRENT_USER, kKey, QStringLiteral("list"), 0, back));
        QCOMPARE(back.type, REG_MULTI_SZ);
        QCOMPARE(back.texts, list.texts);
        QVERIFY(ReadRegistryValue(HKEY_CURRENT_USER, kKey, QString(), 0, back));
        QCOMPARE(back.type, REG_BINARY);
        QCOMPARE(back.bytes, bin.bytes);
        // An array has no text form.
        QCOMPARE(
            GetRegistryValue_String(HKEY_CURRENT_USER, kKey, QStringLiteral("list"), QStringLiteral("d")),
            QStringLiteral("d"));
    }

    void namesIgnoreCaseAndDeepPathsAreCreated() {
        QVERIFY(SetRegistryValue_String(HKEY_CURRENT_USER, QStringLiteral("SOFTWARE\\A\\B\\C\\D"),
                                        QStringLiteral("Name"), QStringLiteral("x")));
        QCOMPARE(GetRegistryValue_String(HKEY_CURRENT_USER, QStringLiteral("software\\a\\b\\c\\d"),
                                         QStringLiteral("NAME"), QString()),
                 QStringLiteral("x"));
        QVERIFY(SetRegistryValue_String(HKEY_CURRENT_USER, QStringLiteral("software\\a\\b\\c\\d"),
                                        QStringLiteral("name"), QStringLiteral("y")));
        QStringList subs;
        QVERIFY(EnumRegistrySubKeys(HKEY_CURRENT_USER, QStringLiteral("Software\\A\\B"), subs));
        QCOMPARE(subs, QStringList{QStringLiteral("C")});
        QVERIFY(EnumRegistrySubKeys(HKEY_CURRENT_USER, QStringLiteral("Software\\A\\B\\C\\D"), subs));
        QVERIFY(subs.isEmpty());
        QVERIFY(!EnumRegistrySubKeys(HKEY_CURRENT_USER, QStringLiteral("Software\\Nope"), subs));
        QCOMPARE(GetRegistryValue_String(HKEY_CURRENT_USER, QStringLiteral("SOFTWARE\\A\\B\\C\\D"),
                                         QStringLiteral("Name"), QString()),
                 QStringLiteral("y"));
    }

    void machineStoreIsReadOnlyAndSeparate() {
        testsupport::WriteMachineStore("[SOFTWARE]\nQuorixa%20Development\\Corvane2\\DevelopmentMode=1\n");
        QVERIFY(GetRegistryValue_Boolean(HKEY_LOCAL_MACHINE,
                                         QStringLiteral("SOFTWARE\\Quorixa Development\\Corvane2"),
                                         QStringLiteral("DevelopmentMode"), false));
        QVERIFY(!GetRegistryValue_Boolean(HKEY_CURRENT_USER,
                                          QStringLiteral("SOFTWARE\\Quorixa Development\\Corvane2"),
                                          QStringLiteral("DevelopmentMode"), false));
        QVERIFY(!SetRegistryValue_String(HKEY_LOCAL_MACHINE, kKey, QStringLiteral("v"), QStringLiteral("x")));
        SetRegistryValue_String(HKEY_CURRENT_USER, kKey, QStringLiteral("only-user"), QStringLiteral("u"));
        QCOMPARE(GetRegistryValue_String(HKEY_LOCAL_MACHINE, kKey, QStringLiteral("only-user"),
                                         QStringLiteral("d")),
                 QStringLiteral("d"));
    }

    // Settings typed by hand and lists are read alike by every later run. Each run is a process of
    // its own (this test program again), since the settings library caches a file within a process.
    void valuesSurviveLaterRuns() {
        const QString handWritten = testsupport::SandboxDir() + QStringLiteral("/hand.ini");
        const QString written = testsupport::SandboxDir() + QStringLiteral("/written.ini");
        QFile hand(handWritten);
        QVERIFY(hand.open(QIODevice::WriteOnly));
        hand.write("[Software]\n"
                   "Quorixa\\Test\\XmlEditorCommand=xmledit --geometry=1,2 %f\n"
                   "Quorixa\\Test\\Spaced = a , b,c  \n"
                   "Quorixa\\Test\\Quoted=\"x, y\"\n"
                   "Quorixa\\Test\\Escaped=\\x41\\x20\\xfeff\\x62, c\\x1\n");
        hand.close();
        QCOMPARE(runChild(QStringLiteral("write"), handWritten, written), 0);
        QCOMPARE(runChild(QStringLiteral("read"), written, QString()), 0);
    }
    // The later runs themselves; skipped unless started by the test above.
    void childRun() {
        const QString mode = qEnvironmentVariable("VELMORA_REGISTRY_CHILD");
        if (mode.isEmpty()) QSKIP("runs only as a later run");
        QDir().mkpath(QFileInfo(UserStorePath()).path());
        QFile::remove(UserStorePath());
        QVERIFY(QFile::copy(qEnvironmentVariable("VELMORA_REGISTRY_IN"), UserStorePath()));
        const auto text = [](const char* name) {
            return GetRegistryValue_String(HKEY_CURRENT_USER, kKey, QLatin1String(name), QStringLiteral("d"));
        };
        QCOMPARE(text("XmlEditorCommand"), QStringLiteral("xmledit --geometry=1,2 %f"));
        QCOMPARE(text("Spaced"), QStringLiteral("a , b,c"));
        QCOMPARE(text("Quoted"), QStringLiteral("x, y"));
        // Its escapes as the settings library reads them.
        QCOMPARE(text("Escaped"), QStringLiteral("A \uFEFFb, c\u0001"));
        const QList<QStringList> lists{{}, {QStringLiteral("один")}, {QStringLiteral("a,b"), QString()}};
        for (int i = 0; i < lists.size(); ++i) {
            const QString name = QStringLiteral("list%1").arg(i);
            if (mode == QLatin1String("write")) {
                RegValue list;
                list.type = REG_MULTI_SZ;
                list.texts = lists[i];
                QVERIFY(WriteRegistryValue(HKEY_CURRENT_USER, kKey, name, list));
                continue;
            }
            RegValue back;
            QVERIFY(ReadRegistryValue(HKEY_CURRENT_USER, kKey, name, 0, back));
            QCOMPARE(back.type, REG_MULTI_SZ);
            QCOMPARE(back.texts, lists[i]);
        }
        if (mode == QLatin1String("write")) {
            QVERIFY(SetRegistryValue_String(HKEY_CURRENT_USER, kKey, QStringLiteral("Typed"),
                                            QStringLiteral("1,2")));
            QVERIFY(QFile::copy(UserStorePath(), qEnvironmentVariable("VELMORA_REGISTRY_OUT")));
        } else {
            QCOMPARE(text("Typed"), QStringLiteral("1,2"));
        }
    }

    // A settings file with a line the settings library cannot read: writes go on, the values it
    // holds stay, and the unreadable line is dropped.
    void unreadableLineDoesNotBlockWrites_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("line without \"=\"") << QByteArray("this line has no equals sign");
        QTest::newRow("unclosed section") << QByteArray("[Quorixa");
    }
    void unreadableLineDoesNotBlockWrites() {
        QFETCH(QByteArray, line);
        QFile fixture(QStringLiteral(VELMORA_TEST_DATA "/settings-stray-line.ini"));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        QByteArray content = fixture.readAll();
        QVERIFY(content.contains("this line has no equals sign\n"));
        content.replace("this line has no equals sign", line);
        QVERIFY(putUserStore(content));

        const QString orgData = QStringLiteral("Software\\Quorixa\\Tessaly\\OrgData");
        const QString velmora = QStringLiteral("Software\\Quorixa\\Velmora");
        QVERIFY2(SetRegistryValue_String(HKEY_CURRENT_USER, velmora, QStringLiteral("Single"), QStringLiteral("один")),
                 qPrintable(mSettingsFile::LastWriteError()));
        {
            // A dialog's values, written together.
            mSettingsFile::Batch batch;
            SetRegistryValue_String(HKEY_CURRENT_USER, orgData, QStringLiteral("OrgName"), QStringLiteral("ООО «Лютик»"));
            SetRegistryValue_Long(HKEY_CURRENT_USER, orgData, QStringLiteral("RepYear"), 2020);
            QVERIFY2(batch.Commit(), qPrintable(mSettingsFile::LastWriteError()));
        }
        const auto text = [](const QString& key, const char* name) {
            return GetRegistryValue_String(HKEY_CURRENT_USER, key, QLatin1String(name), QStringLiteral("?"));
        };
        QCOMPARE(text(velmora, "Single"), QStringLiteral("один"));
        QCOMPARE(text(orgData, "OrgName"), QStringLiteral("ООО «Лютик»"));
        QCOMPARE(text(orgData, "RepYear"), QStringLiteral("2020"));
        QCOMPARE(text(orgData, "Inn"), QStringLiteral("7701234567"));
        QCOMPARE(text(orgData, "SigSurname"), QStringLiteral("Иванова"));
        QCOMPARE(text(orgData, "AgentDoc"), QString());
        QCOMPARE(text(velmora, "DataBasePath"), QStringLiteral("base/heap"));
        const QByteArray written = userStore();
        QVERIFY2(!written.contains(line + "\n"), written.constData());
        QCOMPARE(written.count("Quorixa\\Tessaly\\OrgData\\"), 25);
        testsupport::ClearUserSettings();
    }

    // A line "[name" without its "]" among the keys of a section: the keys after it are read as
    // keys of that section still, and the next write keeps them there and drops the line.
    void unclosedSectionLineHidesNoKey_data() {
        QTest::addColumn<QByteArray>("content");
        QFile fixture(QStringLiteral(VELMORA_TEST_DATA "/settings-unclosed-section.ini"));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        const QByteArray found = fixture.readAll();
        QVERIFY(found.contains("\n[Broken section\n"));
        QByteArray clean = found;
        clean.replace("[Broken section\n", "");
        QTest::newRow("as found") << found;
        QTest::newRow("first line") << "[Broken section\n" + clean;
        QTest::newRow("two lines") << QByteArray(found).replace("Quorixa\\Velmora\\Left=", "[Sub\\Key\nQuorixa\\Velmora\\Left=");
        QTest::newRow("ends at a comment") << QByteArray(found).replace("[Broken section", "[Broken ; section");
    }
    void unclosedSectionLineHidesNoKey() {
        QFETCH(QByteArray, content);
        QVERIFY(putUserStore(content));
        // Every key of the file as the section [Software] holds it.
        QList<std::pair<QString, QString>> keys;
        for (const QByteArray& line : content.split('\n')) {
            const qsizetype eq = line.indexOf('=');
            if (eq > 0) keys.append({QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1))});
        }
        QCOMPARE(keys.size(), 26);
        const auto checkAll = [&keys](const char* when) {
            for (const auto& [key, value] : keys) {
                const qsizetype slash = key.lastIndexOf(QLatin1Char('\\'));
                const QString read = GetRegistryValue_String(HKEY_CURRENT_USER, QStringLiteral("Software\\") + key.left(slash),
                                                             key.mid(slash + 1), QStringLiteral("?"));
                if (read != value) return QStringLiteral("%1: %2 reads \"%3\"").arg(QLatin1String(when), key, read);
            }
            return QString();
        };
        QCOMPARE(checkAll("before a write"), QString());

        const QString velmora = QStringLiteral("Software\\Quorixa\\Velmora");
        QVERIFY2(SetRegistryValue_String(HKEY_CURRENT_USER, velmora, QStringLiteral("Top"), QStringLiteral("120")),
                 qPrintable(mSettingsFile::LastWriteError()));
        QCOMPARE(checkAll("after a write"), QString());
        QCOMPARE(GetRegistryValue_String(HKEY_CURRENT_USER, velmora, QStringLiteral("Top"), QString()), QStringLiteral("120"));
        const QByteArray written = userStore();
        QVERIFY2(written.startsWith("[Software]\n") && written.count('[') == 1, written.constData());
        QCOMPARE(written.count('\n'), 1 + 26 + 1);
        testsupport::ClearUserSettings();
    }

    // Lines the settings library cannot read alone: every key of the file keeps its value and its
    // place, as the library reads (and writes back) the same file with the bad lines removed, both
    // when the program reads the file and after it has written it once. Each bad line is dropped.
    void badLinesLoseNoKey_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QList<QByteArray>>("bad");
        const QByteArray emptySection = fixture("settings-empty-section.ini");
        const QByteArray bom = fixture("settings-bom-unclosed-first-line.ini");
        const QByteArray unclosed = fixture("settings-unclosed-section.ini");
        const QByteArray broken("[Broken section\n");
        QVERIFY(emptySection.contains("\n[]\n") && emptySection.endsWith("\nstray line\n"));
        QVERIFY(bom.startsWith("\xEF\xBB\xBF[Broken section\n"));
        QVERIFY(unclosed.contains("\n" + broken));
        const auto in = [&unclosed, &broken](const QByteArray& line) { return QByteArray(unclosed).replace(broken, line + '\n'); };
        QTest::newRow("empty section name, a line without \"=\"") << emptySection << QList<QByteArray>{"stray line"};
        QTest::newRow("empty section name") << QByteArray(emptySection).replace("stray line\n", "") << QList<QByteArray>{};
        QTest::newRow("blank section name, keys after") << QByteArray(emptySection).replace("[]", "[  ]") + "Next=1\n"
                                                        << QList<QByteArray>{"stray line"};
        QTest::newRow("byte order mark, unclosed first line") << bom << QList<QByteArray>{"[Broken section"};
        QTest::newRow("byte order mark, line without \"=\" first")
            << QByteArray(bom).replace("[Broken section", "Broken") << QList<QByteArray>{"Broken"};
        QTest::newRow("unclosed section with a lone quote") << in("[Broken \"section") << QList<QByteArray>{"[Broken \"section"};
        QTest::newRow("unclosed section with a quote closed further on")
            << in("[Broken \"section").replace("OrgName=ООО «Ромашка»", "OrgName=\"ООО «Ромашка»\"")
            << QList<QByteArray>{"[Broken \"section"};
        QTest::newRow("unclosed section ending with a backslash") << in("[Broken section\\") << QList<QByteArray>{"[Broken section\\"};
        QTest::newRow("unclosed section ending with a backslash, CR LF")
            << in("[Broken section\\").replace('\n', "\r\n") << QList<QByteArray>{"[Broken section\\"};
        QTest::newRow("closed section with a lone quote") << in("[Broken \"section]") << QList<QByteArray>{"[Broken \"section]"};
        QTest::newRow("value with a lone quote") << in("Quorixa\\Velmora\\Note=say \"hi") << QList<QByteArray>{"Quorixa\\Velmora\\Note=say \"hi"};
        QTest::newRow("value ending with a backslash") << in("Quorixa\\Velmora\\Folder=C:\\QX\\")
                                                       << QList<QByteArray>{"Quorixa\\Velmora\\Folder=C:\\QX\\"};
        QTest::newRow("quoted value with its own comment") << in("Quorixa\\Velmora\\Note=\"a;b\" ; \"note")
                                                           << QList<QByteArray>{};
        QTest::newRow("key with a doubled separator") << in("Quorixa\\Velmora\\\\Odd=1") << QList<QByteArray>{};
    }
    void badLinesLoseNoKey() {
        QFETCH(QByteArray, content);
        QFETCH(QList<QByteArray>, bad);
        QByteArray clean = content;
        for (const QByteArray& line : bad) {
            QVERIFY2(clean.contains(line), line.constData());
            clean.replace(line + (clean.contains(line + "\r\n") ? "\r\n" : "\n"), "");
        }
        const QVariantMap expected = keysAsKept(clean);
        QVERIFY(!expected.isEmpty());
        QVERIFY(putUserStore(content));
        QCOMPARE(programReads(userStore()), expected);
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            if (it.value().typeId() != QMetaType::QString) continue;
            const qsizetype slash = it.key().lastIndexOf(QLatin1Char('/'));
            QCOMPARE(GetRegistryValue_String(HKEY_CURRENT_USER, it.key().left(qMax(slash, 0)).replace(QLatin1Char('/'), QLatin1Char('\\')),
                                             it.key().mid(slash + 1), QStringLiteral("?")),
                     it.value().toString());
        }

        QVERIFY2(SetRegistryValue_String(HKEY_CURRENT_USER, QStringLiteral("Software\\Quorixa\\Velmora"), QStringLiteral("Top"),
                                         QStringLiteral("120")),
                 qPrintable(mSettingsFile::LastWriteError()));
        QVariantMap after = expected;
        after.insert(QStringLiteral("Software/Quorixa/Velmora/Top"), QStringLiteral("120"));
        QSettings written(UserStorePath(), QSettings::IniFormat);
        QCOMPARE(keysOf(written), after);
        QCOMPARE(written.status(), QSettings::NoError);
        testsupport::ClearUserSettings();
    }

    // A value typed by hand is read as the settings library reads it (its escapes, quotes and blanks),
    // a list as the text it was typed, and a write keeps it so: the write's check of its copy takes
    // no value the library only writes back in its own way for a loss.
    void handTypedValuesKeepTheirText_data() {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ownSection");  // in a section of its own key, "[Software\\Quorixa\\Velmora]"
        QTest::newRow("list, an unknown escape") << QByteArray("sed\\q -n, x") << "sed -n, x" << false;
        QTest::newRow("list, an octal escape") << QByteArray("\\101BC, x") << "ABC, x" << false;
        QTest::newRow("list, \\x without digits") << QByteArray("a\\xg, b") << "ag, b" << false;
        QTest::newRow("list, blanks after a closing quote") << QByteArray("\"--title\"  Notes, x") << "--titleNotes, x" << false;
        QTest::newRow("list, a no-break space first") << QByteArray("\xC2\xA0" "a, b") << QStringLiteral("\u00A0a, b") << false;
        QTest::newRow("list, a vertical tab first") << QByteArray("\x0B" "a, b") << "\va, b" << false;
        QTest::newRow("list, a byte order mark after an escape") << QByteArray("\\t\xEF\xBB\xBF" "a, b") << "\ta, b" << false;
        QTest::newRow("list, in its key's own section") << QByteArray("a, b") << "a, b" << true;
        QTest::newRow("text after \"@@\"") << QByteArray("@@mail") << "@mail" << false;
        QTest::newRow("text in @String()") << QByteArray("@String(x)") << "x" << false;
        QTest::newRow("quoted text, a comment after it") << QByteArray("\"a ; b\" ; note") << "a ; b" << false;
        QTest::newRow("an escape, a byte order mark after it") << QByteArray("\\x41\xEF\xBB\xBF") << "A" << false;
        QTest::newRow("an escaped tab and a blank after a quote") << QByteArray("\"a\" \\t ") << "a\t " << false;
        QTest::newRow("a no-break space first") << QByteArray("\xC2\xA0" "x") << QStringLiteral("\u00A0x") << false;
    }
    void handTypedValuesKeepTheirText() {
        QFETCH(QByteArray, raw);
        QFETCH(QString, text);
        QFETCH(bool, ownSection);
        const QByteArray content = fixture("settings-kept.ini") +
                                   (ownSection ? "[Software\\Quorixa\\Velmora]\nTyped=" : "Quorixa\\Velmora\\Typed=") + raw + '\n';
        QVERIFY(putUserStore(content));
        const QString velmora = QStringLiteral("Software\\Quorixa\\Velmora");
        QCOMPARE(GetRegistryValue_String(HKEY_CURRENT_USER, velmora, QStringLiteral("Typed"), QStringLiteral("?")), text);
        QVERIFY2(SetRegistryValue_Long(HKEY_CURRENT_USER, velmora, QStringLiteral("Top"), 120),
                 qPrintable(mSettingsFile::LastWriteError()));
        QCOMPARE(GetRegistryValue_String(HKEY_CURRENT_USER, velmora, QStringLiteral("Typed"), QStringLiteral("?")), text);
        QSettings written(UserStorePath(), QSettings::IniFormat);
        QCOMPARE(written.allKeys().size(), keysAsKept(content).size() + 1);
        testsupport::ClearUserSettings();
    }

    // A write whose read of the settings file, or of the copy it edits, the disk refuses (a failing
    // disk, a network home that stops answering) writes nothing: the file keeps every setting, no copy
    // stays beside it, and the write is refused with the system's reason and the folder.
    void writeRefusedWhenTheFileCannotBeRead_data() {
        QTest::addColumn<QString>("refused");  // reads of the files whose path holds this fail
        QTest::addColumn<qint64>("given");     // after so many bytes
        QTest::addColumn<bool>("batch");
        QTest::addColumn<QString>("what");
        // The copy's name is the run's own: only the start of the text is known.
        const QString store = QStringLiteral("Не удалось прочитать файл настроек \"%1\".").arg(QDir::toNativeSeparators(UserStorePath()));
        const QString copy = QStringLiteral("Не удалось прочитать копию файла настроек \"");
        QTest::newRow("the file, at its first byte") << "/registry.ini" << qint64(0) << false << store;
        QTest::newRow("the file, part-way") << "/registry.ini" << qint64(300) << false << store;
        QTest::newRow("the file, for a dialog's values") << "/registry.ini" << qint64(0) << true << store;
        QTest::newRow("the copy it edits") << "/.registry.ini.copy-" << qint64(0) << false << copy;
        QTest::newRow("the copy, for a dialog's values") << "/.registry.ini.copy-" << qint64(0) << true << copy;
    }
    void writeRefusedWhenTheFileCannotBeRead() {
        QFETCH(QString, refused);
        QFETCH(qint64, given);
        QFETCH(bool, batch);
        QFETCH(QString, what);
        const QByteArray before = fixture("settings-kept.ini");
        QVERIFY(keysAsKept(before).size() > 27);
        QVERIFY(putUserStore(before));
        const QString velmora = QStringLiteral("Software\\Quorixa\\Velmora");
        bool stored = true;
        {
            testsupport::RefusedReads disk(refused, EIO, given);
            if (batch) {
                mSettingsFile::Batch values;
                SetRegistryValue_Long(HKEY_CURRENT_USER, velmora, QStringLiteral("Top"), 120);
                SetRegistryValue_Long(HKEY_CURRENT_USER, velmora, QStringLiteral("Left"), 40);
                stored = values.Commit();
            } else {
                stored = SetRegistryValue_Long(HKEY_CURRENT_USER, velmora, QStringLiteral("Top"), 120);
            }
            QVERIFY(disk.refused > 0);
        }
        QVERIFY(!stored);
        const QString folder = QDir::toNativeSeparators(QFileInfo(UserStorePath()).absolutePath());
        const QString said = mSettingsFile::NotStoredMessage();
        const QString expected = QStringLiteral("Не удалось сохранить настройки программы.\r\n") + what;
        QVERIFY2(said.startsWith(expected), qPrintable(said));
        const QString tail = QStringLiteral("\r\nПричина: %1.\r\nПапка настроек: \"%2\"\r\nНастройки остались прежними.\r\n"
                                            "Проверьте диск, на котором лежит эта папка, и повторите действие.")
                                 .arg(mApiErrors::SystemErrorText(EIO), folder);
        QVERIFY2(said.endsWith(tail), qPrintable(said));
        QCOMPARE(userStore(), before);
        QCOMPARE(QDir(QFileInfo(UserStorePath()).path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("registry.ini")});
        // Once the disk reads again the write goes through and keeps every other value.
        QVERIFY2(SetRegistryValue_Long(HKEY_CURRENT_USER, velmora, QStringLiteral("Top"), 120),
                 qPrintable(mSettingsFile::LastWriteError()));
        QSettings written(UserStorePath(), QSettings::IniFormat);
        QCOMPARE(written.allKeys().size(), keysAsKept(before).size() + 1);
        testsupport::ClearUserSettings();
    }

    // A settings file another program changed while a dialog's values waited in their copy is not
    // replaced by that copy: the write is refused, and the other program's change stays.
    void fileChangedMeanwhileIsNotReplaced_data() {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::newRow("a value of another length") << QByteArray("Left=0") << QByteArray("Left=15");
        QTest::newRow("a value of the same length") << QByteArray("Left=0") << QByteArray("Left=7");
    }
    void fileChangedMeanwhileIsNotReplaced() {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QVERIFY(putUserStore(fixture("settings-kept.ini")));
        const QByteArray changed = userStore().replace(from, to);
        QVERIFY(changed != userStore());
        bool stored = true;
        {
            mSettingsFile::Batch values;
            QVERIFY(SetRegistryValue_Long(HKEY_CURRENT_USER, QStringLiteral("Software\\Quorixa\\Velmora"), QStringLiteral("Top"), 120));
            QVERIFY(putUserStore(changed));
            // Written later than the copy was made, though it may be within the clock's same tick.
            QFile store(UserStorePath());
            QVERIFY(store.open(QIODevice::ReadWrite));
            QVERIFY(store.setFileTime(QDateTime::currentDateTimeUtc().addSecs(5), QFileDevice::FileModificationTime));
            store.close();
            stored = values.Commit();
        }
        QVERIFY(!stored);
        const QString said = mSettingsFile::LastWriteError();
        QVERIFY2(said.startsWith(QStringLiteral("Файл настроек изменился, пока записывались настройки.\r\nПапка настроек: \"")),
                 qPrintable(said));
        QCOMPARE(userStore(), changed);
        testsupport::ClearUserSettings();
    }

    // Another program saving the settings file in place empties it and writes its lines a moment
    // later. Neither a read nor a write of the program takes the emptied or shorter file for the
    // settings: a read gives its default, a write looks again for a moment and stores over the whole
    // file once it is there, or is refused as the file changing; the other program's version stays.
    void fileWrittenInPlaceIsNotTakenHalfWay_data() {
        QTest::addColumn<int>("written");  // bytes of its version the other program has written
        QTest::addColumn<bool>("finishes");  // within the moment the program looks again
        QTest::newRow("emptied, finished within the moment") << 0 << true;
        QTest::newRow("part written, finished within the moment") << 300 << true;
        QTest::newRow("emptied, not finished") << 0 << false;
        QTest::newRow("part written, not finished") << 300 << false;
    }
    void fileWrittenInPlaceIsNotTakenHalfWay() {
        QFETCH(int, written);
        QFETCH(bool, finishes);
        const QByteArray before = fixture("settings-kept.ini");
        const QByteArray other = QByteArray(before).replace("Left=0", "Left=15");
        const QString velmora = QStringLiteral("Software\\Quorixa\\Velmora");
        QVERIFY(putUserStore(before));
        QCOMPARE(GetRegistryValue_String(HKEY_CURRENT_USER, velmora, QStringLiteral("DataBasePath"), QStringLiteral("?")),
                 QStringLiteral("base/heap"));
        // The other program opens the file for writing, which empties it, and writes part of it.
        const int fd = ::open(QFile::encodeName(UserStorePath()).constData(), O_WRONLY | O_TRUNC);
        QVERIFY(fd >= 0);
        const auto closed = qScopeGuard([fd] {
            ::close(fd);
            testsupport::ClearUserSettings();
        });
        QCOMPARE(::write(fd, other.constData(), size_t(written)), ssize_t(written));
        const auto finish = [&] { return ::write(fd, other.constData() + written, size_t(other.size() - written)) == other.size() - written; };
        QCOMPARE(GetRegistryValue_String(HKEY_CURRENT_USER, velmora, QStringLiteral("DataBasePath"), QStringLiteral("?")),
                 QStringLiteral("?"));
        bool stored = false;
        {
            // It finishes while the program waits to look at the file again.
            FinishedWhenReadAgain later(finishes ? std::function<bool()>(finish) : std::function<bool()>());
            stored = SetRegistryValue_Long(HKEY_CURRENT_USER, velmora, QStringLiteral("Top"), 120);
        }
        if (!finishes) {
            QVERIFY(!stored);
            const QString said = mSettingsFile::LastWriteError();
            QVERIFY2(said.startsWith(QStringLiteral("Файл настроек изменился, пока записывались настройки: в нём меньше значений")),
                     qPrintable(said));
            QVERIFY(finish());
            QCOMPARE(userStore(), other);
        } else {
            QVERIFY2(stored, qPrintable(mSettingsFile::LastWriteError()));
            QCOMPARE(userStore(), other + "Quorixa\\Velmora\\Top=120\n");
        }
        QCOMPARE(GetRegistryValue_String(HKEY_CURRENT_USER, velmora, QStringLiteral("Left"), QStringLiteral("?")), QStringLiteral("15"));
    }

    // A value typed by hand with a comma is read as the text it is; when the file cannot be read for
    // it, the reader gets its default, never the library's list joined into another text.
    void typedTextUnreadGivesTheDefault() {
        QVERIFY(putUserStore(fixture("settings-kept.ini")));
        const QString velmora = QStringLiteral("Software\\Quorixa\\Velmora");
        const auto editor = [&] {
            return GetRegistryValue_String(HKEY_CURRENT_USER, velmora, QStringLiteral("XmlEditor"), QStringLiteral("?"));
        };
        QCOMPARE(editor(), QStringLiteral("mousepad --geometry=80,40 %f"));
        {
            testsupport::RefusedReads disk(QStringLiteral("/registry.ini"));
            // The file as it was read stays the program's while it is unchanged; a changed one is read again.
            QVERIFY(testsupport::MarkChanged(UserStorePath()));
            QCOMPARE(editor(), QStringLiteral("?"));
        }
        QCOMPARE(editor(), QStringLiteral("mousepad --geometry=80,40 %f"));
        testsupport::ClearUserSettings();
    }

    // The settings library parts names at "/" (and a value's at "\"): such a name is refused, not
    // written where it would never be read back, and the file stays as it was.
    void namesTheLibraryWouldPartAreRefused_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("name");
        QTest::newRow("slash in the value's name") << "Software\\Quorixa\\Velmora" << "Files/Last";
        QTest::newRow("backslash in the value's name") << "Software\\Quorixa\\Velmora" << "Files\\Last";
        QTest::newRow("slash in a key's name") << "Software\\Quorixa\\Velmora/Files" << "Last";
    }
    void namesTheLibraryWouldPartAreRefused() {
        QFETCH(QString, key);
        QFETCH(QString, name);
        const QByteArray before = fixture("settings-kept.ini");
        QVERIFY(putUserStore(before));
        QVERIFY(!SetRegistryValue_String(HKEY_CURRENT_USER, key, name, QStringLiteral("x")));
        const QString said = mSettingsFile::LastWriteError();
        QVERIFY2(said.startsWith(QStringLiteral("Параметр настроек \"%1\" раздела \"%2\" не записан: ").arg(name, key)),
                 qPrintable(said));
        QCOMPARE(GetRegistryValue_String(HKEY_CURRENT_USER, key, name, QStringLiteral("?")), QStringLiteral("?"));
        QCOMPARE(userStore(), before);
        {
            mSettingsFile::Batch values;
            SetRegistryValue_String(HKEY_CURRENT_USER, QStringLiteral("Software\\Quorixa\\Velmora"),
                                    QStringLiteral("Top"), QStringLiteral("1"));
            SetRegistryValue_String(HKEY_CURRENT_USER, key, name, QStringLiteral("x"));
            QVERIFY(!values.Commit());
        }
        QCOMPARE(userStore(), before);
        // A later write that goes through leaves no refusal behind.
        QVERIFY(SetRegistryValue_String(HKEY_CURRENT_USER, QStringLiteral("Software\\Quorixa\\Velmora"), QStringLiteral("Top"),
                                        QStringLiteral("1")));
        QCOMPARE(mSettingsFile::LastWriteError(), QString());
        testsupport::ClearUserSettings();
    }

    // Of the machine-wide settings files, one behind a folder the system will not let the user look
    // into is the one read, never passed over for one further down the configuration folders.
    void machineStoreBehindAClosedFolderIsNotPassedOver() {
        QTemporaryDir dirs;
        const QString first = dirs.filePath(QStringLiteral("first")), second = dirs.filePath(QStringLiteral("second"));
        for (const QString& folder : {first, second}) {
            QVERIFY(QDir().mkpath(folder + QStringLiteral("/Quorixa")));
            QFile store(folder + QStringLiteral("/Quorixa/registry.ini"));
            QVERIFY(store.open(QIODevice::WriteOnly));
            QVERIFY(store.write("[Software]\nQuorixa\\Velmora\\Kept=1\n") > 0);
        }
        QVERIFY(QFile::setPermissions(first, QFile::ReadOwner | QFile::WriteOwner));
        const QByteArray saved = qgetenv("XDG_CONFIG_DIRS");
        const bool passed = testsupport::AsOrdinaryUser([&] {
            qputenv("XDG_CONFIG_DIRS", QFile::encodeName(first + QLatin1Char(':') + second));
            QCOMPARE(MachineStorePath(), first + QStringLiteral("/Quorixa/registry.ini"));
        });
        qputenv("XDG_CONFIG_DIRS", saved);
        QVERIFY(QFile::setPermissions(first, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(passed);
    }

    // Shapes typed by hand: each reads as the settings library reads it, a write goes through, and
    // every line the write did not change stays byte for byte (comments, line ends, the mark, a list
    // as typed); the new value comes in a section of its own, with the file's line ends.
    void handTypedFileKeepsItsLines_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");  // as read; "?" the default
        QTest::newRow("byte order mark, indented first key, CR LF")
            << QByteArray("\xEF\xBB\xBF Recent=a\r\n[Velmora]\r\nName=x\r\n") << "Velmora" << "Name" << "x";
        QTest::newRow("empty key holding a list") << QByteArray("[S]\n=a,b\nx=1\n") << "S" << "x" << "1";
        QTest::newRow("bytes with Cyrillic") << QByteArray("[S]\nx=@ByteArray(\xD0\xAF)\ny=2\n") << "S" << "y" << "2";
        QTest::newRow("key beginning with \\") << QByteArray("[S]\n\\Odd=1\ny=2\n") << "S" << "y" << "2";
        QTest::newRow("bytes typed by hand") << QByteArray("[S]\nx=@ByteArray(x)\n") << "S" << "x" << "x";
        QTest::newRow("list typed by hand") << QByteArray("[S]\nList=a, b, c\n") << "S" << "List" << "a, b, c";
        QTest::newRow("comment lines, CR LF") << QByteArray(";mine\r\n[S]\r\n; a note\r\nx=1 ; why\r\n\r\n") << "S" << "x" << "1";
    }
    void handTypedFileKeepsItsLines() {
        QFETCH(QByteArray, file);
        QFETCH(QString, key);
        QFETCH(QString, name);
        QFETCH(QString, text);
        QVERIFY(putUserStore(file));
        QCOMPARE(GetRegistryValue_String(HKEY_CURRENT_USER, key, name, QStringLiteral("?")), text);
        QVERIFY2(SetRegistryValue_Long(HKEY_CURRENT_USER, QStringLiteral("Software\\Quorixa\\Velmora"), QStringLiteral("Top"), 120),
                 qPrintable(mSettingsFile::LastWriteError()));
        const QByteArray end = file.contains("\r\n") ? "\r\n" : "\n";
        QCOMPARE(userStore(), file + (file.endsWith(end + end) ? "" : end) + "[Software]" + end + "Quorixa\\Velmora\\Top=120" + end);
        QCOMPARE(GetRegistryValue_String(HKEY_CURRENT_USER, key, name, QStringLiteral("?")), text);
        testsupport::ClearUserSettings();
    }

    // A value written again takes the place of its old text on its own line: what stands before it,
    // the comment after it and the line's end stay.
    void changedValueKeepsItsLine() {
        const QByteArray file = "; kept\r\n[Software]\r\nQuorixa\\Velmora\\Top = 5 ; mine\r\nQuorixa\\Velmora\\Left=7\r\n";
        QVERIFY(putUserStore(file));
        QVERIFY(SetRegistryValue_Long(HKEY_CURRENT_USER, QStringLiteral("Software\\Quorixa\\Velmora"), QStringLiteral("Top"), 120));
        QVERIFY(SetRegistryValue_String(HKEY_CURRENT_USER, QStringLiteral("software\\quorixa\\velmora"), QStringLiteral("Width"),
                                        QStringLiteral("a, b")));
        QVERIFY(DeleteRegistryValue(HKEY_CURRENT_USER, QStringLiteral("Software\\Quorixa\\Velmora"), QStringLiteral("left")));
        QCOMPARE(userStore(), QByteArray("; kept\r\n[Software]\r\nQuorixa\\Velmora\\Top = 120 ; mine\r\n"
                                         "Quorixa\\Velmora\\Width=\"a, b\"\r\n"));
        testsupport::ClearUserSettings();
    }

    void storeSurvivesAnotherProcessReading() {
        QVERIFY(SetRegistryValue_String(HKEY_CURRENT_USER, kKey, QStringLiteral("persist"),
                                        QStringLiteral("Привет")));
        QFile f(UserStorePath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().contains("persist"));
    }
};

VELMORA_TEST_MAIN(TestRegistryTools)
#include "tst_registry_tools.moc"

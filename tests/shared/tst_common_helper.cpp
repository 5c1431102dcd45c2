/*
 * Qt Test cases for the settings helper: its single instance, reading and writing settings with
 * defaults, and the static text and unit helpers. Settings are written and read back under one
 * base key, with a subkey per form, and each row of the read-back table writes its own value name
 * so rows cannot disturb each other. One test reads a written value through the registry tools to
 * show that the helper uses the current user's store and that key and value names match without
 * regard to case.
 */
#include "shared/common_helper.h"
#include "shared/registry_tools.h"
#include "test_sandbox.h"

namespace {
const QString kKey = QStringLiteral("Software\\Quorixa\\Velmora");
// Every test goes through the same instance, so settings written in one test stay visible to later
// ones.
CommonHelper& helper() {
    return CommonHelper::instance();
}
} // namespace

class TestCommonHelper : public QObject {
    Q_OBJECT
private slots:
    void oneInstance() { QCOMPARE(&CommonHelper::instance(), &CommonHelper::instance()); }

    void missingSettingsGiveTheDefault_data() {
        QTest::addColumn<Value>("defaultValue");
        QTest::addColumn<int>("expected");
        // A missing setting gives the default converted to a whole number: 2.5 rounds half to even
        // to 2, numeric text converts, and other text or an empty value gives 0.
        QTest::newRow("whole") << Value(1) << 1;
        QTest::newRow("half to even") << Value(2.5) << 2;
        QTest::newRow("numeric text") << Value(QStringLiteral("7")) << 7;
        QTest::newRow("text") << Value(QStringLiteral("abc")) << 0;
        QTest::newRow("empty") << Value() << 0;
    }
    void missingSettingsGiveTheDefault() {
        QFETCH(Value, defaultValue);
        QFETCH(int, expected);
        QCOMPARE(helper().ReadSettingLong(QStringLiteral("Software\\Quorixa\\Nowhere"), QStringLiteral("x"),
                                          defaultValue),
                 expected);
        QCOMPARE(helper().ReadSettingString(kKey, QStringLiteral("missing"), QStringLiteral("d")),
                 QStringLiteral("d"));
    }

    // A number written reads back whole through ReadSettingLong and as convertible text.
    void writtenValuesReadBack_data() {
        QTest::addColumn<Value>("written");
        // Text that is no number cannot be read as a whole number, so those rows expect the -1
        // default back.
        QTest::addColumn<int>("asLong"); // default -1
        QTest::addColumn<QString>("asText");
        QTest::newRow("column width") << Value(1500) << 1500 << "1500";
        QTest::newRow("negative") << Value(-120) << -120 << "-120";
        // A real number is read as a whole number rounded to 2, and as text it is written with a
        // comma before the fraction.
        QTest::newRow("real") << Value(2.5) << 2 << "2,5";
        QTest::newRow("flag") << Value(true) << 1 << "1";
        QTest::newRow("text") << Value(QStringLiteral("C:/Данные; \"x\"")) << -1 << "C:/Данные; \"x\"";
        QTest::newRow("numeric text") << Value(QStringLiteral("42")) << 42 << "42";
        QTest::newRow("empty text") << Value(QString()) << -1 << "";
    }
    void writtenValuesReadBack() {
        QFETCH(Value, written);
        QFETCH(int, asLong);
        QFETCH(QString, asText);
        // The row's data tag serves as the value name, so each row writes and reads its own value.
        const QString name = QString::fromLatin1(QTest::currentDataTag());
        QVERIFY(helper().WriteSettingValue(kKey + QStringLiteral("\\RowEditorFrm"), name, written));
        QCOMPARE(helper().ReadSettingLong(kKey + QStringLiteral("\\RowEditorFrm"), name, -1), asLong);
        QCOMPARE(
            helper().ReadSettingString(kKey + QStringLiteral("\\RowEditorFrm"), name, QStringLiteral("d")),
            asText);
    }

    void settingsAreTheCurrentUsersStore() {
        helper().WriteSettingValue(kKey, QStringLiteral("DataBasePath"), Value(QStringLiteral("/srv/db")));
        // The path and value name are given in lower case, so this also checks that lookups ignore
        // case.
        QCOMPARE(mRegistryTools::GetRegistryValue_String(HKEY_CURRENT_USER,
                                                         QStringLiteral("software\\quorixa\\velmora"),
                                                         QStringLiteral("databasepath"), QString()),
                 QStringLiteral("/srv/db"));
    }

    void isBlank_data() {
        QTest::addColumn<Value>("value");
        QTest::addColumn<bool>("blank");
        // Only an empty value, null and empty text are blank; a space, zero and false are values.
        QTest::newRow("empty") << Value() << true;
        QTest::newRow("null") << Value::null() << true;
        QTest::newRow("empty text") << Value(QString()) << true;
        QTest::newRow("blank text") << Value(QStringLiteral(" ")) << false;
        QTest::newRow("zero") << Value(0) << false;
        QTest::newRow("false") << Value(false) << false;
    }
    void isBlank() {
        QFETCH(Value, value);
        QFETCH(bool, blank);
        QCOMPARE(CommonHelper::IsBlank(value), blank);
    }

    void getToken_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("token");
        // Tokens are counted from 1; with a blank as delimiter the code before the first blank is
        // token 1.
        QTest::newRow("code of a list entry") << "643 - РОССИЯ" << 1 << "643";
        QTest::newRow("no delimiter") << "643" << 1 << "643";
        QTest::newRow("empty") << "" << 1 << "";
        // A leading delimiter makes the first token empty.
        QTest::newRow("leading blank") << " 643" << 1 << "";
        QTest::newRow("second part") << "643 - РОССИЯ" << 2 << "-";
        // An index past the last token gives an empty string, not an error.
        QTest::newRow("beyond the last") << "643" << 2 << "";
    }
    void getToken() {
        QFETCH(QString, text);
        QFETCH(int, index);
        QFETCH(QString, token);
        QCOMPARE(CommonHelper::GetToken(text, QStringLiteral(" "), index), token);
    }

    void removeChars() {
        // The first argument is the set of characters to remove, each removed wherever it occurs.
        QCOMPARE(CommonHelper::RemoveChars(QStringLiteral("."), QStringLiteral("01.11.12")),
                 QStringLiteral("011112"));
        QCOMPARE(CommonHelper::RemoveChars(QStringLiteral(".-"), QStringLiteral("a.b-c")),
                 QStringLiteral("abc"));
        QCOMPARE(CommonHelper::RemoveChars(QStringLiteral("."), QString()), QString());
    }

    void pixelsToTwips() {
        // One pixel is 15 twips, and negative values scale the same way.
        QCOMPARE(CommonHelper::PixelsToTwips(1), 15);
        QCOMPARE(CommonHelper::PixelsToTwips(-4), -60);
        // A result too large for 32 bits is held at the largest value instead of wrapping.
        QCOMPARE(CommonHelper::PixelsToTwips(std::numeric_limits<int32_t>::max()),
                 std::numeric_limits<int32_t>::max());
    }
};

VELMORA_TEST_MAIN(TestCommonHelper)
#include "tst_common_helper.moc"

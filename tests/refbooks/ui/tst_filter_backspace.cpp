// Backspace in the type-to-filter of the classifier picker and of the reference-book lists takes the
// last character back whole, also one beyond the basic plane: the filter never keeps half of it.
#include "list_test_support.h"

#include "data/dicts/dicts.h"
#include "data/dicts/ui/dict_select_form.h"
#include "refbooks/ui/dh_objs_list_form.h"
#include "refbooks/ui/type_to_filter.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>

#include <functional>

namespace {

// One key as the keyboard gives it (a character beyond the basic plane comes as its two units); true
// when the form took it.
bool Press(QWidget* aTarget, int aKey, const QString& aText) {
    QKeyEvent press(QEvent::KeyPress, aKey, Qt::NoModifier, aText);
    return QApplication::sendEvent(aTarget, &press);
}

// The filter after typing aKeys and one Backspace into aTarget; aFilter reads the form's filter.
QString AfterBackspace(QWidget* aTarget, const QStringList& aKeys, const std::function<QString()>& aFilter) {
    for (const QString& key : aKeys) Press(aTarget, Qt::Key_unknown, key);
    if (aFilter() != aKeys.join(QString())) return QStringLiteral("<typing lost>");
    if (!Press(aTarget, Qt::Key_Backspace, QStringLiteral("\b"))) return QStringLiteral("<Backspace not taken>");
    return aFilter();
}

}  // namespace

class TestFilterBackspace : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void initTestCase() { listtest::StartCase(); }
    void cleanupTestCase() { listtest::EndCase(); }
    void init() {
        QVERIFY(listtest::FreshList(dir, SettingsKeys::Sub(QStringLiteral("DHObjsListForm")),
                                    {"Left", "Top", "Width", "Height", "WindowState"}));
    }

    void backspace_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("left");
        const QString emoji = QStringLiteral("\U0001F600");
        for (const char* filter : {"classifier picker", "reference-book list"}) {
            const auto row = [&](const char* aName) -> QTestData& { return QTest::addRow("%s: %s", filter, aName) << QString::fromLatin1(filter); };
            row("a, emoji") << QStringList({"a", emoji}) << QStringLiteral("a");
            row("emoji") << QStringList({emoji}) << QString();
            row("two emoji") << QStringList({emoji, emoji}) << emoji;
            row("empty") << QStringList() << QString();
            row("ab") << QStringList({"a", "b"}) << QStringLiteral("a");
            row("Cyrillic") << QStringList({"ш", "к"}) << QStringLiteral("ш");
        }
    }
    void backspace() {
        QFETCH(QString, filter);
        QFETCH(QStringList, keys);
        QFETCH(QString, left);
        // The box shows the filter, or the prompt when it is empty.
        const QString shown = left.isEmpty() ? TypeToFilter::kPrompt : left;
        if (filter == QLatin1String("classifier picker")) {
            DictSelectForm form(mxDicts::kOksm);
            form.show();
            QCOMPARE(AfterBackspace(form.findChild<QTableView*>(QStringLiteral("theDict")), keys,
                                    [&] { return form.filterText(); }),
                     left);
            QCOMPARE(form.findChild<QLineEdit*>(QStringLiteral("theFilter"))->text(), shown);
        } else {
            listtest::OpenList<DHObjsListForm> list;
            QCOMPARE(AfterBackspace(list.form.Grid(), keys, [&] { return list.form.Items().FilterText(); }), left);
            QCOMPARE(listtest::FilterBox(list.form)->text(), shown);
        }
    }
};

VELMORA_TEST_MAIN(TestFilterBackspace)
#include "tst_filter_backspace.moc"

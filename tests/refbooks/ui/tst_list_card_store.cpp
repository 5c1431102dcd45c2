// Every reference-book list stores an added or edited record while its card still shows: when the
// database refuses the write, the card stays open with what was typed and the message over it, and
// the table and the list keep what they held; OK again, once the write goes through, stores the
// record, closes the card and shows the new values. A duplicate opens no card: a refused one is told
// and changes nothing.
#include "list_kinds.h"
#include "list_test_support.h"
#include "when_open.h"

#include "data/engine/db_engine.h"
#include "refbooks/heap_database.h"
#include "refbooks/heap_recordset.h"
#include "refbooks/ui/list_commands.h"
#include "refbooks/ui/refbook_card.h"

#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

#include <memory>

using listkinds::ListKind;

namespace {

const QString kTyped = QStringLiteral("изменено");

// Writes to the reference-book database refused (as on a read-only disk), or allowed again.
void RefuseWrites(bool aRefuse) {
    mxDictsHeap::HDB().Database()->Execute(QStringLiteral("PRAGMA query_only = %1").arg(aRefuse ? 1 : 0));
}

// The texts of a shown row of the list.
QStringList RowTexts(const QTableView* aGrid, int aRow) {
    QStringList texts;
    for (int c = 0; c < aGrid->model()->columnCount(); ++c) texts << aGrid->model()->index(aRow, c).data().toString();
    return texts;
}

}  // namespace

class TestListCardStore : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void initTestCase() { listtest::StartCase(); }
    void cleanupTestCase() { listtest::EndCase(); }
    void init() { QVERIFY(listtest::FreshList(dir, QString(), {})); }
    void cleanup() { RefuseWrites(false); }

    void refusedStoreKeepsTheCard_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("command");
        for (const char* list : listkinds::kNames)
            for (const QString* command : {&ListCommands::kEdit, &ListCommands::kAdd})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(list), *command)))
                    << QString::fromLatin1(list) << *command;
    }
    void refusedStoreKeepsTheCard() {
        QFETCH(QString, list);
        QFETCH(QString, command);
        const ListKind kind = listkinds::Kind(list);
        HeapRecordset& rs = *kind.recordset();
        for (int n = 1; n <= 2; ++n) listtest::Store(rs, kind.record(n));
        std::unique_ptr<RefBookListForm> form = kind.make();
        QVERIFY(listtest::ShowActive(*form));
        listtest::SelectRow(form->Grid(), 0);
        const QList<QStringList> before = listtest::Table(rs);

        QList<QStringList> expected = before;
        int row = 0;  // the item and its row
        if (command == ListCommands::kEdit) {
            expected[0][kind.editedElement] = kTyped;
        } else {
            QStringList added(expected[0].size());
            added[kind.editedElement] = kTyped;
            expected << added;
            row = 2;
        }

        bool stayedOpen = false;
        QString kept;
        QStringList shownThen;
        QList<QStringList> tableThen;
        bool closedAfter = false;
        RefuseWrites(true);
        const auto driver = testsupport::WhenOpen<RefBookCard>([&](RefBookCard& card) {
            listkinds::SetBoxText(card, kind.editedElement, kTyped);
            QTest::mouseClick(card.OkButton(), Qt::LeftButton);
            stayedOpen = card.isVisible();
            kept = listkinds::BoxText(card, kind.editedElement);
            shownThen = listtest::Shown();
            tableThen = listtest::Table(rs);
            RefuseWrites(false);
            QTest::mouseClick(card.OkButton(), Qt::LeftButton);
            closedAfter = !card.isVisible();
        });
        form->HandleActionCommand(command);

        QVERIFY(stayedOpen);
        QCOMPARE(kept, kTyped);
        QCOMPARE(shownThen.size(), 1);
        // Said in the user's words, not as a program failure.
        QVERIFY2(shownThen[0].contains(QStringLiteral("базы данных справочников")), qPrintable(shownThen[0]));
        QCOMPARE(tableThen, before);
        QVERIFY(closedAfter);
        QCOMPARE(listtest::Table(rs), expected);
        QVERIFY(listtest::Shown().isEmpty());
        QCOMPARE(form->Items().Count(), expected.size());
        QCOMPARE(form->Items().Texts(row), expected[row]);
        QVERIFY2(RowTexts(form->Grid(), row).contains(kTyped), qPrintable(RowTexts(form->Grid(), row).join('|')));
    }

    void refusedDuplicateChangesNothing_data() {
        QTest::addColumn<QString>("list");
        for (const char* list : listkinds::kNames) QTest::newRow(list) << QString::fromLatin1(list);
    }
    void refusedDuplicateChangesNothing() {
        QFETCH(QString, list);
        const ListKind kind = listkinds::Kind(list);
        HeapRecordset& rs = *kind.recordset();
        listtest::Store(rs, kind.record(1));
        std::unique_ptr<RefBookListForm> form = kind.make();
        QVERIFY(listtest::ShowActive(*form));
        listtest::SelectRow(form->Grid(), 0);
        // A card would open inside the command.
        const testsupport::ClosesWhenOpen<RefBookCard> cards;

        RefuseWrites(true);
        form->HandleActionCommand(ListCommands::kDuplicate);
        QCOMPARE(listtest::Shown().size(), 1);
        QCOMPARE(listtest::Table(rs), QList<QStringList>{kind.record(1)});
        QCOMPARE(form->Items().Count(), 1);
        QCOMPARE(form->Grid()->model()->rowCount(), 1);

        RefuseWrites(false);
        form->HandleActionCommand(ListCommands::kDuplicate);
        QCOMPARE(cards.Closed(), 0);
        QCOMPARE(listtest::Table(rs), QList<QStringList>({kind.record(1), kind.record(1)}));
        QCOMPARE(form->Grid()->model()->rowCount(), 2);
    }
};

VELMORA_TEST_MAIN(TestListCardStore)
#include "tst_list_card_store.moc"

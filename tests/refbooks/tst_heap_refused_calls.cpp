// The reference-book database when the system refuses a call on its files (an open, a look, a read):
// the records it holds are never lost, and nothing is said to be done that was not.
#include "heap_test_support.h"

#include "refused_calls.h"
#include "temp_folder_disk.h"

#include "refbooks/heap_recordset.h"
#include "shared/files.h"
#include "shared/program_error.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cerrno>

using namespace heaptest;
using testsupport::RefusedCalls;

namespace {

const QString kHeapFiles = QStringLiteral("/Velmora.heap.mdb");  // the database, its log, journal, lock, temporary

void AddPersonNamed(const QString& aSurname) {
    HeapRecordset* rs = mxDictsHeap::DHPartsNpRS();
    if (!rs) return;  // no database: the folder question was declined
    rs->AddNew();
    rs->SetValue(QStringLiteral("NpSurname"), aSurname);
    rs->SetValue(QStringLiteral("NpInn"), QStringLiteral("500100732259"));
    rs->SetValue(QStringLiteral("NpPassportNumber"), QStringLiteral("45 09 123456"));
    rs->Update();
}

// The first use of a run opens the database of the stored folder and a person is added, as the
// user's command does it: a failure is shown in a box, and the question of the folder is declined.
void OpenAndAddAsTheUserDoes() {
    VM_PROC_BEGIN
    AddPersonNamed(QStringLiteral("Новиков"));
    VM_PROC_REPORT(QStringLiteral("test"), QStringLiteral("OpenAndAddAsTheUserDoes"))
}

// A new run with the folder OpenIn stored, nothing shown or asked yet.
void NewRun(const QString&) {
    mxDictsHeap::Release();
    Script() = FolderScript();
    testsupport::Ui().shown.clear();
}

// The surnames of the persons the database of aFolder holds, read in a new run with nothing refused.
QStringList PersonsIn(const QString& aFolder) {
    NewRun(aFolder);
    QStringList surnames;
    try {
        HeapRecordset* rs = mxDictsHeap::DHPartsNpRS();
        if (!rs) return {QStringLiteral("no database")};
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) surnames << rs->GetText(QStringLiteral("NpSurname"));
    } catch (const ProgramError& e) {
        surnames << QStringLiteral("not read: ") + e.userText() + e.description();
    }
    mxDictsHeap::Release();
    return surnames;
}

const QStringList kThree = {QStringLiteral("Иванов"), QStringLiteral("Петров"), QStringLiteral("Сидоров")};

// A database in aFolder that holds three persons, left by an earlier run.
bool ThreePersonsIn(const QString& aFolder) {
    if (!OpenIn(aFolder)) return false;
    for (const QString& surname : kThree) AddPersonNamed(surname);
    mxDictsHeap::Release();
    return PersonsIn(aFolder) == kThree;
}

// Back to the three persons of ThreePersonsIn, as the next run with a refused call starts from them.
void BackToThree(const QString& aFolder) {
    NewRun(aFolder);
    HeapRecordset* rs = mxDictsHeap::DHPartsNpRS();
    for (rs->MoveLast(); rs->RecordCount() > int(kThree.size()); rs->MoveLast()) rs->Delete();
    mxDictsHeap::Release();
}

// What the user was shown, one line a box.
QString ShownBoxes() {
    QStringList boxes;
    for (const auto& s : testsupport::Ui().shown) boxes << s.title + QStringLiteral(": ") + s.text;
    return boxes.join(QLatin1Char('\n'));
}

// The words that tell a refusal with aErrno: the system's reason for a failing disk, the shortage
// that ran out for no open file or no memory left.
QString RefusalWords(int aErrno) {
    switch (aErrno) {
    case EMFILE: return QStringLiteral("слишком много открытых файлов");
    case ENOMEM: return QStringLiteral("не хватает памяти");
    default: return QStringLiteral("Причина: ") + mApiErrors::SystemErrorText(aErrno) + QLatin1Char('.');
    }
}

// Each box the user was shown says aWords (nothing when aWords is empty); none tells a fault of the
// program or a damaged file, for nothing damaged it.
void CheckToldAs(const QString& aWords, const QString& aRun) {
    for (const auto& box : testsupport::Ui().shown) {
        const QString text = box.title + QStringLiteral(": ") + box.text;
        QVERIFY2(!text.contains(QStringLiteral("Сбой программы")), qPrintable(aRun + QLatin1Char('\n') + text));
        QVERIFY2(!text.contains(QStringLiteral("поврежден")), qPrintable(aRun + QLatin1Char('\n') + text));
        QVERIFY2(text.contains(aWords),
                 qPrintable(aRun + QStringLiteral("\nnot told as \"") + aWords + QStringLiteral("\":\n") + text));
    }
}

// Whether a run whose calls are aCalls made the database's temporary (a creation).
bool MadeTheTemporary(const QStringList& aCalls) {
    static const QRegularExpression made(QStringLiteral("^open\\S* .*/Velmora\\.heap\\.mdb\\.new$"));
    return !aCalls.filter(made).isEmpty();
}

}  // namespace

class TestHeapRefusedCalls : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    // After a run with calls refused: the three earlier persons are there, and the new one is there
    // unless a box told that it was not stored; the question of the folder counts as told. Whether
    // the new one is there.
    bool CheckNothingLostNorToldDone(const QString& aFolder, const QString& aRun) {
        const QString boxes = ShownBoxes();
        const bool told = !boxes.isEmpty() || Script().asked > 0;
        mxDictsHeap::Release();
        const QStringList persons = PersonsIn(aFolder);
        const auto check = [&] {
            QVERIFY2(persons.mid(0, 3) == kThree, qPrintable(aRun + QLatin1Char('\n') + persons.join(QLatin1Char(','))));
            QVERIFY2(persons.size() == 4 || (told && persons.size() == 3),
                     qPrintable(persons.join(QLatin1Char(',')) + QLatin1Char('\n') + boxes + QLatin1Char('\n') + aRun));
        };
        check();
        return persons.size() > kThree.size();
    }

private slots:
    void cleanupTestCase() { mxDictsHeap::Release(); }

    // Each open, look and read of the database's files refused in turn, as the first use of a run
    // opens it and a person is added: no earlier person is lost (the file is never taken for missing
    // or empty and made anew over them: no temporary is made beside it), the new one is stored or
    // told not to be, and what is told is the refusal (the system's reason for a failing disk, the
    // shortage for no open file or no memory left), never a fault of the program or a damaged file.
    // First the calls on the database file itself as the fault was met, then every call on any of
    // its files.
    void eachCallRefusedInTurn_data() {
        QTest::addColumn<int>("kinds");
        QTest::addColumn<bool>("fileItself");
        QTest::addColumn<int>("error");
        QTest::addColumn<bool>("wordsPinned");  // every box says RefusalWords(error)
        const int opensAndLooks = RefusedCalls::Open | RefusedCalls::Look;
        QTest::newRow("the file itself, failing disk") << opensAndLooks << true << EIO << true;
        QTest::newRow("the file itself, no open file left") << opensAndLooks << true << EMFILE << true;
        QTest::newRow("the file itself, no memory left") << opensAndLooks << true << ENOMEM << true;
        QTest::newRow("its files, failing disk") << int(RefusedCalls::Any) << false << EIO << false;
        QTest::newRow("its files, no right") << int(RefusedCalls::Any) << false << EACCES << false;
    }
    void eachCallRefusedInTurn() {
        QFETCH(int, kinds);
        QFETCH(bool, fileItself);
        QFETCH(int, error);
        QFETCH(bool, wordsPinned);
        static int n = 0;
        const QString f = dir.filePath(QStringLiteral("each-%1").arg(++n));
        // On a disk in memory where one can be had: the runs wait for no disk.
        const testsupport::TempFolderDisk memory(f);
        QVERIFY(ThreePersonsIn(f));
        QStringList calls;
        {
            NewRun(f);
            const RefusedCalls count(kHeapFiles, kinds, 0, 0);
            OpenAndAddAsTheUserDoes();
            calls = count.log();
        }
        QVERIFY(ShownBoxes().isEmpty());
        QVERIFY(CheckNothingLostNorToldDone(f, QStringLiteral("nothing refused")));
        BackToThree(f);
        int tried = 0;
        for (int i = 0; i < calls.size(); ++i) {
            if (fileItself && !calls[i].endsWith(QLatin1Char(' ') + f + kHeapFiles)) continue;
            ++tried;
            NewRun(f);
            QStringList run;
            {
                const RefusedCalls one(kHeapFiles, kinds, i, 1, error);
                OpenAndAddAsTheUserDoes();
                run = one.log();
            }
            const QString refused = calls[i] + QStringLiteral(" refused");
            CheckToldAs(wordsPinned ? RefusalWords(error) : QString(), refused);
            QVERIFY2(!MadeTheTemporary(run), qPrintable(refused + QStringLiteral(": a new database was begun\n") +
                                                        run.join(QLatin1Char('\n'))));
            const bool added = CheckNothingLostNorToldDone(f, refused);
            if (QTest::currentTestFailed()) return;
            if (added) BackToThree(f);
        }
        QVERIFY(tried > (fileItself ? 3 : 10));
    }

    // Each call of the database's first creation refused in turn: the database is made whole or not
    // at all, and what is told is the refusal, never a fault of the program (SQLite takes a refused
    // look at a file it has open for the file moved away, and refuses to write it as read-only).
    void creationCallRefusedInTurn_data() {
        QTest::addColumn<int>("kinds");
        QTest::addColumn<int>("error");
        QTest::newRow("looks, failing disk") << int(RefusedCalls::Look) << EIO;
        QTest::newRow("opens, no open file left") << int(RefusedCalls::Open) << EMFILE;
        QTest::newRow("opens, no memory left") << int(RefusedCalls::Open) << ENOMEM;
    }
    void creationCallRefusedInTurn() {
        QFETCH(int, kinds);
        QFETCH(int, error);
        static int n = 0;
        const QString f = dir.filePath(QStringLiteral("new-%1").arg(++n));
        const testsupport::TempFolderDisk memory(f);
        QVERIFY(QDir().mkpath(f));
        const auto empty = [&f] {
            for (const QString& name : QDir(f).entryList(QDir::Files | QDir::Hidden))
                QVERIFY(QFile::remove(f + QLatin1Char('/') + name));
        };
        // The folder stored, as the folder question leaves it.
        const auto newRunOnNothing = [&] {
            mxDictsHeap::Release();
            empty();
            NewRun(f);
            mxDictsHeap::Set_PathFolderDataBase(f);
        };
        QStringList calls;
        newRunOnNothing();
        {
            const RefusedCalls count(kHeapFiles, kinds, 0, 0);
            OpenAndAddAsTheUserDoes();
            calls = count.log();
        }
        QVERIFY(ShownBoxes().isEmpty());
        QCOMPARE(PersonsIn(f), QStringList({QStringLiteral("Новиков")}));
        for (int i = 0; i < calls.size(); ++i) {
            newRunOnNothing();
            {
                const RefusedCalls one(kHeapFiles, kinds, i, 1, error);
                OpenAndAddAsTheUserDoes();
            }
            const QString refused = calls[i] + QStringLiteral(" refused");
            CheckToldAs(RefusalWords(error), refused);
            const bool told = !ShownBoxes().isEmpty() || Script().asked > 0;
            mxDictsHeap::Release();
            const QStringList temporaries = QDir(f).entryList({QStringLiteral("*.new*")}, QDir::Files | QDir::Hidden);
            QVERIFY2(temporaries.isEmpty(), qPrintable(refused));
            const QStringList persons = PersonsIn(f);
            QVERIFY2(persons == QStringList({QStringLiteral("Новиков")}) || (told && persons.isEmpty()),
                     qPrintable(refused + QLatin1Char('\n') + persons.join(QLatin1Char(','))));
            if (QTest::currentTestFailed()) return;
        }
    }
};

VELMORA_TEST_MAIN(TestHeapRefusedCalls)
#include "tst_heap_refused_calls.moc"

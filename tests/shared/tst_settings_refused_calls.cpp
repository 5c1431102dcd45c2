// A store of the settings refused part-way by the system, one call at a time: whatever open, look,
// read or write of the settings' files the system refuses, the write is either done whole (every
// earlier value kept beside the new ones) or refused with its cause and the file left byte for byte.
#include "data/taxpayer/org_data.h"
#include "mainwindow/recent_files.h"
#include "shared/checked_file.h"
#include "shared/files.h"
#include "shared/registry_tools.h"
#include "shared/settings_file.h"
#include "shared/system_shortage.h"
#include "refused_calls.h"
#include "test_sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QTemporaryDir>

#include <cerrno>
#include <utility>

using mRegistryTools::UserStorePath;

namespace {

const QString kVelmora = QStringLiteral("Software\\Quorixa\\Velmora");

QByteArray Fixture(const char* aName) {
    QFile file(QStringLiteral(VELMORA_TEST_DATA "/") + QLatin1String(aName));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray StoreBytes() {
    QFile store(UserStorePath());
    return store.open(QIODevice::ReadOnly) ? store.readAll() : QByteArray();
}

// The settings file replaced whole, as an editor saves it: a file rewritten in place with fewer values
// than the program last read from it is one its writer has not finished.
bool PutStore(const QByteArray& aBytes) {
    QSaveFile store(UserStorePath());
    return store.open(QIODevice::WriteOnly) && store.write(aBytes) == aBytes.size() && store.commit();
}

// Every key of the INI text and its value, as the settings library reads the text under a name it
// has never read (it keeps what it read of a file by its name).
QVariantMap ValuesOf(const QByteArray& aBytes) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("read.ini"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(aBytes) != aBytes.size()) return {};
    file.close();
    QSettings s(path, QSettings::IniFormat);
    QVariantMap values;
    for (const QString& key : s.allKeys()) values.insert(key, s.value(key));
    return values;
}

// The checked writer's calls, the chosen one refused (each counted from 0; -1: none).
class RefusedWriterCalls : public CheckedFileDevice {
public:
    RefusedWriterCalls(int aRefused, int aErrno) : m_refused(aRefused), m_errno(aErrno) { SetCheckedFileDevice(this); }
    ~RefusedWriterCalls() override { SetCheckedFileDevice(nullptr); }
    RefusedWriterCalls(const RefusedWriterCalls&) = delete;
    RefusedWriterCalls& operator=(const RefusedWriterCalls&) = delete;

    int seen = 0;

    int Create(QByteArray& rTemplate, int aMode) override {
        return Refused() ? -1 : CheckedFileDevice::Create(rTemplate, aMode);
    }
    qint64 Write(int aFd, const char* aData, qint64 aSize, bool aFinal) override {
        return Refused() ? -1 : CheckedFileDevice::Write(aFd, aData, aSize, aFinal);
    }
    int Sync(int aFd) override { return Refused() ? -1 : CheckedFileDevice::Sync(aFd); }
    int Close(int aFd) override {
        // The descriptor goes either way, as the system's close leaves none behind.
        const bool refused = Refused();
        const int rc = CheckedFileDevice::Close(aFd);
        if (refused) errno = m_errno;
        return refused ? -1 : rc;
    }
    int Rename(const char* aFrom, const char* aTo) override {
        return Refused() ? -1 : CheckedFileDevice::Rename(aFrom, aTo);
    }

private:
    bool Refused() {
        if (seen++ != m_refused) return false;
        errno = m_errno;
        return true;
    }
    int m_refused;
    int m_errno;
};

}  // namespace

class TestSettingsRefusedCalls : public QObject {
    Q_OBJECT

    // The step under test: a window's place written alone, or a dialog's values in one batch (a
    // value changed, one added).
    static bool Store(bool aBatch) {
        if (!aBatch) return mRegistryTools::SetRegistryValue_Long(HKEY_CURRENT_USER, kVelmora, QStringLiteral("Left"), 120);
        mSettingsFile::Batch values;
        mRegistryTools::SetRegistryValue_Long(HKEY_CURRENT_USER, kVelmora, QStringLiteral("Left"), 40);
        mRegistryTools::SetRegistryValue_String(HKEY_CURRENT_USER, QStringLiteral("Software\\Quorixa\\Tessaly\\OrgData"),
                                                QStringLiteral("Phone"), QStringLiteral("+7 495 123-45-67"));
        mRegistryTools::SetRegistryValue_Long(HKEY_CURRENT_USER, kVelmora, QStringLiteral("Top"), 80);
        return values.Commit();
    }
    static QVariantMap Stored(bool aBatch, QVariantMap aValues) {
        aValues.insert(QStringLiteral("Software/Quorixa/Velmora/Left"), aBatch ? QStringLiteral("40") : QStringLiteral("120"));
        if (aBatch) {
            aValues.insert(QStringLiteral("Software/Quorixa/Tessaly/OrgData/Phone"), QStringLiteral("+7 495 123-45-67"));
            aValues.insert(QStringLiteral("Software/Quorixa/Velmora/Top"), QStringLiteral("80"));
        }
        return aValues;
    }

    // What one refused call left: the write done whole, or refused with its cause and nothing changed.
    static QString Outcome(bool aStored, const QByteArray& aBefore, const QVariantMap& aDone) {
        const QByteArray after = StoreBytes();
        const QStringList left = QDir(QFileInfo(UserStorePath()).path()).entryList(QDir::Files | QDir::Hidden);
        if (left != QStringList{QStringLiteral("registry.ini")}) return QStringLiteral("left beside it: ") + left.join(u' ');
        if (aStored) {
            if (ValuesOf(after) != aDone) return QStringLiteral("told done, the file holds:\n") + QString::fromUtf8(after);
            return QString();
        }
        if (mSettingsFile::LastWriteError().isEmpty()) return QStringLiteral("refused without a word");
        // Nothing was written short: a refused call is told as the refusal it is.
        if (mSettingsFile::LastWriteError().contains(QStringLiteral("записана не полностью")))
            return QStringLiteral("told as a copy written short: ") + mSettingsFile::LastWriteError();
        if (after != aBefore) return QStringLiteral("refused, the file changed:\n") + QString::fromUtf8(after);
        return QString();
    }

private slots:
    void init() {
        QDir(QFileInfo(UserStorePath()).path()).removeRecursively();
        QVERIFY(QDir().mkpath(QFileInfo(UserStorePath()).path()));
    }

    // Each open, look and read of the settings' files (the file, the copy the write edits, the
    // settings library's lock and temporary files of it) refused in turn, as a failing disk and as
    // a refused right refuse it; and two in a row, since the library's write looks at its file again
    // and reads it anew when that look says it changed.
    void everyRefusedCallKeepsEverySetting_data() {
        QTest::addColumn<bool>("batch");
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("inRow");
        QTest::newRow("one value, failing disk") << false << EIO << 1;
        QTest::newRow("one value, refused right") << false << EACCES << 1;
        QTest::newRow("a dialog's values, failing disk") << true << EIO << 1;
        QTest::newRow("a dialog's values, refused right") << true << EACCES << 1;
        QTest::newRow("one value, two calls in a row") << false << EIO << 2;
        QTest::newRow("a dialog's values, two calls in a row") << true << EACCES << 2;
    }
    void everyRefusedCallKeepsEverySetting() {
        QFETCH(bool, batch);
        QFETCH(int, error);
        QFETCH(int, inRow);
        const QByteArray before = Fixture("settings-kept.ini");
        const QVariantMap earlier = ValuesOf(before);
        QVERIFY(earlier.size() >= 25);
        QVERIFY(earlier.contains(QStringLiteral("Software/Quorixa/Velmora/XmlEditor")));
        const QVariantMap done = Stored(batch, earlier);
        QVERIFY(PutStore(before));
        int calls = 0;
        {
            const testsupport::RefusedCalls count(QStringLiteral("registry.ini"), testsupport::RefusedCalls::Any, 0, 0);
            QVERIFY2(Store(batch), qPrintable(mSettingsFile::LastWriteError()));
            calls = count.seen();
        }
        QCOMPARE(ValuesOf(StoreBytes()), done);
        QVERIFY(calls > 10);
        QStringList failures;
        for (int i = 0; i < calls; ++i) {
            QVERIFY(PutStore(before));
            bool stored = false;
            QStringList log;
            {
                const testsupport::RefusedCalls one(QStringLiteral("registry.ini"), testsupport::RefusedCalls::Any, i, inRow, error);
                stored = Store(batch);
                log = one.log();
            }
            if (const QString wrong = Outcome(stored, before, done); !wrong.isEmpty())
                failures << QStringLiteral("call %1, %2: %3").arg(QString::number(i), log.filter(QStringLiteral("REFUSED")).join(u' '), wrong);
        }
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
    }

    // A reader given the defaults because the system refused one call of its read never stores them
    // over what the file holds, whichever call it was: the recent files' list, read and written back
    // with one more entry in one step, is written whole or not at all; a dialog (the title page's
    // record, and a single value read and written back as an option is) stores what it shows twice,
    // its OK pressed again once the disk is back, and loses no value of the file.
    void readerGivenDefaultsStoresNoneOfThem_data() {
        QTest::addColumn<bool>("dialog");
        QTest::addColumn<int>("error");
        QTest::newRow("recent files, failing disk") << false << EIO;
        QTest::newRow("recent files, refused right") << false << EACCES;
        QTest::newRow("a dialog, failing disk") << true << EIO;
        QTest::newRow("a dialog, refused right") << true << EACCES;
    }
    void readerGivenDefaultsStoresNoneOfThem() {
        QFETCH(bool, dialog);
        QFETCH(int, error);
        QVERIFY(PutStore(Fixture("settings-kept.ini")));
        if (!dialog)
            for (const char* path : {"/a.csv", "/b.csv", "/c.csv"}) RecentFiles::Add(QString::fromLatin1(path));
        const QByteArray before = StoreBytes();
        // The dialog's values as shown, and its OK.
        std::pair<OrgData, QString> shown;
        const auto read = [&] {
            if (!dialog) {
                RecentFiles::Add(QStringLiteral("/d.csv"));
                return;
            }
            shown.first = mxUtils::LoadOrgData();
            shown.second = mRegistryTools::GetRegistryValue_String(HKEY_CURRENT_USER, kVelmora, QStringLiteral("DataBasePath"), QString());
        };
        const auto store = [&] {
            if (!dialog) return;
            mxUtils::SaveOrgData(shown.first);
            mRegistryTools::SetRegistryValue_String(HKEY_CURRENT_USER, kVelmora, QStringLiteral("DataBasePath"), shown.second);
        };
        // What the file holds after the step read whole (a value out of its range stored as its default).
        int calls = 0;
        {
            const testsupport::RefusedCalls count(QStringLiteral("registry.ini"), testsupport::RefusedCalls::Any, 0, 0);
            read();
            calls = count.seen();
        }
        store();
        const QVariantMap kept = ValuesOf(before), done = ValuesOf(StoreBytes());
        if (dialog) QCOMPARE(shown.second, QStringLiteral("base/heap"));
        else QCOMPARE(RecentFiles::Read().mid(0, 4), (QStringList{"/d.csv", "/c.csv", "/b.csv", "/a.csv"}));
        QVERIFY(calls > 0);
        QStringList failures;
        for (int i = 0; i < calls; ++i) {
            QVERIFY(PutStore(before));
            QStringList log;
            {
                const testsupport::RefusedCalls one(QStringLiteral("registry.ini"), testsupport::RefusedCalls::Any, i, 1, error);
                read();
                log = one.log();
            }
            store();
            store();
            if (const QByteArray after = StoreBytes(); ValuesOf(after) != kept && ValuesOf(after) != done)
                failures << QStringLiteral("call %1, %2: the file holds\n%3")
                                .arg(QString::number(i), log.filter(QStringLiteral("REFUSED")).join(u' '), QString::fromUtf8(after));
        }
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
    }

    // Descriptors run out (EMFILE) at the settings' read or at the copy's creation: told by what the
    // system said, never as a failing disk.
    void descriptorsRunOutAreNoFailingDisk_data() {
        QTest::addColumn<bool>("atTheCopy");
        QTest::newRow("the file's read") << false;
        QTest::newRow("the copy's creation") << true;
    }
    void descriptorsRunOutAreNoFailingDisk() {
        QFETCH(bool, atTheCopy);
        const QByteArray before = Fixture("settings-kept.ini");
        QVERIFY(PutStore(before));
        bool stored = true;
        if (atTheCopy) {
            RefusedWriterCalls create(0, EMFILE);
            stored = Store(false);
        } else {
            const testsupport::RefusedCalls open(QStringLiteral("registry.ini"), testsupport::RefusedCalls::Open, 0, 1, EMFILE);
            stored = Store(false);
        }
        QVERIFY(!stored);
        const QString said = mSettingsFile::LastWriteError();
        QVERIFY2(said.contains(QStringLiteral("\r\nПричина: %1.\r\n").arg(mApiErrors::SystemErrorText(EMFILE))), qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("Диск не смог")) && !said.contains(QStringLiteral("Проверьте диск")), qPrintable(said));
        QVERIFY2(said.endsWith(mSystemShortage::Remedy()), qPrintable(said));
        if (atTheCopy) QVERIFY2(said.startsWith(QStringLiteral("В системе слишком много открытых файлов.")), qPrintable(said));
        QCOMPARE(StoreBytes(), before);
    }

    // Each call of the checked writer (the copy's creation, the file's temporary, their writes,
    // syncs, closes and renames) refused in turn.
    void everyRefusedWriteKeepsEverySetting_data() {
        QTest::addColumn<bool>("batch");
        QTest::addColumn<int>("error");
        QTest::newRow("one value, failing disk") << false << EIO;
        QTest::newRow("one value, refused right") << false << EACCES;
        QTest::newRow("a dialog's values, failing disk") << true << EIO;
        QTest::newRow("a dialog's values, refused right") << true << EACCES;
    }
    void everyRefusedWriteKeepsEverySetting() {
        QFETCH(bool, batch);
        QFETCH(int, error);
        const QByteArray before = Fixture("settings-kept.ini");
        const QVariantMap done = Stored(batch, ValuesOf(before));
        QVERIFY(PutStore(before));
        int calls = 0;
        {
            RefusedWriterCalls count(-1, error);
            QVERIFY2(Store(batch), qPrintable(mSettingsFile::LastWriteError()));
            calls = count.seen;
        }
        QVERIFY(calls >= 8);
        QStringList failures;
        for (int i = 0; i < calls; ++i) {
            QVERIFY(PutStore(before));
            bool stored = false;
            {
                RefusedWriterCalls one(i, error);
                stored = Store(batch);
            }
            if (const QString wrong = Outcome(stored, before, done); !wrong.isEmpty())
                failures << QStringLiteral("call %1: %2").arg(QString::number(i), wrong);
        }
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
    }
};

VELMORA_TEST_MAIN(TestSettingsRefusedCalls)
#include "tst_settings_refused_calls.moc"

// Every writer of the program goes through the checked writer: a failed open, a last flush cut short
// by a full disk and a failed rename each give false (or the program error) with the cause, the old
// file stays byte for byte and no temporary file is left.
#include "as_ordinary_user.h"
#include "data/files/csv_adapter.h"
#include "data/files/excel_xlsx_writer.h"
#include "data/files/file_adapter.h"
#include "data/taxpayer/org_data.h"
#include "export/xml_former.h"
#include "faulty_device.h"
#include "in_the_way.h"
#include "processing/group_sr_rules_file.h"
#include "sample_taxpayer.h"
#include "shared/checked_file.h"
#include "shared/common_helper.h"
#include "shared/files.h"
#include "shared/mx_utils.h"
#include "shared/program_error.h"
#include "shared/registry_tools.h"
#include "shared/run_folder.h"
#include "shared/settings_file.h"
#include "test_sandbox.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <functional>
#include <sys/mount.h>
#include <sys/statvfs.h>

using testsupport::FaultyDevice;

namespace {

// Returns the marker "<missing>" when the file cannot be opened, so a file that vanished never
// compares equal to the empty contents it might have held.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A file of its own at path: one written in place with fewer values than the program last read from
// it is a settings file its writer has not finished.
void Plant(const QString& path, const QByteArray& bytes) {
    // QVERIFY and QCOMPARE return only from this void helper, so a failed plant is recorded as a
    // test failure while the caller carries on with its own steps.
    QDir().mkpath(QFileInfo(path).path());
    QFile::remove(path);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Hidden and system entries are listed so that dot-named temporaries beside a target show up, and
// sorting by name lets two listings taken before and after a write be compared directly.
QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// One writer: the file it replaces and a run that gives false with the message.
struct Writer {
    QString target;
    // Gives true on success; on failure it gives false and puts the writer's message into its
    // argument.
    std::function<bool(QString&)> write;
};

// Each recognised kind gets its own branch, and any other kind, "issinfo" among them, falls
// through to the last writer.
Writer MakeWriter(const QString& kind, const QString& folder) {
    if (kind == QLatin1String("csv"))
        return {folder + QStringLiteral("/table.csv"), [folder](QString& rMessage) {
                    AdapterForCsv csv;
                    bool ok = csv.OpenFileForWriting(folder + QStringLiteral("/table.csv"), 96);
                    if (ok) {
                        for (int r = 0; r < 40; ++r) {
                            csv.StartNewRow();
                            for (int c = 0; c < 96; ++c)
                                csv.WriteCell(Value(QStringLiteral("ячейка %1").arg(c)));
                        }
                        ok = csv.CommitFile();
                    }
                    // The adapter reports failure only through its global last error, so the
                    // message is read from there right after the failed call.
                    if (!ok) rMessage = mxGlobals::LastAdapterError();
                    return ok;
                }};
    if (kind == QLatin1String("workbook"))
        return {folder + QStringLiteral("/table.xlsx"), [folder](QString& rMessage) {
                    XlsxFileWriter book;
                    if (!book.Open(folder + QStringLiteral("/table.xlsx"), QStringLiteral("Лист1"), rMessage)) return false;
                    book.WriteText(0, 0, QStringLiteral("ячейка"), nullptr);
                    return book.Commit(rMessage);
                }};
    if (kind == QLatin1String("notification"))
        return {folder + QStringLiteral("/UT_UVKNRSD_1.XML"), [folder](QString& rMessage) {
                    // This writer signals failure by throwing ProgramError instead of returning
                    // false, so the lambda turns the exception into false plus its description.
                    try {
                        XmlFormer x;
                        x.OutputType = 1;
                        x.FileName = folder + QStringLiteral("/UT_UVKNRSD_1.XML");
                        x.StartXml();
                        x.OpenNode(QStringLiteral("Файл"));
                        for (int i = 0; i < 200; ++i)
                            x.InsertSimpleNode(QStringLiteral("Строка"),
                                               QStringLiteral("значение %1").arg(i));
                        x.FinishAllOpenNodes();
                        x.CloseFile();
                        return true;
                    } catch (const ProgramError& e) {
                        rMessage = e.description();
                        return false;
                    }
                }};
    if (kind == QLatin1String("taxpayer"))
        return {folder + QStringLiteral("/Velmora.xml"),
                [folder](QString& rMessage) { return SampleTaxpayer(2019).WriteToXML(folder, rMessage); }};
    if (kind == QLatin1String("rules"))
        return {folder + QStringLiteral("/правила.xml"), [folder](QString& rMessage) {
                    return groupsr::SaveRulesFile(folder + QStringLiteral("/правила.xml"), {}, {}, rMessage);
                }};
    if (kind == QLatin1String("settings"))
        return {mRegistryTools::UserStorePath(), [](QString& rMessage) {
                    const bool ok = CommonHelper::instance().WriteSettingValue(
                        QStringLiteral("Software\\Quorixa\\Velmora"), QStringLiteral("Test"),
                        Value(QStringLiteral("новое значение")));
                    if (!ok) rMessage = mSettingsFile::LastWriteError();
                    return ok;
                }};
    return {folder + QLatin1Char('/') + QString::fromLatin1(mxUtils::kIssInfoFileName),
            [folder](QString& rMessage) {
                // This writer puts its file in the current directory, so the directory is switched
                // to the test folder and restored afterwards; the catch does not return early, so
                // the restore runs on both paths.
                const QString before = QDir::currentPath();
                QDir::setCurrent(folder);
                bool ok = true;
                try {
                    mxUtils::CreateIssInfoFile();
                } catch (const ProgramError& e) {
                    rMessage = e.description();
                    ok = false;
                }
                QDir::setCurrent(before);
                return ok;
            }};
}

// A settings store in the program's own layout holding one value, planted in place of the plain
// bytes that the other writers replace.
const QByteArray kOldSettings = "[Software]\nQuorixa\\Velmora\\Kept=1\n";

} // namespace

class TestCheckedWriters : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void writersKeepTheOldFile_data() {
        // Each row pairs a writer kind with one injected fault and the errno that fault reports:
        // six kinds times three faults gives eighteen rows, named like "csv, failed open".
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("error");
        const QStringList kinds{"csv", "notification", "taxpayer", "rules", "settings", "issinfo"};
        const struct {
            const char* name;
            FaultyDevice::Fault fault;
            int error;
        } faults[] = {{"failed open", FaultyDevice::Fault::Open, EACCES},
                      {"short final flush", FaultyDevice::Fault::ShortFinalFlush, ENOSPC},
                      {"failed rename", FaultyDevice::Fault::Rename, EBUSY}};
        for (const QString& kind : kinds)
            for (const auto& f : faults)
                QTest::newRow(qPrintable(kind + QLatin1String(", ") + QLatin1String(f.name)))
                    << kind << int(f.fault) << f.error;
    }
    void writersKeepTheOldFile() {
        QFETCH(QString, kind);
        QFETCH(int, fault);
        QFETCH(int, error);
        // Each kind gets its own subfolder of the temporary directory, so the leftovers of one row
        // cannot show up in another row's listing.
        const QString folder = m_dir.filePath(kind);
        QDir().mkpath(folder);
        const Writer writer = MakeWriter(kind, folder);
        const QByteArray old = kind == QLatin1String("settings") ? kOldSettings : QByteArray("old bytes\r\n");
        Plant(writer.target, old);
        const QString targetFolder = QFileInfo(writer.target).absolutePath();
        // The folder listing is taken after the plant, so any temporary the writer leaves behind
        // shows up as a difference later on.
        const QStringList before = Entries(targetFolder);
        QString message;
        {
            // The target's own temporary fails; a settings change is first made on a copy elsewhere.
            FaultyDevice device(FaultyDevice::Fault(fault), error,
                                QLatin1Char('.') + QFileInfo(writer.target).fileName() + QLatin1Char('.'));
            QVERIFY(!writer.write(message));
            // Exactly one injected failure shows the writer hit the faulty step once and did not
            // go on to try again through it.
            QCOMPARE(device.failures, 1);
        }
        // The checked writer's cause, or the disk's refusal told whole: the system's reason and the folder.
        const bool told =
            message.contains(CheckedFileCause(error, targetFolder)) ||
            (message.contains(QStringLiteral("\r\nПричина: %1.\r\n").arg(mApiErrors::SystemErrorText(error))) &&
             message.contains(QStringLiteral("\r\nПапка: \"%1\"\r\n").arg(QDir::toNativeSeparators(targetFolder))));
        QVERIFY2(told, qPrintable(message));
        QCOMPARE(ReadAll(writer.target), old);
        QCOMPARE(Entries(targetFolder), before);
        // A settings change is made on a copy in the run folder, so no "settings-" copy may be
        // left there after the failure.
        for (const QString& name : Entries(mxRunFolder::Path()))
            QVERIFY2(!name.startsWith(QLatin1String("settings-")), qPrintable(name));
        // The same writer succeeds once the device works again.
        QVERIFY2(writer.write(message), qPrintable(message));
        // Proves the retry really rewrote the target instead of returning true with the old bytes
        // still in place.
        QVERIFY(ReadAll(writer.target) != old);
    }

    // Every writer of a document follows no link another user put at its name in a folder all users
    // share, and none of the user's own that leads nowhere: it names the link, and nothing is written
    // where the link leads.
    void writersFollowNoLinkInTheWay_data() {
        // Six kinds times three standings gives eighteen rows, named like "csv, their folder".
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("standing");  // as testsupport::PlantInTheWay puts it
        for (const char* kind : {"csv", "workbook", "notification", "taxpayer", "rules", "issinfo"})
            for (const char* standing : {"nowhere", "their folder", "their file"})
                QTest::addRow("%s, %s", kind, standing) << QString::fromLatin1(kind) << QString::fromLatin1(standing);
    }
    void writersFollowNoLinkInTheWay() {
        QFETCH(QString, kind);
        QFETCH(QString, standing);
        // Only root can make a link that belongs to another user, so for those standings an
        // ordinary run skips the row.
        if (testsupport::NeedsOtherUser(standing) && ::geteuid() != 0)
            QSKIP("only root can give a link to another user");
        // Spaces are turned into dashes, for example kind "csv" with standing "their folder" gives
        // the folder "shared-csv-their-folder".
        const QString shared = m_dir.filePath(QStringLiteral("shared-%1-%2").arg(kind, standing).replace(u' ', u'-'));
        const Writer writer = MakeWriter(kind, shared);
        const QString name = QFileInfo(writer.target).fileName();
        QVERIFY(testsupport::PlantInTheWay(shared, name, standing));
        const QStringList before = Entries(shared);
        // A failing QVERIFY inside the lambda returns only from the lambda, so the result
        // AsOrdinaryUser hands back is checked separately once it returns.
        const bool passed = testsupport::AsOrdinaryUser([&] {
            QString message;
            QVERIFY(!writer.write(message));
            // A link that leads nowhere is reported with where it leads, and a link owned by
            // someone else is reported with that user's name; either message must also quote the
            // link's own path.
            const QString what = standing == QLatin1String("nowhere")
                                     ? QStringLiteral("на месте файла \"%1\" стоит символическая ссылка на ").arg(name)
                                     : QStringLiteral("на месте файла \"%1\" стоит символическая ссылка другого "
                                                      "пользователя (%2)").arg(name, testsupport::OtherUserName());
            QVERIFY2(message.contains(what, Qt::CaseInsensitive), qPrintable(message));
            QVERIFY2(message.contains(QStringLiteral("Ссылка: \"%1\"").arg(writer.target)), qPrintable(message));
        });
        QVERIFY(passed);
        QCOMPARE(Entries(shared), before);
        // Nothing may appear in the folder the link points into, and the other user's folder must
        // still hold only their own file with its bytes unchanged.
        QCOMPARE(Entries(shared + QStringLiteral("/elsewhere")), QStringList());
        if (testsupport::NeedsOtherUser(standing)) {
            QCOMPARE(Entries(shared + QStringLiteral("/theirs")), QStringList{"their.csv"});
            QCOMPARE(ReadAll(shared + QStringLiteral("/theirs/their.csv")), QByteArray("their bytes"));
        }
        // The writer must leave the link standing in place, neither removing it nor writing
        // through it.
        QVERIFY(QFileInfo(writer.target).isSymLink());
    }

    // The settings file's own link of the user's, as dotfile managers make, stays followed: the value
    // is stored in the file it leads to, and the link stays.
    void settingsFollowTheUsersOwnLink() {
        // A first value is stored so that the store file exists and holds a value that must
        // survive the write made through the link.
        const QString store = mRegistryTools::UserStorePath();
        QVERIFY(mRegistryTools::SetRegistryValue_String(HKEY_CURRENT_USER, QStringLiteral("Software\\Test"),
                                                        QStringLiteral("Kept"), QStringLiteral("прежнее")));
        const QString kept = m_dir.filePath(QStringLiteral("dotfiles/registry.ini"));
        QVERIFY(QDir().mkpath(QFileInfo(kept).path()));
        // The store is moved into a separate folder and a link to it is put at its old path, the
        // way a dotfile manager lays it out.
        QVERIFY(QFile::rename(store, kept));
        QVERIFY(QFile::link(kept, store));
        const bool stored = mRegistryTools::SetRegistryValue_String(HKEY_CURRENT_USER, QStringLiteral("Software\\Test"),
                                                                    QStringLiteral("Link"), QStringLiteral("по ссылке"));
        // The error text, the link state and the linked file's contents are all captured before
        // the store is put back, so the store is restored before any assertion below can end the
        // test.
        const QString cause = mSettingsFile::LastWriteError();
        const bool stillALink = QFileInfo(store).isSymLink();
        const QString held = testsupport::ReadTextFile(kept);
        QVERIFY(QFile::remove(store) && QFile::rename(kept, store));
        QVERIFY2(stored, qPrintable(cause));
        QVERIFY(stillALink);
        QVERIFY2(held.contains(QStringLiteral("Link=по ссылке")) && held.contains(QStringLiteral("Kept=прежнее")),
                 qPrintable(held));
    }

    // A settings file on a disk that fills up keeps every byte, and says why.
    void settingsOnAFullDisk() {
        QTemporaryDir mountPoint;
        // Mounting needs privileges the run may not have; the 128 KB tmpfs gives a disk small
        // enough to fill by hand.
        if (::mount("tmpfs", QFile::encodeName(mountPoint.path()).constData(), "tmpfs", 0, "size=128k") != 0)
            QSKIP("no tmpfs can be mounted here");
        const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
        // The store path follows XDG_CONFIG_HOME here, as the next check confirms, so the settings
        // file ends up on the small mount.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(mountPoint.path()));
        const QString store = mRegistryTools::UserStorePath();
        QVERIFY(store.startsWith(mountPoint.path()));
        // A value of 30000 characters makes the store roughly 30 KB, more than the room that is
        // left once the filler is written.
        QVERIFY(mRegistryTools::SetRegistryValue_String(HKEY_CURRENT_USER, QStringLiteral("Software\\Test"),
                                                        QStringLiteral("Big"),
                                                        QString(30000, QLatin1Char('z'))));
        const QByteArray written = ReadAll(store);
        // What is left of the disk cannot take the file once more.
        struct statvfs fs {};
        QCOMPARE(::statvfs(QFile::encodeName(mountPoint.path()).constData(), &fs), 0);
        QString error;
        // The filler takes all available space but 8192 bytes; for example, 96 free blocks of 1024
        // bytes give a filler of 90112 bytes, leaving 8 KB, too little for another copy of a store
        // of about 30 KB.
        QVERIFY2(WriteFileChecked(mountPoint.filePath(QStringLiteral("filler")),
                                  QByteArray(qsizetype(fs.f_bavail * fs.f_frsize) - 8192, 'f'), error),
                 qPrintable(error));
        const bool ok = mRegistryTools::SetRegistryValue_String(
            HKEY_CURRENT_USER, QStringLiteral("Software\\Test"), QStringLiteral("More"), QStringLiteral("m"));
        const QString cause = mSettingsFile::LastWriteError();
        const QByteArray after = ReadAll(store);
        const QStringList entries = Entries(QFileInfo(store).path());
        // The environment and the mount are restored before the assertions, so a failing check
        // leaves neither the variable nor the mount behind. MNT_DETACH lets the unmount go ahead
        // even while something still uses the mount.
        qputenv("XDG_CONFIG_HOME", savedConfig);
        ::umount2(QFile::encodeName(mountPoint.path()).constData(), MNT_DETACH);
        QVERIFY(!ok);
        // As every refusal of the disk: what, the system's reason, the folder, what to do.
        QVERIFY2(cause.startsWith(QStringLiteral("На диске недостаточно места.\r\nПричина: ") +
                                  mApiErrors::SystemErrorText(ENOSPC) + QStringLiteral(".\r\nПапка настроек: \"") +
                                  QFileInfo(store).absolutePath() + QStringLiteral("\"\r\n")) &&
                     cause.endsWith(QStringLiteral("Освободите место на этом диске и повторите действие.")),
                 qPrintable(cause));
        QCOMPARE(after, written);
        // Only the store itself may remain in its folder, with no temporary copy left beside it.
        QCOMPARE(entries, QStringList{"registry.ini"});
    }

    // The settings are changed on a copy beside their file: a full disk under this run's temporary
    // folder keeps no setting from being stored while the settings' own disk has room.
    void settingsStoredWithTheRunFolderFull() {
        const QString run = QDir::cleanPath(mxRunFolder::Path());
        QVERIFY(!run.isEmpty());
        // The run folder itself is covered by a 16 KB tmpfs, so any copy of the settings made
        // there would run out of room.
        if (::mount("tmpfs", QFile::encodeName(run).constData(), "tmpfs", 0, "size=16k") != 0)
            QSKIP("no tmpfs can be mounted here");
        {
            QFile filler(run + QStringLiteral("/filler"));
            QVERIFY(filler.open(QIODevice::WriteOnly));
            // Writes more than the 16 KB mount can hold, so the mount ends up full; the count
            // written is not checked, because the write only has to use up the space.
            filler.write(QByteArray(64 * 1024, 'f'));  // as much as the disk takes
        }
        // The 20000-character value alone is larger than the whole run-folder mount, so this store
        // can succeed only if its copy is made on the settings' own disk.
        const QString value(20000, QLatin1Char('c'));
        const bool ok = mRegistryTools::SetRegistryValue_String(HKEY_CURRENT_USER, QStringLiteral("Software\\Test"),
                                                                QStringLiteral("Copy"), value);
        const QString cause = mSettingsFile::LastWriteError();
        ::umount2(QFile::encodeName(run).constData(), MNT_DETACH);
        QVERIFY2(ok, qPrintable(cause));
        QCOMPARE(mRegistryTools::GetRegistryValue_String(HKEY_CURRENT_USER, QStringLiteral("Software\\Test"),
                                                         QStringLiteral("Copy"), QString()),
                 value);
        // Only the store may remain in its folder after the save.
        QCOMPARE(Entries(QFileInfo(mRegistryTools::UserStorePath()).path()), QStringList{"registry.ini"});
    }

    // A disk filled to a few free pages: each save either completes or fails naming the full disk,
    // and then the old file is kept byte for byte with no temporary file beside it.
    void saveOnAFilledDisk_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("freePages");
        // Three kinds times three amounts of free pages gives nine rows.
        for (const char* kind : {"csv", "notification", "titlepage"})
            for (int pages : {1, 257, 3737})
                QTest::newRow(
                    qPrintable(QStringLiteral("%1, %2 free pages").arg(QLatin1String(kind)).arg(pages)))
                    << QString::fromLatin1(kind) << pages;
    }
    void saveOnAFilledDisk() {
        QFETCH(QString, kind);
        QFETCH(int, freePages);
        QTemporaryDir mountPoint;
        const QByteArray mounted = QFile::encodeName(mountPoint.path());
        if (::mount("tmpfs", mounted.constData(), "tmpfs", 0, "size=32m") != 0)
            QSKIP("no tmpfs can be mounted here");
        const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
        // The settings go under a config folder on the same mount, so the title page's store
        // shares the filled disk with the tables.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(mountPoint.filePath(QStringLiteral("config"))));
        const QString folder = mountPoint.filePath(QStringLiteral("tables"));
        QDir().mkpath(folder);

        // Each save is some 2 MB, the title page's settings file some 10 KB.
        QString target;
        std::function<bool(QString&)> save;
        std::function<bool(const QByteArray&)> complete;
        if (kind == QLatin1String("csv")) {
            target = folder + QStringLiteral("/table.csv");
            save = [target](QString& rMessage) {
                AdapterForCsv csv;
                bool ok = csv.OpenFileForWriting(target, 96);
                for (int r = 0; ok && r < 2000; ++r) {
                    csv.StartNewRow();
                    for (int c = 0; c < 96; ++c)
                        csv.WriteCell(Value(QStringLiteral("ячейка %1").arg(c)));
                }
                ok = ok && csv.CommitFile();
                if (!ok) rMessage = mxGlobals::LastAdapterError();
                return ok;
            };
            complete = [](const QByteArray& bytes) {
                // A whole csv has at least the 2000 row ends written and ends with a newline; a
                // file cut short by a full disk fails one of these.
                return bytes.count('\n') >= 2000 && bytes.endsWith("\n");
            };
            Plant(target, "old bytes\r\n");
        } else if (kind == QLatin1String("notification")) {
            target = folder + QStringLiteral("/UT_UVKNRSD_1.XML");
            save = [target](QString& rMessage) {
                try {
                    XmlFormer x;
                    x.OutputType = 1;
                    x.FileName = target;
                    x.StartXml();
                    x.OpenNode(QStringLiteral("Файл"));
                    for (int i = 0; i < 60000; ++i)
                        x.InsertSimpleNode(QStringLiteral("Строка"), QStringLiteral("значение %1").arg(i));
                    x.FinishAllOpenNodes();
                    x.CloseFile();
                    return true;
                } catch (const ProgramError& e) {
                    rMessage = e.description();
                    return false;
                }
            };
            complete = [](const QByteArray& bytes) {
                // A whole notification ends, after trimming, with the exact bytes given here for
                // the closing tag of its root node.
                return bytes.trimmed().endsWith("</\xD4\xE0\xE9\xEB>");
            };
            Plant(target, "old bytes\r\n");
        } else {
            // Seeding a 10000-character value makes the store roughly 10 KB before the save, and
            // the check after it confirms the store lies on the mount.
            QVERIFY(mRegistryTools::SetRegistryValue_String(
                HKEY_CURRENT_USER, QStringLiteral("Software\\Test"), QStringLiteral("Big"),
                QString(10000, QLatin1Char('z'))));
            target = mRegistryTools::UserStorePath();
            QVERIFY(target.startsWith(mountPoint.path()));
            save = [](QString& rMessage) {
                OrgData page = SampleTaxpayer(2019);
                page.OrgName = QStringLiteral("ООО «Новое имя»");
                const bool ok = mxUtils::SaveOrgData(page);
                if (!ok) rMessage = mSettingsFile::LastWriteError();
                return ok;
            };
            // The bytes are ignored here: the save counts as whole when loading the title page
            // gives back the new name.
            complete = [](const QByteArray&) {
                return mxUtils::LoadOrgData().OrgName == QStringLiteral("ООО «Новое имя»");
            };
        }
        // The old bytes and the listing are taken before the disk is filled, so a failed save is
        // compared with the state from before it began.
        const QByteArray old = ReadAll(target);
        const QStringList before = Entries(QFileInfo(target).path());

        struct statvfs fs {};
        QCOMPARE(::statvfs(mounted.constData(), &fs), 0);
        const qint64 page = qint64(fs.f_frsize);
        QString error;
        // The filler leaves exactly freePages blocks free; for example, with 8192 blocks of 4096
        // bytes available and freePages 257, the filler takes 7935 blocks and leaves about 1 MB.
        QVERIFY2(WriteFileChecked(mountPoint.filePath(QStringLiteral("filler")),
                                  QByteArray(qsizetype((qint64(fs.f_bavail) - freePages) * page), 'f'),
                                  error),
                 qPrintable(error));
        QCOMPARE(::statvfs(mounted.constData(), &fs), 0);
        // Confirms the filesystem really reports the planned number of free blocks before the save
        // runs.
        QCOMPARE(qint64(fs.f_bavail), qint64(freePages));

        QString message;
        const bool ok = save(message);
        const QByteArray after = ReadAll(target);
        // Wholeness is judged while the mount is still in place, because the unmount below takes
        // away the file and the settings it needs.
        const bool whole = ok && complete(after);
        const QStringList entries = Entries(QFileInfo(target).path());
        qputenv("XDG_CONFIG_HOME", savedConfig);
        ::umount2(mounted.constData(), MNT_DETACH);
        if (ok) {
            QVERIFY2(whole, "reported as saved, but the file is not whole");
        } else {
            // "На диске недостаточно места.", or "…: на диске недостаточно места для файла …" of a refusal told whole.
            QVERIFY2(message.contains(QStringLiteral("на диске недостаточно места"), Qt::CaseInsensitive), qPrintable(message));
            QCOMPARE(after, old);
            QCOMPARE(entries, before);
        }
        // What each size of save does at these sizes: the 2 MB saves fit only the largest gap.
        QCOMPARE(ok, kind == QLatin1String("titlepage") ? freePages > 1 : freePages == 3737);
    }
};

VELMORA_TEST_MAIN(TestCheckedWriters)
#include "tst_checked_writers.moc"

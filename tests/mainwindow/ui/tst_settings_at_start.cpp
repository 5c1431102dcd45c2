// Settings behind a folder the user may not enter (the user's configuration folder or the settings'
// own, left 0600): told at the start as the refused read they are, naming that folder, and the first
// write refused in the same words, the file untouched.
#include "data/taxpayer/org_data.h"
#include "mainwindow/ui/table_editor_frm.h"
#include "shared/files.h"
#include "shared/registry_tools.h"
#include "shared/settings_file.h"
#include "as_ordinary_user.h"
#include "test_sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTimer>

class TestSettingsAtStart : public QObject {
    Q_OBJECT

private slots:
    void closedFolderToldAtStartAndByTheFirstWrite_data() {
        QTest::addColumn<bool>("aboveTheSettings");  // the folder closed: the configuration folder, or the settings' own
        QTest::addColumn<QString>("place");
        QTest::newRow("the configuration folder") << true << QStringLiteral("Папка");
        QTest::newRow("the settings' folder") << false << QStringLiteral("Папка настроек");
    }
    void closedFolderToldAtStartAndByTheFirstWrite() {
        QFETCH(bool, aboveTheSettings);
        QFETCH(QString, place);
        // Read whole first, as a dialog reads it: where a row before ran in this process, its start
        // gave the record's readers the defaults, which are stored at no later write.
        OrgData stored = mxUtils::LoadOrgData();
        stored.Inn = QStringLiteral("7701234567");
        QVERIFY(mxUtils::SaveOrgData(stored));
        const QString store = mRegistryTools::UserStorePath();
        const QByteArray before = testsupport::ReadTextFile(store).toUtf8();
        QVERIFY(before.contains("7701234567"));
        const QString settings = QFileInfo(store).absolutePath();
        const QString closed = aboveTheSettings ? QFileInfo(settings).absolutePath() : settings;
        QVERIFY(QFile::setPermissions(closed, QFile::ReadOwner | QFile::WriteOwner));
        const auto reopened = qScopeGuard([&] {
            QFile::setPermissions(closed, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            testsupport::ClearUserSettings();
        });
        const auto told = [&](const QString& aOutcome, const QString& aAgain) {
            return QStringLiteral("Не удалось прочитать файл настроек \"%1\".\r\nПричина: %2.\r\n%3: \"%4\"\r\n%5\r\n"
                                  "Разрешите доступ к этой папке (или попросите об этом администратора) и %6")
                .arg(QDir::toNativeSeparators(store), mApiErrors::SystemErrorText(EACCES), place,
                     QDir::toNativeSeparators(closed), aOutcome, aAgain);
        };
        testsupport::Ui().shown.clear();
        QVERIFY(testsupport::AsOrdinaryUser([&] {
            {
                TableEditorFrm started;
                QVERIFY(started.Form_Load());
                started.theStartingActionsTimer->stop();
                started.close();
            }
            QCOMPARE(testsupport::Ui().shown.size(), 1);
            QCOMPARE(testsupport::Ui().shown.front().title, QStringLiteral("Настройки программы"));
            QCOMPARE(testsupport::Ui().shown.front().text,
                     told(QStringLiteral("Программа работает с настройками по умолчанию (сведения о налогоплательщике, "
                                         "папка справочников, последние файлы). Файл настроек не изменится, пока его "
                                         "нельзя прочитать: изменённые настройки не сохранятся."),
                          QStringLiteral("перезапустите программу.")));
            // The title page's OK.
            OrgData changed = stored;
            changed.Inn = QStringLiteral("7702000000");
            QVERIFY(!mxUtils::SaveOrgData(changed));
            QCOMPARE(mSettingsFile::NotStoredMessage(),
                     QStringLiteral("Не удалось сохранить настройки программы.\r\n") +
                         told(QStringLiteral("Настройки остались прежними."), QStringLiteral("повторите действие.")));
        }));
        QVERIFY(QFile::setPermissions(closed, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QCOMPARE(testsupport::ReadTextFile(store).toUtf8(), before);
        QCOMPARE(QDir(settings).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("registry.ini")});
    }
};

VELMORA_TEST_MAIN(TestSettingsAtStart)
#include "tst_settings_at_start.moc"

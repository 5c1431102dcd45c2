/*
 * Sets up a throw-away run: PrepareSandbox makes one temporary folder and points HOME, the XDG
 * folders and TMPDIR at subfolders of it, and PrepareApplication then sets the application's
 * names, the Russian locale and the scripted UI service. PrepareSandbox must come first, as
 * SandboxDir and setPathEnv use the folder it makes. The remaining helpers write the machine-wide
 * store, empty the user store and read text files.
 */
#include "test_sandbox.h"

#include "shared/registry_tools.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>

#include <cstdlib>
#include <memory>

namespace testsupport {

namespace {
// Empty until PrepareSandbox runs, so SandboxDir gives the null text before it; the folder is
// removed when the pointer is destroyed at exit.
std::unique_ptr<QTemporaryDir> g_sandbox;
ScriptedUiService g_ui;

// Overwrites any value the variable already had, so the real user's folders are never used.
void setPathEnv(const char* name, const QString& sub) {
    const QString path = g_sandbox->filePath(sub);
    QDir().mkpath(path);
    ::setenv(name, QFile::encodeName(path).constData(), 1);
}
}  // namespace

void PrepareSandbox() {
    g_sandbox = std::make_unique<QTemporaryDir>();
    setPathEnv("HOME", QStringLiteral("home"));
    setPathEnv("XDG_CONFIG_HOME", QStringLiteral("config"));
    setPathEnv("XDG_DATA_HOME", QStringLiteral("data"));
    setPathEnv("XDG_CACHE_HOME", QStringLiteral("cache"));
    setPathEnv("XDG_RUNTIME_DIR", QStringLiteral("runtime"));
    // The runtime folder is limited to its owner, as the XDG rules want of it.
    QFile::setPermissions(g_sandbox->filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    setPathEnv("TMPDIR", QStringLiteral("tmp"));
    ::setenv("XDG_CONFIG_DIRS", QFile::encodeName(g_sandbox->filePath(QStringLiteral("etc-xdg"))).constData(), 1);
    // A platform the caller already chose is kept; only an unset one becomes offscreen.
    if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

QString SandboxDir() { return g_sandbox ? g_sandbox->path() : QString(); }

void PrepareApplication() {
    QCoreApplication::setApplicationName(QStringLiteral("Velmora"));
    QCoreApplication::setOrganizationName(QStringLiteral("Quorixa"));
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    UiService::install(&g_ui);
}

ScriptedUiService& Ui() { return g_ui; }

void WriteMachineStore(const QByteArray& ini) {
    const QString path = mRegistryTools::MachineStorePath();
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    // On failure QVERIFY fails the test and returns, so nothing is written.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(ini);
}

void SetMachineValue(const QString& key, const QString& name, const QString& value) {
    const QString path = mRegistryTools::MachineStorePath();
    QDir().mkpath(QFileInfo(path).path());
    QSettings machine(path, QSettings::IniFormat);
    // Backslashes become QSettings group separators: "Software\\Quorixa\\X" with "Name" is stored
    // as "Software/Quorixa/X/Name".
    machine.setValue(QString(key).replace(QLatin1Char('\\'), QLatin1Char('/')) + QLatin1Char('/') + name, value);
}

void ClearUserSettings() {
    QSettings store(mRegistryTools::UserStorePath(), QSettings::IniFormat);
    store.clear();
    // Writes the emptied store to disk at once.
    store.sync();
}

QString ReadTextFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QString();
    QString text = QString::fromUtf8(f.readAll());
    if (text.isNull()) text = QLatin1String("");  // an empty file is read, not missing
    return text;
}

}  // namespace testsupport

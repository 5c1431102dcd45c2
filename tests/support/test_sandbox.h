#pragma once
// Every test runs with the Russian default locale, headless, and with its own throw-away
// settings, data and temporary folders, so the real user's files are never touched.
#include "shared/ui_service.h"

#include <QString>
#include <QTemporaryDir>
#include <QTest>

namespace testsupport {

// Points HOME and the XDG folders into a fresh temporary folder. Call before the application object.
void PrepareSandbox();
// The sandbox folder of this test run.
QString SandboxDir();
// Russian locale and the scripted message boxes; call after the application object exists.
void PrepareApplication();
// The scripted UI service the sandbox installed.
ScriptedUiService& Ui();
// What a file dialog gives back when the user chose these files.
inline FileDialogResult ChosenFiles(const QStringList& files, int filterIndex = 0) {
    FileDialogResult r;
    r.outcome = DialogOutcome::Chosen;
    r.files = files;
    r.filterIndex = filterIndex;
    return r;
}
// The machine-wide settings store, which the program only reads: replaces its whole content, or
// sets one value of a key ("Software\\Quorixa\\...").
void WriteMachineStore(const QByteArray& ini);
void SetMachineValue(const QString& key, const QString& name, const QString& value);

// Empties the current user's settings store (every option back to its default).
void ClearUserSettings();

// The UTF-8 text of a file; the null text when it cannot be read.
QString ReadTextFile(const QString& path);

#ifdef VELMORA_TEST_DATA
// A fixture of this test's area (tests/<area>/data) as text; the null text when it cannot be read.
inline QString ReadFixture(const QString& name) {
    return ReadTextFile(QStringLiteral(VELMORA_TEST_DATA "/") + name);
}
#endif

}  // namespace testsupport

#ifdef QT_WIDGETS_LIB
#include <QApplication>
#include <QFont>
#include <QFontInfo>
#define VELMORA_TEST_APP QApplication

namespace testsupport {
// A run in a given face (VELMORA_TEST_FACE, with its font settings) proves nothing when the
// system answers with another: the face's package is missing. Stops the run saying so.
inline void RequireTestFace() {
    const QString face = qEnvironmentVariable("VELMORA_TEST_FACE");
    if (face.isEmpty()) return;
    for (const QFont& font : {QApplication::font(), QFont(QStringLiteral("Arial"))}) {
        const QString given = QFontInfo(font).family();
        if (given != face)
            qFatal("The run is for the face \"%s\" but \"%s\" answers for \"%s\": is the face installed?",
                   qPrintable(face), qPrintable(given), qPrintable(font.family()));
    }
}
}  // namespace testsupport
#else
#define VELMORA_TEST_APP QCoreApplication
namespace testsupport {
inline void RequireTestFace() {}
}  // namespace testsupport
#endif

// aBeforeApp runs between the sandbox and the application object (testsupport::UseOffscreenScreens).
#define VELMORA_TEST_MAIN_PREPARED(TestClass, aBeforeApp)                                                     \
    int main(int argc, char* argv[]) {                                                                       \
        testsupport::PrepareSandbox();                                                                       \
        aBeforeApp;                                                                                          \
        VELMORA_TEST_APP app(argc, argv);                                                                    \
        testsupport::PrepareApplication();                                                                   \
        testsupport::RequireTestFace();                                                                      \
        TestClass tc;                                                                                        \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&tc, argc, argv);                                                                \
    }

#define VELMORA_TEST_MAIN(TestClass) VELMORA_TEST_MAIN_PREPARED(TestClass, (void)0)

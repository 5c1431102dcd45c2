// Every look at the file system in src/ that cannot tell "refused" from "not there" (QFile::exists and
// a QFile's exists(), QFileInfo's questions, QDir::exists, std::filesystem's questions, a stat or
// access whose errno is not looked at) is listed
// here with the reason it may stay: it only guesses (a dialog's default folder, a name to try), or it
// words a message whose facts a look already gave. A decision to create, replace, remove or tell
// about a file asks fileLook (src/shared/file_look.h) instead. A new use fails this test until it is
// made a fileLook or named here; a use named here that is gone fails it too, so the list stays true.
#include "test_sandbox.h"

#include <QDebug>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>

namespace {

// Each entry allows count uses of one kind in one file. Entries with the same file and kind are
// added together when the test builds its table.
struct Allowed {
    const char* file;  // under src/
    const char* kind;
    int count;
    const char* reason;
};

// clang-format off
const Allowed kAllowed[] = {
    {"shared/files.cpp", "system look without errno", 2,
     "the bits of a folder just made (a refused look leaves those the system gave); the private temporary folder is "
     "used only where a look says it is the user's own folder, any other answer is told by the start"},
    {"shared/checked_file.cpp", "system look without errno", 3,
     "a leftover temporary is removed only where a look says it is the user's own file; the words of a shortage "
     "after a write that failed without saying why; rename or copy (a refused look copies through the checked "
     "writer, which tells any refusal)"},
    {"shared/run_folder.cpp", "system look without errno", 2,
     "names the file on the way for a refusal already had; a run's folder is removed only where a look says it "
     "is the user's own"},
    {"refbooks/heap_faults.cpp", "system look without errno", 1,
     "picks the words (the folder's or the file's rights) of a refusal of rights already had"},
    {"data/engine/working_vfs.cpp", "system look without errno", 1,
     "the first temporary folder that will do, in SQLite's own order: one the system will not look at is passed "
     "for the next, and the opening itself tells any refusal"},
};
// clang-format on

struct Use {
    // The path relative to src/, as the report prints it and as the file|kind key uses it.
    QString file;
    QString kind;
    // Line number counted from 1; text is the trimmed source line, including any comment, shown in
    // the report.
    int line = 0;
    QString text;
};

// This is capture group 1 in kInline and in each per-variable QFileInfo pattern, which is how a
// use gets a kind such as "QFileInfo.isDir".
const QString kInfoQuestions = QStringLiteral(
    "(exists|isFile|isDir|isSymLink|isReadable|isWritable|isExecutable|size|lastModified|ownerId|permissions)");

// The code of a line without its comment.
QString CodeOf(const QString& aLine) {
    // Everything from the first "//" on is dropped, so a call that is only named in a trailing
    // comment is not counted.
    const qsizetype comment = aLine.indexOf(QLatin1String("//"));
    return comment < 0 ? aLine : aLine.left(comment);
}

// Works in two passes. The first pass collects the names of QFileInfo, QDir and QFile variables
// declared anywhere in the text and builds one pattern per name. The second pass scans each line
// for fixed calls, unchecked system looks, inline QFileInfo questions and the per-variable
// questions, and adds one Use for every match.
QList<Use> UsesIn(const QString& aRelative, const QString& aText) {
    // Static, so these patterns are compiled once for all the files scanned.
    static const QList<QPair<QString, QRegularExpression>> kCalls = {
        {QStringLiteral("QFile::exists"), QRegularExpression(QStringLiteral(R"(QFile::exists\s*\()"))},
        {QStringLiteral("QFileInfo::exists"), QRegularExpression(QStringLiteral(R"(QFileInfo::exists\s*\()"))},
        {QStringLiteral("IsFileExists"), QRegularExpression(QStringLiteral(R"(\bIsFileExists\s*\()"))},
        {QStringLiteral("IsFolderExists"), QRegularExpression(QStringLiteral(R"(\bIsFolderExists\s*\()"))},
        {QStringLiteral("QDir.exists"), QRegularExpression(QStringLiteral(R"(QDir\s*\([^;]*?\)\s*\.\s*exists\s*\()"))},
        {QStringLiteral("std::filesystem question"),
         QRegularExpression(QStringLiteral(R"(\b(?:filesystem|fs)\s*::\s*(?:exists|is_regular_file|is_directory|is_symlink|)"
                                           R"(is_other|is_fifo|is_socket|is_empty|file_size)\s*\()"))},
    };
    // A system look whose failure is read as an answer: its errno is not looked at on its line or the
    // two after it.
    static const QRegularExpression kSystemLook(
        QStringLiteral(R"((?<![\w.>])(?:::)?(?:f?access(?:at)?|l?stat|fstatat|statx)\s*\()"));
    // A temporary QFileInfo(...) asked a question at once. The lazy [^;]*? keeps the match inside
    // a single statement.
    static const QRegularExpression kInline(QStringLiteral(R"(QFileInfo\s*\([^;]*?\)\s*\.\s*)") + kInfoQuestions +
                                            QStringLiteral(R"(\s*\()"));
    // Matches a declaration such as "const QFileInfo info(path);", capturing info. The name must
    // be followed by (, {, = or ;.
    static const QRegularExpression kInfoVariable(QStringLiteral(R"(\bQFileInfo\s+(\w+)\s*[({=;])"));
    static const QRegularExpression kDirVariable(QStringLiteral(R"(\bQDir\s+(\w+)\s*[({=;])"));
    static const QRegularExpression kFileVariable(QStringLiteral(R"(\bQFile\s+(\w+)\s*[({=;])"));
    const QStringList lines = aText.split(QLatin1Char('\n'));
    QStringList infos, dirs, files;
    // Names are gathered from the whole text before any line is scanned, so a question is matched
    // against its variable wherever in the file that variable was declared.
    for (const QString& line : lines) {
        for (auto it = kInfoVariable.globalMatch(line); it.hasNext();) infos << it.next().captured(1);
        for (auto it = kDirVariable.globalMatch(line); it.hasNext();) dirs << it.next().captured(1);
        for (auto it = kFileVariable.globalMatch(line); it.hasNext();) files << it.next().captured(1);
    }
    // An empty kind marks a QFileInfo variable: its kind is built later from the question the
    // pattern captured.
    QList<QPair<QString, QRegularExpression>> questions;
    for (const QString& v : std::as_const(infos))
        questions.append({QString(), QRegularExpression(QStringLiteral(R"(\b)") + v + QStringLiteral(R"(\s*\.\s*)") +
                                                        kInfoQuestions + QStringLiteral(R"(\s*\()"))});
    for (const QString& v : std::as_const(dirs))
        questions.append({QStringLiteral("QDir.exists"),
                          QRegularExpression(QStringLiteral(R"(\b)") + v + QStringLiteral(R"(\s*\.\s*exists\s*\()"))});
    for (const QString& v : std::as_const(files))
        questions.append({QStringLiteral("QFile.exists"),
                          QRegularExpression(QStringLiteral(R"(\b)") + v + QStringLiteral(R"(\s*\.\s*exists\s*\()"))});
    QList<Use> uses;
    for (int i = 0; i < lines.size(); ++i) {
        const QString code = CodeOf(lines[i]);
        // Stores the raw trimmed line, not the comment-stripped code, so the report shows the line
        // as written.
        const auto add = [&](const QString& aKind) { uses.append({aRelative, aKind, i + 1, lines[i].trimmed()}); };
        for (const auto& [kind, pattern] : kCalls)
            for (auto it = pattern.globalMatch(code); it.hasNext(); it.next()) add(kind);
        // The look-behind in kSystemLook skips member calls such as x.stat( or p->access( and
        // longer names ending in stat. errno is searched in this line and the two after it (mid
        // stops at the end of the text), comments included. So "if (::stat(p, &st) != 0) return
        // errno;" adds nothing.
        if (code.contains(kSystemLook) &&
            !lines.mid(i, 3).join(QLatin1Char('\n')).contains(QLatin1String("errno")))
            add(QStringLiteral("system look without errno"));
        // Group 1 is the question from kInfoQuestions, so QFileInfo(p).isDir() gives
        // "QFileInfo.isDir".
        for (auto it = kInline.globalMatch(code); it.hasNext();) add(QStringLiteral("QFileInfo.") + it.next().captured(1));
        for (const auto& [kind, pattern] : std::as_const(questions))
            for (auto it = pattern.globalMatch(code); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                add(kind.isEmpty() ? QStringLiteral("QFileInfo.") + m.captured(1) : kind);
            }
    }
    return uses;
}

}  // namespace

class TestFileLooksListed : public QObject {
    Q_OBJECT

private slots:
    // Each way of asking that the scan knows, as the sources may write it.
    void scanFindsEveryKind_data() {
        // code is a source snippet; kinds lists, in order, the kinds UsesIn must report for it.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("kinds");
        QTest::newRow("QFile::exists") << "if (QFile::exists(path)) return;" << QStringList{"QFile::exists"};
        // f is declared as a QFile on the first line, so f.exists() on the next line matches the
        // per-variable pattern.
        QTest::newRow("a QFile's exists") << "QFile f(path);\nif (f.exists()) return;" << QStringList{"QFile.exists"};
        QTest::newRow("a QFileInfo's question") << "const QFileInfo info(path);\nreturn info.isDir();"
                                                << QStringList{"QFileInfo.isDir"};
        QTest::newRow("std::filesystem::exists")
            << "return std::filesystem::exists(path.toStdString());" << QStringList{"std::filesystem question"};
        // The pattern accepts fs as well as filesystem before ::, so the usual alias is caught.
        QTest::newRow("a filesystem question through an alias")
            << "namespace fs = std::filesystem;\nreturn fs::is_regular_file(p, error);"
            << QStringList{"std::filesystem question"};
        QTest::newRow("a stat whose errno is not read") << "if (::stat(p, &st) != 0) return false;"
                                                        << QStringList{"system look without errno"};
        QTest::newRow("a stat whose errno is read") << "if (::stat(p, &st) != 0) return errno;" << QStringList{};
        // No pattern names fileLook, so the approved way of asking yields no use.
        QTest::newRow("the one look") << "return fileLook::Through(path).IsFile();" << QStringList{};
    }
    void scanFindsEveryKind() {
        QFETCH(QString, code);
        QStringList kinds;
        // The file name does not affect the kinds, and kinds come out in line order, then in
        // pattern order.
        for (const Use& use : UsesIn(QStringLiteral("x.cpp"), code)) kinds << use.kind;
        QTEST(kinds, "kinds");
    }

    void everyYesNoLookIsListed() {
        // root ends with '/', so mid(root.size()) gives names like "shared/files.cpp", which is
        // the form kAllowed uses.
        const QString root = QStringLiteral(VELMORA_SOURCE_DIR "/src/");
        // Uses are grouped under "file|kind", the same key the allowed table is built with.
        QHash<QString, QList<Use>> found;  // "file|kind"
        QDirIterator files(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                           QDirIterator::Subdirectories);
        int read = 0;
        while (files.hasNext()) {
            const QString path = files.next();
            const QString relative = path.mid(root.size());
            // The one look itself.
            if (relative.startsWith(QLatin1String("shared/file_look."))) continue;
            QFile file(path);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
            ++read;
            for (const Use& use : UsesIn(relative, QString::fromUtf8(file.readAll())))
                found[use.file + QLatin1Char('|') + use.kind].append(use);
        }
        // If root were wrong, the iterator would find nothing and every check would pass on an
        // empty scan. Requiring more than 100 files read turns that into a failure.
        QVERIFY2(read > 100, "the sources were not found");
        QStringList faults;
        QHash<QString, int> allowed;
        // += sums entries that share a key.
        for (const Allowed& a : kAllowed) allowed[QString::fromUtf8(a.file) + QLatin1Char('|') + QString::fromUtf8(a.kind)] += a.count;
        for (auto it = found.cbegin(); it != found.cend(); ++it) {
            // value() gives 0 for a key that is not listed, so any unlisted use is a fault. The
            // report then lists every use under that key, not just the extra ones.
            if (it->size() <= allowed.value(it.key())) continue;
            faults << QStringLiteral("%1 look(s) of the kind %2 where %3 are listed:").arg(it->size()).arg(it->first().kind).arg(allowed.value(it.key()));
            for (const Use& use : *it) faults << QStringLiteral("  src/%1:%2: %3").arg(use.file).arg(use.line).arg(use.text);
        }
        // The opposite direction: a listed count above what was found is also a fault, so a file
        // listed with 3 but found with 2 reports "x3, found 2". Together with the check above,
        // counts must match exactly.
        for (auto it = allowed.cbegin(); it != allowed.cend(); ++it)
            if (found.value(it.key()).size() < it.value())
                faults << QStringLiteral("listed but no longer there (take it out of the list): %1 x%2, found %3")
                              .arg(it.key()).arg(it.value()).arg(found.value(it.key()).size());
        // Each on a line of its own: a test's message is cut after a few hundred characters.
        for (const QString& fault : std::as_const(faults)) qWarning().noquote() << fault;
        QVERIFY2(faults.isEmpty(), "a look that cannot tell a refusal (above): ask fileLook (src/shared/file_look.h) "
                                   "or list it here with the reason it may guess");
    }
};

VELMORA_TEST_MAIN(TestFileLooksListed)
#include "tst_file_looks_listed.moc"

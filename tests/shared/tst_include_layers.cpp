// The layers of the sources as their includes show them: every folder of src/ has its place in the
// order below and includes only its own files and those of the folders below it; code outside the ui/
// folders includes no widgets; and no header leads back to itself through others.
#include "test_sandbox.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <functional>

namespace {

// The folders of src/ from the bottom up. Folders on one layer include neither the other.
const QList<QStringList> kLayers = {
    {"shared"},              // services of every layer: files, settings, errors, the UI seam, forms
    {"data"},                // the document, its files and stores, the taxpayer record, classifiers
    {"grid"},                // the grids' columns, cell painter and frozen pane
    {"processing"},          // the checks and the bulk edits of the table
    {"export"},              // the notification file and its schema check
    {"printing"},            // the print module and the printing commands
    {"refbooks"},            // the reference-book database, lists and cards
    {"entry", "explorer"},   // the row editor and deal entry; the view by sections
    {"mainwindow"},          // the main window
    {"app"},                 // the program
};

int LayerOf(const QString& aFolder) {
    for (int i = 0; i < kLayers.size(); ++i)
        if (kLayers[i].contains(aFolder)) return i;
    return -1;
}

QString FolderOf(const QString& aPath) { return aPath.section(QLatin1Char('/'), 0, 0); }

bool InUiFolder(const QString& aPath) { return aPath.contains(QLatin1String("/ui/")); }

// Every source under src/ (as "shared/processes.cpp") with the project files it includes.
QHash<QString, QStringList> IncludeGraph() {
    const QDir src(QStringLiteral(VELMORA_SOURCE_DIR "/src"));
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s+\"([^\"]+)\""),
                                            QRegularExpression::MultilineOption);
    QHash<QString, QStringList> graph;
    QDirIterator it(src.path(), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) continue;
        QStringList targets;
        auto matches = include.globalMatch(QString::fromUtf8(file.readAll()));
        while (matches.hasNext()) {
            const QString target = matches.next().captured(1);
            if (QFile::exists(src.filePath(target))) targets << target;
        }
        graph.insert(src.relativeFilePath(path), targets);
    }
    return graph;
}

// The first include chain that leads from a header back to itself, or an empty list.
QStringList FindCycle(const QHash<QString, QStringList>& graph) {
    QHash<QString, int> state;  // 1 on the current path, 2 done
    QStringList path;
    std::function<bool(const QString&)> visit = [&](const QString& node) {
        state[node] = 1;
        path << node;
        for (const QString& next : graph.value(node)) {
            if (state.value(next) == 1) {
                path << next;
                return true;
            }
            if (state.value(next) == 0 && visit(next)) return true;
        }
        path.removeLast();
        state[node] = 2;
        return false;
    };
    for (auto it = graph.cbegin(); it != graph.cend(); ++it)
        if (state.value(it.key()) == 0 && visit(it.key())) return path;
    return {};
}

}  // namespace

class TestIncludeLayers : public QObject {
    Q_OBJECT
    QHash<QString, QStringList> graph;

private slots:
    void initTestCase() {
        graph = IncludeGraph();
        QVERIFY(graph.size() > 100);
        QVERIFY(graph.contains(QStringLiteral("shared/common_helper.cpp")));
    }

    void everyFolderHasItsLayer() {
        const QDir src(QStringLiteral(VELMORA_SOURCE_DIR "/src"));
        QStringList unplaced;
        for (const QString& folder : src.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (LayerOf(folder) < 0) unplaced << folder;
        QVERIFY2(unplaced.isEmpty(), qPrintable(unplaced.join(QLatin1Char(' '))));
        for (const QStringList& layer : kLayers)
            for (const QString& folder : layer) QVERIFY2(src.exists(folder), qPrintable(folder));
    }

    // A folder's files include its own files and those of the layers below it, none of its layer's other
    // folders and none above it.
    void foldersIncludeOnlyWhatIsBelowThem_data() {
        QTest::addColumn<QString>("folder");
        for (const QStringList& layer : kLayers)
            for (const QString& folder : layer) QTest::newRow(qPrintable(folder)) << folder;
    }
    void foldersIncludeOnlyWhatIsBelowThem() {
        QFETCH(QString, folder);
        QStringList wrong;
        for (auto it = graph.cbegin(); it != graph.cend(); ++it) {
            if (FolderOf(it.key()) != folder) continue;
            for (const QString& target : it.value()) {
                const QString to = FolderOf(target);
                if (to != folder && LayerOf(to) >= LayerOf(folder)) wrong << it.key() + " -> " + target;
            }
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    }

    // Widgets live in ui/ folders: the core never includes them (a ui/ folder may include its own core).
    // The program itself starts the widgets.
    void coreIncludesNoWidgets() {
        QStringList wrong;
        for (auto it = graph.cbegin(); it != graph.cend(); ++it) {
            if (InUiFolder(it.key()) || FolderOf(it.key()) == QLatin1String("app")) continue;
            for (const QString& target : it.value())
                if (InUiFolder(target)) wrong << it.key() + " -> " + target;
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    }

    void noIncludeCircle() { QCOMPARE(FindCycle(graph).join(QStringLiteral(" -> ")), QString()); }
};

VELMORA_TEST_MAIN(TestIncludeLayers)
#include "tst_include_layers.moc"

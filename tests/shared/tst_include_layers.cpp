// The layers of the sources as their includes show them: the shared services build on nothing of the
// program above them, the data layer on nothing of the windows or the processing, and no header leads
// back to itself through others.
#include "test_sandbox.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <functional>

namespace {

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

    // What a layer's files may include besides their own layer.
    void layersIncludeOnlyWhatIsBelowThem_data() {
        QTest::addColumn<QString>("layer");
        QTest::addColumn<QStringList>("below");
        QTest::newRow("shared services") << "shared/" << QStringList();
        QTest::newRow("data") << "data/" << QStringList{"shared/"};
    }
    void layersIncludeOnlyWhatIsBelowThem() {
        QFETCH(QString, layer);
        QFETCH(QStringList, below);
        QStringList wrong;
        for (auto it = graph.cbegin(); it != graph.cend(); ++it) {
            if (!it.key().startsWith(layer)) continue;
            for (const QString& target : it.value()) {
                const bool allowed = target.startsWith(layer) ||
                                     std::any_of(below.cbegin(), below.cend(),
                                                 [&](const QString& b) { return target.startsWith(b); });
                if (!allowed) wrong << it.key() + " -> " + target;
            }
        }
        QCOMPARE(wrong, QStringList());
    }

    void noIncludeCircle() { QCOMPARE(FindCycle(graph).join(QStringLiteral(" -> ")), QString()); }
};

VELMORA_TEST_MAIN(TestIncludeLayers)
#include "tst_include_layers.moc"

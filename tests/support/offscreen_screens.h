#pragma once
// Screens of given sizes for a test on the offscreen platform, whose own screen is 800 x 800: a
// configuration file the platform reads as it starts, written into the sandbox. Call after
// PrepareSandbox and before the application object; a run on another platform is left as it is.
#include "test_sandbox.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QRect>

namespace testsupport {

// The first screen is the primary one; every screen at 96 dots per inch.
inline void UseOffscreenScreens(const QList<QRect>& aScreens) {
    if (qEnvironmentVariable("QT_QPA_PLATFORM") != QLatin1String("offscreen")) return;
    QJsonArray screens;
    for (const QRect& r : aScreens)
        screens.append(QJsonObject{{QStringLiteral("name"), QStringLiteral("Screen%1").arg(screens.size() + 1)},
                                   {QStringLiteral("x"), r.x()},
                                   {QStringLiteral("y"), r.y()},
                                   {QStringLiteral("width"), r.width()},
                                   {QStringLiteral("height"), r.height()},
                                   {QStringLiteral("logicalDpi"), 96},
                                   {QStringLiteral("logicalBaseDpi"), 96},
                                   {QStringLiteral("dpr"), 1}});
    const QString path = SandboxDir() + QStringLiteral("/screens.json");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(QJsonDocument(QJsonObject{{QStringLiteral("screens"), screens}}).toJson()) < 0)
        qFatal("The screens' file %s cannot be written", qPrintable(path));
    file.close();
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen:configfile=") + path.toLocal8Bit());
}

}  // namespace testsupport

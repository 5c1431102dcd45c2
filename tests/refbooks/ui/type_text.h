#pragma once
// Types text into a widget key by key, Cyrillic included (QTest::keyClicks takes only Latin-1).
#include <QString>
#include <QTest>
#include <QWidget>

inline void TypeText(QWidget* aWidget, const QString& aText) {
    for (const QChar c : aText) QTest::sendKeyEvent(QTest::Click, aWidget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

#pragma once
// Two texts a user reads compared whole, both shown on failure in full (QCOMPARE escapes every letter
// outside ASCII and cuts the texts short).
#include <QString>
#include <QTest>

#define VM_COMPARE_TEXT(aActual, aExpected)                                                                    \
    QVERIFY2((aActual) == (aExpected),                                                                          \
             qPrintable(QStringLiteral("\n   Actual: ") + (aActual) + QStringLiteral("\n Expected: ") + (aExpected)))

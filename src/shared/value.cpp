/*
 * Maps a QVariant onto the program's Value kinds.
 */
#include "shared/value.h"

#include <QDate>
#include <QDateTime>

Value Value::fromVariant(const QVariant& v) {
    if (!v.isValid()) return Value();
    if (v.isNull()) return null();
    // Every integer and floating type becomes a double, and dates become serial days.
    switch (v.typeId()) {
    case QMetaType::Bool: return Value(v.toBool());
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float: return Value(v.toDouble());
    // 30.12.1899 is day 0, so 01.01.1900 gives 2.
    case QMetaType::QDate: return date(double(QDate(1899, 12, 30).daysTo(v.toDate())));
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        const double day = double(QDate(1899, 12, 30).daysTo(dt.date()));
        // The time of day adds its fraction, so noon adds 0.5.
        return date(day + dt.time().msecsSinceStartOfDay() / 86400000.0);
    }
    // Every other type goes through toString.
    default: return Value(v.toString());
    }
}

#pragma once
// The program's general value: empty, null, text, number, date or flag, as database fields,
// settings, controls and file cells deliver it.
#include <QString>
#include <QVariant>

#include <type_traits>

class Value {
public:
    enum class Kind { Empty, Null, Text, Number, Date, Flag };

    Value() = default;
    Value(const QString& text) : m_kind(Kind::Text), m_text(text) {}
    Value(const char* text) : m_kind(Kind::Text), m_text(QString::fromUtf8(text)) {}
    template <typename T>
        requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>)
    Value(T number) : m_kind(Kind::Number), m_number(double(number)) {}
    Value(bool flag) : m_kind(Kind::Flag), m_number(flag ? -1 : 0) {}

    static Value null() { Value v; v.m_kind = Kind::Null; return v; }
    // A date as days since 30.12.1899 (fraction = time of day).
    static Value date(double serial) { Value v; v.m_kind = Kind::Date; v.m_number = serial; return v; }
    // From a Qt value: invalid gives empty, a null typed value gives null.
    static Value fromVariant(const QVariant& v);

    Kind kind() const { return m_kind; }
    bool isEmpty() const { return m_kind == Kind::Empty; }
    bool isNull() const { return m_kind == Kind::Null; }
    bool isText() const { return m_kind == Kind::Text; }
    const QString& text() const { return m_text; }
    // Number, date serial or flag (-1 true, 0 false).
    double number() const { return m_number; }

private:
    Kind m_kind = Kind::Empty;
    QString m_text;
    double m_number = 0;
};

Q_DECLARE_METATYPE(Value)

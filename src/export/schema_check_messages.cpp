/*
 * Turns a libxml2 error record into a Russian message for the user. FindingText picks a path by
 * the record's domain. Schema-validation findings go to ValidityText, and parser and encoding
 * findings go to WellFormednessText. Whenever either returns an empty string, libxml2's own
 * message, trimmed, is shown instead. ValidityText first splits the message into element,
 * attribute and remaining text with SplitPlace, builds a body from the error code, the record's
 * str1 to str3 and that remaining text, and puts PlaceText in front. WellFormednessText works from
 * the code, the start of the message, str1, str2 and int1.
 */
#include "export/schema_check_messages.h"

#include <QRegularExpression>

#include <libxml/xmlerror.h>

namespace mxSchemaCheck {

namespace {

// Turns a null C string into an empty QString, so a missing str field reads as empty text instead
// of failing.
QString Utf8(const char* text) { return text ? QString::fromUtf8(text) : QString(); }

// libxml2 names the place of a validity finding in front of its text; names hold no apostrophe.
struct Place {
    QString element;
    QString attribute;
    QString rest;  // the text after the place
};

// Example: "Element 'Doc', attribute 'Id': The value ..." gives element "Doc", attribute "Id" and
// rest "The value ...". Without the attribute part, attribute stays empty. A message that does not
// match gives an empty element and the whole message as rest; ValidityText takes an empty element
// to mean it cannot place the finding. DotMatchesEverything lets rest run over line breaks.
Place SplitPlace(const QString& message) {
    static const QRegularExpression re(QStringLiteral("^Element '([^']*)'(?:, attribute '([^']*)')?: (.*)$"),
                                       QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = re.match(message);
    if (!m.hasMatch()) return {QString(), QString(), message};
    return {m.captured(1), m.captured(2), m.captured(3)};
}

QString PlaceText(const Place& p) {
    // The element is always named; the attribute part is added only when SplitPlace captured one.
    QString text = QStringLiteral("Элемент '") + p.element + QLatin1Char('\'');
    if (!p.attribute.isEmpty()) text += QStringLiteral(", атрибут '") + p.attribute + QLatin1Char('\'');
    return text + QStringLiteral(": ");
}

// "Expected is ( A )." or "Expected is one of ( A, B )." at the end of a content message.
QString ExpectedText(const QString& rest) {
    // The pattern is anchored at the end of rest, and group 1 tells a single element from a list.
    // Example: "... Expected is one of ( A, B )." gives " Ожидается один из элементов: A, B.". The
    // text starts with a space because it is appended after a finished sentence. Without a match
    // the result is empty, so the caller's sentence stands alone.
    static const QRegularExpression re(QStringLiteral("Expected is (one of )?\\( (.*) \\)\\.$"),
                                       QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = re.match(rest);
    if (!m.hasMatch()) return QString();
    return (m.captured(1).isEmpty() ? QStringLiteral(" Ожидается элемент ") : QStringLiteral(" Ожидается один из элементов: ")) +
           m.captured(2) + QLatin1Char('.');
}

// Length findings name the value only for attributes: str1 is then the value, str2 and str3 the
// lengths; for element text str1 and str2 are the lengths.
QString LengthText(const _xmlError& e, const Place& p, const QString& comparison) {
    // The "] The value '" marker in rest shows the attribute form, which carries the value.
    // Example: str1 "abc", str2 "3", str3 "5" give "длина значения 'abc' (3) меньше допустимой
    // (5).". For element text, str1 and str2 fill the two parentheses and no value is quoted.
    const bool withValue = p.rest.contains(QStringLiteral("] The value '"));
    const QString actual = Utf8(withValue ? e.str2 : e.str1);
    const QString allowed = Utf8(withValue ? e.str3 : e.str2);
    QString text = QStringLiteral("длина значения");
    if (withValue) text += QStringLiteral(" '") + Utf8(e.str1) + QLatin1Char('\'');
    return text + QStringLiteral(" (") + actual + QStringLiteral(") ") + comparison + QStringLiteral(" (") + allowed +
           QStringLiteral(").");
}

// A finding of the schema's rules about the file's content.
QString ValidityText(const _xmlError& e) {
    // Trimmed so that a trailing line break does not end up in rest, where the anchored patterns
    // below would miss it.
    const QString message = Utf8(e.message).trimmed();
    const Place p = SplitPlace(message);
    // An empty return from here, or from any case below, makes FindingText fall back to libxml2's
    // message.
    if (p.element.isEmpty()) return QString();
    QString body;
    switch (e.code) {
    case XML_SCHEMAV_CVC_PATTERN_VALID:
        body = QStringLiteral("значение '") + Utf8(e.str1) + QStringLiteral("' не соответствует шаблону '") +
               Utf8(e.str2) + QStringLiteral("'.");
        break;
    case XML_SCHEMAV_CVC_ENUMERATION_VALID:
        body = QStringLiteral("значение '") + Utf8(e.str1) + QStringLiteral("' не входит в список допустимых: ") +
               Utf8(e.str2) + QLatin1Char('.');
        break;
    case XML_SCHEMAV_CVC_LENGTH_VALID:
        body = LengthText(e, p, QStringLiteral("не равна допустимой"));
        break;
    case XML_SCHEMAV_CVC_MINLENGTH_VALID:
        body = LengthText(e, p, QStringLiteral("меньше допустимой"));
        break;
    case XML_SCHEMAV_CVC_MAXLENGTH_VALID:
        body = LengthText(e, p, QStringLiteral("больше допустимой"));
        break;
    case XML_SCHEMAV_CVC_DATATYPE_VALID_1_2_1: {
        // The type name comes from the end of rest when it is there; otherwise the text says
        // "этого типа".
        static const QRegularExpression type(QStringLiteral("type '([^']*)'\\.$"));
        const QRegularExpressionMatch m = type.match(p.rest);
        // Rendered only when the record carries the value and rest begins with the quoted value;
        // any other form of this finding falls back.
        if (!e.str1 || !p.rest.startsWith(QLatin1Char('\''))) return QString();
        body = QStringLiteral("значение '") + Utf8(e.str1) + QStringLiteral("' не является допустимым значением ") +
               (m.hasMatch() ? QStringLiteral("типа '") + m.captured(1) + QStringLiteral("'.")
                             : QStringLiteral("этого типа."));
        break;
    }
    case XML_SCHEMAV_CVC_COMPLEX_TYPE_3_2_1:
        // Only the attribute form of this code is rendered; the element form falls back.
        if (p.attribute.isEmpty()) return QString();
        body = QStringLiteral("такой атрибут здесь не допускается.");
        break;
    case XML_SCHEMAV_CVC_COMPLEX_TYPE_4:
        if (!e.str1) return QString();
        body = QStringLiteral("отсутствует обязательный атрибут '") + Utf8(e.str1) + QStringLiteral("'.");
        break;
    // Only the two content messages below are recognised, each followed by the expected elements
    // when rest lists them; any other content message falls back.
    case XML_SCHEMAV_ELEMENT_CONTENT:
        if (p.rest.startsWith(QStringLiteral("Missing child element(s).")))
            body = QStringLiteral("отсутствует обязательный вложенный элемент.") + ExpectedText(p.rest);
        else if (p.rest.startsWith(QStringLiteral("This element is not expected.")))
            body = QStringLiteral("элемент здесь не ожидается.") + ExpectedText(p.rest);
        else
            return QString();
        break;
    case XML_SCHEMAV_CVC_ELT_1:
        body = QStringLiteral("такого корневого элемента в схеме нет.");
        break;
    // Both codes get the same text.
    case XML_SCHEMAV_CVC_COMPLEX_TYPE_2_1:
    case XML_SCHEMAV_CVC_COMPLEX_TYPE_2_3:
        body = QStringLiteral("текст внутри этого элемента не допускается.");
        break;
    default:
        return QString();
    }
    // Example: "Элемент 'Doc', атрибут 'Id': такой атрибут здесь не допускается.".
    return PlaceText(p) + body;
}

// Why the file is not well-formed XML.
QString WellFormednessText(const _xmlError& e) {
    const QString message = Utf8(e.message).trimmed();
    // str1 is trimmed for every case below; cases that need more use str2 or int1 directly.
    const QString s1 = Utf8(e.str1).trimmed();
    switch (e.code) {
    // One code covers two situations: the start of the message tells a file that is not XML from
    // an empty one.
    case XML_ERR_DOCUMENT_EMPTY:
        if (message.startsWith(QStringLiteral("Start tag expected")))
            return QStringLiteral("Файл не является XML-документом: не найден начальный тег (\"<\").");
        return QStringLiteral("Файл пуст: в нём нет XML-документа.");
    case XML_ERR_DOCUMENT_END:
        return QStringLiteral("После конца XML-документа есть лишнее содержимое.");
    case XML_ERR_TAG_NAME_MISMATCH:
        // str2 is the closing tag found, str1 the element that was opened, and int1 the line where
        // it was opened.
        return QStringLiteral("Закрывающий тег '") + Utf8(e.str2) + QStringLiteral("' не соответствует открытому в строке ") +
               QString::number(e.int1) + QStringLiteral(" элементу '") + s1 + QStringLiteral("'.");
    case XML_ERR_TAG_NOT_FINISHED:
        return QStringLiteral("Файл оборван: элемент '") + s1 + QStringLiteral("', открытый в строке ") +
               QString::number(e.int1) + QStringLiteral(", не закрыт.");
    case XML_ERR_GT_REQUIRED:
        return QStringLiteral("Не найден конец начального тега элемента '") + s1 + QStringLiteral("' (строка ") +
               QString::number(e.int1) + QStringLiteral(").");
    case XML_ERR_ATTRIBUTE_NOT_STARTED:
        return QStringLiteral("Значение атрибута должно стоять в кавычках.");
    case XML_ERR_ATTRIBUTE_WITHOUT_VALUE:
        return QStringLiteral("У атрибута '") + s1 + QStringLiteral("' нет значения.");
    case XML_ERR_ATTRIBUTE_REDEFINED:
        return QStringLiteral("Атрибут '") + s1 + QStringLiteral("' указан в элементе дважды.");
    case XML_ERR_LT_IN_ATTRIBUTE:
        return QStringLiteral("Знак '<' в значении атрибута должен быть записан как '&lt;'.");
    case XML_ERR_UNDECLARED_ENTITY:
        return QStringLiteral("Ссылка на необъявленную сущность '&") + s1 + QStringLiteral(";'.");
    case XML_ERR_ENTITYREF_SEMICOL_MISSING:
        return QStringLiteral("После ссылки на сущность нет знака ';' (знак '&' записывается как '&amp;').");
    // Only the variant for an entity reference without a name is rendered; other missing-name
    // errors fall back.
    case XML_ERR_NAME_REQUIRED:
        if (message.startsWith(QStringLiteral("xmlParseEntityRef: no name")))
            return QStringLiteral("Знак '&' должен быть записан как '&amp;'.");
        return QString();
    case XML_ERR_UNSUPPORTED_ENCODING:
        return QStringLiteral("Кодировка файла '") + s1 + QStringLiteral("' не поддерживается.");
    // Input that is not UTF-8 is reported with libxml2's str1. Otherwise a positive int1 is given
    // as the character code. Anything else falls back.
    case XML_ERR_INVALID_CHAR:
        if (message.startsWith(QStringLiteral("Input is not proper UTF-8")))
            return QStringLiteral("Файл не в кодировке UTF-8, а другая кодировка в нём не объявлена (") + s1 +
                   QStringLiteral(").");
        if (e.int1 > 0) return QStringLiteral("Символ с кодом ") + QString::number(e.int1) + QStringLiteral(" недопустим в XML.");
        return QString();
    case XML_I18N_CONV_FAILED:
        // Without str1 there are no bytes to show, so the finding falls back.
        if (!e.str1) return QString();
        return QStringLiteral("Байты ") + s1 +
               QStringLiteral(" не могут быть прочитаны в кодировке, объявленной в файле.");
    default:
        return QString();
    }
}

}  // namespace

// Domains other than these three go straight to the raw message. When libxml2's message is null as
// well, the result is an empty string.
QString FindingText(const _xmlError& aError) {
    QString text;
    if (aError.domain == XML_FROM_SCHEMASV)
        text = ValidityText(aError);
    else if (aError.domain == XML_FROM_PARSER || aError.domain == XML_FROM_I18N)
        text = WellFormednessText(aError);
    return text.isEmpty() ? Utf8(aError.message).trimmed() : text;
}

// A fixed text that depends on no input.
QString DoctypeRefusalText() {
    return QStringLiteral("Файл содержит объявление типа документа (DOCTYPE), которого в файле уведомления быть "
                          "не должно. Проверка по схеме прекращена.");
}

}  // namespace mxSchemaCheck

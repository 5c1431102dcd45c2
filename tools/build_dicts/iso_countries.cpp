/*
 * Builds the ОКСМ country list by reading the iso-codes JSON for each country's numeric code and
 * English names, then looking those names up in a GNU .mo catalogue of Russian translations.
 * readCatalogue parses the binary catalogue into a msgid-to-msgstr hash, and plainYe strips "ё"
 * from the translated text. MakeCountryList keeps only countries that have a Russian short name,
 * then lays the rows of the extra list over them by code. Rows come out sorted by code as text.
 */
#include "iso_countries.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <map>

namespace {

bool readFile(const QString& path, QByteArray& rBytes, QString& rError) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        rError = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    rBytes = file.readAll();
    return true;
}

// A GNU message catalogue: msgid -> msgstr (plural forms and contexts are not used by iso-codes' names).
bool readCatalogue(const QString& path, QHash<QString, QString>& rMessages, QString& rError) {
    QByteArray mo;
    if (!readFile(path, mo, rError)) return false;
    const auto bad = [&] {
        rError = path + QStringLiteral(": not a message catalogue");
        return false;
    };
    // The .mo header needs at least 28 bytes, and the magic word and the three table fields read
    // below all lie within it.
    if (mo.size() < 28) return bad();
    // Assembles a 32-bit word from four bytes; the quint8 cast stops a negative char from
    // sign-extending into the upper bits.
    const auto word = [&mo](qsizetype at, bool swapped) -> quint32 {
        quint32 w = 0;
        for (int i = 0; i < 4; ++i) {
            const int shift = swapped ? (3 - i) * 8 : i * 8;
            w |= quint32(quint8(mo[at + i])) << shift;
        }
        return w;
    };
    bool swapped = false;
    // The magic word is first read little-endian; if it only matches when read big-endian, every
    // later word is read that way too.
    if (word(0, false) != 0x950412deU) {
        if (word(0, true) != 0x950412deU) return bad();
        swapped = true;
    }
    const quint32 count = word(8, swapped);
    const quint32 originals = word(12, swapped);
    const quint32 translations = word(16, swapped);
    // Each table entry is 8 bytes, a length and then an offset. Both the entry and the string it
    // points to are checked against the file size before reading, and the sums are done in
    // qsizetype so two 32-bit values cannot wrap.
    const auto string = [&](quint32 table, quint32 i, QString& rText) {
        const qsizetype entry = qsizetype(table) + qsizetype(i) * 8;
        if (entry + 8 > mo.size()) return false;
        const quint32 length = word(entry, swapped);
        const quint32 offset = word(entry + 4, swapped);
        if (qsizetype(offset) + qsizetype(length) > mo.size()) return false;
        rText = QString::fromUtf8(mo.constData() + offset, length);
        return true;
    };
    for (quint32 i = 0; i < count; ++i) {
        QString id, text;
        if (!string(originals, i, id) || !string(translations, i, text)) return bad();
        // The empty msgid holds the catalogue header rather than a name, and an empty msgstr means
        // untranslated, so neither is stored.
        if (!id.isEmpty() && !text.isEmpty()) rMessages.insert(id, text);
    }
    return true;
}

// ОКСМ writes "е" where the translations write "ё"; users search for it so.
QString plainYe(QString text) {
    // U+0451 "ё" becomes U+0435 "е", and the capital U+0401 becomes U+0415.
    text.replace(QChar(0x0451), QChar(0x0435));
    text.replace(QChar(0x0401), QChar(0x0415));
    return text;
}

} // namespace

bool MakeCountryList(const QString& jsonPath, const QString& moPath, const CsvList& extra, CsvList& rList,
                     QString& rError) {
    QByteArray json;
    if (!readFile(jsonPath, json, rError)) return false;
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    const QJsonArray countries = doc.object().value(QStringLiteral("3166-1")).toArray();
    // A parse failure also leaves countries empty, so the parser's message is added to the error
    // whenever either check fails.
    if (doc.isNull() || countries.isEmpty()) {
        rError =
            jsonPath + QStringLiteral(": no ISO 3166-1 list (") + parseError.errorString() + QLatin1Char(')');
        return false;
    }
    QHash<QString, QString> russian;
    if (!readCatalogue(moPath, russian, rError)) return false;

    const QLocale ru(QLocale::Russian, QLocale::Russia);
    // Keys are compared as text, so codes of equal width come out in numeric order.
    std::map<QString, QStringList> byCode; // sorted by code
    for (const QJsonValue& v : countries) {
        const QJsonObject c = v.toObject();
        const QString code = c.value(QStringLiteral("numeric")).toString();
        const QString name = c.value(QStringLiteral("name")).toString();
        const QString official = c.value(QStringLiteral("official_name")).toString();
        if (code.isEmpty() || name.isEmpty()) continue;
        const QString ruName = plainYe(russian.value(name));
        if (ruName.isEmpty()) continue; // no Russian name: only the extra rows can supply it
        const QString ruOfficial = official.isEmpty() ? QString() : plainYe(russian.value(official));
        // ShortName is the Russian name upper-cased by Russian rules. FullName is the translated
        // official name, or the short name in its original case when the country has no official
        // name or it was not translated.
        byCode[code] = {code, ru.toUpper(ruName), ruOfficial.isEmpty() ? ruName : ruOfficial};
    }

    const int codeCol = extra.column(QStringLiteral("Code"));
    const int shortCol = extra.column(QStringLiteral("ShortName"));
    const int fullCol = extra.column(QStringLiteral("FullName"));
    if (codeCol < 0 || shortCol < 0 || fullCol < 0) {
        rError = QStringLiteral("the extra ОКСМ list needs the columns Code, ShortName and FullName");
        return false;
    }
    // A row from the extra list overwrites any row from iso-codes with the same code, so it can
    // correct a country or add one the catalogue lacks.
    for (const QStringList& row : extra.rows)
        byCode[row[codeCol]] = {row[codeCol], row[shortCol], row[fullCol]};

    rList.header = {QStringLiteral("Code"), QStringLiteral("ShortName"), QStringLiteral("FullName")};
    rList.rows.clear();
    // The map's order carries over, so the rows are written sorted by code.
    for (auto& [code, row] : byCode)
        rList.rows << row;
    return true;
}

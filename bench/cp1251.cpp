// windows-1251 encoding of a table's worth of cell text: our table against glibc's iconv.
#include "shared/cp1251.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <iconv.h>

namespace {
// Cells as a notification's table holds them: names, codes, amounts, dates.
QString MakeText(int rows) {
    const QStringList cells = {QStringLiteral("ООО «Ромашка-Трейд»"), QStringLiteral("7701234567"),
                               QStringLiteral("1234567,89"), QStringLiteral("31.12.2023"),
                               QStringLiteral("Поставка оборудования – договор №15/23"), QStringLiteral("643"),
                               QStringLiteral("Москва, ул. Тверская, д. 1")};
    QString text;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 96; ++c) {
            text += cells[(r + c) % cells.size()];
            text += c == 95 ? QStringLiteral("\r\n") : QStringLiteral(";");
        }
    return text;
}

QByteArray IconvEncode(const QString& text) {
    iconv_t cd = iconv_open("CP1251//TRANSLIT", "UTF-16LE");
    QByteArray out(text.size() * 2, Qt::Uninitialized);
    char* in = reinterpret_cast<char*>(const_cast<QChar*>(text.constData()));
    size_t inLeft = size_t(text.size()) * 2;
    char* o = out.data();
    size_t outLeft = size_t(out.size());
    iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    out.resize(out.size() - qsizetype(outLeft));
    return out;
}
}  // namespace

int main() {
    const QString text = MakeText(20000);
    std::printf("text: %lld characters (20,000 rows x 96 cells)\n", (long long)text.size());
    QElapsedTimer t;
    for (int round = 0; round < 3; ++round) {
        t.start();
        const QByteArray ours = cp1251::Encode(text);
        const qint64 oursMs = t.elapsed();
        t.start();
        const QByteArray theirs = IconvEncode(text);
        const qint64 iconvMs = t.elapsed();
        t.start();
        const QString back = cp1251::Decode(ours);
        const qint64 decodeMs = t.elapsed();
        std::printf("encode table %lld ms | encode iconv %lld ms | same bytes: %s | decode table %lld ms\n",
                    (long long)oursMs, (long long)iconvMs, ours == theirs ? "yes" : "NO", (long long)decodeMs);
        if (back != text) return 1;
    }
    return 0;
}

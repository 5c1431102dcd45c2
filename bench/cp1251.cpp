// windows-1251 encoding and decoding of a table's worth of cell text: our table against glibc's
// iconv, in pairs (bench_tools): bench_cp1251 [--pairs N=5]
#include "bench_tools.h"

#include "shared/cp1251.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <functional>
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

QString IconvDecode(const QByteArray& bytes) {
    iconv_t cd = iconv_open("UTF-16LE", "CP1251");
    QString out(bytes.size(), Qt::Uninitialized);
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char* o = reinterpret_cast<char*>(out.data());
    size_t outLeft = size_t(out.size()) * 2;
    iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    out.resize(out.size() - qsizetype(outLeft / 2));
    return out;
}
}  // namespace

int main(int argc, char* argv[]) {
    const int pairs = benchtools::PairsArgument(argc, argv);
    const QString text = MakeText(20000);
    benchtools::Say(QStringLiteral("text: %1 characters (20,000 rows x 96 cells); %2 pairs").arg(text.size()).arg(pairs));
    QByteArray ours, theirs;
    const auto timed = [](const std::function<void()>& aWork) {
        QElapsedTimer t;
        t.start();
        aWork();
        return t.nsecsElapsed() / 1e6;
    };
    const benchtools::PairedStats encode = benchtools::PairedRuns(
        pairs, [&] { return timed([&] { theirs = IconvEncode(text); }); },
        [&] { return timed([&] { ours = cp1251::Encode(text); }); });
    benchtools::Say(QStringLiteral("encode   %1   same bytes: %2")
                        .arg(benchtools::PairedLine(encode, QStringLiteral("iconv")), ours == theirs ? "yes" : "NO"));
    QString back;
    QString iconvBack;
    const benchtools::PairedStats decode = benchtools::PairedRuns(
        pairs, [&] { return timed([&] { iconvBack = IconvDecode(ours); }); },
        [&] { return timed([&] { back = cp1251::Decode(ours); }); });
    benchtools::Say(QStringLiteral("decode   %1   same text: %2")
                        .arg(benchtools::PairedLine(decode, QStringLiteral("iconv")), back == text && iconvBack == text ? "yes" : "NO"));
    return back == text && ours == theirs ? 0 : 1;
}

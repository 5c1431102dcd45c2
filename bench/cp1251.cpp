// windows-1251 encoding and decoding of a table's worth of cell text: our table against glibc's
// iconv, in pairs: bench_cp1251 [--pairs N=5]
// The first pairs each side in a fresh process of its own (iconv loads its converter there), the warm
// ones repeated in this process. Each side writes into room of its own kept from run to run, as the
// CSV reader and writer keep theirs: a first run gets it fresh from the system, a warm one finds it
// touched by the pair before, so the warm ratio is the codecs' and not the page faults'.
#include "bench_tools.h"
#include "first_and_warm.h"

#include "shared/cp1251.h"

#include <QCoreApplication>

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

// Into out, grown when short and cut to what was written: a QByteArray or QString keeps its room.
void IconvEncode(const QString& text, QByteArray& out) {
    iconv_t cd = iconv_open("CP1251//TRANSLIT", "UTF-16LE");
    if (out.size() < text.size() * 2) out.resize(text.size() * 2);
    char* in = reinterpret_cast<char*>(const_cast<QChar*>(text.constData()));
    size_t inLeft = size_t(text.size()) * 2;
    char* o = out.data();
    size_t outLeft = size_t(out.size());
    iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    out.resize(out.size() - qsizetype(outLeft));
}

void IconvDecode(const QByteArray& bytes, QString& out) {
    iconv_t cd = iconv_open("UTF-16LE", "CP1251");
    out.resize(bytes.size());
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char* o = reinterpret_cast<char*>(out.data());
    size_t outLeft = size_t(out.size()) * 2;
    iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    out.resize(out.size() - qsizetype(outLeft / 2));
}

void OurEncode(const QString& text, QByteArray& out) {
    out.resize(0);
    cp1251::EncodeAppend(text, cp1251::Unmappable::QuestionMark, out);
}

void OurDecode(const QByteArray& bytes, QString& out) {
    out.resize(bytes.size());
    cp1251::DecodeTo(bytes.constData(), bytes.size(), reinterpret_cast<char16_t*>(out.data()));
}
}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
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
    const benchtools::FirstAndWarm encode = benchtools::Measure(
        pairs, {QStringLiteral("encode"), [&] { return timed([&] { IconvEncode(text, theirs); }); },
                [&] { return timed([&] { OurEncode(text, ours); }); }, benchtools::FirstReference::Apart});
    benchtools::SayPaired(QStringLiteral("encode   "), encode, QStringLiteral("iconv"));
    benchtools::Say(QStringLiteral("         same bytes: %1").arg(ours == theirs ? "yes" : "NO"));
    QByteArray bytes;
    QString back;
    QString iconvBack;
    // Both decode the bytes of our encoding.
    const benchtools::FirstAndWarm decode = benchtools::Measure(
        pairs, {QStringLiteral("decode"), [&] { return timed([&] { IconvDecode(bytes, iconvBack); }); },
                [&] { return timed([&] { OurDecode(bytes, back); }); }, benchtools::FirstReference::Apart,
                [&] { bytes = cp1251::Encode(text); }});
    benchtools::SayPaired(QStringLiteral("decode   "), decode, QStringLiteral("iconv"));
    benchtools::Say(QStringLiteral("         same text: %1").arg(back == text && iconvBack == text ? "yes" : "NO"));
    return back == text && ours == theirs ? 0 : 1;
}

// Draws the page template of the printed notification ("1110025_5.01000_01.tif"): the frame of an
// A4 page of the form with its code, as a black-and-white TIFF at 100 dpi. The print module paints it
// behind every page.
//   velmora_print_template OUTPUT.tif
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include <cstdio>

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: velmora_print_template OUTPUT.tif\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    constexpr int kDpi = 100;
    const auto px = [](double aPoints) { return int(aPoints * kDpi / 72.0 + 0.5); };
    QImage page(px(595.28), px(841.89), QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter p(&page);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(Qt::black, 2));
        // The frame around the text, the rule under the head line and above the foot.
        p.drawRect(QRect(px(30), px(22), px(595.28 - 30 - 22), px(841.89 - 22 - 22)));
        p.setPen(QPen(Qt::black, 1));
        p.drawLine(px(30), px(40), px(595.28 - 22), px(40));
        p.drawLine(px(30), px(841.89 - 32), px(595.28 - 22), px(841.89 - 32));
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(px(6));
        p.setFont(font);
        p.drawText(QRect(px(30), px(10), px(595.28 - 30 - 22), px(10)), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("Форма по КНД 1110025"));
    }
    const QImage mono = page.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    QImageWriter writer(QString::fromLocal8Bit(argv[1]), "tiff");
    writer.setCompression(1);
    if (!writer.write(mono)) {
        std::fprintf(stderr, "velmora_print_template: %s\n", qPrintable(writer.errorString()));
        return 1;
    }
    return 0;
}

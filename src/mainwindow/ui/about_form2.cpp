/*
 * Builds a fixed-size about dialog. The background, title and sheet are painted in paintEvent, and
 * five labels are placed over them at twip positions divided by 15 into pixels. Each label's point
 * size is turned into pixels at 96 per inch, so the text keeps its size against the picture.
 * Execute sets the version, sizes every label to its text and runs the dialog modally. A click on
 * the window, or on any label through the event filter, hides the dialog, which ends exec.
 */
#include "mainwindow/ui/about_form2.h"

#include "shared/mx_globals.h"

#include <QEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

namespace {

// The design is 9000 x 4485 twips; Qt lays out in device-independent pixels, so the window and
// its labels keep their pixel places over the picture on any screen.
constexpr int kTwipsPerPixel = 15;
// The window is 600 by 299 pixels.
constexpr int kWidth = 9000 / kTwipsPerPixel;
constexpr int kHeight = 4485 / kTwipsPerPixel;

}  // namespace

AboutForm2::AboutForm2(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutForm2"));
    setWindowTitle(QStringLiteral("О программе"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(kWidth, kHeight);
    // A left edge of 540 twips gives 36 pixels, the same left margin the title uses in paintEvent.
    // The tops start at 132 pixels, below the dark band.
    theVersion = AddLabel(QStringLiteral("theVersion"), 540, 1980, 9, true, true, Qt::black);
    theMaker = AddLabel(QStringLiteral("theMaker"), 540, 2580, 8.25, true, false, Qt::black);
    theContact = AddLabel(QStringLiteral("theContact"), 540, 2820, 8.25, false, false, QColor(0, 0, 128));
    theWeb = AddLabel(QStringLiteral("theWeb"), 540, 3060, 8.25, false, false, QColor(0, 0, 128));
    thePhaseText = AddLabel(QStringLiteral("thePhaseText"), 540, 3300, 8.25, false, false, QColor(0, 128, 0));
    theMaker->setText(QStringLiteral("Разработчик: Quorixa"));
    theContact->setText(QStringLiteral("Вопросы и предложения направляйте в службу поддержки разработчика"));
    theWeb->setText(mxGlobals::kProductName + QStringLiteral(" для Linux"));
}

QLabel* AboutForm2::AddLabel(const QString& name, int leftTwips, int topTwips, double points, bool bold,
                             bool italic, const QColor& colour) {
    auto* label = new QLabel(this);
    label->setObjectName(name);
    QFont font(QStringLiteral("Arial"));
    // A point size is turned into pixels at 96 per inch and rounded: 8.25 points gives 11.5, which
    // truncates to 11, and 9 points gives 12.
    font.setPixelSize(int(points * 96 / 72 + 0.5));
    font.setBold(bold);
    font.setItalic(italic);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    // A translucent background lets the painted picture show through.
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->move(leftTwips / kTwipsPerPixel, topTwips / kTwipsPerPixel);
    // The filter makes a click on a label close the dialog as well.
    label->installEventFilter(this);
    return label;
}

void AboutForm2::Execute(const QString& aVersion) {
    // Any exception thrown while setting the text or running the dialog is caught and dropped, so
    // Execute does not throw.
    try {
        theVersion->setText(QStringLiteral("Версия: ") + aVersion);
        // The labels are resized to their texts here, after the version text has been set.
        for (QLabel* label : {theVersion, theMaker, theContact, theWeb, thePhaseText}) label->adjustSize();
        exec();
    } catch (...) {
    }
}

// The background picture, drawn: a light band with the program's name.
void AboutForm2::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The colour changes sharply between 0.42 and 0.43 of the height, which gives a hard edge. At
    // 299 pixels the dark band ends around pixel 126 to 129, just above the labels.
    QLinearGradient sky(0, 0, 0, height());
    sky.setColorAt(0, QColor(28, 74, 140));
    sky.setColorAt(0.42, QColor(64, 124, 196));
    sky.setColorAt(0.43, QColor(246, 248, 252));
    sky.setColorAt(1, QColor(226, 234, 244));
    p.fillRect(rect(), sky);

    QFont title(QStringLiteral("Arial"));
    title.setPixelSize(34);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRect(36, 22, width() - 72, 44), Qt::AlignLeft | Qt::AlignVCenter, mxGlobals::kProductName);
    QFont subtitle(QStringLiteral("Arial"));
    subtitle.setPixelSize(15);
    p.setFont(subtitle);
    p.setPen(QColor(220, 232, 248));
    p.drawText(QRect(36, 68, width() - 72, 48), Qt::AlignLeft | Qt::TextWordWrap,
               QStringLiteral("Формирование Уведомления о контролируемых сделках\n(форма по КНД 1110025, формат 5.01)"));
    // A sheet with table lines at the right, the program's subject.
    const QRectF sheet(width() - 150, 140, 110, 135);
    p.setPen(QPen(QColor(150, 165, 185), 1));
    p.setBrush(Qt::white);
    p.drawRect(sheet);
    p.setPen(QPen(QColor(200, 210, 225), 1));
    for (int i = 1; i < 9; ++i) p.drawLine(QPointF(sheet.left() + 8, sheet.top() + i * 14), QPointF(sheet.right() - 8, sheet.top() + i * 14));
    p.drawLine(QPointF(sheet.left() + 40, sheet.top() + 8), QPointF(sheet.left() + 40, sheet.bottom() - 8));
}

void AboutForm2::mousePressEvent(QMouseEvent*) { hide(); }

bool AboutForm2::eventFilter(QObject* watched, QEvent* event) {
    // Returning true consumes the press, so the label does not handle it as well.
    if (event->type() == QEvent::MouseButtonPress) {
        hide();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

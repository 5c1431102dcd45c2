/*
 * Combines a QxLabelBox with a square picker button and passes the value properties through to the
 * box. Change is relayed from the box and Click from the button. The focus watch emits LostFocus
 * only when the focus leaves both. DoLayout first enforces the minimum size, at least minH high
 * and twice as wide as high. Then it gives the button a square as tall as the control, on the
 * right, and the box the rest. Each resize calls DoLayout again.
 */
#include "refbooks/ui/qx_label_box_and_button.h"

#include "refbooks/ui/qx_label_box.h"
#include "shared/ui/focus_crossing.h"
#include "shared/ui/screen_units.h"

#include <QPainter>
#include <QToolButton>

namespace {

constexpr int kMinHeightTwips = 195;

}  // namespace

QxLabelBoxAndButton::QxLabelBoxAndButton(QWidget* parent) : QWidget(parent) {
    QxLabelBox1 = new QxLabelBox(this);
    Command1 = new QToolButton(this);
    Command1->setIcon(QIcon(ButtonPicture()));
    Command1->setIconSize(QSize(16, 16));
    // Tab focus only: clicking the button leaves the focus in the box.
    Command1->setFocusPolicy(Qt::TabFocus);
    // Focusing the control focuses the box.
    setFocusProxy(QxLabelBox1);
    setFocusPolicy(Qt::StrongFocus);
    const int minH = screenunits::TwipsToPixelsY(kMinHeightTwips);
    // Enforces the same minimum that DoLayout keeps, with the width at twice the height.
    setMinimumSize(2 * minH, minH);

    connect(QxLabelBox1, &QxLabelBox::Change, this, &QxLabelBoxAndButton::Change);
    connect(Command1, &QToolButton::clicked, this, &QxLabelBoxAndButton::Click);
    focuscrossing::Watch(*this, [this](focuscrossing::Crossing aCrossing) {
        if (aCrossing == focuscrossing::Crossing::Left) emit LostFocus();
    });
    DoLayout();
}

// No focus news while the children go (see ~QxLabelBox).
QxLabelBoxAndButton::~QxLabelBoxAndButton() { focuscrossing::Unwatch(*this); }

QPixmap QxLabelBoxAndButton::ButtonPicture() {
    QPixmap pixmap(16, 16);
    pixmap.fill(QColor(214, 239, 254));
    QPainter p(&pixmap);
    // 9 pixels wide at the top (x 4..12) and 9 high (y 4..12), narrowing to the point at (8, 12).
    for (int r = 0; r < 9; ++r) p.fillRect(4 + r / 2, 4 + r, 9 - 2 * (r / 2), 1, QColor(120, 154, 255));
    return pixmap;
}

bool QxLabelBoxAndButton::Correctly() const { return QxLabelBox1->Correctly(); }
void QxLabelBoxAndButton::SetCorrectly(bool aValue) { QxLabelBox1->SetCorrectly(aValue); }
int QxLabelBoxAndButton::MaxLength() const { return QxLabelBox1->MaxLength(); }
void QxLabelBoxAndButton::SetMaxLength(int aValue) { QxLabelBox1->SetMaxLength(aValue); }
QString QxLabelBoxAndButton::Text() const { return QxLabelBox1->Text(); }

void QxLabelBoxAndButton::SetText(const QString& aValue) {
    // An unchanged value does not reach the box.
    if (aValue != QxLabelBox1->Text()) QxLabelBox1->SetText(aValue);
}

QFont QxLabelBoxAndButton::Font() const { return QxLabelBox1->Font(); }
void QxLabelBoxAndButton::SetFont(const QFont& aFont) { QxLabelBox1->SetFont(aFont); }
bool QxLabelBoxAndButton::Enabled() const { return QxLabelBox1->Enabled(); }

void QxLabelBoxAndButton::SetEnabled(bool aValue) {
    if (aValue == QxLabelBox1->Enabled()) return;
    QxLabelBox1->SetEnabled(aValue);
    // The button follows the box's state, so a disabled control cannot open its picker.
    Command1->setEnabled(aValue);
    QWidget::setEnabled(aValue);
    // A disabled control drops out of the tab order.
    setFocusPolicy(aValue ? Qt::StrongFocus : Qt::NoFocus);
    update();
}

bool QxLabelBoxAndButton::WordWrap() const { return QxLabelBox1->WordWrap(); }

void QxLabelBoxAndButton::SetWordWrap(bool aValue) {
    if (aValue == QxLabelBox1->WordWrap()) return;
    QxLabelBox1->SetWordWrap(aValue);
    DoLayout();
    update();
}

// At least 195 twips high and twice as wide as high; the box takes the width less a square button.
void QxLabelBoxAndButton::DoLayout() {
    int h = height();
    int w = width();
    const int minH = screenunits::TwipsToPixelsY(kMinHeightTwips);
    // A height of 10 with a minH of 13 becomes 13, and a width of 20 then grows to 26.
    if (h < minH) h = minH;
    if (2 * h > w) w = 2 * h;
    if (w != width() || h != height()) {
        // The resize event that follows calls DoLayout again with the corrected size, so the
        // children are placed only once the size holds.
        resize(w, h);  // lays out again from the resize
        return;
    }
    // At 100 by 20 the box spans x 0 to 80 and the button x 80 to 100.
    QxLabelBox1->setGeometry(0, 0, w - h, h);
    Command1->setGeometry(QxLabelBox1->width(), 0, h, h);
}

void QxLabelBoxAndButton::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    DoLayout();
}

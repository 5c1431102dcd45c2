/*
 * Shows a date in a masked line edit with a drop button beside it that opens a calendar popup.
 * GetDate accepts only a full DD.MM.YYYY that StringToDate turns into a date; DateText and the
 * calendar's first selection both go through it. SetDate and a calendar click both write the
 * edit's text.
 */
#include "processing/ui/date_value_box.h"

#include "shared/common_calc.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpression>
#include <QToolButton>

namespace {

// The mask shows "__.__.____" while nothing is typed; its text is then "..".
const QString kMask = QStringLiteral("99.99.9999;_");

}  // namespace

DateValueBox::DateValueBox(QWidget* aParent) : QWidget(aParent) {
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("theDateEdit"));
    m_edit->setInputMask(kMask);
    m_drop = new QToolButton(this);
    m_drop->setObjectName(QStringLiteral("theDateDrop"));
    m_drop->setArrowType(Qt::DownArrow);
    m_drop->setFocusPolicy(Qt::NoFocus);
    m_drop->setToolTip(QStringLiteral("Выбрать дату в календаре"));
    setFocusProxy(m_edit);
    connect(m_drop, &QToolButton::clicked, this, &DateValueBox::ShowCalendar);
}

// The button is a square as tall as the box, at its right edge: a box 120 by 20 pixels gives an
// edit 100 wide and the button at x 100.
void DateValueBox::resizeEvent(QResizeEvent*) {
    const int h = height();
    m_edit->setGeometry(0, 0, width() - h, h);
    m_drop->setGeometry(width() - h, 0, h, h);
}

Value DateValueBox::GetDate() const {
    // Only a whole date counts: "01.01.2" is no date yet (not the year 2002).
    static const QRegularExpression whole(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d\\d\\d\\d$"));
    const QString text = m_edit->text();
    if (!whole.match(text).hasMatch()) return Value();
    const Value date = mZvCommonCalc::StringToDate(text, Value());
    return date.kind() == Value::Kind::Date ? date : Value();
}

bool DateValueBox::SetDate(const Value& aValue) {
    // Null, empty or blank text clears the box and counts as taken (true); a value GetDateOrZero
    // cannot make a date of gives false and leaves the text alone.
    if (aValue.isEmpty() || aValue.isNull() || (aValue.isText() && aValue.text().trimmed().isEmpty())) {
        Clear();
        return true;
    }
    const Value date = mZvCommonCalc::GetDateOrZero(aValue);
    if (mZvCommonCalc::IsEmptyDate(date)) return false;
    m_edit->setText(mZvCommonCalc::DateToString(date));
    return true;
}

void DateValueBox::Clear() { m_edit->setText(QString()); }

QString DateValueBox::DateText() const { return mZvCommonCalc::DateToString(GetDate()); }

void DateValueBox::ShowCalendar() {
    // Each click makes a new popup; WA_DeleteOnClose frees it whether a date is picked or it is
    // dismissed.
    auto* calendar = new QCalendarWidget(this);
    calendar->setWindowFlags(Qt::Popup);
    calendar->setAttribute(Qt::WA_DeleteOnClose);
    calendar->setGridVisible(true);
    const Value shown = GetDate();
    // An empty box leaves the calendar on today's date.
    if (!shown.isEmpty()) calendar->setSelectedDate(mZvCommonCalc::SerialToDate(shown.number()));
    connect(calendar, &QCalendarWidget::clicked, this, [this, calendar](const QDate& date) {
        m_edit->setText(date.toString(QStringLiteral("dd.MM.yyyy")));
        calendar->close();
        m_edit->setFocus();
    });
    // Enter or a double click (activated) goes through clicked, so it picks the date the same way.
    connect(calendar, &QCalendarWidget::activated, calendar, &QCalendarWidget::clicked);
    calendar->adjustSize();
    calendar->move(mapToGlobal(QPoint(0, height())));
    calendar->show();
}

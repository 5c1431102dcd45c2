#pragma once
// A date typed as DD.MM.YYYY or picked from a calendar; unlike a date edit it may stay empty.
#include "shared/value.h"

#include <QWidget>

class QLineEdit;
class QToolButton;

class DateValueBox : public QWidget {
    Q_OBJECT
public:
    explicit DateValueBox(QWidget* aParent = nullptr);

    // The date shown, or the empty value when the box holds no whole, possible date.
    Value GetDate() const;
    // Takes a date, or a text that reads as one; the empty value or empty text empties the box.
    // Anything else is ignored (false), and the box keeps what it showed.
    bool SetDate(const Value& aValue);
    void Clear();
    // DD.MM.YYYY, or empty text when the box holds no date.
    QString DateText() const;

    QLineEdit* Editor() const { return m_edit; }

protected:
    void resizeEvent(QResizeEvent* aEvent) override;

private:
    void ShowCalendar();

    QLineEdit* m_edit = nullptr;
    QToolButton* m_drop = nullptr;
};

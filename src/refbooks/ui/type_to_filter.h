#pragma once
// Type-to-filter for the reference-book lists: every printable character typed anywhere in the form
// (whichever control has the focus, buttons and grid included) extends the filter text, Backspace
// shortens it (and is always swallowed, also on an empty filter); other keys (Enter, Esc, Tab, arrows,
// Ctrl+letter shortcuts) go on as usual. The filter box is locked: it shows the text in bold, or a
// grey italic prompt when the text is empty. Down in the filter box moves to the grid, Up on the
// grid's first row back to the box (any grid of the form, when it has several).
//
//   auto* filter = new TypeToFilter(*this, *filterBox, *grid);
//   connect(filter, &TypeToFilter::Changed, this, [this](const QString& t) { SetFilter(t); });
//   filter->Show(QString());                     // the prompt
#include <QObject>
#include <QString>

class QAbstractItemView;
class QLineEdit;
class QWidget;

class TypeToFilter : public QObject {
    Q_OBJECT
public:
    static const QString kPrompt;

    // Watches aForm and every widget inside it at the time of the call (Watch adds later ones).
    TypeToFilter(QWidget& aForm, QLineEdit& aBox, QAbstractItemView& aGrid);

    void Watch(QWidget& aWidget);
    // The grid that Down in the box moves to (a list of several pages: the current page's).
    void SetGrid(QAbstractItemView& aGrid) { m_grid = &aGrid; }
    const QString& Text() const { return m_text; }
    // Shows aText in the box (the prompt when empty) and keeps it as the filter; emits nothing.
    void Show(const QString& aText);

signals:
    // The user typed: the filter is to become aText. The form applies it and shows it with Show.
    void Changed(const QString& aText);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit& m_box;
    QAbstractItemView* m_grid;
    QString m_text;
};

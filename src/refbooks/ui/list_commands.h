#pragma once
// The record commands of a reference-book list: "add_line" (Ctrl+N), "edit_line" (Ctrl+E),
// "dublicate_line" (Ctrl+D) and "delete_line" (no shortcut) as actions of the form, their shortcuts
// acting wherever the focus is in it, and the popup menu that a right-button press over a data cell
// of a grid opens: "Добавить", "Редактировать", "Дублировать строку", a separator, "Удалить строку".
// A shortcut or a menu item raises Command with the command key; the form runs it.
//
//   auto* commands = new ListCommands(*this);
//   commands->AttachPopup(*grid);
//   connect(commands, &ListCommands::Command, this, &Form::HandleActionCommand);
#include <QObject>
#include <QPoint>
#include <QString>

class QAbstractItemView;
class QAction;
class QWidget;

class ListCommands : public QObject {
    Q_OBJECT
public:
    static inline const QString kAdd = QStringLiteral("add_line");
    static inline const QString kEdit = QStringLiteral("edit_line");
    static inline const QString kDuplicate = QStringLiteral("dublicate_line");
    static inline const QString kDelete = QStringLiteral("delete_line");

    explicit ListCommands(QWidget& aForm);

    // The action of a command key; nullptr for another key.
    QAction* Action(const QString& aKey) const;
    // Right-button presses over the grid's data cells open the popup menu (the cell's row becomes current).
    void AttachPopup(QAbstractItemView& aGrid);
    // Builds the popup menu and shows it at aGlobalPos; the chosen item raises Command after the menu closed.
    void RunPopupMenuOnCell(const QPoint& aGlobalPos);

signals:
    void Command(const QString& aKey);

protected:
    // The shortcuts as keys of the form: where the window system leaves the form unactivated (no
    // window manager), its actions' shortcuts never fire and the key press arrives instead.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& m_form;
};

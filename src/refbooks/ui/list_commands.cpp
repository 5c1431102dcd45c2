/*
 * Creates four record actions as children of the form, each named by its command key so Action can
 * find it by object name. Triggering any action emits Command with that key. The actions'
 * shortcuts are backed by an event filter on the form and on the children it has at construction.
 * Children added later are not filtered, so build this after the form's widgets. The grid popup
 * reuses the same actions, so enabling or disabling an action affects its shortcut and its menu
 * item together.
 */
#include "refbooks/ui/list_commands.h"

#include "shared/program_error.h"

#include <QAbstractItemView>
#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QWidget>

namespace {

const QString kListCommandsModule = QStringLiteral("ListCommands");

struct Tool {
    // The key refers to one of the class's static strings, which outlive the table.
    const QString& key;
    const char* caption;
    QKeySequence shortcut;
};

}  // namespace

ListCommands::ListCommands(QWidget& aForm) : QObject(&aForm), m_form(aForm) {
    const Tool tools[] = {
        {kAdd, "Добавить", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {kEdit, "Редактировать", QKeySequence(Qt::CTRL | Qt::Key_E)},
        {kDuplicate, "Дублировать строку", QKeySequence(Qt::CTRL | Qt::Key_D)},
        {kDelete, "Удалить строку", QKeySequence()},
    };
    for (const Tool& tool : tools) {
        auto* action = new QAction(QString::fromUtf8(tool.caption), &aForm);
        action->setObjectName(tool.key);
        action->setShortcut(tool.shortcut);
        // The shortcut works wherever the focus is inside the form's window.
        action->setShortcutContext(Qt::WindowShortcut);
        // The key is copied for the lambda, because the table entry ends with the constructor.
        const QString key = tool.key;
        connect(action, &QAction::triggered, this, [this, key] { emit Command(key); });
        aForm.addAction(action);
    }
    aForm.installEventFilter(this);
    for (QWidget* child : aForm.findChildren<QWidget*>()) child->installEventFilter(this);
}

bool ListCommands::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Held-down keys are let through, so a command does not repeat.
    if (key->isAutoRepeat()) return false;
    const QKeySequence pressed(key->modifiers() | key->key());
    // Delete has no shortcut, so only these three are checked, and a disabled action ignores its
    // key.
    for (const QString* command : {&kAdd, &kEdit, &kDuplicate}) {
        QAction* action = Action(*command);
        if (action && action->isEnabled() && action->shortcut() == pressed) {
            action->trigger();
            // Returning true consumes the press, so the focused widget never sees it.
            return true;
        }
    }
    return false;
}

QAction* ListCommands::Action(const QString& aKey) const {
    if (aKey.isEmpty()) return nullptr;
    // Only direct children are searched, so same-named actions of child widgets are never matched.
    return m_form.findChild<QAction*>(aKey, Qt::FindDirectChildrenOnly);
}

void ListCommands::AttachPopup(QAbstractItemView& aGrid) {
    aGrid.setContextMenuPolicy(Qt::CustomContextMenu);
    QAbstractItemView* grid = &aGrid;
    connect(grid, &QWidget::customContextMenuRequested, this, [this, grid](const QPoint& pos) {
        // Only over a data cell: not the heading, not the empty area below the rows.
        const QModelIndex cell = grid->indexAt(pos);
        if (!cell.isValid()) return;
        // The clicked cell becomes current first, so the command acts on its row.
        grid->setCurrentIndex(cell);
        RunPopupMenuOnCell(grid->viewport()->mapToGlobal(pos));
    });
}

void ListCommands::RunPopupMenuOnCell(const QPoint& aGlobalPos) {
    VM_PROC_BEGIN
    VM_STEP(100);
    QMenu menu(&m_form);
    // The menu only lists the form's actions, and they stay owned by the form after the menu goes.
    for (const QString* key : {&kAdd, &kEdit, &kDuplicate}) menu.addAction(Action(*key));
    menu.addSeparator();
    menu.addAction(Action(kDelete));
    VM_STEP(110);
    // exec blocks until the menu closes.
    menu.exec(aGlobalPos);
    VM_PROC_REPORT(kListCommandsModule, QStringLiteral("RunPopupMenuOnCell"))
}

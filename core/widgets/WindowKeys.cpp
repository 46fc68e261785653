#include "core/widgets/WindowKeys.h"

#include "core/widgets/WindowHost.h"

#include <QAbstractButton>
#include <QHash>
#include <QShortcut>
#include <QWidget>

QKeySequence StandardButtonKey(const QString &caption)
{
    // The main window's menus take Alt with S, C, A, Z, T, B, W and H.
    static const QHash<QString, QKeySequence> keys = {
        {QStringLiteral("添加"), QKeySequence(Qt::ALT | Qt::Key_N)},
        {QStringLiteral("新增"), QKeySequence(Qt::ALT | Qt::Key_N)},
        {QStringLiteral("修改"), QKeySequence(Qt::ALT | Qt::Key_E)},
        {QStringLiteral("删除"), QKeySequence(Qt::ALT | Qt::Key_D)},
        {QStringLiteral("取消"), QKeySequence(Qt::ALT | Qt::Key_U)},
        {QStringLiteral("保存"), QKeySequence(Qt::CTRL | Qt::Key_S)},
        {QStringLiteral("退出"), QKeySequence(Qt::Key_Escape)},
    };
    return keys.value(caption);
}

void AddControlKey(QWidget *window, QAbstractButton *control, const QKeySequence &key)
{
    if (key.isEmpty())
        return;
    // A shortcut of the window, not of the button: a button's own shortcut
    // would belong to the main window around an MDI child, shared by every
    // child that has such a button.
    auto *shortcut = new QShortcut(key, window);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(shortcut, &QShortcut::activated, control, [control] {
        if (control->isVisible() && control->isEnabled())
            control->click();
    });
    control->setToolTip(QStringLiteral("%1 (%2)").arg(control->text(), key.toString(QKeySequence::NativeText)));
}

void AddStandardButtonKeys(QWidget *window, const QList<QAbstractButton *> &buttons)
{
    for (QAbstractButton *b : buttons)
        AddControlKey(window, b, StandardButtonKey(b->text()));
}

bool FocusNextOutside(QWidget *widget, bool forward)
{
    QWidget *host = TaskWindowOf(widget);
    QWidget *w = widget;
    while (true) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == widget)
            return false;
        if (widget->isAncestorOf(w) || !host || !host->isAncestorOf(w))
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() && !w->focusProxy()) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
}

void AddLeaveKeys(QWidget *view)
{
    auto add = [view](const QList<QKeySequence> &keys, bool forward) {
        auto *shortcut = new QShortcut(view);
        shortcut->setKeys(keys);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        // Both forms of the key may match at once; either way it is ours.
        const auto leave = [view, forward] { FocusNextOutside(view, forward); };
        QObject::connect(shortcut, &QShortcut::activated, view, leave);
        QObject::connect(shortcut, &QShortcut::activatedAmbiguously, view, leave);
    };
    add({QKeySequence(Qt::CTRL | Qt::Key_Tab)}, true);
    // X11 reports Shift+Tab as Backtab.
    add({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab)}, false);
}

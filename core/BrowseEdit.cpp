/*
 * Switches a list window between browsing and editing, and makes push buttons that ignore Enter.
 */
#include "core/BrowseEdit.h"

#include <QPalette>
#include <QPushButton>
#include <QWidget>

void SetBrowseEditState(bool editing, const QList<QWidget *> &browseButtons, QWidget *list, QWidget *panel,
                        QWidget *focusWhenEditing)
{
    for (QWidget *b : browseButtons)
        b->setEnabled(!editing);
    list->setEnabled(!editing);
    // A disabled list paints in the style's greyed colours.
    panel->setVisible(editing);
    if (editing && focusWhenEditing)
        focusWhenEditing->setFocus();
}

QPushButton *NewButton(QWidget *parent, const QString &text, const QString &objectName)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(objectName);
    // Without this, Enter in a field would press the auto-default button instead of moving on.
    b->setAutoDefault(false);
    return b;
}

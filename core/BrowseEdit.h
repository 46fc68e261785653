#pragma once

#include <QList>

class QWidget;
class QPushButton;

// The list windows' two states: browsing (list and its buttons enabled, edit
// panel hidden) and editing (list greyed and disabled, panel shown).
void SetBrowseEditState(bool editing, const QList<QWidget *> &browseButtons, QWidget *list, QWidget *panel,
                        QWidget *focusWhenEditing);

// A push button that Enter does not press by default (Enter moves between fields).
QPushButton *NewButton(QWidget *parent, const QString &text, const QString &objectName);

/*
 * Makes the widgets the settings dialogs share: a check box or label owned by its parent and given
 * an object name, and a row of buttons.
 */
#include "core/widgets/DialogParts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

QCheckBox *NewCheckBox(QWidget *parent, const QString &text, const QString &objectName)
{
    auto *c = new QCheckBox(text, parent);
    c->setObjectName(objectName);
    return c;
}

QLabel *NewLabel(QWidget *parent, const QString &text, const QString &objectName)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(objectName);
    return l;
}

QHBoxLayout *DialogButtonRow(const QList<QPushButton *> &buttons)
{
    auto *row = new QHBoxLayout;
    // The stretch comes first and takes the free width, pushing the buttons to the right.
    row->addStretch();
    for (QPushButton *b : buttons)
        row->addWidget(b);
    return row;
}

#pragma once

#include <QList>

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QString;
class QWidget;

// Pieces the small settings dialogs share.
QCheckBox *NewCheckBox(QWidget *parent, const QString &text, const QString &objectName);
QLabel *NewLabel(QWidget *parent, const QString &text, const QString &objectName);
// A dialog's buttons at the bottom right.
QHBoxLayout *DialogButtonRow(const QList<QPushButton *> &buttons);

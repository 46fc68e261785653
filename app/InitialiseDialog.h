#pragma once

#include <QDialog>
#include <QList>

class QCheckBox;
class QLabel;
class QPushButton;

// "初始化系统": empties the ticked tables of user data and restarts their numbering.
class InitialiseDialog : public QDialog
{
    Q_OBJECT
public:
    explicit InitialiseDialog(QWidget *parent = nullptr);

    QLabel *lblNote;
    QList<QCheckBox *> boxes; // in the order of InitTables()
    QPushButton *btnInit;
    QPushButton *btnExit;

    void btnInitClick();
};

// Shows the dialog modally.
void ShowInitSys(QWidget *parent);

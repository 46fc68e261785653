#pragma once

#include <QDialog>

class QComboBox;
class QPushButton;

// "设置系统默认输入法": the input method that name fields switch on.
class InputMethodDialog : public QDialog
{
    Q_OBJECT
public:
    explicit InputMethodDialog(QWidget *parent = nullptr);
    QComboBox *cbIme;
    QPushButton *btnSave;
    QPushButton *btnExit;
    void btnSaveClick();
};

void ShowSetIme(QWidget *parent);

#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;

// "设置系统参数": the time announcements, the calendar's lunar hints and the
// start with the desktop session.
class SettingsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit SettingsDialog(QWidget *parent = nullptr);
    QCheckBox *cbZd;
    QCheckBox *cbBd;
    QCheckBox *cbSd;
    QCheckBox *cbRLHint;
    QCheckBox *cbAutoRun;
    QPushButton *btnOk;
    QPushButton *btnExit;
    // The program the autostart entry starts: the running one.
    QString programPath;
    void btnOkClick();
};

void ShowSetBaseSys(QWidget *parent);

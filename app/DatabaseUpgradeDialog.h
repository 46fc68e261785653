#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// "升级数据库": shows the program's and the database's versions and brings an
// older database to this version on the shared connection.
class DatabaseUpgradeDialog : public QDialog
{
    Q_OBJECT
public:
    explicit DatabaseUpgradeDialog(QWidget *parent = nullptr);
    QLabel *lblProgramVer;
    QLabel *lblDbVer;
    QLabel *lblHint;
    QPushButton *btnUpdate;
    QPushButton *btnExit;
    void btnUpdateClick();

private:
    void showVersions();
};

void ShowUpdateDate(QWidget *parent);

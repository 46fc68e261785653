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
    void upgrade();

private:
    void showVersions();

    QLabel *m_programVersion = nullptr;
    QLabel *m_databaseVersion = nullptr;
    QLabel *m_hint = nullptr;
    QPushButton *m_upgrade = nullptr;
    QPushButton *m_exit = nullptr;
};

void ShowDatabaseUpgrade(QWidget *parent);
// True when the open book still has the small pages of older files, which the
// upgrade converts.
bool BookHasOldPages();

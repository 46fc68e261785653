#pragma once

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

// "设置系统路径": points the user's desktop and documents folders elsewhere
// (the XDG user directories). The favourites and send-to folders have no
// equivalent on this desktop and are shown disabled.
class SystemFoldersDialog : public QDialog
{
    Q_OBJECT
public:
    explicit SystemFoldersDialog(QWidget *parent = nullptr);

    struct Group
    {
        QGroupBox *box;
        QCheckBox *check;
        QLineEdit *oldPath;
        QLineEdit *newPath;
        QPushButton *browse;
    };
    // In the order desktop, documents, favourites, send-to.
    Group groups[4];
    QPushButton *btnModify;
    QPushButton *btnExit;
    void btnModifyClick();
    void browseClick(int group);

private:
    void checkChanged(int group);
    void showPaths();
};

void ShowSetYsyPath(QWidget *parent);

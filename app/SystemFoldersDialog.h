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
    const Group &group(int index) const { return m_groups[index]; }
    void modify();
    void browseClick(int group);

private:
    Group m_groups[4];
    void checkChanged(int group);
    void showPaths();

    QPushButton *m_modify = nullptr;
    QPushButton *m_exit = nullptr;
};

void ShowSystemFolders(QWidget *parent);

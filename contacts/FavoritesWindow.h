#pragma once

#include <QWidget>

class QAction;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// Rebuilds the favourites part of the menu from the table: every item after
// the menu's designed ones ("添加收藏夹..." and the separator under it) is
// replaced by the tree, folders before links, each group by name; choosing a
// link opens it in the browser.
void BuildFavoritesMenu(QMenu *menu);

// Opens a favourite's address in the browser through the shell; false, after
// a message saying why, when it is blank or not an http, https or ftp address,
// or when there is no browser to open it.
bool OpenFavoriteAddress(const QString &address);

// "收藏夹设置": the favourites tree with its folders and links.
class FavoritesWindow : public QWidget
{
    Q_OBJECT
public:
    explicit FavoritesWindow(QWidget *parent = nullptr);

    void addLinkClick();
    void addFolderClick();
    void editClick();
    void deleteClick();
    void loadTree();

private:
    QPushButton *m_add = nullptr;
    QPushButton *m_edit = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_exit = nullptr;
    QTreeWidget *m_tree = nullptr;
    QMenu *m_addMenu = nullptr;   // under 添加
    QMenu *m_treeMenu = nullptr;  // the tree's pop-up menu
};

void ShowFavorites();

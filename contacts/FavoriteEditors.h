#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// "添加收藏夹" / "修改收藏夹": a link's name and address. id 0 adds a link
// under the tree's selected folder (or at the top level), else the tree's
// selected node is the link being changed; the tree follows every save.
class FavoriteEditor : public QDialog
{
    Q_OBJECT
public:
    FavoriteEditor(qint64 id, QTreeWidget *tree, QWidget *parent = nullptr);

    bool save();

private:
    qint64 m_id;
    QTreeWidget *m_tree;

    QLineEdit *m_name = nullptr;
    QLineEdit *m_address = nullptr;
    QPushButton *m_saveNew = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_exit = nullptr;
};

// "添加文件夹" / "修改文件夹": a folder's name, the same way.
class FavoriteFolderEditor : public QDialog
{
    Q_OBJECT
public:
    FavoriteFolderEditor(qint64 id, QTreeWidget *tree, QWidget *parent = nullptr);

    bool save();

private:
    qint64 m_id;
    QTreeWidget *m_tree;

    QLineEdit *m_name = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_exit = nullptr;
};

// Open the editors modally and free them afterwards.
void ShowFavoriteEditor(qint64 id, QTreeWidget *tree);
void ShowFavoriteFolderEditor(qint64 id, QTreeWidget *tree);

// The tree's node roles: the row's key in Qt::UserRole, its flag (0 folder,
// 1 link) in FavoriteFlagRole; the icon follows the flag.
inline constexpr int FavoriteFlagRole = Qt::UserRole + 1;
QTreeWidgetItem *NewFavoriteNode(QTreeWidget *tree, QTreeWidgetItem *parent, qint64 id, const QString &name,
                                 bool isLink);

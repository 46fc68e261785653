/*
 * Fills the favourites table with two top-level folders, a link in each and a link at the top
 * level. It then shows the settings window, a link editor, a folder editor, the favourites menu
 * and one submenu, saving a grab of each as a PNG into HB_SCREENSHOT_DIR. Nothing is asserted.
 */
#include "TestSupport.h"

#include "contacts/FavoritesWindow.h"
#include "contacts/FavoriteEditors.h"
#include "contacts/base/FavoritesStore.h"

#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTreeWidget>

// Saves pictures of the favourites windows and menu to look at; runs only when
// HB_SCREENSHOT_DIR names a folder.
TEST_F(DbTest, FavoritesScreenshot)
{
    const QString out = qEnvironmentVariable("HB_SCREENSHOT_DIR");
    // GTEST_SKIP returns from the test body, so nothing is written when the variable is empty.
    if (out.isEmpty())
        GTEST_SKIP() << "HB_SCREENSHOT_DIR not set";
    QDir().mkpath(out);
    FavoritesStore store(db());
    qint64 news = 0, tools = 0;
    store.addFolder(0, "新闻", &news);
    store.addFolder(0, "工具", &tools);
    store.addLink(news, "人民网", "www.people.com.cn");
    store.addLink(news, "新华网", "www.xinhuanet.com");
    store.addLink(tools, "12306 火车票", "https://www.12306.cn");
    store.addLink(0, "天气预报", "www.weather.com.cn");
    auto save = [&out](QWidget &w, const char *file) {
        w.show();
        // The short wait lets the shown widget lay out and paint before it is grabbed.
        QTest::qWait(50);
        w.grab().save(QDir(out).filePath(QString::fromLatin1(file)));
    };

    FavoritesWindow set;
    auto *tree = set.findChild<QTreeWidget *>(QStringLiteral("TVVIew"));
    tree->expandAll();
    tree->setCurrentItem(tree->topLevelItem(0));
    save(set, "favorites-set.png");
    // Id 0 opens the editor for adding, here under the selected first item.
    FavoriteEditor link(0, tree);
    link.findChild<QLineEdit *>(QStringLiteral("edName"))->setText("新浪");
    link.findChild<QLineEdit *>(QStringLiteral("edHTTP"))->setText("www.sina.com.cn");
    save(link, "favorites-edit.png");
    FavoriteFolderEditor folder(0, tree);
    save(folder, "folder-edit.png");

    QMenu menu;
    menu.addAction("添加收藏夹...");
    menu.addSeparator();
    BuildFavoritesMenu(&menu);
    save(menu, "favorites-menu.png");
    // Index 0 is the fixed action and 1 the separator. Folders come before links, and there are
    // two folders, so index 3 is a folder and has a submenu.
    QMenu *sub = menu.actions().at(3)->menu();
    save(*sub, "favorites-submenu.png");
}

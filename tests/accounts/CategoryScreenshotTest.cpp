/*
 * Saves PNG pictures of the category tree window and of its value dialog into the folder named by
 * HB_SCREENSHOT_DIR, and skips when that variable is empty.
 */
#include "TestSupport.h"
#include "FindWidget.h"
#include "accounts/base/CategoryStore.h"
#include "accounts/CategoryWindow.h"

#include <QDir>
#include <QTest>
#include <QTreeWidget>

// Pictures of the category windows, written only when HB_SCREENSHOT_DIR names a folder.
class CategoryScreenshot : public DbTest
{
};

TEST_F(CategoryScreenshot, SaveWindows)
{
    const QString folder = qEnvironmentVariable("HB_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "HB_SCREENSHOT_DIR not set";
    // A two-level expense branch (餐饮 above 水果) plus one category under each root, so expandAll
    // shows more than one depth.
    CategoryStore cats(db());
    CategoryStore::Node food;
    cats.add(2, "餐饮", &food);
    cats.add(food.id, "水果");
    cats.add(2, "交通");
    cats.add(1, "工资");
    CategoryWindow tree;
    Child<QTreeWidget>(&tree, QStringLiteral("tvInOutClass"))->expandAll();
    tree.show();
    // The wait lets the window lay out and paint before grab() captures it.
    QTest::qWait(200);
    EXPECT_TRUE(tree.grab().save(QDir(folder).filePath("hb-categories.png")));
    // The food category is selected first; a dialog opened with id 0 adds a category under the
    // selection, as CategoryTest shows.
    Child<QTreeWidget>(&tree, QStringLiteral("tvInOutClass"))->setCurrentItem(tree.findNode(food.id));
    CategoryValueDialog value(&tree, 0);
    value.show();
    QTest::qWait(200);
    EXPECT_TRUE(value.grab().save(QDir(folder).filePath("hb-category-value.png")));
}

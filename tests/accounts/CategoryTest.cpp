/*
 * Tests CategoryStore and CategoryWindow against the InOutClass table. The store takes each new
 * category's Type from its root (root 2 gives 1, root 1 gives 0), writes Path as comma-wrapped
 * ancestor ids and Leve as depth, trims names, and refuses blank names, unknown parents and
 * renamed roots. The window's value dialog adds and renames; delete refuses categories with
 * children, asks before removing a leaf and leaves roots alone. Further tests check that orphan
 * rows are hidden, that the income root is listed first, and that pick lists indent
 * sub-categories.
 */
#include "TestSupport.h"
#include "FindWidget.h"
#include "accounts/base/CategoryStore.h"
#include "accounts/CategoryWindow.h"
#include "core/widgets/PickLists.h"
#include "core/db/RecordSet.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

class CategoryTest : public DbTest
{
protected:
    // Reads one InOutClass row by IOCID, passing the id as a bound parameter.
    RecordSet row(qint64 id)
    {
        return db().query("SELECT * FROM InOutClass WHERE IOCID = ?", {id});
    }
};

TEST_F(CategoryTest, PathsLevelsAndTypesFollowTheParent)
{
    CategoryStore store(db());
    CategoryStore::Node food, fruit, salary;
    // The surrounding spaces are trimmed, so the stored Name is 餐饮.
    ASSERT_EQ(store.add(2, QStringLiteral(" 餐饮 "), &food), CategoryStore::Result::Ok);
    ASSERT_EQ(store.add(food.id, QStringLiteral("水果"), &fruit), CategoryStore::Result::Ok);
    ASSERT_EQ(store.add(1, QStringLiteral("工资"), &salary), CategoryStore::Result::Ok);
    RecordSet f = row(food.id);
    // Root id 2 gives Type 1 while root id 1 gives Type 0: the root id and the Type value differ.
    EXPECT_EQ(f.integer("Type"), 1);
    EXPECT_EQ(f.integer("ParentID"), 2);
    EXPECT_EQ(f.integer("Leve"), 1);
    EXPECT_EQ(f.text("Name"), QStringLiteral("餐饮"));
    // Path lists the root, then each ancestor, then the row itself; if food got id 5 and fruit id
    // 6, food's Path is ",2,5," and fruit's is ",2,5,6," with Leve 2.
    EXPECT_EQ(f.text("Path"), QStringLiteral(",2,%1,").arg(food.id));
    EXPECT_EQ(row(fruit.id).text("Path"), QStringLiteral(",2,%1,%2,").arg(food.id).arg(fruit.id));
    EXPECT_EQ(row(fruit.id).integer("Leve"), 2);
    EXPECT_EQ(row(salary.id).integer("Type"), 0);
    // Two categories of one name under one parent are both kept.
    EXPECT_EQ(store.add(food.id, QStringLiteral("水果")), CategoryStore::Result::Ok);
    // Pick lists list each category before its children, roots left out.
    EXPECT_EQ(PickTexts(CategoryItems(db(), 1)),
              (QStringList{QStringLiteral("餐饮"), QStringLiteral("水果"), QStringLiteral("水果")}));
    EXPECT_EQ(PickTexts(CategoryItems(db(), 0)), QStringList{QStringLiteral("工资")});
    // Id 999 has no row, so NoParent; a name that is blank after trimming gives EmptyName.
    EXPECT_EQ(store.add(999, "x"), CategoryStore::Result::NoParent);
    EXPECT_EQ(store.add(1, "  "), CategoryStore::Result::EmptyName);
}

TEST_F(CategoryTest, WindowAddsRenamesAndRefuses)
{
    PromptRecorder prompt;
    CategoryWindow w;
    QTreeWidgetItem *expense = w.findNode(2);
    ASSERT_TRUE(expense);
    Child<QTreeWidget>(&w, QStringLiteral("tvInOutClass"))->setCurrentItem(expense);

    // 保存新增 keeps the dialog open for the next name under the same parent.
    {
        CategoryValueDialog dlg(&w, 0);
        // An empty name is refused with a message and nothing is added.
        Child<QLineEdit>(&dlg, QStringLiteral("edName"))->setText("");
        QTest::mouseClick(Child<QPushButton>(&dlg, QStringLiteral("rBtnAdd")), Qt::LeftButton);
        EXPECT_EQ(recorder.last(), QStringLiteral("类别名称不能为空"));
        // A name with a quote and a percent sign, looked up later by exact match, checks that it
        // is stored verbatim.
        Child<QLineEdit>(&dlg, QStringLiteral("edName"))->insert(QStringLiteral("交通 'bus' 100%"));
        QTest::mouseClick(Child<QPushButton>(&dlg, QStringLiteral("rBtnAdd")), Qt::LeftButton);
        // After 保存新增 the field is cleared and the dialog stays open for the next name.
        EXPECT_EQ(Child<QLineEdit>(&dlg, QStringLiteral("edName"))->text(), "");
        Child<QLineEdit>(&dlg, QStringLiteral("edName"))->insert(QStringLiteral("通讯"));
        // Return in the name field saves 通讯 as well, which is why the expense root ends with two
        // children.
        QTest::keyClick(Child<QLineEdit>(&dlg, QStringLiteral("edName")), Qt::Key_Return);
    }
    EXPECT_EQ(expense->childCount(), 2);
    const qint64 bus = db().scalar("SELECT IOCID FROM InOutClass WHERE Name = ?", {QStringLiteral("交通 'bus' 100%")}).toLongLong();
    ASSERT_GT(bus, 0);

    // Renaming: the roots cannot be renamed; records keep the old name.
    db().exec("INSERT INTO OutMoneyAccount (OutType) VALUES (?)", {QStringLiteral("交通 'bus' 100%")});
    Child<QTreeWidget>(&w, QStringLiteral("tvInOutClass"))->setCurrentItem(w.findNode(bus));
    {
        CategoryValueDialog dlg(&w, bus);
        // A dialog opened for an existing id is in rename mode, so the add button is hidden.
        EXPECT_FALSE(Child<QPushButton>(&dlg, QStringLiteral("rBtnAdd"))->isVisibleTo(&dlg));
        EXPECT_EQ(Child<QLineEdit>(&dlg, QStringLiteral("edName"))->text(), QStringLiteral("交通 'bus' 100%"));
        // The spaces are trimmed, so the tree node reads 交通 after the save.
        Child<QLineEdit>(&dlg, QStringLiteral("edName"))->setText(QStringLiteral(" 交通 "));
        QTest::mouseClick(Child<QPushButton>(&dlg, QStringLiteral("rBtnEdit")), Qt::LeftButton);
        EXPECT_TRUE(dlg.saved());
    }
    EXPECT_EQ(w.findNode(bus)->text(0), QStringLiteral("交通"));
    EXPECT_EQ(db().scalar("SELECT OutType FROM OutMoneyAccount").toString(), QStringLiteral("交通 'bus' 100%"));
    EXPECT_EQ(CategoryStore(db()).rename(2, "x"), CategoryStore::Result::IsRoot);

    // A category with children is not deleted; a leaf goes after a question that defaults to 否.
    db().exec("INSERT INTO InOutClass (Type, Name, ParentID, Path, Leve) VALUES (1, ?, ?, ?, 2)",
              {QStringLiteral("地铁"), bus, QStringLiteral(",2,%1,999,").arg(bus)});
    // A fresh window is built so its tree includes the row inserted directly into the table.
    CategoryWindow fresh;
    Child<QTreeWidget>(&fresh, QStringLiteral("tvInOutClass"))->setCurrentItem(fresh.findNode(bus));
    recorder.clear();
    QTest::mouseClick(Child<QPushButton>(&fresh, QStringLiteral("rBtnDel")), Qt::LeftButton);
    EXPECT_EQ(recorder.texts(), QStringList{QStringLiteral("子项不为空，不能进行删除操作！")});
    EXPECT_TRUE(fresh.findNode(bus));
    const qint64 metro = db().scalar("SELECT IOCID FROM InOutClass WHERE Name = ?", {QStringLiteral("地铁")}).toLongLong();
    Child<QTreeWidget>(&fresh, QStringLiteral("tvInOutClass"))->setCurrentItem(fresh.findNode(metro));
    recorder.clear();
    // No keeps the leaf; the question's default button is checked to be No.
    recorder.answers = {MsgResult::No};
    QTest::mouseClick(Child<QPushButton>(&fresh, QStringLiteral("rBtnDel")), Qt::LeftButton);
    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_EQ(recorder.messages[0].text, QStringLiteral("确定要删除[地铁]吗？"));
    EXPECT_EQ(recorder.messages[0].defaultButton, MsgResult::No);
    EXPECT_TRUE(fresh.findNode(metro));
    recorder.clear();
    // With no answer queued, the question still appears once and the leaf is removed from both the
    // tree and the table.
    QTest::mouseClick(Child<QPushButton>(&fresh, QStringLiteral("rBtnDel")), Qt::LeftButton);
    EXPECT_EQ(recorder.messages.size(), 1);
    EXPECT_FALSE(fresh.findNode(metro));
    // The selection goes back to the parent, not on to another category.
    EXPECT_EQ(Child<QTreeWidget>(&fresh, QStringLiteral("tvInOutClass"))->currentItem(), fresh.findNode(bus));
    recorder.clear();
    EXPECT_EQ(db().scalar("SELECT count(*) FROM InOutClass WHERE IOCID = ?", {metro}).toInt(), 0);

    // Roots: delete does nothing.
    Child<QTreeWidget>(&fresh, QStringLiteral("tvInOutClass"))->setCurrentItem(fresh.findNode(1));
    QTest::mouseClick(Child<QPushButton>(&fresh, QStringLiteral("rBtnDel")), Qt::LeftButton);
    QTest::mouseClick(Child<QPushButton>(&fresh, QStringLiteral("rBtnEdit")), Qt::LeftButton);
    EXPECT_TRUE(fresh.findNode(1));
    EXPECT_TRUE(recorder.messages.isEmpty());
}

TEST_F(CategoryTest, OrphanRowsAreNotShown)
{
    // Parent 777 does not exist, so the row is not placed in the tree; only the two roots are
    // counted.
    db().exec("INSERT INTO InOutClass (Type, Name, ParentID, Path, Leve) VALUES (0, 'lost', 777, ',777,800,', 1)");
    CategoryWindow w;
    int count = 0;
    for (QTreeWidgetItemIterator it(Child<QTreeWidget>(&w, QStringLiteral("tvInOutClass"))); *it; ++it)
        ++count;
    EXPECT_EQ(count, 2);
}

// The tree shows the income root first (its name sorts after 支出类别), and the
// pick lists of categories indent each sub-category under its parent while the
// chosen entry stays the plain name.
TEST_F(CategoryTest, IncomeRootFirstAndPickListsIndentSubCategories)
{
    // An income branch 礼金 above 红包, with 工资 as a second top-level income category, for the order
    // and indent checks below.
    CategoryStore store(db());
    CategoryStore::Node gifts, cash, salary;
    ASSERT_EQ(store.add(1, QStringLiteral("礼金"), &gifts), CategoryStore::Result::Ok);
    ASSERT_EQ(store.add(gifts.id, QStringLiteral("红包"), &cash), CategoryStore::Result::Ok);
    ASSERT_EQ(store.add(1, QStringLiteral("工资"), &salary), CategoryStore::Result::Ok);

    CategoryWindow w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ASSERT_EQ(Child<QTreeWidget>(&w, QStringLiteral("tvInOutClass"))->topLevelItemCount(), 2);
    EXPECT_EQ(Child<QTreeWidget>(&w, QStringLiteral("tvInOutClass"))->topLevelItem(0)->text(0), QStringLiteral("收入类别"));
    EXPECT_EQ(Child<QTreeWidget>(&w, QStringLiteral("tvInOutClass"))->topLevelItem(1)->text(0), QStringLiteral("支出类别"));

    QComboBox combo;
    // Type 0 is income, so the combo holds 礼金, 红包 and 工资 in depth-first order.
    FillCombo(&combo, CategoryItems(db(), 0));
    combo.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&combo));
    QStringList shown;
    for (int i = 0; i < combo.count(); ++i)
        shown << PickIndentDelegate::shownText(combo.model()->index(i, 0));
    // One sub-level is shown as two ideographic spaces (U+3000) before the name.
    const QString indent(2, QChar(0x3000));
    EXPECT_EQ(shown, (QStringList{QStringLiteral("礼金"), indent + QStringLiteral("红包"), QStringLiteral("工资")}));
    EXPECT_TRUE(qobject_cast<PickIndentDelegate *>(combo.view()->itemDelegate()));
    // The indent comes only from the delegate's shown text, so currentText stays the plain name.
    combo.setCurrentIndex(1);
    EXPECT_EQ(combo.currentText(), QStringLiteral("红包"));
    // Drawn through the delegate: the open list shows the indent.
    QStyleOptionViewItem option;
    option.initFrom(combo.view());
    option.font = combo.view()->font();
    // Comparing size hints proves the delegate itself widens an indented entry, not only
    // shownText.
    const QSize plain = combo.view()->itemDelegate()->sizeHint(option, combo.model()->index(0, 0));
    const QSize indented = combo.view()->itemDelegate()->sizeHint(option, combo.model()->index(1, 0));
    EXPECT_GT(indented.width(), plain.width());
}

/*
 * Tests the favourites code. FavoritesStore is checked for the rows it writes and refuses,
 * ArrangeFavorites for how it places rows whose parents are missing or looping, and FavoriteUrl
 * for which addresses it opens. The menu is checked for order and rebuilding, FavoritesWindow with
 * its editors for adding, editing and deleting in the tree and table, and the main window for
 * hosting the management window as an MDI child that every close route removes. Shell and message
 * boxes are fakes, so opened URLs and shown texts can be compared.
 */
#include "MdiHost.h"
#include "TestSupport.h"
#include "contacts/FavoritesWindow.h"
#include "contacts/FavoriteEditors.h"
#include "contacts/base/FavoritesStore.h"
#include "core/db/RecordSet.h"

#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// The menu's captions, submenus written as "name[items]".
QStringList menuTexts(QMenu *menu)
{
    // Separators become "-", and a submenu becomes "name[...]" recursively, so an empty submenu
    // reads "name[]".
    QStringList out;
    for (QAction *a : menu->actions()) {
        if (a->isSeparator())
            out << "-";
        else if (a->menu())
            out << a->text() + "[" + menuTexts(a->menu()).join(",") + "]";
        else
            out << a->text();
    }
    return out;
}

// The tree's nodes the same way.
QStringList treeTexts(QTreeWidgetItem *parent, QTreeWidget *tree)
{
    QStringList out;
    // A null parent means the top level of the tree.
    const int n = parent ? parent->childCount() : tree->topLevelItemCount();
    for (int i = 0; i < n; ++i) {
        QTreeWidgetItem *c = parent ? parent->child(i) : tree->topLevelItem(i);
        // Only nodes with children get brackets, so an empty folder shows as its bare name here,
        // unlike in menuTexts.
        out << (c->childCount() ? c->text(0) + "[" + treeTexts(c, tree).join(",") + "]" : c->text(0));
    }
    return out;
}

QTreeWidgetItem *findNode(QTreeWidget *tree, const QString &name)
{
    // The search covers every level but returns only the first match, so the tests keep node names
    // unique.
    const auto found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

} // namespace

class FavoritesTest : public DbTest
{
protected:
    // EXPECT_EQ records a failure and carries on; a failed add returns id 0.
    qint64 folder(const QString &name, qint64 parent = 0)
    {
        qint64 id = 0;
        EXPECT_EQ(FavoritesStore(db()).addFolder(parent, name, &id), FavoritesStore::Result::Ok);
        return id;
    }
    qint64 link(const QString &name, const QString &http, qint64 parent = 0)
    {
        qint64 id = 0;
        EXPECT_EQ(FavoritesStore(db()).addLink(parent, name, http, &id), FavoritesStore::Result::Ok);
        return id;
    }
    int rowCount() { return db().scalar("SELECT COUNT(*) FROM Favorites").toInt(); }
};

TEST_F(FavoritesTest, AddingWritesDepthAndPathWithTheRowsOwnKey)
{
    // The surrounding spaces are expected to be trimmed, giving the stored name 新闻.
    const qint64 news = folder(" 新闻 ");
    const qint64 sport = folder("体育", news);
    const qint64 goal = link("O'Goal 100%", "  www.goal.example/a'b  ", sport);

    // Sorting by Leve puts the rows in the order folder, subfolder, link, matching the expected
    // list.
    RecordSet rs = db().query("SELECT * FROM Favorites WHERE ID IN (?, ?, ?) ORDER BY Leve", {news, sport, goal});
    ASSERT_EQ(rs.recordCount(), 3);
    // Path is the comma-wrapped chain of ancestor ids ending with the row's own id. With ids 1, 2
    // and 3 it reads ",1,", ",1,2," and ",1,2,3,".
    const QString np = QString(",%1,").arg(news), sp = QString(",%1,%2,").arg(news).arg(sport);
    // The fields are Name, HTTP, ParentID, Path, Leve and Flag. Folders have a NULL HTTP and Flag
    // 0, and the link has Flag 1. The address is trimmed, while quotes and the percent sign are
    // kept.
    const QList<QVariantList> expected = {
        {"新闻", QVariant(), 0, np, 1, 0},
        {"体育", QVariant(), news, sp, 2, 0},
        {"O'Goal 100%", "www.goal.example/a'b", sport, sp + QString::number(goal) + ",", 3, 1},
    };
    for (const QVariantList &e : expected) {
        EXPECT_EQ(rs.text("Name"), e[0].toString());
        // An invalid QVariant marks NULL, which tells a missing address apart from an empty one.
        EXPECT_EQ(rs.isNull("HTTP"), !e[1].isValid()) << e[0].toString().toStdString();
        EXPECT_EQ(rs.text("HTTP"), e[1].toString());
        EXPECT_EQ(rs.integer("ParentID"), e[2].toLongLong());
        EXPECT_EQ(rs.text("Path"), e[3].toString());
        EXPECT_EQ(rs.integer("Leve"), e[4].toLongLong());
        EXPECT_EQ(rs.integer("Flag"), e[5].toLongLong());
        rs.next();
    }
}

TEST_F(FavoritesTest, AFailedSaveLeavesNoRowBehind)
{
    FavoritesStore store(db());
    // The path cannot be written: the row written just before must go too.
    db().exec("CREATE TRIGGER no_path BEFORE UPDATE OF Path ON Favorites BEGIN SELECT RAISE(ABORT, 'no'); END");
    EXPECT_EQ(store.addLink(0, "a", "b"), FavoritesStore::Result::Failed);
    EXPECT_EQ(rowCount(), 0);
    db().exec("DROP TRIGGER no_path");
    // A parent deleted meanwhile by another window gets nothing put under it.
    EXPECT_EQ(store.addFolder(4711, "lost"), FavoritesStore::Result::Failed);
    EXPECT_EQ(rowCount(), 0);
    // Blank names and addresses are refused before anything is written.
    EXPECT_EQ(store.addLink(0, "  ", "x"), FavoritesStore::Result::EmptyName);
    EXPECT_EQ(store.addLink(0, "x", "  "), FavoritesStore::Result::EmptyAddress);
    EXPECT_EQ(store.addFolder(0, " "), FavoritesStore::Result::EmptyName);
    EXPECT_EQ(rowCount(), 0);
}

TEST_F(FavoritesTest, AFolderWithSomethingUnderItCannotBeDeleted)
{
    const qint64 news = folder("新闻");
    const qint64 paper = link("paper", "paper.example", news);
    FavoritesStore store(db());
    // The folder is refused while the link is under it, and is accepted once the link is gone.
    EXPECT_EQ(store.remove(news), FavoritesStore::Result::HasChildren);
    EXPECT_EQ(store.remove(paper), FavoritesStore::Result::Ok);
    EXPECT_EQ(store.remove(news), FavoritesStore::Result::Ok);
    EXPECT_EQ(rowCount(), 0);
}

TEST_F(FavoritesTest, RowsWithMissingOrLoopingParentsComeToTheTopLevel)
{
    // id, parent: 1 and 2 point at each other, 3 at itself, 4 at a row that
    // is gone, 5 lies under 4, 6 under the loop.
    const QList<FavoriteRow> rows = {{1, "loopA", {}, 2, false}, {2, "loopB", {}, 1, false},
                                     {3, "self", {}, 3, false},  {4, "orphan", {}, 99, false},
                                     {5, "child", {}, 4, true},  {6, "inLoop", {}, 1, true},
                                     {7, "top", {}, 0, true}};
    QStringList shown;
    // The generic lambda is passed to itself to recurse, adding one "." per level of depth.
    auto walk = [&](auto &&self, const QList<FavoriteNode> &nodes, const QString &indent) -> void {
        for (const FavoriteNode &n : nodes) {
            shown << indent + n.row.name;
            self(self, n.children, indent + ".");
        }
    };
    walk(walk, ArrangeFavorites(rows), "");
    // Top-level order follows the input. loopA takes loopB and also inLoop, whose parent is 1;
    // self and orphan rise to the top, and child stays under orphan.
    EXPECT_EQ(shown, (QStringList{"loopA", ".loopB", ".inLoop", "self", "orphan", ".child", "top"}));
}

TEST_F(FavoritesTest, OnlyWebAddressesAreOpened)
{
    // Each pair is the text typed and the URL expected to open, with empty meaning refused. A bare
    // host gets https, scheme and host come out lowercased, and only http, https and ftp pass.
    const QList<std::pair<QString, QString>> cases = {
        {"www.baidu.com", "https://www.baidu.com"},
        {"  http://news.example/a?b=1  ", "http://news.example/a?b=1"},
        {"HTTPS://Example.com", "https://example.com"},
        {"ftp://files.example/pub", "ftp://files.example/pub"},
        {"example.com:8080/x", "https://example.com:8080/x"},
        {"", ""},
        {"   ", ""},
        {"file:///etc/passwd", ""},
        {"file:/etc/passwd", ""},
        {"/usr/bin/xterm", ""},
        {"C:\\Windows\\notepad.exe", ""},
        {"javascript:alert(1)", ""},
        {"mailto:someone@example.com", ""},
        {"smb://server/share", ""},
    };
    for (const auto &[typed, opened] : cases) {
        const std::optional<QUrl> url = FavoriteUrl(typed);
        // A refused address, std::nullopt, is compared as an empty string.
        EXPECT_EQ(url ? url->toString() : QString(), opened) << typed.toStdString();
    }
}

TEST_F(FavoritesTest, TheMenuListsFoldersBeforeLinksByNameAndOpensLinks)
{
    FakeShell shell;
    SetAppShell(&shell);
    QMenu menu;
    menu.addAction("添加收藏夹...");
    menu.addSeparator();
    BuildFavoritesMenu(&menu);
    // With no rows, only the two fixed entries are present.
    EXPECT_EQ(menuTexts(&menu), (QStringList{"添加收藏夹...", "-"}));

    const qint64 news = folder("新闻");
    link("天气", "weather.example");
    link("b-paper", "b.example", news);
    link("a-paper", "a.example", news);
    folder("空", news);
    // A raw insert gets past the store's blank-address check, giving a link whose address is only
    // spaces.
    db().exec("INSERT INTO Favorites (Name, HTTP, ParentID, Leve, Flag) VALUES ('blank', '  ', 0, 1, 1)");
    link("local", "file:///etc/passwd");
    // Rebuilt at each opening: nothing is left twice.
    BuildFavoritesMenu(&menu);
    BuildFavoritesMenu(&menu);
    // Folders come before links, names are sorted, and the empty folder 空 comes first inside 新闻.
    EXPECT_EQ(menuTexts(&menu),
              (QStringList{"添加收藏夹...", "-", "新闻[空[],a-paper,b-paper]", "blank", "local", "天气"}));

    auto item = [&](const QString &text) {
        for (QAction *a : menu.actions())
            if (a->text() == text)
                return a;
        return static_cast<QAction *>(nullptr);
    };
    EXPECT_EQ(item("天气")->toolTip(), "weather.example");
    // blank and local are refused, so only the two web links reach shell.opened.
    item("blank")->trigger();
    item("local")->trigger();
    item("天气")->trigger();
    // Index 1 of 新闻's submenu is a-paper, because 空 sits at index 0.
    item("新闻")->menu()->actions().at(1)->trigger();
    EXPECT_EQ(shell.opened, (QList<QUrl>{QUrl("https://weather.example"), QUrl("https://a.example")}));
    // Nothing is expected to be started as a program through the shell.
    EXPECT_TRUE(shell.started.isEmpty());
    // The refused ones say why.
    EXPECT_EQ(recorder.texts(), (QStringList{"此收藏没有网址！",
                                             "不能打开此网址：\nfile:///etc/passwd\n只能打开 http、https 和 ftp 网址。"}));

    // Without a browser the link says so as well.
    struct NoBrowser : FakeShell
    {
        // The fake records the URL but reports failure, as when no browser is found.
        bool openUrl(const QUrl &url) override
        {
            opened << url;
            return false;
        }
    } none;
    SetAppShell(&none);
    recorder.clear();
    item("天气")->trigger();
    EXPECT_EQ(none.opened, QList<QUrl>{QUrl("https://weather.example")});
    EXPECT_EQ(recorder.texts(), QStringList{"没有找到浏览器，不能打开：\nhttps://weather.example"});
    // The global shell is cleared while the local fakes are still alive.
    SetAppShell(nullptr);
}

TEST_F(FavoritesTest, TheWindowAddsEditsAndDeletesInItsTree)
{
    const qint64 news = folder("新闻");
    link("paper", "paper.example", news);
    link("天气", "weather.example");
    FavoritesWindow w;
    EXPECT_EQ(w.windowTitle(), "收藏夹设置");
    auto *treeWidget = w.findChild<QTreeWidget *>(QStringLiteral("TVVIew"));
    // The folder 新闻 is listed before the link 天气.
    EXPECT_EQ(treeTexts(nullptr, treeWidget), (QStringList{"新闻[paper]", "天气"}));

    // A folder that holds something is refused, in the window and in the table.
    treeWidget->setCurrentItem(findNode(treeWidget, "新闻"));
    w.deleteClick();
    EXPECT_EQ(recorder.last(), "子项不为空，不能进行删除操作！");
    EXPECT_EQ(recorder.messages.last().icon, MsgIcon::Information);

    // A link added under the selected folder, the next one with 保存新增.
    FavoriteEditor add(0, treeWidget);
    EXPECT_EQ(add.windowTitle(), "添加收藏夹");
    auto *name = add.findChild<QLineEdit *>(QStringLiteral("edName"));
    name->setText("  晚报 ");
    auto *address = add.findChild<QLineEdit *>(QStringLiteral("edHTTP"));
    address->setText("evening.example");
    auto *saveNew = add.findChild<QPushButton *>(QStringLiteral("rBtnAdd"));
    // 保存新增 saves the entry and clears both fields, with the name trimmed to 晚报.
    QTest::mouseClick(saveNew, Qt::LeftButton);
    EXPECT_TRUE(name->text().isEmpty());
    EXPECT_TRUE(address->text().isEmpty());
    // Clicking again with both fields empty is refused; the name check comes first.
    QTest::mouseClick(saveNew, Qt::LeftButton);
    EXPECT_EQ(recorder.last(), "名称不能为空");
    name->setText("x");
    // rBtnEdit with a name but no address is refused, so only 晚报 has been added.
    QTest::mouseClick(add.findChild<QPushButton *>(QStringLiteral("rBtnEdit")), Qt::LeftButton);
    EXPECT_EQ(recorder.last(), "网址不能为空");
    EXPECT_EQ(treeTexts(nullptr, treeWidget), (QStringList{"新闻[paper,晚报]", "天气"}));
    EXPECT_EQ(db().scalar("SELECT ParentID FROM Favorites WHERE Name = '晚报'").toLongLong(), news);

    // With a link selected nothing is added.
    treeWidget->setCurrentItem(findNode(treeWidget, "天气"));
    w.addLinkClick();
    w.addFolderClick();
    // The four rows are 新闻, paper, 天气 and 晚报.
    EXPECT_EQ(rowCount(), 4);

    // Editing the selected link and renaming a folder change the node and the row.
    FavoriteEditor edit(findNode(treeWidget, "天气")->data(0, Qt::UserRole).toLongLong(), treeWidget);
    EXPECT_EQ(edit.windowTitle(), "修改收藏夹");
    EXPECT_TRUE(edit.findChild<QPushButton *>(QStringLiteral("rBtnAdd"))->isHidden());
    auto *nameWidget = edit.findChild<QLineEdit *>(QStringLiteral("edName"));
    EXPECT_EQ(nameWidget->text(), "天气");
    EXPECT_EQ(edit.findChild<QLineEdit *>(QStringLiteral("edHTTP"))->text(), "weather.example");
    nameWidget->setText("天气预报");
    QTest::mouseClick(edit.findChild<QPushButton *>(QStringLiteral("rBtnEdit")), Qt::LeftButton);
    treeWidget->setCurrentItem(findNode(treeWidget, "新闻"));
    FavoriteFolderEditor rename(news, treeWidget);
    EXPECT_EQ(rename.windowTitle(), "修改文件夹");
    rename.findChild<QLineEdit *>(QStringLiteral("edName"))->setText("日报");
    QTest::mouseClick(rename.findChild<QPushButton *>(QStringLiteral("rBtnEdit")), Qt::LeftButton);
    // The renamed nodes keep their places in the tree.
    EXPECT_EQ(treeTexts(nullptr, treeWidget), (QStringList{"日报[paper,晚报]", "天气预报"}));
    EXPECT_EQ(db().scalar("SELECT Name FROM Favorites WHERE ID = ?", {news}).toString(), "日报");

    // Another window put a link under a folder this tree shows empty.
    treeWidget->clearSelection();
    // With nothing selected, the new folder goes to the top level and lands third.
    treeWidget->setCurrentItem(nullptr);
    FavoriteFolderEditor addFolder(0, treeWidget);
    addFolder.findChild<QLineEdit *>(QStringLiteral("edName"))->setText("空");
    QTest::mouseClick(addFolder.findChild<QPushButton *>(QStringLiteral("rBtnEdit")), Qt::LeftButton);
    QTreeWidgetItem *empty = findNode(treeWidget, "空");
    ASSERT_TRUE(empty);
    EXPECT_EQ(treeWidget->indexOfTopLevelItem(empty), 2);
    // The link is written through the store and not through the window, so the tree still shows 空
    // as empty.
    link("elsewhere", "e.example", empty->data(0, Qt::UserRole).toLongLong());
    treeWidget->setCurrentItem(empty);
    recorder.clear();
    w.deleteClick();
    EXPECT_EQ(recorder.texts(), QStringList{"子项不为空，不能进行删除操作！"});
    // Six rows are counted: the four above plus 空 and elsewhere.
    EXPECT_EQ(rowCount(), 6);

    // Deleting asks first, 否 being the default; the selection never moves on
    // to the next item, which a second 删除 would take.
    treeWidget->setCurrentItem(findNode(treeWidget, "天气预报"));
    recorder.clear();
    // A single queued No refuses this deletion; the next one falls back to the recorder's default
    // of Yes.
    recorder.answers = {MsgResult::No};
    w.deleteClick();
    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_EQ(recorder.last(), "确定要删除[天气预报]吗？");
    EXPECT_EQ(recorder.messages[0].defaultButton, MsgResult::No);
    EXPECT_TRUE(findNode(treeWidget, "天气预报"));
    EXPECT_EQ(rowCount(), 6);
    w.deleteClick();
    EXPECT_FALSE(findNode(treeWidget, "天气预报"));
    EXPECT_EQ(rowCount(), 5);
    // After a deletion no item is current, so a second 删除 deletes nothing by mistake.
    EXPECT_EQ(treeWidget->currentItem(), nullptr);
    treeWidget->setCurrentItem(findNode(treeWidget, "paper"));
    w.deleteClick();
    EXPECT_FALSE(findNode(treeWidget, "paper"));
    // Deleting paper is expected to leave its parent 日报 as the current item.
    EXPECT_EQ(treeWidget->currentItem(), findNode(treeWidget, "日报"));
}

class FavoritesMenuTest : public MdiHostTest
{
};

TEST_F(FavoritesMenuTest, TheMainWindowsSubmenuIsRebuiltWhenItOpens)
{
    FavoritesStore(db()).addLink(0, "天气", "weather.example");
    // Emitting aboutToShow by hand runs the same rebuild that opening the menu runs.
    emit main->favoritesMenu()->aboutToShow();
    EXPECT_EQ(menuTexts(main->favoritesMenu()), (QStringList{"添加收藏夹...", "-", "天气"}));
    main->favoritesMenu()->actions().last()->trigger();
    EXPECT_EQ(shell.opened, QList<QUrl>{QUrl("https://weather.example")});

    // The action named N96 opens the management window as an MDI child.
    run("N96");
    ASSERT_EQ(subs().size(), 1);
    EXPECT_EQ(subs().first()->widget()->objectName(), "frmFavoritesSet");
}

TEST_F(FavoritesMenuTest, TheManagementWindowClosesByEveryRouteAndByEsc)
{
    // Each route opens a fresh window and closes it. The QPointer turns null once the deferred
    // delete runs, and the main window must stay open.
    for (CloseRoute route : AllCloseRoutes) {
        run("N96");
        ASSERT_EQ(subs().size(), 1) << RouteName(route);
        QPointer<QMdiSubWindow> sub = subs().first();
        auto *w = qobject_cast<FavoritesWindow *>(sub->widget());
        ASSERT_TRUE(w);
        CloseBy(route, sub, w->findChild<QPushButton *>(QStringLiteral("rBtnExit")));
        EXPECT_TRUE(sub.isNull()) << RouteName(route);
        EXPECT_TRUE(main && main->isVisible()) << RouteName(route);
    }
    run("N96");
    QPointer<QMdiSubWindow> sub = subs().first();
    QTest::keyClick(sub->widget(), Qt::Key_Escape);
    // The deferred delete is flushed so that the QPointer can be checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sub.isNull());
    EXPECT_TRUE(main && main->isVisible());
}

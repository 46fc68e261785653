#include "MdiHost.h"

#include "core/db/RecordSet.h"
#include "core/platform/InputMethod.h"
#include "core/platform/SoundPlayer.h"
#include "core/search/SearchGrid.h"
#include "core/widgets/EntryGrid.h"
#include "GiftWindowWidgets.h"
#include "ledger/ReceivedGiftSearchWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// The gift list opened from the main window's menu, typed into as a user does.
class GiftListInUseTest : public MdiHostTest
{
protected:
    void SetUp() override
    {
        MdiHostTest::SetUp();
        db().exec(QStringLiteral("INSERT INTO InOutClass (Type, Name, ParentID, Path, Leve) VALUES (0, '礼金收入', 1, ',1,3,', 1)"));
        SetAppSound(&sound);
        SetAppInputMethod(&im);
    }
    void TearDown() override
    {
        MdiHostTest::TearDown();
        SetAppSound(nullptr);
        SetAppInputMethod(nullptr);
    }

    // Opens the list with the cursor in its first cell, ready for typing.
    GiftListWindow *openList()
    {
        run("N2");
        QTest::qWait(150); // the window settles: placing and focusing run from the event loop
        auto *w = subs().isEmpty() ? nullptr : GiftWindowOfKind<GiftListWindow>(subs().last()->widget(), GiftKind::received());
        if (w) {
            main->activateWindow();
            (void)QTest::qWaitForWindowActive(main);
            main->mdiArea()->setActiveSubWindow(subs().last());
            w->grid()->setFocus();
            w->grid()->goToCell(w->pendingRow(), 0);
        }
        return w;
    }
    static QWidget *focus() { return QApplication::focusWidget(); }
    static void enter() { QTest::keyClick(focus(), Qt::Key_Return); }
    // Types the cells from the current one on, each followed by Enter.
    static void typeCells(const QStringList &cells)
    {
        for (const QString &c : cells) {
            if (!c.isEmpty())
                TypeText(c);
            enter();
        }
    }
    qint64 count(const char *table) { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)).toLongLong(); }

    RecordingSoundPlayer sound;
    FakeInputMethod im;
};

} // namespace

TEST_F(GiftListInUseTest, ZeroPresentValueIsNoPresentValueAndAPresentAloneMakesNoIncome)
{
    QPointer<GiftListWindow> w = openList();
    ASSERT_TRUE(w);
    //         姓名   酒席类型 往来关系 收礼日期  礼金  礼品 礼品价值 收礼人 说明
    typeCells({"张三", "婚宴", "朋友", "2026-05-01", "200", {}, {}, "admin", {}});
    ASSERT_EQ(count("InMoney"), 1);
    EXPECT_TRUE(db().scalar(QStringLiteral("SELECT LPJZ FROM InMoney")).isValid());

    // A present alone, its amount left empty (Enter makes it 0), with income generated on.
    GiftListWidgets(*w).CDSCSR->setChecked(true);
    typeCells({"李四", {}, {}, {}});
    QTest::keyClick(focus(), Qt::Key_Delete); // the carried-over amount
    typeCells({{}, "花篮", {}, {}, {}});
    EXPECT_EQ(recorder.texts(), QStringList{"您选择了自动生成收入，但没有输入礼金，无法生成收入！"});
    ASSERT_EQ(count("InMoney"), 2);
    EXPECT_EQ(count("InMoneyAccount"), 0);
    w->cancelButton()->click();

    // The first gift, opened on its card from the search and stored as it is.
    run("N9");
    auto *search = qobject_cast<ReceivedGiftSearchWindow *>(subs().last()->widget());
    ASSERT_TRUE(search);
    ASSERT_TRUE(search->search());
    const qint64 zhang = db().scalar(QStringLiteral("SELECT InID FROM InMoney WHERE EnterName = '张三'")).toLongLong();
    search->grid()->selectRow(search->model()->rowOfKey(zhang));
    recorder.clear();
    bool opened = false;
    QTimer::singleShot(50, [&opened] {
        auto *card = GiftWindowOfKind<GiftCardWindow>(QApplication::activeModalWidget(), GiftKind::received());
        if (!card)
            return;
        opened = true;
        GiftCardWidgets(*card).BtnSaveClose->click();
        if (card->isVisible())
            card->reject();
    });
    search->editCurrent();
    EXPECT_TRUE(opened);
    EXPECT_EQ(recorder.texts(), QStringList{"保存成功！"});
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT InMoney FROM InMoney WHERE InID = ?"), {zhang}).toString(), "200");
}

TEST_F(GiftListInUseTest, GridTakesOnlyListedOccasionsRelationsAndReceivers)
{
    QPointer<GiftListWindow> w = openList();
    ASSERT_TRUE(w);
    const auto cursorColumn = [&w] { return w->grid()->currentIndex().column(); };
    const int occasion = w->model()->columnOf("InClientName");
    const int relation = w->model()->columnOf("InClientStye");
    const int receiver = w->model()->columnOf("SLMan");

    typeCells({"王五"});
    struct Step
    {
        int column;
        QString typed;
        QList<MsgResult> answers;
        QStringList messages; // none: the cell took the text and the cursor moved on
    };
    const QString notListed = QStringLiteral("“%1”不在%2的列表中，请从列表中选择！");
    const QString addRelation = QStringLiteral("往来关系“%1”不在列表中，要把它添加为新的往来关系吗？");
    const Step steps[] = {
        {occasion, "乱写", {}, {notListed.arg("乱写", "酒席类型")}},
        {occasion, "婚", {}, {}},
        {relation, "nobody", {MsgResult::No, MsgResult::Ok}, {addRelation.arg("nobody"), notListed.arg("nobody", "往来关系")}},
        {relation, "戚", {}, {}},
    };
    for (const Step &s : steps) {
        ASSERT_EQ(cursorColumn(), s.column) << s.typed.toStdString();
        recorder.clear();
        recorder.answers = s.answers;
        TypeText(s.typed);
        enter();
        EXPECT_EQ(recorder.texts(), s.messages) << s.typed.toStdString();
        EXPECT_EQ(cursorColumn(), s.messages.isEmpty() ? s.column + 1 : s.column) << s.typed.toStdString();
    }
    typeCells({"2026-05-01", "100", {}, {}});
    for (const Step &s : {Step{receiver, "nobody", {}, {notListed.arg("nobody", "收礼人")}}, Step{receiver, "ADM", {}, {}}}) {
        ASSERT_EQ(cursorColumn(), s.column) << s.typed.toStdString();
        recorder.clear();
        TypeText(s.typed);
        enter();
        EXPECT_EQ(recorder.texts(), s.messages) << s.typed.toStdString();
    }
    enter(); // 说明, the row's end: stored
    RecordSet rs = db().query(QStringLiteral("SELECT InClientName, InClientStye, SLMan FROM InMoney"));
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.text("InClientName"), "婚宴");
    EXPECT_EQ(rs.text("InClientStye"), "亲戚");
    EXPECT_EQ(rs.text("SLMan"), "admin");

    // A new relation, agreed to, joins the relations and is stored.
    typeCells({"赵六", {}});
    ASSERT_EQ(cursorColumn(), relation);
    recorder.clear();
    recorder.answers = {MsgResult::Yes};
    TypeText("表哥");
    enter();
    EXPECT_EQ(recorder.texts(), QStringList{addRelation.arg("表哥")});
    typeCells({{}, {}, {}, {}, {}, {}});
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM EnumValues WHERE ItemID = 2 AND ValuesName = '表哥'")).toInt(), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT InClientStye FROM InMoney WHERE EnterName = '赵六'")).toString(), "表哥");
}

TEST_F(GiftListInUseTest, ClosingWithATypedRowAsksWhicheverWayItIsClosed)
{
    const QString question = QStringLiteral("当前行的数据尚未保存，是否保存？");
    // The routes of the frame and the window, Esc twice from a cell being typed, and ending the program.
    enum Route { Exit, Frame, CtrlF4, WindowMenu, EscTwice, ByMainWindow };
    // (The frame's × of a cascaded window is not hit reliably by the simulated
    // click; LedgerWindowHostTest closes the list by it and sees the question.)
    const std::pair<Route, const char *> routes[] = {{Exit, "退出"},          {CtrlF4, "Ctrl+F4"},
                                                     {WindowMenu, "window menu"}, {EscTwice, "Esc Esc"},
                                                     {ByMainWindow, "main window"}};
    const auto close = [this](Route route, GiftListWindow *w) {
        QMdiSubWindow *sub = subs().last();
        switch (route) {
        case Exit: CloseBy(CloseRoute::ExitButton, sub, w->exitButton()); break;
        case Frame: CloseBy(CloseRoute::FrameCloseButton, sub, w->exitButton()); break;
        case CtrlF4: CloseBy(CloseRoute::CtrlF4, sub, w->exitButton()); break;
        case WindowMenu: CloseBy(CloseRoute::WindowMenu, sub, w->exitButton()); break;
        case EscTwice:
            QTest::keyClick(focus(), Qt::Key_Escape);
            QTest::keyClick(focus(), Qt::Key_Escape);
            break;
        case ByMainWindow: main->close(); break;
        }
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    for (const auto &[route, name] : routes) {
        QPointer<GiftListWindow> w = openList();
        ASSERT_TRUE(w && focus()) << name;
        // The whole row typed up to its note, which is being typed.
        w->model()->setData(w->model()->index(0, 0), QStringLiteral("钱七"));
        w->grid()->goToCell(0, 1);
        typeCells({"婚宴", "朋友", "2026-05-01", "300", {}, {}, "admin"});
        TypeText("贺礼");
        const QList<MsgResult> quit = route == ByMainWindow ? QList<MsgResult>{MsgResult::Yes} : QList<MsgResult>{};

        // Cancel: the window stays with the row.
        recorder.clear();
        recorder.answers = quit + QList<MsgResult>{MsgResult::Cancel};
        close(route, w);
        ASSERT_FALSE(w.isNull()) << name;
        EXPECT_TRUE(recorder.texts().contains(question)) << name;
        EXPECT_EQ(w->pendingRow(), 0) << name;
        EXPECT_EQ(w->model()->value(0, "EnterName").toString(), "钱七") << name;
        EXPECT_EQ(count("InMoney"), 0) << name;
        ASSERT_TRUE(main && main->isVisible()) << name;

        // Yes stores the row, then the window closes.
        w->grid()->goToCell(0, "EnterName");
        recorder.clear();
        recorder.answers = quit + QList<MsgResult>{MsgResult::Yes};
        if (route == ByMainWindow) {
            // Ending the program is left for the fixture; the row is stored by the list's own close.
            close(Exit, w);
        } else {
            close(route, w);
        }
        EXPECT_TRUE(recorder.texts().contains(question)) << name;
        EXPECT_TRUE(w.isNull()) << name;
        EXPECT_EQ(count("InMoney"), 1) << name;
        db().exec(QStringLiteral("DELETE FROM InMoney"));

        // No drops it.
        w = openList();
        ASSERT_TRUE(w && focus()) << name;
        w->model()->setData(w->model()->index(0, 0), QStringLiteral("孙八"));
        w->grid()->goToCell(0, 1);
        typeCells({"婚宴"});
        recorder.clear();
        recorder.answers = {MsgResult::No};
        close(route == ByMainWindow ? Exit : route, w);
        EXPECT_EQ(recorder.texts(), QStringList{question}) << name;
        EXPECT_TRUE(w.isNull()) << name;
        EXPECT_EQ(count("InMoney"), 0) << name;
        EXPECT_TRUE(subs().isEmpty()) << name;
    }

    // A row nobody typed into (the one the window opens with, or one carried
    // over) closes without a question.
    QPointer<GiftListWindow> w = openList();
    recorder.clear();
    close(Exit, w);
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(recorder.messages.isEmpty());
}

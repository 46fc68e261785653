#include "MdiHost.h"

#include "app/AboutDialog.h"
#include "core/widgets/BrowseEdit.h"
#include "app/HelpWindow.h"
#include "app/OperatorsDialog.h"
#include "core/widgets/WindowHost.h"
#include "core/platform/MessageBox.h"
#include "core/widgets/AmountEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTableView>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using WindowsAndKeysTest = MdiHostTest;

// A small task window: a text field, an amount field, a long date field, a
// check box, a button and 退出, in that Tab order.
struct Form
{
    QWidget *window = new QWidget;
    QLineEdit *text = new QLineEdit(window);
    AmountEdit *amount = new AmountEdit(window);
    QDateEdit *date = NewLongDateEdit(window, QStringLiteral("DDate"));
    QLineEdit *after = new QLineEdit(window);
    QCheckBox *check = new QCheckBox(QStringLiteral("自动生成收入"), window);
    QPushButton *button = new QPushButton(QStringLiteral("打印收据"), window);
    QPushButton *exit = new QPushButton(QStringLiteral("退出"), window);

    Form()
    {
        window->setWindowTitle(QStringLiteral("小窗口"));
        auto *l = new QVBoxLayout(window);
        for (QWidget *w : std::initializer_list<QWidget *>{text, amount, date, after, check, button, exit})
            l->addWidget(w);
        amount->setErrorMessage(QStringLiteral("金额录入有误！"));
        date->setDate(QDate(2024, 10, 3));
        QObject::connect(exit, &QPushButton::clicked, window, [w = window] { CloseTaskWindow(w); });
    }
};

QImage shot(QWidget *w)
{
    return w->grab().toImage();
}

// A shell without a browser or any desktop program.
class NothingOpens : public FakeShell
{
public:
    bool openUrl(const QUrl &url) override
    {
        opened << url;
        return false;
    }
};

} // namespace

TEST_F(WindowsAndKeysTest, AWindowOpenedWhileAnotherIsMaximisedOpensMaximisedOnTop)
{
    run("N49");
    ASSERT_EQ(subs().size(), 1);
    QMdiSubWindow *first = subs()[0];
    first->showMaximized();
    QApplication::processEvents();
    run("N7");
    ASSERT_EQ(subs().size(), 2);
    QMdiSubWindow *second = subs()[1];
    EXPECT_TRUE(second->isMaximized());
    auto *mdiArea = main->mdiArea();
    EXPECT_EQ(mdiArea->activeSubWindow(), second);
    EXPECT_EQ(second->geometry(), mdiArea->viewport()->rect());
    // On top: a click in the middle of the area lands in the new window, not
    // in the one behind it or the desktop page under both.
    const QPoint middle = mdiArea->viewport()->rect().center();
    QWidget *hit = mdiArea->viewport()->childAt(middle);
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(second->isAncestorOf(hit)) << hit->metaObject()->className();
    EXPECT_TRUE(second->widget()->isAncestorOf(QApplication::focusWidget()));

    // Back to normal size, the next window is cascaded again.
    second->showNormal();
    first->showNormal();
    QApplication::processEvents();
    run("N49");
    EXPECT_FALSE(subs().last()->isMaximized());
}

// The newest task windows, opened from the menu over a maximised window, come on
// top maximised too and close by every route and by Esc, each leaving the
// window behind it alone (a window that hid only itself left an empty frame).
TEST_F(WindowsAndKeysTest, NewerWindowsOpenOverAMaximisedOneAndCloseByEveryRouteAndByEsc)
{
    struct Case
    {
        const char *action;
        const char *title;
        const char *exit;
    };
    const Case cases[] = {
        {"actMergeBooks", "合并账簿", "btnExit"},
        {"actImportBill", "导入账单", "rBtnExit"},
        {"actLoanCalculator", "贷款计算器", "btnExit"},
    };
    run("actGiftBalance");
    ASSERT_EQ(subs().size(), 1);
    QPointer<QMdiSubWindow> behind = subs().first();
    behind->showMaximized();
    QApplication::processEvents();
    for (const Case &c : cases) {
        auto open = [&]() -> QMdiSubWindow * {
            run(c.action);
            EXPECT_EQ(subs().size(), 2) << c.action;
            if (subs().size() != 2)
                return nullptr;
            QMdiSubWindow *sub = subs().last();
            EXPECT_EQ(sub->windowTitle(), QString::fromUtf8(c.title));
            EXPECT_TRUE(sub->isMaximized()) << c.action;
            EXPECT_EQ(main->mdiArea()->activeSubWindow(), sub) << c.action;
            return sub;
        };
        for (CloseRoute route : AllCloseRoutes) {
            QPointer<QMdiSubWindow> sub = open();
            ASSERT_TRUE(sub) << c.action << " " << RouteName(route);
            auto *exit = sub->widget()->findChild<QPushButton *>(QString::fromLatin1(c.exit));
            ASSERT_TRUE(exit) << c.action;
            CloseBy(route, sub, exit);
            EXPECT_TRUE(sub.isNull()) << c.action << " " << RouteName(route);
            ASSERT_FALSE(behind.isNull()) << c.action << " " << RouteName(route);
            EXPECT_EQ(subs().size(), 1) << c.action << " " << RouteName(route);
        }
        QPointer<QMdiSubWindow> sub = open();
        ASSERT_TRUE(sub) << c.action;
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : sub->widget(), Qt::Key_Escape);
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(sub.isNull()) << c.action << " Esc";
        ASSERT_FALSE(behind.isNull()) << c.action;
    }
    EXPECT_TRUE(recorder.messages.isEmpty());
    EXPECT_TRUE(main && main->isVisible());
}

TEST_F(WindowsAndKeysTest, OnANarrowScreenAWindowOpenedWhileAnotherIsMaximisedOpensMaximised)
{
    SetScreenWidthOverride(800);
    run("N49");
    QList<QWidget *> windows;
    auto collect = [&windows] {
        windows.clear();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<OperatorsDialog *>(w) && w->isVisible())
                windows << w;
    };
    collect();
    ASSERT_EQ(windows.size(), 1);
    windows[0]->showMaximized();
    QApplication::processEvents();
    run("N49");
    collect();
    ASSERT_EQ(windows.size(), 2);
    for (QWidget *w : windows)
        EXPECT_TRUE(w->isMaximized());
    qDeleteAll(windows);
}

TEST_F(WindowsAndKeysTest, AfterAMessageTheWindowThatOpenedItHasTheKeysAgain)
{
    run("N49");
    auto *w = qobject_cast<OperatorsDialog *>(subs().first()->widget());
    w->findChild<QPushButton *>(QStringLiteral("btnAdd"))->click();
    auto *name = w->findChild<QLineEdit *>(QStringLiteral("edName"));
    ASSERT_TRUE(name->hasFocus());
    QWidget stray; // whatever the window manager activates when the box goes
    stray.setWindowTitle(QStringLiteral("别的窗口"));
    SetMessageBoxHandler(nullptr);
    QTimer::singleShot(50, [&stray] {
        QWidget *box = QApplication::activeModalWidget();
        stray.show();
        stray.activateWindow();
        if (auto *d = qobject_cast<QDialog *>(box))
            d->accept();
    });
    ShowNotice(w, QStringLiteral("保存成功！"));
    SetMessageBoxHandler(&recorder);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), main.data());
    EXPECT_EQ(QApplication::focusWidget(), name);
    // Alt+N and the other keys of the window answer straight away.
    w->findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
    QTest::keyClick(w->findChild<QTableView *>(QStringLiteral("DBGrid1")), Qt::Key_N, Qt::AltModifier);
    EXPECT_TRUE(w->findChild<QFrame *>(QStringLiteral("pnlEdit"))->isVisible());

    // A dialog that asked gets the focus back as well.
    AboutDialog about(main);
    about.show();
    about.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&about));
    auto *ok = about.findChild<QPushButton *>(QStringLiteral("btnOk"));
    ok->setFocus();
    SetMessageBoxHandler(nullptr);
    QTimer::singleShot(50, [&stray] {
        QWidget *box = QApplication::activeModalWidget();
        stray.activateWindow();
        if (auto *d = qobject_cast<QDialog *>(box))
            d->accept();
    });
    ShowNotice(&about, QStringLiteral("设置成功！"));
    SetMessageBoxHandler(&recorder);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &about);
    EXPECT_EQ(QApplication::focusWidget(), ok);
}

TEST_F(WindowsAndKeysTest, EveryFocusableControlShowsItsFocusHoweverItCame)
{
    Form f;
    ShowTaskWindow(f.window);
    // The focus put there by a window key or the program, not by Tab.
    for (QWidget *control : std::initializer_list<QWidget *>{f.check, f.button}) {
        f.text->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        const QImage without = shot(control);
        control->setFocus(Qt::BacktabFocusReason);
        QApplication::processEvents();
        ASSERT_TRUE(control->hasFocus());
        EXPECT_NE(shot(control), without) << control->metaObject()->className();
        QStyleOption opt;
        opt.initFrom(control);
        EXPECT_TRUE(opt.state & QStyle::State_KeyboardFocusChange);
    }
}

TEST_F(WindowsAndKeysTest, AltKeysNeverTypeAndExitAlwaysCloses)
{
    Form f;
    ShowTaskWindow(f.window);
    QPointer<QMdiSubWindow> sub = subs().last();
    for (QLineEdit *field : {static_cast<QLineEdit *>(f.text), static_cast<QLineEdit *>(f.amount)}) {
        field->setFocus();
        field->setText(QStringLiteral("12"));
        // Alt+K, Alt+Q: keys no window or menu takes.
        QTest::keyClick(field, Qt::Key_K, Qt::AltModifier);
        QTest::keyClick(field, Qt::Key_Q, Qt::AltModifier);
        EXPECT_EQ(field->text(), QStringLiteral("12"));
    }
    EXPECT_TRUE(recorder.messages.isEmpty());

    // An amount that is no number keeps the focus on Tab, but 退出 closes.
    f.amount->setFocus();
    f.amount->setText(QStringLiteral("12a"));
    QTest::keyClick(f.amount, Qt::Key_Tab);
    EXPECT_EQ(recorder.texts(), QStringList{QStringLiteral("金额录入有误！")});
    EXPECT_TRUE(f.amount->hasFocus());
    recorder.clear();
    QTest::mouseClick(f.exit, Qt::LeftButton);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(recorder.messages.isEmpty());
    EXPECT_TRUE(sub.isNull());
}

// A search window by keys alone: Enter walks its criteria (the ones its own
// kind adds after the common ones included) and on 查询 searches; Shift+F10
// opens the grid's menu, where Enter chooses.
TEST_F(WindowsAndKeysTest, ASearchWindowWorksByKeysAloneCriteriaSearchAndItsMenu)
{
    db().exec(QStringLiteral("INSERT INTO InMoney (EnterName, InMoney) VALUES ('甲', 100)"));
    for (const char *action : {"N9", "N10", "N38", "N41"}) {
        // The last window's menu closed; the main window has the keys again.
        main->activateWindow();
        QApplication::processEvents();
        run(action);
        QApplication::processEvents();
        ASSERT_FALSE(subs().isEmpty()) << action;
        QWidget *w = subs().last()->widget();
        const QString caption = w->windowTitle();
        // Every enabled field above the grid: the combo boxes and the text boxes.
        QSet<QWidget *> fields;
        for (QWidget *f : w->findChildren<QWidget *>()) {
            const bool field = qobject_cast<QComboBox *>(f)
                               || (qobject_cast<QLineEdit *>(f) && !qobject_cast<QComboBox *>(f->parentWidget())
                                   && !qobject_cast<QAbstractSpinBox *>(f->parentWidget()));
            if (field && f->isVisible() && f->isEnabled() && !qobject_cast<QTableView *>(f->parentWidget()))
                fields << f;
        }
        auto *search = w->findChild<QPushButton *>(QStringLiteral("rBtnSearch"));
        ASSERT_TRUE(search) << action;
        w->findChild<QCheckBox *>(QStringLiteral("CBDate"))->setFocus();
        QSet<QWidget *> visited;
        for (int i = 0; i < 40 && QApplication::focusWidget() != search; ++i) {
            QWidget *at = QApplication::focusWidget();
            ASSERT_TRUE(at) << action;
            visited << (qobject_cast<QComboBox *>(at->parentWidget()) ? at->parentWidget() : at);
            QTest::keyClick(at, Qt::Key_Return);
        }
        ASSERT_EQ(QApplication::focusWidget(), search) << action;
        for (QWidget *f : fields)
            EXPECT_TRUE(visited.contains(f)) << action << " " << qPrintable(f->objectName());
        QTest::keyClick(search, Qt::Key_Return);
        EXPECT_NE(w->windowTitle(), caption) << action; // the caption now counts what was found
        // In the grid's menu Enter chooses the item, as in any menu.
        // Shift+F10 in the grid opens it at the current row.
        auto *menu = w->findChild<QMenu *>(QStringLiteral("PopupMenu1"));
        ASSERT_TRUE(menu) << action;
        auto *grid = w->findChild<QTableView *>(QStringLiteral("DBAdvGrid1"));
        ASSERT_TRUE(grid) << action;
        main->activateWindow(); // after the search's waiting box
        QApplication::processEvents();
        grid->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), grid) << action;
        grid->setCurrentIndex(grid->model()->index(0, 1));
        QTest::keyClick(grid, Qt::Key_F10, Qt::ShiftModifier);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu)) << action;
        // The menu is for the row the keys were on (its own row chosen from where it opened).
        EXPECT_EQ(grid->currentIndex(), grid->model()->index(0, 0)) << action;
        QAction *chosen = nullptr;
        QObject::connect(menu, &QMenu::triggered, menu, [&chosen](QAction *a) { chosen = a; });
        QAction *probe = menu->addAction(QStringLiteral("试一试"));
        menu->setActiveAction(probe);
        QTest::keyClick(menu, Qt::Key_Return);
        EXPECT_EQ(chosen, probe) << action;
        EXPECT_FALSE(menu->isVisible()) << action;
        delete probe;
        CloseTaskWindow(w);
        QApplication::processEvents();
    }
}

TEST_F(WindowsAndKeysTest, OneTabEntersAndOneLeavesADateField)
{
    Form f;
    ShowTaskWindow(f.window);
    f.amount->setFocus();
    QTest::keyClick(f.amount, Qt::Key_Tab);
    EXPECT_TRUE(f.date->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), f.after);
    QTest::keyClick(f.after, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(f.date->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), f.amount);

    // Inside, the arrow keys go from part to part, and Up and Down change the part.
    f.date->setFocus(Qt::TabFocusReason);
    f.date->setCurrentSection(QDateTimeEdit::YearSection);
    auto rightUntil = [&f](QDateTimeEdit::Section section) {
        for (int i = 0; i < 8 && f.date->currentSection() != section; ++i)
            QTest::keyClick(f.date, Qt::Key_Right);
        return f.date->currentSection() == section;
    };
    EXPECT_TRUE(rightUntil(QDateTimeEdit::MonthSection));
    QTest::keyClick(f.date, Qt::Key_Up);
    EXPECT_EQ(f.date->date(), QDate(2024, 11, 3));
    EXPECT_TRUE(rightUntil(QDateTimeEdit::DaySection));
    QTest::keyClick(f.date, Qt::Key_Up);
    EXPECT_EQ(f.date->date(), QDate(2024, 11, 4));
    EXPECT_TRUE(f.date->hasFocus());
}

TEST_F(WindowsAndKeysTest, MessageBoxesAreWideEnoughForTheirCaptionsAndInfoBoxesAreDialogs)
{
    SetMessageBoxHandler(nullptr);
    int width = 0;
    QString title;
    QTimer::singleShot(50, [&] {
        QWidget *box = QApplication::activeModalWidget();
        if (!box)
            return;
        width = box->width();
        title = box->windowTitle();
        qobject_cast<QDialog *>(box)->accept();
    });
    ShowNotice(main, QStringLiteral("请输入姓名！"));
    SetMessageBoxHandler(&recorder);
    EXPECT_EQ(title, QStringLiteral("系统提示"));
    QFont bold = QApplication::font();
    bold.setBold(true);
    // The caption in a bold title font, the frame's icon and three buttons beside it.
    EXPECT_GE(width, QFontMetrics(bold).horizontalAdvance(title) + 3 * 24 + 40);

    AboutDialog about(main);
    const Qt::WindowFlags flags = about.windowFlags();
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    about.show();
    QApplication::processEvents();
    // A fixed size: the window manager offers no maximising.
    EXPECT_EQ(about.minimumSize(), about.maximumSize());
}

TEST_F(WindowsAndKeysTest, DeletingAsksFirstWithNoAsTheDefault)
{
    db().exec(QStringLiteral("INSERT INTO Operator (UserName, UserPw) VALUES ('外婆', '')"));
    run("N49");
    auto *w = qobject_cast<OperatorsDialog *>(subs().first()->widget());
    w->findChild<QTableView *>(QStringLiteral("DBGrid1"))->selectRow(1);
    recorder.answers = {MsgResult::No};
    w->findChild<QPushButton *>(QStringLiteral("btnDelete"))->click();
    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_EQ(recorder.messages[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(recorder.messages[0].defaultButton, MsgResult::No);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM Operator")).toInt(), 2);
}

TEST_F(WindowsAndKeysTest, ActionsThatFailOutsideTheProgramSaySo)
{
    NothingOpens nothing;
    SetAppShell(&nothing);
    // No text editor on the machine.
    run("N20");
    EXPECT_EQ(recorder.texts(), QStringList{QStringLiteral("没有找到记事本程序！")});
    recorder.clear();
    // One that is there but does not start.
    nothing.onPath = {QStringLiteral("gedit")};
    nothing.startResult = false;
    run("N20");
    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_TRUE(recorder.last().startsWith(QStringLiteral("记事本程序启动失败"))) << recorder.last().toStdString();
    recorder.clear();

    // A link of the help with no browser to open it.
    run("N7");
    auto *help = qobject_cast<HelpWindow *>(subs().last()->widget());
    ASSERT_NE(help, nullptr);
    emit help->findChild<QTextBrowser *>(QStringLiteral("tbHelp"))->anchorClicked(QUrl(QStringLiteral("https://example.org/")));
    ASSERT_EQ(nothing.opened.size(), 1);
    EXPECT_EQ(recorder.texts(), QStringList{QStringLiteral("没有找到浏览器，不能打开：\nhttps://example.org/")});
    SetAppShell(&shell);
}

/*
 * Checks that the category window closes by every close route when shown as an MDI task window,
 * leaving the main window visible and showing no message. A second part opens the window as a
 * modal dialog and checks that both 退出 and Esc end it.
 */
#include "MdiHost.h"
#include "FindWidget.h"

#include "accounts/CategoryWindow.h"

#include <QApplication>
#include <QDialog>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using CategoryWindowHostTest = MdiHostTest;

TEST_F(CategoryWindowHostTest, ExitClosesTheCategoryWindowOnly)
{
    // Each route opens a new window; the QPointer becomes null once the sub-window is deleted,
    // which proves it was destroyed and not just hidden.
    for (CloseRoute route : AllCloseRoutes) {
        ShowCategories(main, ShowAs::TaskWindow);
        ASSERT_EQ(subs().size(), 1) << RouteName(route);
        QPointer<QMdiSubWindow> sub = subs().first();
        auto *w = qobject_cast<CategoryWindow *>(sub->widget());
        ASSERT_NE(w, nullptr);
        CloseBy(route, sub, Child<QPushButton>(w, QStringLiteral("rBtnExit")));
        EXPECT_TRUE(sub.isNull()) << RouteName(route);
        EXPECT_TRUE(subs().isEmpty()) << RouteName(route);
        EXPECT_TRUE(recorder.messages.isEmpty()) << RouteName(route);
        EXPECT_TRUE(main && main->isVisible()) << RouteName(route);
    }

    // Modal, as the main window opens it: 退出 ends the dialog, and Esc does the same.
    for (int key : {0, int(Qt::Key_Escape)}) {
        bool closed = false;
        // ShowCategories blocks while the dialog is modal, so the action is queued first; reject()
        // ends the dialog even when the close failed, so the loop continues.
        QTimer::singleShot(50, [&closed, key] {
            auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dlg)
                return;
            if (key)
                QTest::keyClick(dlg->focusWidget() ? dlg->focusWidget() : dlg, Qt::Key(key));
            else
                dlg->findChild<QPushButton *>(QStringLiteral("rBtnExit"))->click();
            closed = !dlg->isVisible();
            if (!closed)
                dlg->reject();
        });
        ShowCategories(main, ShowAs::Modal);
        EXPECT_TRUE(closed) << key;
        EXPECT_TRUE(main && main->isVisible());
    }
}

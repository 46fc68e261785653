#include "MdiHost.h"
#include "NamedWidget.h"

#include "debts/DebtRegister.h"

#include <QMdiSubWindow>
#include <QPushButton>

using DebtWindowHostTest = MdiHostTest;

TEST_F(DebtWindowHostTest, CommandsOpenTheirRegisterAndItClosesAlone)
{
    const struct
    {
        const char *action;
        QString caption;
    } commands[] = {{"N85", QStringLiteral("债务管理")}, {"N84", QStringLiteral("债权管理")}};
    int moved = 0;
    for (const auto &c : commands) {
        for (CloseRoute route : AllCloseRoutes) {
            run(c.action);
            ASSERT_EQ(subs().size(), 1) << c.action;
            QPointer<QMdiSubWindow> sub = subs().first();
            auto *w = qobject_cast<DebtRegister *>(sub->widget());
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(sub->windowTitle(), c.caption);
            EXPECT_TRUE(sub->isMaximized());
            // A maximized child's × sits in the main window's menu bar; the
            // frame's own × is the one of the restored child.
            // (Each time elsewhere: the frame presses what the mouse moved onto.)
            if (route == CloseRoute::FrameCloseButton) {
                sub->showNormal();
                sub->move(sub->pos() + QPoint(12, 12) * moved++);
            }
            CloseBy(route, sub, Named<QPushButton>(w, "rBtnExit"));
            EXPECT_TRUE(sub.isNull()) << c.action << " " << RouteName(route);
            EXPECT_TRUE(main && main->isVisible());
        }
    }
    EXPECT_TRUE(recorder.messages.isEmpty());
}

/*
 * Checks the input-method policy against a fake installed as the app's input method: switching off
 * with nothing on makes no call but still sets the numbers hint, and activation by name takes only
 * a listed method.
 */
#include "core/platform/InputMethod.h"
#include "core/platform/InputMethodPolicy.h"

#include <QLineEdit>
#include <gtest/gtest.h>

TEST(InputMethodPolicy, InputMethodSwitching)
{
    FakeInputMethod im;
    im.names = {QStringLiteral("拼音"), QStringLiteral("五笔字型")};
    SetAppInputMethod(&im);

    QLineEdit amount;
    SwitchImeOff(&amount); // nothing on: nothing to switch
    EXPECT_EQ(im.switchOffCalls, 0);
    EXPECT_TRUE(amount.inputMethodHints() & Qt::ImhPreferNumbers);

    ActivateIme(QString());
    EXPECT_TRUE(im.activated.isEmpty());
    ActivateIme(QStringLiteral("五笔字型"));
    EXPECT_TRUE(im.on);
    EXPECT_EQ(im.current, QStringLiteral("五笔字型"));
    ActivateIme(QStringLiteral("仓颉")); // unknown: the current one stays
    EXPECT_EQ(im.current, QStringLiteral("五笔字型"));

    SwitchImeOff(&amount);
    EXPECT_EQ(im.switchOffCalls, 1);
    EXPECT_FALSE(im.on);
    // Cleared because the fake lives on this stack and the pointer would outlive it.
    SetAppInputMethod(nullptr);
}

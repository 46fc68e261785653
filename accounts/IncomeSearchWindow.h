#pragma once

#include "accounts/AccountSearchWindow.h"

// "收入查询": finds incomes by any combination of criteria; the place where they
// are looked at, changed, deleted, printed and exported.
class IncomeSearchWindow : public AccountSearchWindow
{
    Q_OBJECT
public:
    explicit IncomeSearchWindow(QWidget *parent = nullptr);
};

// Opens a new income search window (MDI child or top-level window).
IncomeSearchWindow *ShowIncomeSearch(QWidget *parent = nullptr);

#pragma once

#include "accounts/AccountSearchWindow.h"

// "支出查询": finds expenses by any combination of criteria; the place where they
// are looked at, changed, deleted, printed and exported.
class ExpenseSearchWindow : public AccountSearchWindow
{
    Q_OBJECT
public:
    explicit ExpenseSearchWindow(QWidget *parent = nullptr);
};

// Opens a new expense search window (MDI child or top-level window).
ExpenseSearchWindow *ShowExpenseSearch(QWidget *parent = nullptr);

#pragma once

#include "accounts/AccountList.h"

// "支出录入": expenses typed into a grid.
class TfrmOutMoneyAccountTable : public AccountListWindow
{
    Q_OBJECT
public:
    explicit TfrmOutMoneyAccountTable(QWidget *parent = nullptr);
};

// Opens a new expense list window (MDI child or top-level window).
TfrmOutMoneyAccountTable *ShowOutMoneyAccountTable(QWidget *parent = nullptr);

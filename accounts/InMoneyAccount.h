#pragma once

#include "accounts/AccountList.h"

// "收入录入": incomes typed into a grid.
class TfrmInMoneyAccount : public AccountListWindow
{
    Q_OBJECT
public:
    explicit TfrmInMoneyAccount(QWidget *parent = nullptr);
};

// Opens a new income list window (MDI child or top-level window).
TfrmInMoneyAccount *ShowInMoneyAccount(QWidget *parent = nullptr);

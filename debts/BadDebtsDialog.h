#pragma once

#include "debts/DebtEditor.h"

// "坏账": the part of a debt's principal the household gives up.
class BadDebtsDialog : public DebtEntryDialog
{
    Q_OBJECT
public:
    BadDebtsDialog(DebtSide side, Purpose purpose, qint64 dedId, qint64 drId, const QString &name,
                   QWidget *parent = nullptr);
};

// Opens the write-off dialog; true when a row was stored.
bool ShowBadDebtsDialog(QWidget *parent, DebtSide side, DebtEntryDialog::Purpose purpose, qint64 dedId, qint64 drId,
                        const QString &name);

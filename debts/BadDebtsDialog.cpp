/*
 * A write-off dialog: DebtEntryDialog with Kind::WriteOff and plan execution off, so only date,
 * principal and note show; ShowBadDebtsDialog reports whether a row was stored.
 */
#include "debts/BadDebtsDialog.h"

BadDebtsDialog::BadDebtsDialog(DebtSide side, Purpose purpose, qint64 dedId, qint64 drId, const QString &name,
                               QWidget *parent)
    : DebtEntryDialog(side, Kind::WriteOff, purpose, dedId, drId, name, false, parent)
{
    setObjectName(QStringLiteral("frmBadDebts"));
}

bool ShowBadDebtsDialog(QWidget *parent, DebtSide side, DebtEntryDialog::Purpose purpose, qint64 dedId, qint64 drId,
                        const QString &name)
{
    BadDebtsDialog dialog(side, purpose, dedId, drId, name, parent);
    dialog.exec();
    return dialog.saved();
}

#include "debts/BadDebtsDialog.h"

BadDebtsDialog::BadDebtsDialog(int mode, bool edit, qint64 dedId, qint64 drId, const QString &name, QWidget *parent)
    : DebtEntryDialog(mode, Kind::WriteOff, edit, dedId, drId, name, false, parent)
{
    setObjectName(QStringLiteral("frmBadDebts"));
}

bool ShowBadDebts(QWidget *parent, int mode, bool edit, qint64 dedId, qint64 drId, const QString &name)
{
    BadDebtsDialog dialog(mode, edit, dedId, drId, name, parent);
    dialog.exec();
    return dialog.saved();
}

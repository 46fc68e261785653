/*
 * Connects the gift ledger to the main window. RegisterLedgerCommands binds each command name to a
 * lambda that opens one ledger window, and installs the number pad as the pad opener for every
 * amount field.
 */
#include "ledger/LedgerCommands.h"
#include "core/InOutMain.h"
#include "core/MainCommands.h"
#include "ledger/BaseClientSet.h"
#include "core/widgets/AmountEdit.h"
#include "ledger/Charts.h"
#include "ledger/GiftBalanceWindow.h"
#include "ledger/InMoney.h"
#include "ledger/InMoneyCard.h"
#include "ledger/OutMoney.h"
#include "ledger/OutMoneyTable.h"
#include "ledger/InMoneySearch.h"
#include "ledger/OutMoneySearch.h"
#include "ledger/SetEnumValues.h"
#include "ledger/NumberInput.h"

void RegisterLedgerCommands()
{
    // Every amount field's pad button opens the number pad, in any area's window.
    AmountEdit::setPadOpener([](QLineEdit *field) { ShowNumberPad(field); });
    // Lambdas that use w pass the main window as the parent; those that ignore it open their
    // window with the default parent.
    SetMainCommandRun(QStringLiteral("N6"), [](TfrmInOutMain &w) { ShowSetEnumValues(&w); });
    SetMainCommandRun(QStringLiteral("N2"), [](TfrmInOutMain &) { ShowInMoney(); });
    SetMainCommandRun(QStringLiteral("N99"), [](TfrmInOutMain &w) { ShowInMoneyCard(&w, 0); });
    // An out id of 0 opens a blank card for a new gift given, with an empty default name and
    // relation.
    SetMainCommandRun(QStringLiteral("N3"), [](TfrmInOutMain &w) { ShowOutMoney(&w, 0); });
    SetMainCommandRun(QStringLiteral("N98"), [](TfrmInOutMain &) { ShowOutMoneyTable(); });
    SetMainCommandRun(QStringLiteral("N9"), [](TfrmInOutMain &) { ShowInMoneySearch(); });
    SetMainCommandRun(QStringLiteral("N10"), [](TfrmInOutMain &) { ShowOutMoneySearch(); });
    SetMainCommandRun(QStringLiteral("actGiftBalance"), [](TfrmInOutMain &) { ShowGiftBalance(); });
    SetMainCommandRun(QStringLiteral("actCharts"), [](TfrmInOutMain &) { ShowCharts(); });
    SetMainCommandRun(QStringLiteral("N89"), [](TfrmInOutMain &w) { ShowBaseClientSet(&w, false); });
}

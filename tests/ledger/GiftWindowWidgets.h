#pragma once

#include "FindWidget.h"
#include "core/widgets/AmountEdit.h"
#include "ledger/GiftCard.h"
#include "ledger/GiftList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

// The widgets of a gift card, found by their object names; the generation
// option and its category are CDSCSR and cmbInType on a gift received's card,
// CDSCZR and cmbOutType on a gift given's.
struct GiftCardWidgets
{
    explicit GiftCardWidgets(const GiftCardWindow &card)
        : edEnterName(Child<QLineEdit>(&card, QStringLiteral("edEnterName"))),
          DateBegin(Child<QDateTimeEdit>(&card, QStringLiteral("DateBegin"))),
          cmbClientName(Child<QComboBox>(&card, QStringLiteral("cmbClientName"))),
          cmbClientStye(Child<QComboBox>(&card, QStringLiteral("cmbClientStye"))),
          edMoney1(Child<AmountEdit>(&card, QStringLiteral("edMoney1"))),
          SLMan(Child<QComboBox>(&card, QStringLiteral("SLMan"))),
          SLP(Child<QLineEdit>(&card, QStringLiteral("SLP"))),
          LPJZ(Child<AmountEdit>(&card, QStringLiteral("LPJZ"))),
          generate(Child<QCheckBox>(&card, card.kind().cardGenerateName)),
          category(Child<QComboBox>(&card, card.kind().cardCategoryName)),
          edNote(Child<QLineEdit>(&card, QStringLiteral("edNote"))),
          rBtnSaveNew(Child<QPushButton>(&card, QStringLiteral("rBtnSaveNew"))),
          BtnSaveClose(Child<QPushButton>(&card, QStringLiteral("BtnSaveClose"))),
          rBtnExit(Child<QPushButton>(&card, QStringLiteral("rBtnExit")))
    {
    }

    QLineEdit *edEnterName;
    QDateTimeEdit *DateBegin;
    QComboBox *cmbClientName;
    QComboBox *cmbClientStye;
    AmountEdit *edMoney1;
    QComboBox *SLMan;
    QLineEdit *SLP;
    AmountEdit *LPJZ;
    QCheckBox *generate;
    QComboBox *category;
    QLineEdit *edNote;
    QPushButton *rBtnSaveNew;
    QPushButton *BtnSaveClose;
    QPushButton *rBtnExit;
};

// The options of a gift list, found by their object names; cbSJ only where the
// kind offers the receipt.
struct GiftListWidgets
{
    explicit GiftListWidgets(const GiftListWindow &list)
        : CBJEJC(Child<QCheckBox>(&list, QStringLiteral("CBJEJC"))),
          CBWLGX(Child<QCheckBox>(&list, QStringLiteral("CBWLGX"))),
          CDSCSR(Child<QCheckBox>(&list, QStringLiteral("CDSCSR"))),
          cmbInType(Child<QComboBox>(&list, QStringLiteral("cmbInType"))),
          cbSJ(list.findChild<QCheckBox *>(QStringLiteral("cbSJ"))),
          lblSameOccasion(Child<QLabel>(&list, QStringLiteral("lblSameOccasion"))),
          PopupMenu1(Child<QMenu>(&list, QStringLiteral("PopupMenu1")))
    {
    }

    QCheckBox *CBJEJC;
    QCheckBox *CBWLGX;
    QCheckBox *CDSCSR;
    QComboBox *cmbInType;
    QCheckBox *cbSJ;
    QLabel *lblSameOccasion;
    QMenu *PopupMenu1;
};

// The window as a gift list or card of the kind; null when it is none.
template <class Window>
Window *GiftWindowOfKind(QWidget *window, const GiftKind &kind)
{
    auto *w = qobject_cast<Window *>(window);
    return w && &w->kind() == &kind ? w : nullptr;
}

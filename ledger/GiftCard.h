#pragma once

#include "ledger/base/GiftKind.h"

#include <QDialog>

class AmountEdit;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QPushButton;

// One gift of a kind on a card of labelled fields: a new gift, or a stored one
// to change. Storing may generate the gift's record in the household accounts,
// by the same rule as the entry list.
class GiftCardWindow : public QDialog
{
    Q_OBJECT
public:
    const GiftKind &kind() const { return m_kind; }

    QLineEdit *edEnterName;
    QDateTimeEdit *DateBegin;
    QComboBox *cmbClientName;
    QComboBox *cmbClientStye;
    AmountEdit *edMoney1;
    QComboBox *SLMan;
    QLineEdit *SLP;
    AmountEdit *LPJZ;
    QLineEdit *edNote;
    QPushButton *rBtnSaveNew;
    QPushButton *BtnSaveClose;
    QPushButton *rBtnExit;

    // The gift's key: 0 while the card is for a new gift.
    qint64 giftId() const { return m_id; }
    // True once a store was done while the card was open.
    bool stored() const { return m_stored; }

    void rBtnSaveNewClick();
    void BtnSaveCloseClick();

protected:
    // id 0: a new gift, starting with the default name and relation.
    GiftCardWindow(const GiftKind &kind, qint64 id, const QString &defaultName, const QString &defaultRelation,
                   QWidget *parent);

    // The option to generate the record, and its category ("自动生成收入" and
    // "收入类别" for a gift received); the kinds' cards name them.
    QCheckBox *m_generate;
    QComboBox *m_category;

private:
    void reset();
    void loadGift();
    bool save();

    const GiftKind &m_kind;
    qint64 m_id;
    QString m_defaultName;
    QString m_defaultRelation;
    bool m_stored = false;
};

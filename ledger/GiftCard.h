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
// to change ("新增收礼" / "收礼修改", "送礼录入"). Storing may generate the
// gift's record in the household accounts, by the same rule as the entry list.
class GiftCardWindow : public QDialog
{
    Q_OBJECT
public:
    // id 0: a new gift, starting with the default name and relation.
    GiftCardWindow(const GiftKind &kind, qint64 id, const QString &defaultName = {},
                   const QString &defaultRelation = {}, QWidget *parent = nullptr);

    const GiftKind &kind() const { return m_kind; }

    // The gift's key: 0 while the card is for a new gift.
    qint64 giftId() const { return m_id; }
    // True once a store was done while the card was open.
    bool stored() const { return m_stored; }

    // Puts a suggested amount into the 礼金 field.
    void suggestAmount(const QString &text);

    // 保存新添: stores the gift and starts a new one of the same occasion.
    void saveAndAddNew();
    // 保存 / 保存退出: stores the gift and closes the card.
    void saveAndClose();

private:
    void reset();
    void loadGift();
    bool save();

    const GiftKind &m_kind;
    qint64 m_id;
    QString m_defaultName;
    QString m_defaultRelation;
    bool m_stored = false;

    QLineEdit *m_name;
    QDateTimeEdit *m_date;
    QComboBox *m_occasion;
    QComboBox *m_relation;
    AmountEdit *m_amount;
    QComboBox *m_person; // who received (or gave) the gift
    QLineEdit *m_present;
    AmountEdit *m_presentValue;
    // The option to generate the record, and its category ("自动生成收入" and
    // "收入类别" for a gift received).
    QCheckBox *m_generate;
    QComboBox *m_category;
    QLineEdit *m_note;
    QPushButton *m_saveNewButton;
    QPushButton *m_saveButton;
    QPushButton *m_exitButton;
};

// Opens the card of a gift of the kind modally (id 0: a new one with the default
// name and relation); true when something was stored.
bool ShowGiftCard(QWidget *parent, const GiftKind &kind, qint64 id, const QString &defaultName = {},
                  const QString &defaultRelation = {});

#pragma once

#include "accounts/base/AccountKind.h"

#include <QDialog>

class AmountEdit;
class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QPushButton;

// One income or expense on a card of labelled fields: a new one, or a stored
// one to change ("收入录入" / "收入修改", "支出录入").
class AccountCardWindow : public QDialog
{
    Q_OBJECT
public:
    // id 0: a new record.
    AccountCardWindow(const AccountKind &kind, qint64 id, QWidget *parent = nullptr);

    const AccountKind &kind() const { return m_kind; }

    // The record's key: 0 while the card is for a new one.
    qint64 recordId() const { return m_id; }
    // True once a store was done while the card was open.
    bool stored() const { return m_stored; }

    // 保存新添: stores the record and starts a new one with the same date and person.
    void saveAndAddNew();
    // 保存退出: stores the record and closes the card.
    void saveAndClose();

private:
    void reset();
    void load();
    bool save();

    const AccountKind &m_kind;
    qint64 m_id;
    bool m_stored = false;

    QDateTimeEdit *m_date;
    // The category and person lists, named by the kind (cmbInType and SRMan for incomes).
    QComboBox *m_category;
    AmountEdit *m_amount;
    QComboBox *m_person;
    QLineEdit *m_note;
    QPushButton *m_saveNewButton;
    QPushButton *m_saveButton;
    QPushButton *m_exitButton;
};

// Opens the card of a record of the kind modally (id 0: a new one); true when
// something was stored.
bool ShowAccountCard(QWidget *parent, const AccountKind &kind, qint64 id);

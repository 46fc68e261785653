#pragma once

#include "accounts/base/AccountKind.h"

#include <QDialog>

class AmountEdit;
class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QPushButton;

// One income or expense on a card of labelled fields: a new one, or a stored
// one to change.
class AccountCardWindow : public QDialog
{
    Q_OBJECT
public:
    const AccountKind &kind() const { return m_kind; }

    QDateTimeEdit *DateBegin;
    AmountEdit *edMoney1;
    QLineEdit *edNote;
    QPushButton *rBtnSaveNew;
    QPushButton *BtnSaveClose;
    QPushButton *rBtnExit;

    // The record's key: 0 while the card is for a new one.
    qint64 recordId() const { return m_id; }
    // True once a store was done while the card was open.
    bool stored() const { return m_stored; }

    void rBtnSaveNewClick();
    void BtnSaveCloseClick();

protected:
    AccountCardWindow(const AccountKind &kind, qint64 id, QWidget *parent);

    // The category and person lists, named by the kind (cmbInType and SRMan for incomes).
    QComboBox *m_category;
    QComboBox *m_person;

private:
    void reset();
    void load();
    bool save();

    const AccountKind &m_kind;
    qint64 m_id;
    bool m_stored = false;
};

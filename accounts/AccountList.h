#pragma once

#include "accounts/base/AccountStore.h"
#include "core/widgets/EntryList.h"

class QCheckBox;

// The entry list of incomes or expenses ("收入录入", "支出录入"): records typed
// row after row into the grid; category and person may be carried over to
// the next row. The list shows only the records entered in this window.
class AccountListWindow : public EntryListWindow
{
    Q_OBJECT
public:
    explicit AccountListWindow(const AccountKind &kind, QWidget *parent = nullptr);

    const AccountKind &kind() const { return m_kind; }

    // The grid's row as a record.
    AccountRecord rowRecord(int row) const;

protected:
    bool storeRow(int row, bool isNew) override;
    bool removeRow(int row) override;

private:
    void onLastColumnEnter(int row);
    void writeRecord(int row, const AccountRecord &record);

    const AccountKind &m_kind;
    QCheckBox *m_inheritCategory; // 收入类别自动继承 / 支出类别自动继承
};

// Opens a new entry list of records of the kind (MDI child or top-level window).
AccountListWindow *ShowAccountList(const AccountKind &kind, QWidget *parent = nullptr);

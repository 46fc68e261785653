#pragma once

#include "accounts/base/AccountSearch.h"
#include "core/search/SearchWindow.h"

class QComboBox;
class QLineEdit;

// The income or expense search ("收入查询", "支出查询"): the criteria of the
// kind over the shared search window, and the actions on a record of the
// result. The two kinds differ in their entry action and their names.
class AccountSearchWindow : public SearchWindow
{
    Q_OBJECT
public:
    const AccountKind &kind() const { return m_kind; }

    // The criteria as the boxes hold them.
    AccountCriteria criteria() const;

    void editCurrent();   // 收入修改 / 支出修改 (also double click): the card, then back to the record
    void deleteCurrent(); // 删除收入 / 删除支出

protected:
    AccountSearchWindow(const AccountKind &kind, QWidget *parent);

    std::optional<SearchStatement> statement(QString *error) override;
    void rowActivated() override { editCurrent(); }

private:
    const AccountKind &m_kind;
    // The category and person lists, named by the kind (cmbInType and SRMan for incomes).
    QComboBox *m_category;
    QComboBox *m_person;
    QLineEdit *m_note; // 摘要
};

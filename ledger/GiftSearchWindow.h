#pragma once

#include "core/search/SearchWindow.h"
#include "ledger/base/GiftSearch.h"

class QComboBox;
class QLineEdit;
struct GiftKind;

// What the gift search windows share: their criteria boxes over the shared
// search window, and the actions on a gift of the result. Received and given
// differ by their kind and by the pop-up actions each adds.
class GiftSearchWindow : public SearchWindow
{
    Q_OBJECT
public:
    GiftSearchWindow(const GiftSearchKind &kind, QWidget *parent = nullptr);

    // The criteria as the boxes hold them.
    GiftCriteria criteria() const;

    // The pop-up menu's actions on the current row that both kinds have.
    void editCurrent();        // 修改 (also double click): the card, then back to the gift
    void deleteCurrent();      // 删除: the gift and its generated record together
    void addForThisPerson();   // 添加此人…信息: the other kind's card with the row's name and relation

protected:
    std::optional<SearchStatement> statement(QString *error) override;
    void rowActivated() override { editCurrent(); }

    const GiftSearchKind &m_kind;
    const GiftKind &m_giftKind;      // what the store writes and the card shows: received or given
    const GiftKind &m_otherGiftKind; // the other kind, whose card 添加此人…信息 opens

private:
    QComboBox *m_relation;
    QComboBox *m_occasion;
    QLineEdit *m_name;
    QLineEdit *m_note;
    QLineEdit *m_present;
    QComboBox *m_person; // who received or gave the gift
};

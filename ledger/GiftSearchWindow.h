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

    QComboBox *cmbClientStye;
    QComboBox *cmbClientName;
    QLineEdit *edEnterName;
    QLineEdit *edNote;
    QLineEdit *SLP;
    QComboBox *SLMan;

    // The criteria as the boxes hold them.
    GiftCriteria criteria() const;

    // The pop-up menu's actions on the current row that both kinds have.
    void editCurrent();        // 修改 (also double click): the card, then back to the gift
    void deleteCurrent();      // 删除: the gift and its generated record together
    void addForThisPerson();   // 添加此人…信息: the other kind's card with the row's name and relation

protected:
    std::optional<SearchStatement> statement(QString *error) override;
    void rowActivated() override { editCurrent(); }

    // The modal card of a gift (key 0: a new one with the default name and relation).
    using CardRoutine = bool (*)(QWidget *parent, qint64 key, const QString &defaultName,
                                 const QString &defaultRelation);

    const GiftSearchKind &m_kind;
    const GiftKind &m_giftKind;  // what the store writes: received or given
    CardRoutine m_card;          // this kind's card
    CardRoutine m_otherCard;     // the card of the other kind, for the same person
};

#pragma once

#include <QDialog>

class AmountEdit;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QPushButton;

// "新增收礼" / "收礼修改": one gift received on a card.
class TfrmInMoneyCard : public QDialog
{
    Q_OBJECT
public:
    TfrmInMoneyCard(qint64 inId, const QString &defaultName, const QString &defaultRelation,
                    QWidget *parent = nullptr);

    QLineEdit *edEnterName;
    QDateTimeEdit *DateBegin;
    QComboBox *cmbClientName;
    QComboBox *cmbClientStye;
    AmountEdit *edMoney1;
    QComboBox *SLMan;
    QLineEdit *SLP;
    AmountEdit *LPJZ;
    QCheckBox *CDSCSR;
    QComboBox *cmbInType;
    QLineEdit *edNote;
    QPushButton *rBtnSaveNew;
    QPushButton *BtnSaveClose;
    QPushButton *rBtnExit;

    qint64 inId() const { return m_inId; }
    // True once a store was done while the card was open.
    bool stored() const { return m_stored; }

    void rBtnSaveNewClick();
    void BtnSaveCloseClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void reset();
    void loadGift();
    bool save();

    qint64 m_inId;
    QString m_defaultName;
    QString m_defaultRelation;
    bool m_stored = false;
};

// Opens the card modally for a gift (inId 0: a new one with the default name and
// relation); true when something was stored.
bool ShowInMoneyCard(QWidget *parent, qint64 inId, const QString &defaultName = {},
                     const QString &defaultRelation = {});

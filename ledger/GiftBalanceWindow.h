#pragma once

#include "ledger/base/GiftBalance.h"
#include "ledger/Report.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class GiftCardWindow;

// The balance rows as a read-only table, one column per BalanceColumn.
class GiftBalanceModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setRows(QVector<BalanceRow> rows);
    const QVector<BalanceRow> &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QVector<BalanceRow> m_rows;
};

// "礼尚往来对账": what passed between the family and each person, both ways.
class GiftBalanceWindow : public QWidget
{
    Q_OBJECT
public:
    explicit GiftBalanceWindow(QWidget *parent = nullptr);

    QComboBox *cmbRelation;  // 全部 or one relation
    QLineEdit *edFilter;     // name or pinyin initials
    QCheckBox *chkOwed;      // only those owed a return
    QPushButton *btnRefresh;
    QPushButton *btnExport;
    QPushButton *btnPrint;
    QPushButton *btnPreview;
    QPushButton *btnCharts;
    QPushButton *btnExit;
    QTableView *gridBalance;
    QLabel *lblCount;
    GiftBalanceModel *model;

    // Reads the book again and applies the filter.
    void refresh();
    void applyFilter();
    void sortBy(int column);
    // The history of the row's person; null outside the rows.
    QDialog *historyOf(int row);
    QString exportToExcel();
    bool print(ReportAction action);
    QVariantMap reportFields() const;

private:
    QVector<BalanceRow> m_all;
    int m_sortColumn = -1;
    bool m_descending = false;
};

// A person's gifts both ways in date order, with 回礼 to give back.
class GiftHistoryDialog : public QDialog
{
    Q_OBJECT
public:
    GiftHistoryDialog(const BalanceRow &person, QWidget *parent = nullptr);

    QTableView *gridHistory;
    QPushButton *btnReturnGift;
    QPushButton *btnExit;
    QLabel *lblSummary;

    // The gifts-given card for the return: name and relation filled in, the
    // amount suggested from their last gift and the household's figures.
    GiftCardWindow *returnCard();
    // Opens that card modally and reads the history again when something was stored.
    void btnReturnGiftClick();
    const BalanceRow &person() const { return m_person; }

signals:
    // A gift was stored from here: the balance behind has changed.
    void changed();

private:
    void load();
    void showSummary();
    BalanceRow m_person;
};

// The customary figures of qorn.ini [Gifts] ReturnFigures (the built-in list when unset).
QList<Money> HouseholdReturnFigures();

// Opens a new balance window (MDI child or top-level window).
GiftBalanceWindow *ShowGiftBalance(QWidget *parent = nullptr);

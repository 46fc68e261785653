#pragma once

#include "ledger/Report.h"

#include <QWidget>

class QChart;
class QChartView;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;

// "统计图表": income and expense by month and by category over a period, gifts
// received and given by year and by relation; each chart saved as a picture
// or printed.
class ChartsWindow : public QWidget
{
    Q_OBJECT
public:
    enum Kind { AccountsMonthly, IncomeCategories, ExpenseCategories, GiftsYearly, GiftsByRelation, KindCount };

    explicit ChartsWindow(QWidget *parent = nullptr);

    void showChart(Kind kind);
    Kind currentKind() const;
    // The chart as a picture of the view's size.
    QImage picture() const;
    // Asks where to save and writes a PNG; the file written, empty when none.
    QString savePng();
    bool print(ReportAction action);

private:
    void rebuild();

    QComboBox *m_chartChoice;
    QDateEdit *m_from;
    QDateEdit *m_to;
    QPushButton *m_showButton;
    QPushButton *m_savePngButton;
    QPushButton *m_printButton;
    QPushButton *m_exitButton;
    QChartView *m_view;
    QLabel *m_emptyNote; // shown in place of a chart without data
};

ChartsWindow *ShowCharts(QWidget *parent = nullptr, ChartsWindow::Kind kind = ChartsWindow::AccountsMonthly);

#pragma once

#include "ledger/base/BookMerge.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

// 合并账簿: another book (a second laptop's sysdb.dll, a backup) is chosen,
// previewed row by row with its conflicts side by side, and merged into the
// open book as one batch; earlier merges are listed and can be undone.
class MergeBooksWindow : public QDialog
{
    Q_OBJECT
public:
    explicit MergeBooksWindow(QWidget *parent = nullptr);

    // Reads the other book and shows what a merge would do; false (with the
    // reason shown) when it cannot be merged.
    bool previewBook(const QString &path);
    const MergePlan &plan() const { return m_plan; }
    QTableWidget *grid() const { return m_grid; }

protected:
    // Esc and 退出 close the window with its frame, wherever it is shown.
    void reject() override;

private:
    void chooseBook();
    void showPlan();
    void showCounts();
    void merge();
    void undoSelected();
    void showHistory();

    MergePlan m_plan;
    QLineEdit *m_path;
    QPushButton *m_choose;
    QPushButton *m_preview;
    QComboBox *m_allConflicts;
    QTableWidget *m_grid;
    QLabel *m_counts;
    QPushButton *m_merge;
    QListWidget *m_history;
    QPushButton *m_undo;
    QPushButton *m_exit;
};

MergeBooksWindow *ShowBookMerge(QWidget *parent = nullptr);

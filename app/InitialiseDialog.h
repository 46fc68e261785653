#pragma once

#include <QDialog>
#include <QList>

class QCheckBox;
class QLabel;
class QPushButton;

// "初始化系统": empties the ticked tables of user data and restarts their numbering.
class InitialiseDialog : public QDialog
{
    Q_OBJECT
public:
    explicit InitialiseDialog(QWidget *parent = nullptr);

    // The tables' check boxes, in the order of InitTables().
    const QList<QCheckBox *> &boxes() const { return m_boxes; }

    void initialise();

private:
    QList<QCheckBox *> m_boxes;
    QLabel *m_note = nullptr;
    QPushButton *m_initialise = nullptr;
    QPushButton *m_exit = nullptr;
};

// Shows the dialog modally.
void ShowInitialise(QWidget *parent);

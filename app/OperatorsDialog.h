/*
 * Declares the family members window: a grid of the Operator rows with an edit panel, in browse,
 * add or edit mode. ShowOperators creates one and shows it as a task window.
 */
#pragma once

#include "core/widgets/BrowseEdit.h"

#include <QWidget>
#include <memory>

class QTableView;
class QPushButton;
class QLineEdit;
class QFrame;

// "家庭人员设置": the family members who may log in.
class OperatorsDialog : public QWidget
{
    Q_OBJECT
public:
    explicit OperatorsDialog(QWidget *parent = nullptr);

    // Add and Edit both count as editing; only Browse lets the grid's buttons act.
    bool editing() const { return m_mode != Mode::Browse; }
    // ID of the operator in the current grid row; -1 when there is none.
    qint64 currentId() const;
    bool selectOperator(const QString &name);

    void addOperator();
    void editOperator();
    void deleteOperator();
    void save();
    void cancel();

private:
    enum class Mode { Browse, Add, Edit };
    void reload(qint64 selectId = -1);
    void setEditing(bool on);

    std::unique_ptr<KeyedRows> m_rows;
    Mode m_mode = Mode::Browse;
    // The ID being edited; left at -1 while adding.
    qint64 m_editId = -1;

    QTableView *m_list = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_edit = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_exit = nullptr;
    QFrame *m_editPanel = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_password = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_cancel = nullptr;
};

QWidget *ShowOperators(QWidget *parent);

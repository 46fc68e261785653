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

    QTableView *DBGrid1;
    QPushButton *btnAdd;
    QPushButton *btnEdit;
    QPushButton *btnDelete;
    QPushButton *btnExit;
    QFrame *pnlEdit;
    QLineEdit *edName;
    QLineEdit *edPw;
    QPushButton *btnSave;
    QPushButton *btnCancel;

    bool editing() const { return m_mode != Mode::Browse; }
    // ID of the operator in the current grid row; -1 when there is none.
    qint64 currentId() const;
    bool selectOperator(const QString &name);

    void btnAddClick();
    void btnEditClick();
    void btnDeleteClick();
    void btnSaveClick();
    void btnCancelClick();

private:
    enum class Mode { Browse, Add, Edit };
    void reload(qint64 selectId = -1);
    void setEditing(bool on);

    std::unique_ptr<KeyedRows> m_rows;
    Mode m_mode = Mode::Browse;
    qint64 m_editId = -1;
};

QWidget *ShowOperatorSet(QWidget *parent);

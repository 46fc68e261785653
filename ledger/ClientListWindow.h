#pragma once

#include "core/widgets/BrowseEdit.h"

#include <QWidget>
#include <memory>

class QTableView;
class QPushButton;
class QLineEdit;
class QComboBox;
class QFrame;

// "往来人员设置": the people the family exchanges gifts with.
class ClientListWindow : public QWidget
{
    Q_OBJECT
public:
    explicit ClientListWindow(QWidget *parent = nullptr);

    QPushButton *rBtnAdd;
    QPushButton *rBtnEdit;
    QPushButton *rBtnDel;
    QPushButton *rBtnExit;
    QTableView *DBAdvGrid1;
    QFrame *pnlEdit;
    QLineEdit *edUserName;
    QComboBox *cmbClientStye;
    QPushButton *rBtnSave;
    QPushButton *rBtnCancel;

    bool editing() const { return m_mode != Mode::Browse; }
    qint64 currentId() const;
    bool selectPerson(const QString &name);

    void rBtnAddClick();
    void rBtnEditClick();
    void rBtnDelClick();
    void rBtnSaveClick();
    void rBtnCancelClick();

private:
    enum class Mode { Browse, Add, Edit };
    void reload(qint64 selectId = -1);
    void setEditing(bool on);

    std::unique_ptr<KeyedRows> m_rows;
    Mode m_mode = Mode::Browse;
    qint64 m_editId = -1;
};

// Modal: shown as a dialog and freed on return. Otherwise a task window.
void ShowBaseClientSet(QWidget *parent, bool modal);

#pragma once

#include "core/widgets/BrowseEdit.h"
#include "core/widgets/WindowHost.h"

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

    bool editing() const { return m_mode != Mode::Browse; }
    qint64 currentId() const;
    bool selectPerson(const QString &name);

    void addPerson();
    void editPerson();
    void deletePerson();
    void savePerson();
    void cancelEdit();

private:
    enum class Mode { Browse, Add, Edit };
    void reload(qint64 selectId = -1);
    void setEditing(bool on);

    QPushButton *m_addButton;
    QPushButton *m_editButton;
    QPushButton *m_deleteButton;
    QPushButton *m_exitButton;
    QTableView *m_grid;
    QFrame *m_editPanel; // the person being added or changed
    QLineEdit *m_name;
    QComboBox *m_relation;
    QPushButton *m_saveButton;
    QPushButton *m_cancelButton;

    std::unique_ptr<KeyedRows> m_rows;
    Mode m_mode = Mode::Browse;
    qint64 m_editId = -1;
};

// Modal: shown as a dialog and freed on return. Otherwise a task window.
void ShowClientList(QWidget *parent, ShowAs how);

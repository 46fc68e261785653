/*
 * Lists people, each with a relation, in a grid and edits them in a panel below it. Adding or
 * editing fills the panel and switches to editing, which disables the list buttons and the grid.
 * Saving passes the name, the relation id and the id being edited to BaseClientStore. On success
 * it leaves editing and reloads the grid with the stored row selected. m_mode and m_editId decide
 * whether a save adds or updates, and setEditing(false) returns m_mode to Browse.
 */
#include "ledger/ClientListWindow.h"
#include "core/widgets/BrowseEdit.h"
#include "core/db/DataModule.h"
#include "core/widgets/EnterNavigation.h"
#include "core/widgets/PickLists.h"
#include "core/widgets/WindowHost.h"
#include "core/widgets/WindowKeys.h"
#include "core/db/RecordSet.h"
#include "core/platform/AskDelete.h"
#include "core/platform/MessageBox.h"
#include "ledger/base/BaseClientStore.h"

#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

ClientListWindow::ClientListWindow(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmBaseClientSet"));
    setWindowTitle(QStringLiteral("往来人员设置"));

    m_addButton = NewButton(this, QStringLiteral("添加"), QStringLiteral("rBtnAdd"));
    m_editButton = NewButton(this, QStringLiteral("修改"), QStringLiteral("rBtnEdit"));
    m_deleteButton = NewButton(this, QStringLiteral("删除"), QStringLiteral("rBtnDel"));
    m_exitButton = NewButton(this, QStringLiteral("退出"), QStringLiteral("rBtnExit"));
    QHBoxLayout *bar = ButtonRow({m_addButton, m_editButton, m_deleteButton, m_exitButton});

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBAdvGrid1"));
    m_rows = std::make_unique<KeyedRows>(m_grid, QStringList{QStringLiteral("名称"), QStringLiteral("往来关系")});
    m_grid->setColumnWidth(0, 220);

    m_editPanel = new QFrame(this);
    m_editPanel->setObjectName(QStringLiteral("pnlEdit"));
    m_editPanel->setFrameShape(QFrame::StyledPanel);
    m_name = new QLineEdit(m_editPanel);
    m_name->setObjectName(QStringLiteral("edUserName"));
    m_name->setMaxLength(100);
    m_relation = new QComboBox(m_editPanel);
    m_relation->setObjectName(QStringLiteral("cmbClientStye"));
    m_saveButton = NewButton(m_editPanel, QStringLiteral("保存"), QStringLiteral("rBtnSave"));
    m_cancelButton = NewButton(m_editPanel, QStringLiteral("取消"), QStringLiteral("rBtnCancel"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("人员名称"), m_name);
    form->addRow(QStringLiteral("往来关系"), m_relation);
    auto *panelButtons = new QHBoxLayout;
    panelButtons->addStretch();
    panelButtons->addWidget(m_saveButton);
    panelButtons->addWidget(m_cancelButton);
    auto *panelLayout = new QVBoxLayout(m_editPanel);
    panelLayout->addLayout(form);
    panelLayout->addLayout(panelButtons);
    m_editPanel->hide();

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_editPanel);
    resize(480, 420);

    connect(m_addButton, &QPushButton::clicked, this, &ClientListWindow::addPerson);
    connect(m_editButton, &QPushButton::clicked, this, &ClientListWindow::editPerson);
    connect(m_deleteButton, &QPushButton::clicked, this, &ClientListWindow::deletePerson);
    connect(m_saveButton, &QPushButton::clicked, this, &ClientListWindow::savePerson);
    connect(m_cancelButton, &QPushButton::clicked, this, &ClientListWindow::cancelEdit);
    connect(m_exitButton, &QPushButton::clicked, this, [this] { CloseTaskWindow(this); });
    AddStandardButtonKeys(this, {m_addButton, m_editButton, m_deleteButton, m_exitButton, m_saveButton, m_cancelButton});
    EnterNavigation::install(this);

    // A failure to read the relations is ignored; the combo stays empty and a save then passes
    // relation 0.
    try {
        FillCombo(m_relation, EnumValueItems(MainDb(), EnumRelation));
    } catch (const DbError &) {
    }
    reload();
}

void ClientListWindow::reload(qint64 selectId)
{
    m_rows->clear();
    try {
        // Each person's relation name is looked up in EnumValues by the person's BaseClass. When
        // no value matches, that person's relation column has no name.
        RecordSet rs = MainDb().query(QStringLiteral(
            "SELECT BaseClient.*, (SELECT ValuesName FROM EnumValues WHERE ValueID = BaseClass AND ItemID = 2 "
            "LIMIT 1) AS BaseClassName FROM BaseClient ORDER BY BCID"));
        for (; !rs.eof(); rs.next())
            m_rows->append(rs.integer(QStringLiteral("BCID")),
                           {rs.text(QStringLiteral("ClientName")), rs.text(QStringLiteral("BaseClassName"))});
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("读取数据失败！"));
    }
    // This runs even after a failed read, with whatever rows were appended, and receives selectId
    // to select.
    m_rows->finish(selectId);
}

qint64 ClientListWindow::currentId() const
{
    return m_rows->currentKey();
}

bool ClientListWindow::selectPerson(const QString &name)
{
    return m_rows->selectText(name);
}

void ClientListWindow::setEditing(bool on)
{
    SetBrowseEditState(on, {m_addButton, m_editButton, m_deleteButton}, m_grid, m_editPanel, m_name);
    if (!on)
        m_mode = Mode::Browse;
}

void ClientListWindow::addPerson()
{
    if (editing())
        return;
    m_mode = Mode::Add;
    // -1 marks no stored person; savePerson sends -1 for any add, whatever m_editId holds.
    m_editId = -1;
    m_name->clear();
    // The relation defaults to the first entry, or to none when the combo is empty.
    m_relation->setCurrentIndex(m_relation->count() > 0 ? 0 : -1);
    setEditing(true);
}

void ClientListWindow::editPerson()
{
    // A negative id means no row is current.
    if (editing() || currentId() < 0)
        return;
    m_mode = Mode::Edit;
    m_editId = currentId();
    const int row = m_rows->currentRow();
    m_name->setText(m_rows->text(row, 0));
    // The match on the shown relation name is exact and case-sensitive. When that name is no
    // longer in the combo, the index becomes -1 and the relation shows blank.
    m_relation->setCurrentIndex(
        m_relation->findText(m_rows->text(row, 1), Qt::MatchExactly | Qt::MatchCaseSensitive));
    setEditing(true);
}

void ClientListWindow::deletePerson()
{
    if (editing() || currentId() < 0)
        return;
    if (!AskDelete(this))
        return;
    // The row is taken before the reload so that selectNear can place the selection by the deleted
    // row's position.
    const int row = m_rows->currentRow();
    if (!BaseClientStore(MainDb()).remove(currentId())) {
        ShowNotice(this, QStringLiteral("删除失败！"));
        return;
    }
    reload();
    m_rows->selectNear(row);
}

void ClientListWindow::savePerson()
{
    if (!editing())
        return;
    // 0 when no relation is chosen.
    const qint64 relation = m_relation->currentIndex() >= 0 ? m_relation->currentData().toLongLong() : 0;
    qint64 stored = -1;
    switch (BaseClientStore(MainDb()).save(m_mode == Mode::Add ? -1 : m_editId, m_name->text(), relation, &stored)) {
    // Each refusal keeps the panel open with the entered text and focuses the field at fault, so
    // the user can correct it and save again.
    case BaseClientStore::SaveStatus::EmptyName:
        ShowNotice(this, QStringLiteral("人员名称不能为空！"));
        m_name->setFocus();
        return;
    case BaseClientStore::SaveStatus::NoRelation:
        ShowNotice(this, QStringLiteral("往来关系不能为空！"));
        m_relation->setFocus();
        return;
    case BaseClientStore::SaveStatus::Duplicate:
        ShowNotice(this, QStringLiteral("人员名称重复！"));
        m_name->setFocus();
        return;
    case BaseClientStore::SaveStatus::Failed:
        ShowNotice(this, QStringLiteral("保存失败！"));
        return;
    case BaseClientStore::SaveStatus::Ok:
        break;
    }
    // Editing ends before the reload so the grid is enabled again. The new or updated row is then
    // selected by the id the store returned.
    setEditing(false);
    reload(stored);
}

void ClientListWindow::cancelEdit()
{
    setEditing(false);
}

// A task window is created without a parent; any other choice runs the window modally over parent.
void ShowClientList(QWidget *parent, ShowAs how)
{
    if (how == ShowAs::TaskWindow) {
        ShowTaskWindow(new ClientListWindow);
        return;
    }
    ExecTaskWindowModal(parent, new ClientListWindow);
}

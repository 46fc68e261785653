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

    rBtnAdd = NewButton(this, QStringLiteral("添加"), QStringLiteral("rBtnAdd"));
    rBtnEdit = NewButton(this, QStringLiteral("修改"), QStringLiteral("rBtnEdit"));
    rBtnDel = NewButton(this, QStringLiteral("删除"), QStringLiteral("rBtnDel"));
    rBtnExit = NewButton(this, QStringLiteral("退出"), QStringLiteral("rBtnExit"));
    QHBoxLayout *bar = ButtonRow({rBtnAdd, rBtnEdit, rBtnDel, rBtnExit});

    DBAdvGrid1 = new QTableView(this);
    DBAdvGrid1->setObjectName(QStringLiteral("DBAdvGrid1"));
    m_rows = std::make_unique<KeyedRows>(DBAdvGrid1, QStringList{QStringLiteral("名称"), QStringLiteral("往来关系")});
    DBAdvGrid1->setColumnWidth(0, 220);

    pnlEdit = new QFrame(this);
    pnlEdit->setObjectName(QStringLiteral("pnlEdit"));
    pnlEdit->setFrameShape(QFrame::StyledPanel);
    edUserName = new QLineEdit(pnlEdit);
    edUserName->setObjectName(QStringLiteral("edUserName"));
    edUserName->setMaxLength(100);
    cmbClientStye = new QComboBox(pnlEdit);
    cmbClientStye->setObjectName(QStringLiteral("cmbClientStye"));
    rBtnSave = NewButton(pnlEdit, QStringLiteral("保存"), QStringLiteral("rBtnSave"));
    rBtnCancel = NewButton(pnlEdit, QStringLiteral("取消"), QStringLiteral("rBtnCancel"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("人员名称"), edUserName);
    form->addRow(QStringLiteral("往来关系"), cmbClientStye);
    auto *panelButtons = new QHBoxLayout;
    panelButtons->addStretch();
    panelButtons->addWidget(rBtnSave);
    panelButtons->addWidget(rBtnCancel);
    auto *panelLayout = new QVBoxLayout(pnlEdit);
    panelLayout->addLayout(form);
    panelLayout->addLayout(panelButtons);
    pnlEdit->hide();

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(DBAdvGrid1, 1);
    layout->addWidget(pnlEdit);
    resize(480, 420);

    connect(rBtnAdd, &QPushButton::clicked, this, &ClientListWindow::rBtnAddClick);
    connect(rBtnEdit, &QPushButton::clicked, this, &ClientListWindow::rBtnEditClick);
    connect(rBtnDel, &QPushButton::clicked, this, &ClientListWindow::rBtnDelClick);
    connect(rBtnSave, &QPushButton::clicked, this, &ClientListWindow::rBtnSaveClick);
    connect(rBtnCancel, &QPushButton::clicked, this, &ClientListWindow::rBtnCancelClick);
    connect(rBtnExit, &QPushButton::clicked, this, [this] { CloseTaskWindow(this); });
    AddStandardButtonKeys(this, {rBtnAdd, rBtnEdit, rBtnDel, rBtnExit, rBtnSave, rBtnCancel});
    EnterNavigation::install(this);

    try {
        FillCombo(cmbClientStye, EnumValueItems(MainDb(), EnumRelation));
    } catch (const DbError &) {
    }
    reload();
}

void ClientListWindow::reload(qint64 selectId)
{
    m_rows->clear();
    try {
        RecordSet rs = MainDb().query(QStringLiteral(
            "SELECT BaseClient.*, (SELECT ValuesName FROM EnumValues WHERE ValueID = BaseClass AND ItemID = 2 "
            "LIMIT 1) AS BaseClassName FROM BaseClient ORDER BY BCID"));
        for (; !rs.eof(); rs.next())
            m_rows->append(rs.integer(QStringLiteral("BCID")),
                           {rs.text(QStringLiteral("ClientName")), rs.text(QStringLiteral("BaseClassName"))});
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("读取数据失败！"));
    }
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
    SetBrowseEditState(on, {rBtnAdd, rBtnEdit, rBtnDel}, DBAdvGrid1, pnlEdit, edUserName);
    if (!on)
        m_mode = Mode::Browse;
}

void ClientListWindow::rBtnAddClick()
{
    if (editing())
        return;
    m_mode = Mode::Add;
    m_editId = -1;
    edUserName->clear();
    cmbClientStye->setCurrentIndex(cmbClientStye->count() > 0 ? 0 : -1);
    setEditing(true);
}

void ClientListWindow::rBtnEditClick()
{
    if (editing() || currentId() < 0)
        return;
    m_mode = Mode::Edit;
    m_editId = currentId();
    const int row = m_rows->currentRow();
    edUserName->setText(m_rows->text(row, 0));
    cmbClientStye->setCurrentIndex(
        cmbClientStye->findText(m_rows->text(row, 1), Qt::MatchExactly | Qt::MatchCaseSensitive));
    setEditing(true);
}

void ClientListWindow::rBtnDelClick()
{
    if (editing() || currentId() < 0)
        return;
    if (!AskDelete(this))
        return;
    const int row = m_rows->currentRow();
    if (!BaseClientStore(MainDb()).remove(currentId())) {
        ShowNotice(this, QStringLiteral("删除失败！"));
        return;
    }
    reload();
    m_rows->selectNear(row);
}

void ClientListWindow::rBtnSaveClick()
{
    if (!editing())
        return;
    const qint64 relation = cmbClientStye->currentIndex() >= 0 ? cmbClientStye->currentData().toLongLong() : 0;
    qint64 stored = -1;
    switch (BaseClientStore(MainDb()).save(m_mode == Mode::Add ? -1 : m_editId, edUserName->text(), relation, &stored)) {
    case BaseClientStore::SaveStatus::EmptyName:
        ShowNotice(this, QStringLiteral("人员名称不能为空！"));
        edUserName->setFocus();
        return;
    case BaseClientStore::SaveStatus::NoRelation:
        ShowNotice(this, QStringLiteral("往来关系不能为空！"));
        cmbClientStye->setFocus();
        return;
    case BaseClientStore::SaveStatus::Duplicate:
        ShowNotice(this, QStringLiteral("人员名称重复！"));
        edUserName->setFocus();
        return;
    case BaseClientStore::SaveStatus::Failed:
        ShowNotice(this, QStringLiteral("保存失败！"));
        return;
    case BaseClientStore::SaveStatus::Ok:
        break;
    }
    setEditing(false);
    reload(stored);
}

void ClientListWindow::rBtnCancelClick()
{
    setEditing(false);
}

void ShowBaseClientSet(QWidget *parent, bool modal)
{
    if (!modal) {
        ShowTaskWindow(new ClientListWindow);
        return;
    }
    ExecTaskWindowModal(parent, new ClientListWindow);
}

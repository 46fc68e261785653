#include "contacts/PhoneBookWindow.h"

#include "contacts/PhoneBookEditor.h"
#include "contacts/PhoneImportDialog.h"
#include "core/widgets/BrowseEdit.h"
#include "core/platform/InputMethodPolicy.h"
#include "core/db/DataModule.h"
#include "core/widgets/EnterNavigation.h"
#include "core/widgets/PickLists.h"
#include "core/widgets/SearchWaitingDialog.h"
#include "core/widgets/WindowHost.h"
#include "core/widgets/WindowKeys.h"
#include "core/platform/AskDelete.h"
#include "core/platform/MessageBox.h"
#include "core/search/ExportGrid.h"
#include "core/search/SearchGrid.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString WaitText = QStringLiteral("正在执行查询，请稍候...");
const QString AllNode = QStringLiteral("全部");
constexpr int ClassRole = Qt::UserRole + 1;

} // namespace

PhoneBookWindow::PhoneBookWindow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmPhoneBook"));
    setWindowTitle(QStringLiteral("电话簿"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto named = [this](auto *w, const char *name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    edName = named(new QLineEdit(this), "edName");
    cmbClientStye = named(new QComboBox(this), "cmbClientStye");
    SLMan = named(new QComboBox(this), "SLMan");
    cmbTel = named(new QComboBox(this), "cmbTel");
    cmbTel->addItems(PhoneTelKinds());
    edTel = named(new QLineEdit(this), "edTel");
    cmbQQ = named(new QComboBox(this), "cmbQQ");
    cmbQQ->addItems(PhoneMessengerKinds());
    edqQ = named(new QLineEdit(this), "edqQ");
    ComName = named(new QLineEdit(this), "ComName");
    ComAdd = named(new QLineEdit(this), "ComAdd");
    Email = named(new QLineEdit(this), "Email");
    edNote = named(new QLineEdit(this), "edNote");
    RbJQ = named(new QRadioButton(QStringLiteral("精确查询"), this), "RbJQ");
    RBBlur = named(new QRadioButton(QStringLiteral("模糊查询"), this), "RBBlur");
    RBBlur->setChecked(true);
    for (QLineEdit *e : {edName, edNote, ComName, ComAdd})
        SetImeOnEnter(e, true);
    for (QLineEdit *e : {edTel, edqQ, Email})
        SetImeOnEnter(e, false);

    rBtnSearch = NewButton(this, QStringLiteral("查询"), QStringLiteral("rBtnSearch"));
    rBtnExit = NewButton(this, QStringLiteral("退出"), QStringLiteral("rBtnExit"));
    BtnPrint = NewButton(this, QStringLiteral("打印"), QStringLiteral("BtnPrint"));
    BtnPrint->setEnabled(false);
    BtnAdd = NewButton(this, QStringLiteral("新增"), QStringLiteral("BtnAdd"));
    BtnEdit = NewButton(this, QStringLiteral("修改"), QStringLiteral("BtnEdit"));
    BtnDel = NewButton(this, QStringLiteral("删除"), QStringLiteral("BtnDel"));
    BtnToExcel = NewButton(this, QStringLiteral("导出Excel"), QStringLiteral("BtnToExcel"));
    BtnExcelTo = NewButton(this, QStringLiteral("Excel导入"), QStringLiteral("BtnExcelTo"));

    auto *criteria = new QGridLayout;
    auto put = [&](int row, int column, const QString &text, QWidget *field) {
        criteria->addWidget(new QLabel(text, this), row, column * 2);
        criteria->addWidget(field, row, column * 2 + 1);
    };
    put(0, 0, QStringLiteral("姓    名"), edName);
    put(0, 1, QStringLiteral("分    类"), cmbClientStye);
    put(0, 2, QStringLiteral("所 有 人"), SLMan);
    criteria->addWidget(cmbTel, 1, 0);
    criteria->addWidget(edTel, 1, 1);
    criteria->addWidget(cmbQQ, 1, 2);
    criteria->addWidget(edqQ, 1, 3);
    put(1, 2, QStringLiteral("电子邮件"), Email);
    put(2, 0, QStringLiteral("公司名称"), ComName);
    put(2, 1, QStringLiteral("公司地址"), ComAdd);
    put(2, 2, QStringLiteral("说    明"), edNote);
    auto *mode = new QHBoxLayout;
    mode->addWidget(RbJQ);
    mode->addWidget(RBBlur);
    mode->addStretch();
    criteria->addLayout(mode, 3, 0, 1, 6);
    for (int c : {1, 3, 5})
        criteria->setColumnStretch(c, 1);

    auto *buttons = new QHBoxLayout;
    const QList<QPushButton *> order{rBtnSearch, BtnAdd, BtnEdit, BtnDel, BtnPrint, BtnToExcel, BtnExcelTo, rBtnExit};
    for (QPushButton *b : order)
        buttons->addWidget(b);
    buttons->addStretch();
    for (QLineEdit *e : {edName, edTel, edqQ, ComName, ComAdd, Email, edNote})
        e->setMinimumWidth(110);

    RzTreeView1 = named(new QTreeWidget(this), "RzTreeView1");
    RzTreeView1->setHeaderHidden(true);
    RzTreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_model = new SearchResultModel(PhoneBookColumns(), QStringLiteral("ID"), this);
    m_grid = new SearchGrid(m_model, this);
    m_grid->footer()->hide();
    DBAdvGrid1 = m_grid->view();
    // Several contacts may be chosen (Ctrl or Shift with a click) and deleted together.
    DBAdvGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    AddLeaveKeys(DBAdvGrid1);
    AddLeaveKeys(RzTreeView1);
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->addWidget(RzTreeView1);
    m_splitter->addWidget(m_grid);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({130, 620});

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(criteria);
    layout->addLayout(buttons);
    layout->addWidget(m_splitter, 1);

    PopupMenu1 = named(new QMenu(this), "PopupMenu1");
    AddMenuItem(PopupMenu1, QStringLiteral("新增"), "N1", this, [this] { addContact(); });
    AddMenuItem(PopupMenu1, QStringLiteral("修改"), "N2", this, [this] { editContact(); });
    AddMenuItem(PopupMenu1, QStringLiteral("删除"), "N3", this, [this] { deleteContact(); });
    PopupMenu1->addSeparator();
    AddMenuItem(PopupMenu1, QStringLiteral("导出到Excel"), "N5", this, [this] { exportToExcel(); });
    m_grid->setPopupMenu(PopupMenu1);
    connect(DBAdvGrid1, &QTableView::doubleClicked, this, &PhoneBookWindow::editContact);
    connect(m_grid, &SearchGrid::headerClicked, this, &PhoneBookWindow::sortByColumn);
    connect(RzTreeView1, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *node) { selectNode(node); });
    // A click on the node already chosen fills the list again, after a search
    // replaced it.
    connect(RzTreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) {
        if (node && node != m_listNode)
            selectNode(node);
    });
    connect(rBtnSearch, &QPushButton::clicked, this, [this] { rBtnSearchClick(); });
    connect(rBtnExit, &QPushButton::clicked, this, [this] { CloseTaskWindow(this); });
    connect(BtnPrint, &QPushButton::clicked, this, &PhoneBookWindow::printGrid);
    connect(BtnAdd, &QPushButton::clicked, this, &PhoneBookWindow::addContact);
    connect(BtnEdit, &QPushButton::clicked, this, &PhoneBookWindow::editContact);
    connect(BtnDel, &QPushButton::clicked, this, &PhoneBookWindow::deleteContact);
    connect(BtnToExcel, &QPushButton::clicked, this, [this] { exportToExcel(); });
    connect(BtnExcelTo, &QPushButton::clicked, this, [this] { ShowPhoneImport(this); });
    AddStandardButtonKeys(this, QList<QAbstractButton *>(order.cbegin(), order.cend()));
    EnterNavigation::install(this);

    try {
        Database &db = MainDb();
        FillComboWithBlank(cmbClientStye, EnumValueItems(db, EnumRelation));
        FillComboWithBlank(SLMan, OperatorItems(db));
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("读取数据失败！"));
    }
    edName->setFocus();
    resize(780, 540);
}

void PhoneBookWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_treeBuilt) {
        m_treeBuilt = true;
        buildTree();
    }
}

void PhoneBookWindow::buildTree()
{
    RzTreeView1->clear();
    m_listNode = nullptr;
    auto *root = new QTreeWidgetItem(RzTreeView1, QStringList{AllNode});
    root->setData(0, ClassRole, QVariant());
    try {
        for (const QString &cls : PhoneClassNodes(MainDb())) {
            auto *node = new QTreeWidgetItem(root, QStringList{cls});
            node->setData(0, ClassRole, cls);
        }
    } catch (const DbError &) {
        // The tree stays as far as it was built.
    }
    root->setExpanded(true);
    // Building the tree selects nothing: the list stays closed until asked.
    RzTreeView1->setCurrentItem(nullptr);
    RzTreeView1->clearSelection();
}

PhoneCriteria PhoneBookWindow::criteria() const
{
    PhoneCriteria c;
    c.name = edName->text();
    c.className = cmbClientStye->currentText();
    c.owner = SLMan->currentText();
    c.telKind = cmbTel->currentIndex();
    c.tel = edTel->text();
    c.messengerKind = cmbQQ->currentIndex();
    c.messenger = edqQ->text();
    c.comName = ComName->text();
    c.comAdd = ComAdd->text();
    c.email = Email->text();
    c.note = edNote->text();
    c.exact = RbJQ->isChecked();
    return c;
}

bool PhoneBookWindow::runStatement(const SearchStatement &statement, qint64 selectKey, bool wait)
{
    if (wait) {
        ShowSearchWaiting(WaitText);
        RefreshSearchWaiting();
    }
    try {
        m_grid->showResult(RunSearch(MainDb(), statement, QString()), QString(), selectKey);
    } catch (const DbError &) {
        if (wait)
            CloseSearchWaiting();
        m_statement.reset();
        m_grid->clear();
        BtnPrint->setEnabled(false);
        ShowNotice(this, QStringLiteral("查询出错！"));
        return false;
    }
    if (wait)
        CloseSearchWaiting();
    BtnPrint->setEnabled(m_model->rowCount() > 0);
    setWindowTitle(PhoneBookCaption(m_model->rowCount()));
    return true;
}

bool PhoneBookWindow::rBtnSearchClick()
{
    m_statement = PhoneSearchStatement(criteria());
    m_listNode = nullptr;
    m_sort.reset();
    m_grid->showSort(-1, false);
    return runStatement(PhoneSortedStatement(*m_statement, -1, false), 0, true);
}

void PhoneBookWindow::selectNode(QTreeWidgetItem *node)
{
    if (!node)
        return;
    const bool all = !node->parent();
    m_statement = all ? PhoneAllStatement() : PhoneClassStatement(node->data(0, ClassRole).toString());
    m_listNode = node;
    m_sort.reset();
    m_grid->showSort(-1, false);
    runStatement(PhoneSortedStatement(*m_statement, -1, false), 0, all);
}

void PhoneBookWindow::sortByColumn(int column)
{
    if (!m_statement || column < 0 || column >= PhoneBookColumns().size())
        return;
    const bool descending = m_sort.click(column);
    if (runStatement(PhoneSortedStatement(*m_statement, column, descending), 0, false))
        m_grid->showSort(column, descending);
}

void PhoneBookWindow::requery(qint64 selectKey)
{
    if (m_statement)
        runStatement(PhoneSortedStatement(*m_statement, m_sort.column(), m_sort.descending()), selectKey, false);
}

bool PhoneBookWindow::hasCurrentRow() const
{
    return m_model->rowCount() > 0 && m_grid->currentRow() >= 0;
}

void PhoneBookWindow::addContact()
{
    if (!listOpen())
        return;
    QString cls;
    if (QTreeWidgetItem *node = RzTreeView1->currentItem(); node && node->parent())
        cls = node->data(0, ClassRole).toString();
    ShowPhoneBookEditor(this, 0, cls);
    requery(0);
}

void PhoneBookWindow::editContact()
{
    if (!hasCurrentRow())
        return;
    const qint64 id = m_model->keyAt(m_grid->currentRow());
    ShowPhoneBookEditor(this, id, QString());
    requery(id);
}

QList<int> PhoneBookWindow::chosenRows() const
{
    QList<int> rows;
    if (const QItemSelectionModel *selection = DBAdvGrid1->selectionModel())
        for (const QModelIndex &i : selection->selectedRows())
            rows << i.row();
    if (rows.isEmpty() && hasCurrentRow())
        rows << m_grid->currentRow();
    std::sort(rows.begin(), rows.end());
    return rows;
}

void PhoneBookWindow::deleteContact()
{
    if (!hasCurrentRow())
        return;
    const QList<int> rows = chosenRows();
    if (rows.isEmpty())
        return;
    const QString question = rows.size() == 1
                                 ? QStringLiteral("确定要删除吗？")
                                 : QStringLiteral("确定要删除选中的 %1 个联系人吗？").arg(rows.size());
    if (!AskYesNo(this, question, true))
        return;
    QList<qint64> ids;
    for (const int row : rows)
        ids << m_model->keyAt(row);
    try {
        DeletePhoneContacts(MainDb(), ids);
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("删除失败！"));
        requery(ids.first());
        return;
    }
    // The list stays at the contact after the last one deleted, or before the first.
    const qint64 after = m_model->keyAt(rows.last() + 1);
    requery(after ? after : m_model->keyAt(rows.first() - 1));
}

QString PhoneBookWindow::exportToExcel()
{
    return ExportGridToExcel(QStringLiteral("电话簿"), DBAdvGrid1, QStringLiteral("电话簿"));
}

void PhoneBookWindow::printGrid()
{
    if (m_model->rowCount() > 0)
        m_grid->printPreview(QStringLiteral("电话簿"), QStringLiteral("电话簿"), 10);
}

PhoneBookWindow *ShowPhoneBook(QWidget *parent)
{
    auto *w = new PhoneBookWindow(parent);
    ShowTaskWindow(w);
    return w;
}

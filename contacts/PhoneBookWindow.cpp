/*
 * The phone-book task window: a criteria form, a class tree and a result grid. Each list comes
 * from m_statement, chosen by search() from the form or by selectNode() from the tree (all
 * contacts or one class). runStatement runs it wrapped by PhoneSortedStatement and shows the rows
 * in m_grid. m_sort remembers header clicks, and requery re-runs the same statement and sort after
 * an add, edit or delete, selecting a given contact. The tree is built on first show, and
 * m_listNode records which node filled the list.
 */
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
// This role holds a node's class; the 全部 root holds an empty QVariant.
constexpr int ClassRole = Qt::UserRole + 1;

} // namespace

PhoneBookWindow::PhoneBookWindow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmPhoneBook"));
    setWindowTitle(QStringLiteral("电话簿"));
    setAttribute(Qt::WA_DeleteOnClose);

    // This sets the object name and returns the same pointer with its own type, so creating and
    // naming fit in one expression.
    auto named = [this](auto *w, const char *name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    m_name = named(new QLineEdit(this), "edName");
    m_class = named(new QComboBox(this), "cmbClientStye");
    m_owner = named(new QComboBox(this), "SLMan");
    m_telKind = named(new QComboBox(this), "cmbTel");
    m_telKind->addItems(PhoneTelKinds());
    m_tel = named(new QLineEdit(this), "edTel");
    m_messengerKind = named(new QComboBox(this), "cmbQQ");
    m_messengerKind->addItems(PhoneMessengerKinds());
    m_messenger = named(new QLineEdit(this), "edqQ");
    m_company = named(new QLineEdit(this), "ComName");
    m_companyAddress = named(new QLineEdit(this), "ComAdd");
    m_email = named(new QLineEdit(this), "Email");
    m_note = named(new QLineEdit(this), "edNote");
    m_exact = named(new QRadioButton(QStringLiteral("精确查询"), this), "RbJQ");
    m_fuzzy = named(new QRadioButton(QStringLiteral("模糊查询"), this), "RBBlur");
    // Fuzzy matching is the default; criteria() sets exact only when 精确查询 is checked.
    m_fuzzy->setChecked(true);
    for (QLineEdit *e : {m_name, m_note, m_company, m_companyAddress})
        SetImeOnEnter(e, true);
    for (QLineEdit *e : {m_tel, m_messenger, m_email})
        SetImeOnEnter(e, false);

    m_search = NewButton(this, QStringLiteral("查询"), QStringLiteral("rBtnSearch"));
    m_exit = NewButton(this, QStringLiteral("退出"), QStringLiteral("rBtnExit"));
    m_print = NewButton(this, QStringLiteral("打印"), QStringLiteral("BtnPrint"));
    // 打印 stays disabled until runStatement finds rows.
    m_print->setEnabled(false);
    m_add = NewButton(this, QStringLiteral("新增"), QStringLiteral("BtnAdd"));
    m_edit = NewButton(this, QStringLiteral("修改"), QStringLiteral("BtnEdit"));
    m_delete = NewButton(this, QStringLiteral("删除"), QStringLiteral("BtnDel"));
    m_export = NewButton(this, QStringLiteral("导出Excel"), QStringLiteral("BtnToExcel"));
    m_import = NewButton(this, QStringLiteral("Excel导入"), QStringLiteral("BtnExcelTo"));

    auto *criteria = new QGridLayout;
    // The label goes in column 2*column and its field in the next one; the stretch on columns 1, 3
    // and 5 widens the fields.
    auto put = [&](int row, int column, const QString &text, QWidget *field) {
        criteria->addWidget(new QLabel(text, this), row, column * 2);
        criteria->addWidget(field, row, column * 2 + 1);
    };
    put(0, 0, QStringLiteral("姓    名"), m_name);
    put(0, 1, QStringLiteral("分    类"), m_class);
    put(0, 2, QStringLiteral("所 有 人"), m_owner);
    // Row 1 puts the kind combos where labels would be, in front of their text fields.
    criteria->addWidget(m_telKind, 1, 0);
    criteria->addWidget(m_tel, 1, 1);
    criteria->addWidget(m_messengerKind, 1, 2);
    criteria->addWidget(m_messenger, 1, 3);
    put(1, 2, QStringLiteral("电子邮件"), m_email);
    put(2, 0, QStringLiteral("公司名称"), m_company);
    put(2, 1, QStringLiteral("公司地址"), m_companyAddress);
    put(2, 2, QStringLiteral("说    明"), m_note);
    auto *mode = new QHBoxLayout;
    mode->addWidget(m_exact);
    mode->addWidget(m_fuzzy);
    mode->addStretch();
    criteria->addLayout(mode, 3, 0, 1, 6);
    for (int c : {1, 3, 5})
        criteria->setColumnStretch(c, 1);

    auto *buttons = new QHBoxLayout;
    // order sets both the button row from left to right and the list handed to
    // AddStandardButtonKeys.
    const QList<QPushButton *> order{m_search, m_add, m_edit, m_delete, m_print, m_export, m_import, m_exit};
    for (QPushButton *b : order)
        buttons->addWidget(b);
    buttons->addStretch();
    for (QLineEdit *e : {m_name, m_tel, m_messenger, m_company, m_companyAddress, m_email, m_note})
        e->setMinimumWidth(110);

    m_tree = named(new QTreeWidget(this), "RzTreeView1");
    m_tree->setHeaderHidden(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_model = new SearchResultModel(PhoneBookColumns(), QStringLiteral("ID"), this);
    m_grid = new SearchGrid(m_model, this);
    m_grid->footer()->hide();
    m_list = m_grid->view();
    // Several contacts may be chosen (Ctrl or Shift with a click) and deleted together.
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    AddLeaveKeys(m_list);
    AddLeaveKeys(m_tree);
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->addWidget(m_tree);
    m_splitter->addWidget(m_grid);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({130, 620});

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(criteria);
    layout->addLayout(buttons);
    layout->addWidget(m_splitter, 1);

    m_listMenu = named(new QMenu(this), "PopupMenu1");
    AddMenuItem(m_listMenu, QStringLiteral("新增"), "N1", this, [this] { addContact(); });
    AddMenuItem(m_listMenu, QStringLiteral("修改"), "N2", this, [this] { editContact(); });
    AddMenuItem(m_listMenu, QStringLiteral("删除"), "N3", this, [this] { deleteContact(); });
    m_listMenu->addSeparator();
    AddMenuItem(m_listMenu, QStringLiteral("导出到Excel"), "N5", this, [this] { exportToExcel(); });
    m_grid->setPopupMenu(m_listMenu);
    connect(m_list, &QTableView::doubleClicked, this, &PhoneBookWindow::editContact);
    connect(m_grid, &SearchGrid::headerClicked, this, &PhoneBookWindow::sortByColumn);
    // A new current node reloads the list; buildTree clears the current item, so building alone
    // loads nothing.
    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *node) { selectNode(node); });
    // A click on the node already chosen fills the list again, after a search
    // replaced it.
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) {
        // currentItemChanged has already run selectNode for a newly chosen node and set
        // m_listNode, so this check stops a second query. Only the node whose list a search
        // replaced passes.
        if (node && node != m_listNode)
            selectNode(node);
    });
    connect(m_search, &QPushButton::clicked, this, [this] { search(); });
    connect(m_exit, &QPushButton::clicked, this, [this] { CloseTaskWindow(this); });
    connect(m_print, &QPushButton::clicked, this, &PhoneBookWindow::printGrid);
    connect(m_add, &QPushButton::clicked, this, &PhoneBookWindow::addContact);
    connect(m_edit, &QPushButton::clicked, this, &PhoneBookWindow::editContact);
    connect(m_delete, &QPushButton::clicked, this, &PhoneBookWindow::deleteContact);
    connect(m_export, &QPushButton::clicked, this, [this] { exportToExcel(); });
    connect(m_import, &QPushButton::clicked, this, [this] { ShowPhoneImport(this); });
    AddStandardButtonKeys(this, QList<QAbstractButton *>(order.cbegin(), order.cend()));
    EnterNavigation::install(this);

    try {
        Database &db = MainDb();
        FillComboWithBlank(m_class, EnumValueItems(db, EnumRelation));
        FillComboWithBlank(m_owner, OperatorItems(db));
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("读取数据失败！"));
    }
    m_name->setFocus();
    resize(780, 540);
}

void PhoneBookWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The tree is built once, at the first show, not in the constructor.
    if (!m_treeBuilt) {
        m_treeBuilt = true;
        buildTree();
    }
}

void PhoneBookWindow::buildTree()
{
    m_tree->clear();
    m_listNode = nullptr;
    auto *root = new QTreeWidgetItem(m_tree, QStringList{AllNode});
    // selectNode tells the root apart by its missing parent, not by this value.
    root->setData(0, ClassRole, QVariant());
    try {
        // Each class gets one child. A database error leaves only the nodes made so far under 全部.
        for (const QString &cls : PhoneClassNodes(MainDb())) {
            auto *node = new QTreeWidgetItem(root, QStringList{cls});
            node->setData(0, ClassRole, cls);
        }
    } catch (const DbError &) {
        // The tree stays as far as it was built.
    }
    root->setExpanded(true);
    // Building the tree selects nothing: the list stays closed until asked.
    m_tree->setCurrentItem(nullptr);
    m_tree->clearSelection();
}

PhoneCriteria PhoneBookWindow::criteria() const
{
    PhoneCriteria c;
    c.name = m_name->text();
    c.className = m_class->currentText();
    c.owner = m_owner->currentText();
    c.telKind = m_telKind->currentIndex();
    c.tel = m_tel->text();
    c.messengerKind = m_messengerKind->currentIndex();
    c.messenger = m_messenger->text();
    c.comName = m_company->text();
    c.comAdd = m_companyAddress->text();
    c.email = m_email->text();
    c.note = m_note->text();
    c.exact = m_exact->isChecked();
    return c;
}

bool PhoneBookWindow::runStatement(const SearchStatement &statement, qint64 selectKey, bool wait)
{
    // The waiting dialog appears only for searches and the 全部 node; class lists and re-sorts run
    // without it.
    if (wait) {
        ShowSearchWaiting(WaitText);
        RefreshSearchWaiting();
    }
    try {
        m_grid->showQuery(MainDb(), statement, QString(), selectKey);
    } catch (const DbError &) {
        if (wait)
            CloseSearchWaiting();
        // Without a statement, header clicks and requery do nothing until a new search or node
        // choice.
        m_statement.reset();
        m_grid->clear();
        m_print->setEnabled(false);
        ShowNotice(this, QStringLiteral("查询出错！"));
        return false;
    }
    if (wait)
        CloseSearchWaiting();
    m_print->setEnabled(m_model->count() > 0);
    setWindowTitle(PhoneBookCaption(m_model->count()));
    return true;
}

bool PhoneBookWindow::search()
{
    m_statement = PhoneSearchStatement(criteria());
    m_listNode = nullptr;
    // A new list starts unsorted, with the header's sort mark cleared by -1.
    m_sort.reset();
    m_grid->showSort(-1, false);
    return runStatement(PhoneSortedStatement(*m_statement, -1, false), 0, true);
}

void PhoneBookWindow::selectNode(QTreeWidgetItem *node)
{
    if (!node)
        return;
    // 全部 is the only top-level node, so no parent means all contacts.
    const bool all = !node->parent();
    m_statement = all ? PhoneAllStatement() : PhoneClassStatement(node->data(0, ClassRole).toString());
    m_listNode = node;
    m_sort.reset();
    m_grid->showSort(-1, false);
    runStatement(PhoneSortedStatement(*m_statement, -1, false), 0, all);
}

void PhoneBookWindow::sortByColumn(int column)
{
    // Clicks are ignored before any list exists or for a column outside PhoneBookColumns.
    if (!m_statement || column < 0 || column >= PhoneBookColumns().size())
        return;
    // The header mark changes only when the sorted query succeeded.
    const bool descending = m_sort.click(column);
    if (runStatement(PhoneSortedStatement(*m_statement, column, descending), 0, false))
        m_grid->showSort(column, descending);
}

void PhoneBookWindow::requery(qint64 selectKey)
{
    // This re-runs with the remembered column and direction and selects selectKey; it does nothing
    // while no statement is held.
    if (m_statement)
        runStatement(PhoneSortedStatement(*m_statement, m_sort.column(), m_sort.descending()), selectKey, false);
}

bool PhoneBookWindow::hasCurrentRow() const
{
    // currentRow() below 0 means no row is current.
    return m_model->rowCount() > 0 && m_grid->currentRow() >= 0;
}

void PhoneBookWindow::addContact()
{
    if (!listOpen())
        return;
    QString cls;
    // A class node's class becomes the card's default; the 全部 root or no node gives an empty
    // class.
    if (QTreeWidgetItem *node = m_tree->currentItem(); node && node->parent())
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
    // After the card closes, the list is re-read with the edited contact selected.
    requery(id);
}

QList<int> PhoneBookWindow::chosenRows() const
{
    QList<int> rows;
    // Selected rows come first; with none, the current row alone is used. Sorting puts the block's
    // bounds at first and last.
    if (const QItemSelectionModel *selection = m_list->selectionModel())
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
    // With several rows the count is named, e.g. "确定要删除选中的 3 个联系人吗？".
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
        // After a failure the list is re-read, selecting the first chosen contact.
        requery(ids.first());
        return;
    }
    // The list stays at the contact after the last one deleted, or before the first.
    const qint64 after = m_model->keyAt(rows.last() + 1);
    requery(after ? after : m_model->keyAt(rows.first() - 1));
}

QString PhoneBookWindow::exportToExcel()
{
    // The export reads the grid's view and returns what ExportGridToExcel returns.
    return ExportGridToExcel(QStringLiteral("电话簿"), m_list, QStringLiteral("电话簿"));
}

void PhoneBookWindow::printGrid()
{
    // An empty list is not printed.
    if (m_model->rowCount() > 0)
        m_grid->printPreview(QStringLiteral("电话簿"), QStringLiteral("电话簿"), 10);
}

PhoneBookWindow *ShowPhoneBook(QWidget *parent)
{
    auto *w = new PhoneBookWindow(parent);
    ShowTaskWindow(w);
    return w;
}

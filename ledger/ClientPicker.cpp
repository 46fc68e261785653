/*
 * Pops up a frameless, always-on-top list of people under a combo box, with a relation tree on the
 * left and the matching names on the right. When the picker closes after a choice, the chosen name
 * is written back into that box. Changing the relation rebuilds the base query and reloads the
 * grid. Typing in the filter reloads through a filtered query, and header clicks re-sort the base
 * query. Enter or a double click marks a choice; closeEvent is the only place that writes to the
 * target, so Escape, Exit and losing activation close without writing anything.
 */
#include "ledger/ClientPicker.h"
#include "core/widgets/BrowseEdit.h"
#include "core/db/DataModule.h"
#include "core/widgets/PickLists.h"
#include "core/db/RecordSet.h"
#include "core/platform/MessageBox.h"
#include "ledger/ClientListWindow.h"
#include "ledger/base/BaseClientStore.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Item data role that holds a relation id in the tree and a BCID in the grid; the root item stores
// 0.
constexpr int IdRole = Qt::UserRole + 1;
// Text of the tree root; selectedRelation compares a node's trimmed text against it and returns 0
// for a match.
const QString All = QStringLiteral("全部");
} // namespace

ClientPicker::ClientPicker(QComboBox *target, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_target(target)
{
    setObjectName(QStringLiteral("frmBaseClientSelect"));
    setWindowTitle(QStringLiteral("往来人员选择"));
    // Every close path (choice, Escape, Exit, deactivation, search) ends with the widget deleted,
    // so the pointer from ShowClientPicker must not be kept past close.
    setAttribute(Qt::WA_DeleteOnClose);

    m_relations = new QTreeWidget(this);
    m_relations->setObjectName(QStringLiteral("RTVLeft"));
    m_relations->setHeaderHidden(true);
    m_model = new QStandardItemModel(0, 1, this);
    m_model->setHorizontalHeaderLabels({QStringLiteral("姓名")});
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBAdvGrid1"));
    m_grid->setModel(m_model);
    m_grid->setToolTip(QStringLiteral("双击名称选中"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->horizontalHeader()->setSectionsClickable(true);
    m_grid->horizontalHeader()->setSortIndicatorShown(true);
    // Starts at ascending by name, which matches the first query the relation handler runs.
    m_grid->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    m_grid->verticalHeader()->hide();
    auto *split = new QSplitter(this);
    split->addWidget(m_relations);
    split->addWidget(m_grid);
    split->setSizes({120, 250});

    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("edEnterName"));
    m_name->setToolTip(QStringLiteral("输入姓名汉字或拼音即可快速查找"));
    m_searchButton = NewButton(this, QStringLiteral("新增"), QStringLiteral("rBtnSearch"));
    m_exitButton = NewButton(this, QStringLiteral("退出"), QStringLiteral("rBtnExit"));
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("过    滤"), this));
    bottom->addWidget(m_name, 1);
    bottom->addWidget(m_searchButton);
    bottom->addWidget(m_exitButton);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(split, 1);
    layout->addLayout(bottom);
    resize(370, 300);

    // Picking a relation fixes the base query that sortByColumn reuses, and resets the order to
    // ascending by name.
    connect(m_relations, &QTreeWidget::currentItemChanged, this, [this] {
        const SqlQuery q = BaseClientQuery::base(selectedRelation());
        m_baseSql = q.sql;
        m_baseParams = q.params;
        m_descending = false;
        open(BaseClientQuery::sorted(q, QStringLiteral("ClientName"), false));
    });
    // Each keystroke runs a fresh filtered query for the selected relation in the current order;
    // m_baseSql is left unchanged.
    connect(m_name, &QLineEdit::textChanged, this, [this](const QString &t) {
        open(BaseClientQuery::sorted(BaseClientQuery::filtered(t, selectedRelation()), QStringLiteral("ClientName"),
                                     m_descending));
    });
    connect(m_grid, &QTableView::doubleClicked, this, [this] { chooseCurrent(); });
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &ClientPicker::sortByColumn);
    connect(m_searchButton, &QPushButton::clicked, this, &ClientPicker::search);
    connect(m_exitButton, &QPushButton::clicked, this, &QWidget::close);
    // The filter and the grid share one key handler, eventFilter.
    m_name->installEventFilter(this);
    m_grid->installEventFilter(this);

    // Items are added only after the connects, so making the root current runs the relation
    // handler and fills the grid.
    auto *root = new QTreeWidgetItem(m_relations, {All});
    root->setData(0, IdRole, 0);
    try {
        // If the relations cannot be read, only the root remains in the tree.
        for (const PickItem &i : EnumValueItems(MainDb(), EnumRelation)) {
            auto *node = new QTreeWidgetItem(root, {i.text});
            node->setData(0, IdRole, i.id);
        }
    } catch (const DbError &) {
    }
    root->setExpanded(true);
    m_relations->setCurrentItem(root);
}

// 0 means no relation restriction: either no current node or the root; any other node returns its
// stored relation id.
qint64 ClientPicker::selectedRelation() const
{
    QTreeWidgetItem *n = m_relations->currentItem();
    if (!n || n->text(0).trimmed() == All)
        return 0;
    return n->data(0, IdRole).toLongLong();
}

void ClientPicker::open(const SqlQuery &q)
{
    // Old rows are removed before the query runs, so results never mix; on a failure, only the
    // rows read before it remain.
    m_model->removeRows(0, m_model->rowCount());
    try {
        RecordSet rs = MainDb().query(q.sql, q.params);
        for (; !rs.eof(); rs.next()) {
            auto *item = new QStandardItem(rs.text(QStringLiteral("ClientName")));
            item->setData(rs.integer(QStringLiteral("BCID")), IdRole);
            m_model->appendRow(item);
        }
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("查询出错！"));
    }
    // Selecting row 0 gives Enter a row to choose before the user touches the grid.
    if (m_model->rowCount() > 0)
        m_grid->selectRow(0);
}

QStringList ClientPicker::names() const
{
    QStringList n;
    for (int r = 0; r < m_model->rowCount(); ++r)
        n << m_model->item(r)->text();
    return n;
}

void ClientPicker::selectRelation(const QString &text)
{
    // MatchRecursive also searches the children under the root; an unknown text leaves the current
    // relation as it is.
    const auto found = m_relations->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    if (!found.isEmpty())
        m_relations->setCurrentItem(found.first());
}

void ClientPicker::sortByColumn(int column)
{
    // Only column 0 (ClientName) can be sorted; any other index is ignored.
    static const QStringList fields = {QStringLiteral("ClientName")};
    if (column < 0 || column >= fields.size())
        return;
    // The order starts ascending after each relation change, so the first click gives descending
    // and the next one ascending.
    m_descending = !m_descending;
    open(BaseClientQuery::sorted({m_baseSql, m_baseParams}, fields[column], m_descending));
    m_grid->horizontalHeader()->setSortIndicator(column, m_descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void ClientPicker::chooseCurrent()
{
    // With no rows there is nothing to write back, so the picker stays open.
    if (m_model->rowCount() == 0)
        return;
    if (!m_grid->currentIndex().isValid())
        m_grid->selectRow(0);
    // closeEvent checks this flag, so it must be set before close() triggers the write-back.
    m_chosen = true;
    close();
}

void ClientPicker::search()
{
    // The owner is taken from the target, so the people list opens modally over the combo box's
    // window rather than over the picker.
    QWidget *owner = m_target ? m_target->window() : nullptr;
    close();
    ShowClientList(owner, ShowAs::Modal);
}

void ClientPicker::closeEvent(QCloseEvent *event)
{
    // m_target is a QPointer, so a combo box destroyed while the picker was open is skipped. An
    // editable box receives the text; a fixed list selects the matching item, and a findText
    // result of -1 clears the selection.
    if (m_chosen && m_target) {
        const QModelIndex i = m_grid->currentIndex();
        const QString name = m_model->item(i.isValid() ? i.row() : 0)->text();
        if (m_target->isEditable())
            m_target->setEditText(name);
        else
            m_target->setCurrentIndex(m_target->findText(name));
    }
    QWidget::closeEvent(event);
}

void ClientPicker::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Clicking elsewhere closes the picker without a choice.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible())
        close();
}

// Enter chooses, Escape closes, and Down in the filter moves to the grid; returning true keeps the
// watched widget from also handling the key.
bool ClientPicker::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            chooseCurrent();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            close();
            return true;
        }
        if (watched == m_name && key->key() == Qt::Key_Down) {
            m_grid->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ClientPicker::focusName()
{
    m_name->setFocus();
}

// The picker is parented to the target's window and placed just below the box in global
// coordinates, because it is a separate top-level window. It must become active for changeEvent to
// close it later when the user clicks elsewhere.
ClientPicker *ShowClientPicker(QComboBox *target, int width)
{
    auto *picker = new ClientPicker(target, target ? target->window() : nullptr);
    picker->resize(PickerWidth(target ? target->width() : 0, width), picker->height());
    if (target)
        picker->move(target->mapToGlobal(QPoint(0, target->height())));
    picker->show();
    picker->activateWindow();
    picker->focusName();
    return picker;
}

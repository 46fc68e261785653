/*
 * Lets the user merge another book into the open one. previewBook unlocks the other file, opens it
 * read-only and asks BookMerge for a MergePlan, which the window keeps in m_plan and lays out in
 * the grid. The per-row combo boxes and the conflicts-all box write their choices back into
 * m_plan. merge applies that plan in one call, then previews the same source again and refreshes
 * the list of merge batches, from which a batch can be undone. Each step that touches the database
 * catches DbError and reports it.
 */
#include "ledger/MergeBooksWindow.h"

#include "core/db/BookKey.h"
#include "core/db/DataModule.h"
#include "core/db/Database.h"
#include "core/platform/FileDialog.h"
#include "core/platform/MessageBox.h"
#include "core/platform/PasswordPrompt.h"
#include "core/platform/base/Clock.h"
#include "core/settings/AppPaths.h"
#include "core/settings/Settings.h"
#include "core/widgets/WindowHost.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Grid columns in display order; ColumnCount is the number of columns, used when the table is
// created.
enum Column { ColTable, ColState, ColContent, ColTheirAmount, ColOurAmount, ColTheirPresent, ColOurPresent, ColChoice,
              ColumnCount };

// The order matters: each text's index is the MergeChoice value passed to and read from the combo
// boxes.
const QStringList ChoiceTexts = {QStringLiteral("保留本方"), QStringLiteral("采用对方"), QStringLiteral("两者都保留")};

QString tableText(const QString &table)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("InMoney"), QStringLiteral("收礼")},       {QStringLiteral("OutMoney"), QStringLiteral("送礼")},
        {QStringLiteral("BaseClient"), QStringLiteral("往来人员")}, {QStringLiteral("EnumValues"), QStringLiteral("基础数据")},
        {QStringLiteral("ToDoList"), QStringLiteral("待办事项")},   {QStringLiteral("SCHEDULES"), QStringLiteral("日程安排")},
        {QStringLiteral("Notes"), QStringLiteral("记事便签")},
    };
    // A table not in the map shows under its own name.
    return names.value(table, table);
}

// The gift without its amount and present: who, when, at which banquet.
QString giftText(const GiftRecord &g)
{
    // Relation and occasion are added only when non-blank, so a gift with neither gives just the
    // name and the yyyy-MM-dd date, with single spaces.
    QStringList parts{g.enterName};
    if (!g.relation.trimmed().isEmpty())
        parts << g.relation.trimmed();
    parts << g.date.date().toString(QStringLiteral("yyyy-MM-dd"));
    if (!g.occasion.trimmed().isEmpty())
        parts << g.occasion.trimmed();
    return parts.join(QLatin1Char(' '));
}

// "12,345,678.90": the whole figure, grouped as the search footers show it.
QString amountText(const std::optional<Money> &m)
{
    // A missing amount gives an empty cell rather than a zero.
    if (!m)
        return QString();
    QString s = m->toString(2);
    const bool negative = s.startsWith(QLatin1Char('-'));
    if (negative)
        s.remove(0, 1);
    // Commas go in from the point leftwards. For 12345678.90 the point is at 8, so commas are
    // inserted at 5 and then at 2, giving 12,345,678.90. The sign is removed first so that it
    // never counts as a digit.
    int point = int(s.indexOf(QLatin1Char('.')));
    if (point < 0)
        point = int(s.size());
    for (int i = point - 3; i > 0; i -= 3)
        s.insert(i, QLatin1Char(','));
    return negative ? QLatin1Char('-') + s : s;
}

// Builds a read-only cell whose tooltip repeats its text, so text cut off in a narrow column can
// still be read; figures are right-aligned.
QTableWidgetItem *cell(const QString &text, bool figure = false)
{
    auto *item = new QTableWidgetItem(text);
    if (figure)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    item->setToolTip(text);
    return item;
}

} // namespace

MergeBooksWindow::MergeBooksWindow(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMergeBooks"));
    setWindowTitle(QStringLiteral("合并账簿"));
    // The dialog is deleted when it closes.
    setAttribute(Qt::WA_DeleteOnClose);

    m_path = new QLineEdit(this);
    m_path->setObjectName(QStringLiteral("edBookFile"));
    m_path->setPlaceholderText(QStringLiteral("另一台电脑的账簿（sysdb.dll）或备份文件（.dat）"));
    m_choose = new QPushButton(QStringLiteral("选择账簿(&O)..."), this);
    m_choose->setObjectName(QStringLiteral("btnChooseBook"));
    m_preview = new QPushButton(QStringLiteral("预览(&P)"), this);
    m_preview->setObjectName(QStringLiteral("btnPreview"));
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("账簿文件"), this));
    fileRow->addWidget(m_path, 1);
    fileRow->addWidget(m_choose);
    fileRow->addWidget(m_preview);

    m_allConflicts = new QComboBox(this);
    m_allConflicts->setObjectName(QStringLiteral("cmbAllConflicts"));
    m_allConflicts->addItems(ChoiceTexts);
    auto *conflictRow = new QHBoxLayout;
    auto *conflictLabel = new QLabel(QStringLiteral("冲突全部(&C)"), this);
    conflictLabel->setBuddy(m_allConflicts);
    conflictRow->addWidget(conflictLabel);
    conflictRow->addWidget(m_allConflicts);
    conflictRow->addStretch(1);

    m_grid = new QTableWidget(0, ColumnCount, this);
    m_grid->setObjectName(QStringLiteral("gridMerge"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("类别"), QStringLiteral("状态"), QStringLiteral("内容"),
                                       QStringLiteral("对方礼金"), QStringLiteral("本方礼金"), QStringLiteral("对方礼品"),
                                       QStringLiteral("本方礼品"), QStringLiteral("处理")});
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setWordWrap(false);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_grid->horizontalHeader()->setSectionResizeMode(ColContent, QHeaderView::Stretch);

    m_counts = new QLabel(this);
    m_counts->setObjectName(QStringLiteral("lblMergeCounts"));
    m_counts->setWordWrap(true);

    m_history = new QListWidget(this);
    m_history->setObjectName(QStringLiteral("lstMergeHistory"));
    m_history->setMaximumHeight(90);

    m_merge = new QPushButton(QStringLiteral("合并(&M)"), this);
    m_merge->setObjectName(QStringLiteral("btnMerge"));
    // Merge stays off until a preview yields something to merge.
    m_merge->setEnabled(false);
    m_undo = new QPushButton(QStringLiteral("撤销合并(&U)"), this);
    m_undo->setObjectName(QStringLiteral("btnUndoMerge"));
    m_exit = new QPushButton(QStringLiteral("退出(&X)"), this);
    m_exit->setObjectName(QStringLiteral("btnExit"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_merge);
    buttons->addWidget(m_undo);
    buttons->addWidget(m_exit);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fileRow);
    layout->addLayout(conflictRow);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_counts);
    layout->addWidget(new QLabel(QStringLiteral("合并记录"), this));
    layout->addWidget(m_history);
    layout->addLayout(buttons);
    resize(900, 560);

    connect(m_choose, &QPushButton::clicked, this, &MergeBooksWindow::chooseBook);
    connect(m_preview, &QPushButton::clicked, this, [this] { previewBook(m_path->text().trimmed()); });
    // activated fires only when the user picks an item. The pick is applied to the plan's
    // conflicts, then the grid is rebuilt to show the new choices.
    connect(m_allConflicts, &QComboBox::activated, this, [this](int index) {
        m_plan.chooseForConflicts(MergeChoice(index));
        showPlan();
    });
    connect(m_merge, &QPushButton::clicked, this, &MergeBooksWindow::merge);
    connect(m_undo, &QPushButton::clicked, this, &MergeBooksWindow::undoSelected);
    connect(m_exit, &QPushButton::clicked, this, &MergeBooksWindow::reject);
    // The history is filled at once, so a past merge can be undone before any preview.
    showHistory();
}

void MergeBooksWindow::reject()
{
    // Hiding only the dialog would leave its frame empty on the main window. The
    // frame's own close comes here through the dialog's close and finds it hidden.
    QDialog::reject();
    // parentWidget is a QMdiSubWindow only when the dialog is hosted in the MDI area; a top-level
    // window has no frame to close.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->close();
}

void MergeBooksWindow::chooseBook()
{
    const QString path = AskOpenFileName(this, QStringLiteral("选择要合并的账簿"), QFileInfo(m_path->text()).path(),
                                         QStringLiteral("账簿 (*.dll *.dat *.Dat *.DAT);;所有文件 (*)"));
    if (path.isEmpty())
        return;
    m_path->setText(path);
    previewBook(path);
}

bool MergeBooksWindow::previewBook(const QString &chosen)
{
    const QString path = chosen; // may be the plan's own source, cleared below
    m_path->setText(path);
    // The old plan and the merge button are reset first, so every early return below leaves
    // nothing to merge.
    m_plan = MergePlan();
    m_merge->setEnabled(false);
    if (path.isEmpty()) {
        ShowNotice(this, QStringLiteral("请选择要合并的账簿！"));
        showPlan();
        return false;
    }
    // Comparing canonical paths also catches the open book when it is reached through another
    // spelling of its path.
    if (QFileInfo(path).canonicalFilePath() == QFileInfo(MainDb().path()).canonicalFilePath()) {
        ShowNotice(this, QStringLiteral("不能把账簿合并到它自己！"));
        showPlan();
        return false;
    }
    // A book under a password of its own asks for it.
    const QString key = BookKey::UnlockKey(path, QString(), [this](const QString &error, QString *password) {
        return PromptPassword(this, {BookPasswordCaption, QStringLiteral("要合并的账簿有数据库密码，请输入它的密码："), error, false},
                              password);
    });
    // An empty key ends the preview with an empty plan shown.
    if (key.isEmpty()) {
        showPlan();
        return false;
    }
    if (const QString problem = BookMerge::SourceProblem(path, key); !problem.isEmpty()) {
        ShowNotice(this, QStringLiteral("这个文件不能合并：") + problem, MsgIcon::Warning);
        showPlan();
        return false;
    }
    try {
        Database other;
        // The journal is left as found and query_only is set, so the preview cannot write to the
        // other book through this connection.
        other.open(path, key, Database::Journal::AsFound);
        other.exec(QStringLiteral("PRAGMA query_only = ON"));
        m_plan = BookMerge(MainDb()).preview(other, path);
    } catch (const DbError &e) {
        ShowNotice(this, QStringLiteral("读取账簿出错：") + e.text(), MsgIcon::Warning);
        m_plan = MergePlan();
    }
    // The current choice in the conflicts-all box is applied to the fresh plan, so a new preview
    // keeps what the user chose for all conflicts.
    m_plan.chooseForConflicts(MergeChoice(m_allConflicts->currentIndex()));
    showPlan();
    // Merge is enabled whenever the plan has any gifts or rows, even if all of them are already
    // here.
    m_merge->setEnabled(!m_plan.gifts.isEmpty() || !m_plan.rows.isEmpty());
    return true;
}

void MergeBooksWindow::showPlan()
{
    // Setting 0 rows first drops the old items and the combo boxes placed in cells, before the new
    // count is set.
    m_grid->setRowCount(0);
    m_grid->setRowCount(int(m_plan.gifts.size() + m_plan.rows.size()));
    int row = 0;
    // Conflicts first (what the user has to decide), then what comes over,
    // then what is here already.
    for (MergeState state : {MergeState::Conflict, MergeState::New, MergeState::Same}) {
        for (int i = 0; i < m_plan.gifts.size(); ++i) {
            const MergeGift &g = m_plan.gifts[i];
            if (g.state != state)
                continue;
            m_grid->setItem(row, ColTable, cell(tableText(g.kind->table)));
            m_grid->setItem(row, ColState, cell(MergeStateText(g.state)));
            m_grid->setItem(row, ColContent, cell(giftText(g.theirs)));
            m_grid->setItem(row, ColTheirAmount, cell(amountText(g.theirs.amount), true));
            m_grid->setItem(row, ColOurAmount, cell(g.ours ? amountText(g.ours->amount) : QString(), true));
            m_grid->setItem(row, ColTheirPresent, cell(g.theirs.present.trimmed()));
            m_grid->setItem(row, ColOurPresent, cell(g.ours ? g.ours->present.trimmed() : QString()));
            if (g.state == MergeState::Conflict) {
                m_grid->item(row, ColState)->setForeground(Qt::red);
                auto *choice = new QComboBox(m_grid);
                choice->setObjectName(QStringLiteral("cmbChoice%1").arg(row));
                choice->addItems(ChoiceTexts);
                choice->setCurrentIndex(int(g.choice));
                // The lambda captures the gift's index i in m_plan.gifts rather than the grid row,
                // since the grid is ordered by state. Only the counts are refreshed, so the combo
                // box is not rebuilt from inside its own signal.
                connect(choice, &QComboBox::currentIndexChanged, this, [this, i](int index) {
                    m_plan.gifts[i].choice = MergeChoice(index);
                    showCounts();
                });
                m_grid->setCellWidget(row, ColChoice, choice);
            } else {
                m_grid->setItem(row, ColChoice,
                                cell(g.state == MergeState::New ? QStringLiteral("添加") : QStringLiteral("跳过")));
            }
            ++row;
        }
        // Plain rows are never shown as conflicts; the Conflict pass lists gifts only.
        if (state == MergeState::Conflict)
            continue;
        for (const MergeRow &r : m_plan.rows) {
            if (r.state != state)
                continue;
            m_grid->setItem(row, ColTable, cell(tableText(r.table)));
            m_grid->setItem(row, ColState, cell(MergeStateText(r.state)));
            m_grid->setItem(row, ColContent, cell(r.text));
            m_grid->setItem(row, ColChoice,
                            cell(r.state == MergeState::New ? QStringLiteral("添加") : QStringLiteral("跳过")));
            ++row;
        }
    }
    showCounts();
}

void MergeBooksWindow::showCounts()
{
    // With no plan, the counts line is blanked.
    if (m_plan.gifts.isEmpty() && m_plan.rows.isEmpty()) {
        m_counts->clear();
        return;
    }
    QStringList parts;
    for (const MergeCount &c : m_plan.counts()) {
        // Tables with nothing in any state are left out, and conflicts are named only when there
        // are some, e.g. 收礼：新增 3，已有 2，冲突 1.
        if (!c.added && !c.same && !c.conflicts)
            continue;
        QString text = QStringLiteral("%1：新增 %2，已有 %3").arg(tableText(c.table)).arg(c.added).arg(c.same);
        if (c.conflicts)
            text += QStringLiteral("，冲突 %1").arg(c.conflicts);
        parts << text;
    }
    m_counts->setText(parts.join(QStringLiteral("；")));
}

void MergeBooksWindow::merge()
{
    if (m_plan.gifts.isEmpty() && m_plan.rows.isEmpty())
        return;
    try {
        int added = 0;
        // apply gets the current time from AppClock and returns counts per table; their added
        // fields are summed for the notice.
        for (const MergeCount &c : BookMerge(MainDb()).apply(m_plan, AppClock().now()))
            added += c.added;
        ShowNotice(this, QStringLiteral("合并完成，新增 %1 条记录。").arg(added));
    } catch (const DbError &e) {
        ShowNotice(this, QStringLiteral("合并出错，账簿没有改动：") + e.text(), MsgIcon::Warning);
        return;
    }
    // What is here now: a second merge of the same book would add nothing.
    const QString source = m_plan.source;
    previewBook(source);
    showHistory();
}

void MergeBooksWindow::showHistory()
{
    m_history->clear();
    QVector<MergeBatchInfo> batches;
    try {
        // A DbError leaves batches empty, so the list stays blank and undo stays disabled.
        batches = BookMerge(MainDb()).batches();
    } catch (const DbError &) {
        // A book not yet upgraded has no merge records.
    }
    for (const MergeBatchInfo &b : batches) {
        auto *item = new QListWidgetItem(QStringLiteral("%1  %2  %3 条%4")
                                             .arg(b.mergedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                                                  QFileInfo(b.source).fileName())
                                             .arg(b.rows)
                                             .arg(b.undone ? QStringLiteral("（已撤销）") : QString()),
                                         m_history);
        // The batch id is kept on the item for undoSelected.
        item->setData(Qt::UserRole, b.id);
        if (b.undone)
            item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
    }
    m_undo->setEnabled(m_history->count() > 0);
}

void MergeBooksWindow::undoSelected()
{
    QListWidgetItem *item = m_history->currentItem();
    if (!item || !(item->flags() & Qt::ItemIsEnabled)) {
        ShowNotice(this, QStringLiteral("请选择要撤销的合并！"));
        return;
    }
    if (!AskYesNo(this, QStringLiteral("撤销这次合并，删除它添加的全部记录吗？"), true))
        return;
    try {
        BookMerge(MainDb()).undo(item->data(Qt::UserRole).toLongLong());
    } catch (const DbError &e) {
        ShowNotice(this, QStringLiteral("撤销出错，账簿没有改动：") + e.text(), MsgIcon::Warning);
        return;
    }
    ShowNotice(this, QStringLiteral("已撤销。"));
    showHistory();
    // The current source is previewed again, so the plan matches the book as it is after the undo.
    if (const QString source = m_plan.source; !source.isEmpty())
        previewBook(source);
}

MergeBooksWindow *ShowBookMerge(QWidget *parent)
{
    // ShowTaskWindow hosts the new dialog; because of WA_DeleteOnClose, the returned pointer is
    // valid only until the dialog closes.
    auto *w = new MergeBooksWindow(parent);
    ShowTaskWindow(w);
    return w;
}

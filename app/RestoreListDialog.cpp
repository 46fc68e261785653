/*
 * Lists backup copies for a restore and returns the user's choice. Each row shows one copy's date,
 * kind, size and counts, and every cell stores the copy's path, so any selected item yields it.
 * Restore and a double click take the selected row's path; the other-file button only sets a flag.
 * ChooseBackup asks the installed chooser when there is one, otherwise runs the dialog modally and
 * turns its result into a BackupChoice.
 */
#include "app/RestoreListDialog.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Empty until SetBackupChooser installs one; an empty chooser makes ChooseBackup show the dialog.
BackupChooser g_chooser;

QString SizeText(qint64 bytes)
{
    // Below one MiB the size is rounded up to whole KB: 1 byte gives 1 KB, 1500 gives 2 KB, 0
    // gives 0 KB. Larger sizes show MB with one decimal: 1572864 gives 1.5 MB.
    if (bytes < 1024 * 1024)
        return QStringLiteral("%1 KB").arg((bytes + 1023) / 1024);
    return QStringLiteral("%1 MB").arg(double(bytes) / (1024 * 1024), 0, 'f', 1);
}

QString CountText(qint64 n)
{
    // A negative count shows a note in place of a number.
    return n < 0 ? QStringLiteral("（密码不同）") : QString::number(n);
}

} // namespace

RestoreListDialog::RestoreListDialog(QWidget *parent, const QList<BackupCopy> &copies)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRestoreList"));
    setWindowTitle(QStringLiteral("数据恢复"));
    auto *layout = new QVBoxLayout(this);
    auto *hint = new QLabel(copies.isEmpty() ? QStringLiteral("备份文件夹中没有备份。可以选择其他文件。")
                                             : QStringLiteral("请选择要恢复的备份（最新的在最上面）："),
                            this);
    hint->setObjectName(QStringLiteral("lblHint"));
    layout->addWidget(hint);
    m_grid = new QTableWidget(int(copies.size()), 6, this);
    m_grid->setObjectName(QStringLiteral("grdBackups"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("日期"), QStringLiteral("类型"), QStringLiteral("大小"),
                                       QStringLiteral("礼金笔数"), QStringLiteral("收支笔数"), QStringLiteral("文件")});
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->setVisible(false);
    for (int row = 0; row < copies.size(); ++row) {
        const BackupCopy &c = copies.at(row);
        const QStringList cells = {c.date.toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                                   c.automatic ? QStringLiteral("自动") : QStringLiteral("手动"), SizeText(c.size),
                                   CountText(c.gifts), CountText(c.records), QFileInfo(c.path).fileName()};
        for (int col = 0; col < cells.size(); ++col) {
            auto *item = new QTableWidgetItem(cells.at(col));
            item->setToolTip(c.path);
            // The path goes into every cell, not only the file column, so the first selected item
            // of a row is enough.
            item->setData(Qt::UserRole, c.path);
            // Columns 2 to 4 hold the size and the two counts and are right-aligned.
            if (col >= 2 && col <= 4)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grid->setItem(row, col, item);
        }
    }
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // The first row is selected at once, so Restore works without a click.
    if (!copies.isEmpty())
        m_grid->selectRow(0);
    layout->addWidget(m_grid, 1);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *restore = buttons->addButton(QStringLiteral("恢复"), QDialogButtonBox::AcceptRole);
    restore->setObjectName(QStringLiteral("btnRestore"));
    // With no copies Restore stays disabled while the other-file button remains usable.
    restore->setEnabled(!copies.isEmpty());
    QPushButton *other = buttons->addButton(QStringLiteral("其他文件..."), QDialogButtonBox::ActionRole);
    other->setObjectName(QStringLiteral("btnOtherFile"));
    QPushButton *cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    layout->addWidget(buttons);
    auto take = [this] {
        const QList<QTableWidgetItem *> sel = m_grid->selectedItems();
        // Without a selection neither Restore nor the double click closes the dialog.
        if (sel.isEmpty())
            return;
        m_chosen = sel.first()->data(Qt::UserRole).toString();
        accept();
    };
    connect(restore, &QPushButton::clicked, this, take);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, take);
    connect(other, &QPushButton::clicked, this, [this] {
        // The other-file answer accepts with m_chosen left empty.
        m_other = true;
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(720, 400);
}

void SetBackupChooser(BackupChooser chooser)
{
    g_chooser = std::move(chooser);
}

BackupChoice ChooseBackup(QWidget *parent, const QList<BackupCopy> &copies)
{
    if (g_chooser)
        return g_chooser(parent, copies);
    RestoreListDialog dlg(parent, copies);
    // Cancel, or closing the window, gives the default BackupChoice of kind Cancel.
    if (dlg.exec() != QDialog::Accepted)
        return {};
    if (dlg.otherFile())
        return {BackupChoice::Kind::OtherFile, {}};
    return {BackupChoice::Kind::Copy, dlg.chosen()};
}

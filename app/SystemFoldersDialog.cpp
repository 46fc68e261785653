/*
 * Builds the 设置系统路径 dialog from the four-entry Rows table. Each row becomes a group box with a
 * check box, a read-only current path, an editable new path and a browse button, and the row's
 * index i ties that group's signals back to checkChanged and browseClick. A row with no folder
 * gets its box disabled, and modify later uses that disabled state to skip it. showPaths fills the
 * current paths from AppUserFolders when the dialog is built and again after every modify, so the
 * dialog shows whatever setPath left in place, whether it succeeded or failed.
 */
#include "app/SystemFoldersDialog.h"

#include "core/widgets/BrowseEdit.h"
#include "core/widgets/DialogParts.h"
#include "core/platform/FileDialog.h"
#include "core/platform/MessageBox.h"
#include "core/platform/UserFolders.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace {

// One group's texts; a row's index in Rows is the index of its group in m_groups.
struct FolderRow
{
    const char *name;     // objectName stem
    const char *caption;  // check box
    const char *title;    // folder picker
    const char *empty;    // message when the new path is empty
    // An empty folder is the only thing that disables a group, which keeps showPaths and modify
    // away from it.
    std::optional<UserFolder> folder; // none: no equivalent here
};

// Four rows, matching m_groups[4] and every loop bound of 4 in this file.
const FolderRow Rows[4] = {
    {"Desktop", "桌面", "桌面新路径选择", "请输入或选择桌面的新路径...", UserFolder::Desktop},
    {"Personal", "我的文档", "我的文档新路径选择", "请输入或选择我的文档的新路径...", UserFolder::Documents},
    {"Favorites", "收藏夹", "收藏夹新路径选择", "请输入或选择收藏夹的新路径...", std::nullopt},
    {"SendTo", "SendTo(发送到)", "SendTo(发送到)新路径选择", "请输入或选择SendTo(发送到)的新路径...", std::nullopt},
};

const QString Explanation = QStringLiteral(
    "    说明：此工具修改你的桌面和我的文档这两个文件夹的位置。默认它们都在你的主文件夹里，"
    "重装操作系统时容易连同里面的文件一起丢失。用此工具把它们改到你自己选定的文件夹（例如另一块硬盘或单独的分区）后，"
    "重装操作系统时只要不动那个文件夹，里面的文件就不会丢失。重装操作系统后，只需再把路径改一下就可以了。"
    "本系统没有收藏夹和SendTo(发送到)文件夹，这两项不能修改。");

} // namespace

SystemFoldersDialog::SystemFoldersDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSetYsyPath"));
    setWindowTitle(QStringLiteral("设置系统路径"));
    auto *layout = new QVBoxLayout(this);
    auto *note = NewLabel(this, Explanation, QStringLiteral("lblNote"));
    note->setWordWrap(true);
    layout->addWidget(note);

    for (int i = 0; i < 4; ++i) {
        const FolderRow &row = Rows[i];
        // The stem names each widget of the group, so "Desktop" gives gbDesktop, cbDesktop,
        // edOldDesktop, edNewDesktop and btnBrowseDesktop.
        const QString stem = QString::fromLatin1(row.name);
        Group &g = m_groups[i];
        g.box = new QGroupBox(this);
        g.box->setObjectName(QStringLiteral("gb") + stem);
        g.check = NewCheckBox(g.box, QString::fromUtf8(row.caption), QStringLiteral("cb") + stem);
        g.oldPath = new QLineEdit(g.box);
        g.oldPath->setObjectName(QStringLiteral("edOld") + stem);
        g.oldPath->setReadOnly(true);
        g.newPath = new QLineEdit(g.box);
        g.newPath->setObjectName(QStringLiteral("edNew") + stem);
        g.browse = NewButton(g.box, QStringLiteral("..."), QStringLiteral("btnBrowse") + stem);
        auto *grid = new QGridLayout(g.box);
        grid->addWidget(g.check, 0, 0, 1, 3);
        grid->addWidget(new QLabel(QStringLiteral("原路径"), g.box), 1, 0);
        grid->addWidget(g.oldPath, 1, 1, 1, 2);
        grid->addWidget(new QLabel(QStringLiteral("新路径"), g.box), 2, 0);
        grid->addWidget(g.newPath, 2, 1);
        grid->addWidget(g.browse, 2, 2);
        layout->addWidget(g.box);
        // i is captured by value, so each group's lambdas keep their own index after the loop
        // moves on.
        connect(g.check, &QCheckBox::toggled, this, [this, i] { checkChanged(i); });
        connect(g.browse, &QPushButton::clicked, this, [this, i] { browseClick(i); });
        // toggled fires only on later changes, so the check box's current state is applied once by
        // hand to make the new-path field match it from the start.
        checkChanged(i);
        // Disabling the box also disables every widget inside it.
        if (!row.folder) {
            g.box->setEnabled(false);
            g.box->setToolTip(QStringLiteral("此文件夹在本系统中没有对应的位置"));
            g.oldPath->setPlaceholderText(QStringLiteral("本系统没有对应的文件夹"));
        }
    }
    m_modify = NewButton(this, QStringLiteral("修改"), QStringLiteral("btnModify"));
    m_exit = NewButton(this, QStringLiteral("退出"), QStringLiteral("btnExit"));
    layout->addLayout(DialogButtonRow({m_modify, m_exit}));
    setMinimumWidth(520);
    connect(m_modify, &QPushButton::clicked, this, &SystemFoldersDialog::modify);
    connect(m_exit, &QPushButton::clicked, this, &QDialog::reject);
    showPaths();
}

void SystemFoldersDialog::showPaths()
{
    // Only rows with a folder are filled; the others keep empty text, so their placeholder stays
    // visible.
    for (int i = 0; i < 4; ++i)
        if (Rows[i].folder)
            m_groups[i].oldPath->setText(AppUserFolders().path(*Rows[i].folder));
}

void SystemFoldersDialog::checkChanged(int group)
{
    Group &g = m_groups[group];
    const bool on = g.check->isChecked();
    // An unchecked group's new path stays read-only, with a window-coloured background; an empty
    // style sheet gives the normal look back.
    g.newPath->setReadOnly(!on);
    g.newPath->setBackgroundRole(on ? QPalette::Base : QPalette::Window);
    g.newPath->setStyleSheet(on ? QString() : QStringLiteral("QLineEdit { background: palette(window); }"));
}

void SystemFoldersDialog::browseClick(int group)
{
    const QString path = AskExistingFolder(this, QString::fromUtf8(Rows[group].title));
    // An empty result means the picker was cancelled, and the text already typed is kept.
    if (!path.isEmpty())
        m_groups[group].newPath->setText(path);
}

void SystemFoldersDialog::modify()
{
    // The first pass only validates. A blank new path in any checked group stops the whole change
    // before any folder is written.
    bool any = false;
    for (int i = 0; i < 4; ++i) {
        const Group &g = m_groups[i];
        // Skipping disabled boxes is what guards the *Rows[i].folder dereference further down,
        // because only rows without a folder are disabled.
        if (!g.check->isChecked() || !g.box->isEnabled())
            continue;
        any = true;
        if (g.newPath->text().trimmed().isEmpty()) {
            ShowNotice(this, QString::fromUtf8(Rows[i].empty));
            g.newPath->setFocus();
            return;
        }
    }
    // With nothing checked, the button does nothing and shows no message.
    if (!any)
        return;
    QStringList errors;
    // Each folder is set on its own, and a failure does not undo earlier successes. Every error is
    // prefixed with its caption, for example 桌面：<error>.
    for (int i = 0; i < 4; ++i) {
        const Group &g = m_groups[i];
        if (!g.check->isChecked() || !g.box->isEnabled())
            continue;
        QString error;
        if (!AppUserFolders().setPath(*Rows[i].folder, g.newPath->text(), &error))
            errors << QString::fromUtf8(Rows[i].caption) + QStringLiteral("：") + error;
    }
    // The current paths are re-read in every outcome, so they show what really took effect.
    showPaths();
    if (errors.isEmpty())
        ShowNotice(this, QStringLiteral("修改成功!重新登录桌面后生效..."));
    else
        ShowNotice(this, QStringLiteral("修改失败!") + QLatin1Char('\n') + errors.join(QLatin1Char('\n')), MsgIcon::Warning);
}

void ShowSystemFolders(QWidget *parent)
{
    // The dialog is modal and lives on the stack, so it is destroyed when exec returns.
    SystemFoldersDialog dlg(parent);
    dlg.exec();
}

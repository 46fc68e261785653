#pragma once

#include "core/db/AutoBackup.h"

#include <QDialog>
#include <QList>
#include <functional>

class QTableWidget;

// The restore dialog's list: the copies in the backup folder, automatic and by
// hand, newest first, with their date, size and the gifts and records in each.
class RestoreListDialog : public QDialog
{
public:
    RestoreListDialog(QWidget *parent, const QList<BackupCopy> &copies);
    // The copy chosen; empty when "其他文件..." was pressed.
    QString chosen() const { return m_chosen; }
    bool otherFile() const { return m_other; }
    QTableWidget *grid() const { return m_grid; }

private:
    QTableWidget *m_grid = nullptr;
    QString m_chosen;
    bool m_other = false;
};

// The answer of the restore list: a copy, another file (the file dialog asks
// next), or nothing (cancelled).
struct BackupChoice
{
    enum class Kind { Cancel, Copy, OtherFile };
    Kind kind = Kind::Cancel;
    QString path;
};
using BackupChooser = std::function<BackupChoice(QWidget *parent, const QList<BackupCopy> &copies)>;
// Tests answer the list instead of a user; empty restores the dialog.
void SetBackupChooser(BackupChooser chooser);
BackupChoice ChooseBackup(QWidget *parent, const QList<BackupCopy> &copies);

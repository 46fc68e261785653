/*
 * Routes every open, save and folder question through one function. That function asks an
 * installed handler when one is set, and otherwise builds a modal QFileDialog. The three public
 * functions only fill a FileDialogRequest with their kind and pass it on. The handler pointer is
 * file-wide state set by SetFileDialogHandler, and it is not owned here.
 */
#include "core/platform/FileDialog.h"

#include <QDir>
#include <QFileDialog>

namespace {

FileDialogHandler *g_handler = nullptr;

// Configures one dialog per kind: folders show directories only, saves accept any name, and opens
// require an existing file.
QString chooseReal(QWidget *parent, const FileDialogRequest &r)
{
    QFileDialog dialog(parent, r.caption, r.folder, r.filter);
    if (r.kind == FileDialogRequest::Kind::Folder) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
    } else if (r.kind == FileDialogRequest::Kind::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // Preselects the offered name inside the start folder: folder "/home/a" with name
        // "book.dat" selects "/home/a/book.dat".
        if (!r.fileName.isEmpty())
            dialog.selectFile(QDir(r.folder).filePath(r.fileName));
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    // Cancel, or an accepted dialog with nothing selected, gives an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString choose(QWidget *parent, const FileDialogRequest &r)
{
    return g_handler ? g_handler->choose(parent, r) : chooseReal(parent, r);
}

} // namespace

void SetFileDialogHandler(FileDialogHandler *handler)
{
    g_handler = handler;
}

QString AskOpenFileName(QWidget *parent, const QString &caption, const QString &folder, const QString &filter)
{
    return choose(parent, {FileDialogRequest::Kind::Open, caption, folder, QString(), filter});
}

QString AskSaveFileName(QWidget *parent, const QString &caption, const QString &folder, const QString &fileName,
                        const QString &filter)
{
    return choose(parent, {FileDialogRequest::Kind::Save, caption, folder, fileName, filter});
}

QString AskExistingFolder(QWidget *parent, const QString &caption, const QString &folder)
{
    return choose(parent, {FileDialogRequest::Kind::Folder, caption, folder, QString(), QString()});
}

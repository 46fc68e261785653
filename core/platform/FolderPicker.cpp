/*
 * Asks for an existing folder through the installed FolderPickerHandler when one is set. Otherwise
 * it uses Qt's static directory dialog, which starts with no folder given.
 */
#include "core/platform/FolderPicker.h"

#include <QFileDialog>

namespace {

FolderPickerHandler *g_handler = nullptr;

} // namespace

void SetFolderPickerHandler(FolderPickerHandler *handler)
{
    g_handler = handler;
}

QString ChooseFolder(QWidget *parent, const QString &title)
{
    if (g_handler)
        return g_handler->chooseFolder(parent, title);
    return QFileDialog::getExistingDirectory(parent, title, QString(), QFileDialog::ShowDirsOnly);
}

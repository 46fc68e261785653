#pragma once

#include <QString>

class QWidget;

// The folder picker of the desktop; tests install a handler that answers with
// a path instead of a window that waits.
class FolderPickerHandler
{
public:
    virtual ~FolderPickerHandler() = default;
    // The chosen folder, empty when the user cancelled.
    virtual QString chooseFolder(QWidget *parent, const QString &title) = 0;
};

void SetFolderPickerHandler(FolderPickerHandler *handler); // nullptr restores the dialog

// Asks for an existing folder (no folder preselected); empty on cancel.
QString ChooseFolder(QWidget *parent, const QString &title);

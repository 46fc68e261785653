#pragma once

#include <QString>

class QWidget;

// Every open, save and folder dialog of the program goes through here, so tests can
// answer with a path instead of a window that waits for a choice.
struct FileDialogRequest
{
    enum class Kind { Open, Save, Folder };
    Kind kind = Kind::Open;
    QString caption;
    QString folder;   // where the dialog opens
    QString fileName; // offered name (save)
    QString filter;   // Qt form: "dat (*.dat);;all (*)"
};

class FileDialogHandler
{
public:
    virtual ~FileDialogHandler() = default;
    // The chosen path, empty when the user cancelled.
    virtual QString choose(QWidget *parent, const FileDialogRequest &request) = 0;
};

// Installs a handler (nullptr restores the real dialogs).
void SetFileDialogHandler(FileDialogHandler *handler);

// Empty when cancelled.
QString AskOpenFileName(QWidget *parent, const QString &caption, const QString &folder, const QString &filter);
QString AskSaveFileName(QWidget *parent, const QString &caption, const QString &folder, const QString &fileName,
                        const QString &filter);
// An existing folder; empty when cancelled.
QString AskExistingFolder(QWidget *parent, const QString &caption, const QString &folder = QString());

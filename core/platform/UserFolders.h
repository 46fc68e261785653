#pragma once

#include <QString>

// The user's special folders as the desktop knows them (XDG user directories).
enum class UserFolder { Desktop, Documents };

class UserFolders
{
public:
    virtual ~UserFolders() = default;
    // The folder's current path; empty when the desktop names none.
    virtual QString path(UserFolder folder) = 0;
    // Points the folder at a new path; false with the reason in *error.
    virtual bool setPath(UserFolder folder, const QString &path, QString *error) = 0;
};

// The desktop's folders: read from user-dirs.dirs, changed through
// xdg-user-dirs-update. Tests install a fake.
UserFolders &AppUserFolders();
void SetAppUserFolders(UserFolders *folders); // nullptr restores the desktop's

// The real one, on its own for tests that run it under a temporary
// XDG_CONFIG_HOME.
class XdgUserFolders : public UserFolders
{
public:
    QString path(UserFolder folder) override;
    bool setPath(UserFolder folder, const QString &path, QString *error) override;
};

class FakeUserFolders : public UserFolders
{
public:
    QString desktop = QStringLiteral("/home/user/Desktop");
    QString documents = QStringLiteral("/home/user/Documents");
    bool fail = false;
    int changes = 0;

    QString path(UserFolder folder) override { return folder == UserFolder::Desktop ? desktop : documents; }
    bool setPath(UserFolder folder, const QString &path, QString *error) override
    {
        if (fail) {
            if (error)
                *error = QStringLiteral("refused");
            return false;
        }
        ++changes;
        (folder == UserFolder::Desktop ? desktop : documents) = path;
        return true;
    }
};

#pragma once

#include <QString>

class QFileDevice;

// The user's data (the database, qorn.ini, safety copies, backups, exports and
// PDFs beside the data) is readable by its owner only: files 0600, folders 0700.
// Everything that writes into a data folder goes through these routines.

// Creates the folder with every missing level above it; each level it creates
// is 0700. True when the folder exists afterwards.
bool MakePrivateFolder(const QString &path);

// Creates a new, empty file with the rights 0600; false when the path exists or
// cannot be written.
bool CreatePrivateFile(const QString &path);

// Takes the group's and others' rights from an existing file or folder; the
// owner's are left as they are. A missing path is no error.
void NarrowToOwner(const QString &path);

// Narrows an open file (a QFile or a QSaveFile's temporary file) through its
// handle, before anything is written to it.
bool RestrictOpenFile(QFileDevice &file);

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

// A name in folder for a file while it is being written, hidden from file
// dialogs and marked with the writing process: ".<base>.<pid>-<random>.part".
// Copies are written under such a name and take their own name only when they
// are complete and checked, so a killed run leaves no partial file under a
// name the family would trust.
QString PartFilePath(const QString &folder, const QString &base);

// Removes the part files in folder (with the engine's companions of them)
// whose writing process no longer runs: what a killed run left behind. The
// parts of a running writer, this one's or another's, stay.
void RemoveLeftoverParts(const QString &folder);

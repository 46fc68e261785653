#pragma once

#include <QString>

// Start with the desktop session: an XDG autostart entry in
// $XDG_CONFIG_HOME/autostart (~/.config/autostart when unset).
QString AutostartEntryPath();
bool AutostartEntryExists();
// The entry's text for a program: it starts that program, nothing else.
QString AutostartEntryText(const QString &programPath);
// On: (re)writes the entry with the program's current path. Off: removes the
// entry when there is one. False with the reason in *error when that failed.
bool SetAutostartEntry(bool on, const QString &programPath, QString *error = nullptr);

#pragma once

#include <QIcon>

// The program's own icon, painted at run time in the usual sizes: a red
// envelope of gift money with a gold coin. Every window of the program carries it.
QIcon ProgramIcon();

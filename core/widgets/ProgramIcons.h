#pragma once

#include <QIcon>

// The tray icon's images, painted at run time: 1 to 31 a calendar leaf with the
// day of the month, 32 to 35 the frames of the animation.
QIcon TrayIconImage(int index);

// The program's own icon, painted in the usual sizes: a red envelope of gift
// money with a gold coin. Every window of the program carries it.
QIcon ProgramIcon();

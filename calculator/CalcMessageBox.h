#pragma once

// Makes the calculator's errors appear in a critical message box; the window
// installs it, so a process without widgets keeps the line on stderr.
namespace numdeck {
void InstallMessageBoxSink();
}

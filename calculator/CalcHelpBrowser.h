#pragma once

// Makes F1's page of the guide open in the desktop's browser; the window
// installs it, so a test's recorder or a process without a desktop opens
// nothing.
namespace numdeck {
void InstallDesktopHelpOpener();
}

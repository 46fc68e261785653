#pragma once

// `tallyhouse --check`: finds the data folder (seeding it on first use), opens
// and checks the database, and looks for the shipped recordings, report
// templates and help; prints one line per item and returns 0 when all are there.
// Packagers and the install test use it; nothing is shown on screen.
int CheckInstallation();

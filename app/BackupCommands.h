#pragma once

class MainWindow;

// The main window's backup commands, on top of BackupService.
void N13Click(MainWindow &main); // 备份数据库
void N14Click(MainWindow &main); // 恢复数据库
// After the exit was confirmed: asks for a backup when none was made for a week.
void RemindBackupAtExit(MainWindow &main);

// The filter of the backup and restore dialogs: .dat in any letter case.
inline constexpr const char *BackupFileFilter = "dat (*.[dD][aA][tT]);;all (*)";

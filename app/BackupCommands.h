#pragma once

class MainWindow;

// The main window's backup commands, on top of BackupService.
void BackupDatabase(MainWindow &main); // 备份数据库
void RestoreDatabase(MainWindow &main); // 恢复数据库
// After the exit was confirmed: asks for a backup when none was made for a week.
void RemindBackupAtExit(MainWindow &main);

// The filter of the backup and restore dialogs: .dat in any letter case.
inline constexpr const char *BackupFileFilter = "dat (*.[dD][aA][tT]);;all (*)";

#pragma once

class MainWindow;

// The main window's backup commands, on top of BackupService.
void BackupDatabase(MainWindow &main); // 备份数据库
void RestoreDatabase(MainWindow &main); // 恢复数据库
// 设置数据库密码 (the administrator only): a new password typed twice, empty
// to remove it.
void SetDatabasePassword(MainWindow &main);
// The day's automatic backup at the program's start (when the day has none)
// and at exit (when the book changed since); a failure never stops the
// program: the start shows it once in the status bar.
void AutoBackupAtStart(MainWindow &main);
void AutoBackupAtExit(MainWindow &main);
// After the exit was confirmed: asks for a backup when none was made for a week.
void RemindBackupAtExit(MainWindow &main);

// The filter of the backup and restore dialogs: .dat in any letter case.
inline constexpr const char *BackupFileFilter = "dat (*.[dD][aA][tT]);;all (*)";

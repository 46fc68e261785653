#pragma once

class TfrmInOutMain;

// The main window's backup commands, on top of BackupService.
void N13Click(TfrmInOutMain &main); // 备份数据库
void N14Click(TfrmInOutMain &main); // 恢复数据库
// After the exit was confirmed: asks for a backup when none was made for a week.
void RemindBackupAtExit(TfrmInOutMain &main);

// The filter of the backup and restore dialogs: .dat in any letter case.
inline constexpr const char *BackupFileFilter = "dat (*.[dD][aA][tT]);;all (*)";

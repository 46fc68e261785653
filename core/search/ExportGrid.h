#pragma once

#include <QString>

class QTableView;

// Hands a grid to the desktop's spreadsheet program: the grid's shown columns
// (hidden or zero-width ones left out) and every row of its model are written
// as "<title> yyyy-MM-dd HH-mm-ss.xlsx" into the user's Documents folder, which
// is then opened. Columns are numbers, dates or text by the model's
// SearchResultModel::ColumnKindRole (text when the model gives none); the
// worksheet is named sheetName, "Sheet1" when none is given. The wait window
// (ExportWaitText) shows while the rows are written. Returns the file
// written, empty when nothing was written (the user has been told).
QString ExportGridToExcel(const QString &title, QTableView *view, const QString &sheetName = QString());

// The wait window's text while a grid is written.
inline const QString ExportWaitText = QStringLiteral("正在导出，请稍候...");

// Where exports go: the XDG Documents folder, or the folder tests set.
QString ExportFolder();
void SetExportFolder(const QString &folder); // empty restores the Documents folder

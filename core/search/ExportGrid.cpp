/*
 * Exports a table view's model to an .xlsx workbook in the export folder and opens it with the
 * desktop. Headers, kinds, visibility and widths come from the view, and cell values from a
 * callback. For a SearchResultModel that callback steps one RowCursor through the full result
 * rather than reading the rows the view has loaded. A wrapper around the callback refreshes the
 * wait window while WriteSheetWorkbook pulls cells row by row.
 */
#include "core/search/ExportGrid.h"

#include "core/db/RowCursor.h"
#include "core/platform/base/Clock.h"
#include "core/platform/MessageBox.h"
#include "core/platform/Shell.h"
#include "core/search/SearchGrid.h"
#include "core/search/base/SheetExport.h"
#include "core/widgets/SearchWaitingDialog.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QStandardPaths>
#include <QTableView>
#include <QUrl>
#include <memory>

namespace {
QString g_exportFolder;
}

QString ExportFolder()
{
    // A folder set by SetExportFolder wins; without a Documents folder, the home folder is used.
    if (!g_exportFolder.isEmpty())
        return g_exportFolder;
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return docs.isEmpty() ? QDir::homePath() : docs;
}

void SetExportFolder(const QString &folder)
{
    g_exportFolder = folder;
}

QString ExportGridToExcel(const QString &title, QTableView *view, const QString &sheetName)
{
    QAbstractItemModel *model = view->model();
    QVector<SheetColumn> columns;
    for (int c = 0; c < model->columnCount(); ++c) {
        SheetColumn col;
        col.header = model->headerData(c, Qt::Horizontal).toString();
        const QVariant kind = model->headerData(c, Qt::Horizontal, SearchResultModel::ColumnKindRole);
        col.kind = kind.isValid() ? ColumnKind(kind.toInt()) : ColumnKind::Text;
        col.hidden = view->isColumnHidden(c) || view->columnWidth(c) == 0;
        // Converts pixels to spreadsheet widths at 7 pixels each, with 6 as the floor: a 140-pixel
        // column becomes 20, a 28-pixel one 6.
        col.width = qMax(6.0, view->columnWidth(c) / 7.0);
        columns << col;
    }
    // The stored value where the model gives one, so money stays a number.
    SheetCellFn cell = [model](int row, int column) {
        const QModelIndex i = model->index(row, column);
        const QVariant stored = model->data(i, SearchResultModel::FieldValueRole);
        return stored.isValid() ? stored : model->data(i);
    };
    // Starts as the model's row count and is replaced below by the search's full count when a
    // cursor opens.
    int rowCount = model->rowCount();
    // A search result goes out whole, also the rows the grid has not read yet:
    // its statement is stepped through as the workbook's rows are written,
    // one row held at a time.
    std::shared_ptr<RowCursor> rows;
    auto readError = std::make_shared<QString>();
    if (auto *search = qobject_cast<SearchResultModel *>(model)) {
        try {
            rows = search->openAllRows();
        } catch (const DbError &e) {
            ShowNotice(view, QStringLiteral("导出失败！\n") + e.text(), MsgIcon::Critical);
            return {};
        }
        if (rows) {
            rowCount = search->count();
            auto current = std::make_shared<int>(-1);
            auto more = std::make_shared<bool>(true);
            // Advances the cursor until it reaches the requested row, so asking for row 3 after
            // row 0 steps three times. A row already passed comes back empty. A read error stops
            // the stepping and is kept for the check after writing.
            cell = [search, rows, current, more, readError](int row, int column) -> QVariant {
                while (*current < row && *more) {
                    try {
                        *more = rows->next();
                    } catch (const DbError &e) {
                        *readError = e.text();
                        *more = false;
                    }
                    ++*current;
                }
                const int field = search->fieldIndexOf(column);
                return *more && *current == row && field >= 0 ? rows->value(field) : QVariant();
            };
        }
    }

    QDir folder(ExportFolder());
    if (!folder.exists() && !QDir().mkpath(folder.path())) {
        ShowNotice(view, QStringLiteral("导出失败，无法建立文件夹：\n") + QDir::toNativeSeparators(folder.path()),
                   MsgIcon::Critical);
        return {};
    }
    const QString path = folder.filePath(ExportFileName(title, AppClock().now()));
    view->setUpdatesEnabled(false);
    // A large export takes seconds: the wait window shows and turns, and the
    // screen is kept painted, while the rows are written.
    ShowSearchWaiting(ExportWaitText);
    RefreshSearchWaiting();
    auto lastRow = std::make_shared<int>(-1);
    // Notes each new row as it is first asked for and refreshes the wait window once every 2048
    // rows, at rows 2047, 4095 and so on.
    const SheetCellFn written = [cell, lastRow](int row, int column) {
        if (row != *lastRow) {
            *lastRow = row;
            if (row % 2048 == 2047)
                RefreshSearchWaiting();
        }
        return cell(row, column);
    };
    QString error = WriteSheetWorkbook(path, title, columns, rowCount, written, sheetName);
    CloseSearchWaiting();
    // A workbook with rows missing is no export.
    if (error.isEmpty() && !readError->isEmpty()) {
        QFile::remove(path);
        error = *readError;
    }
    view->setUpdatesEnabled(true);
    if (!error.isEmpty()) {
        ShowNotice(view, QStringLiteral("导出失败！\n") + error, MsgIcon::Critical);
        return {};
    }
    // When no program opens the file it stays written, and its path is returned as on success.
    if (!AppShell().openUrl(QUrl::fromLocalFile(path)))
        ShowNotice(view,
                   QStringLiteral("没有找到电子表格程序，已将数据导出到：\n") + QDir::toNativeSeparators(path),
                   MsgIcon::Information);
    return path;
}

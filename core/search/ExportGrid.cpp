#include "core/search/ExportGrid.h"

#include "core/platform/base/Clock.h"
#include "core/platform/MessageBox.h"
#include "core/platform/Shell.h"
#include "core/search/SearchGrid.h"
#include "core/search/base/SheetExport.h"

#include <QDir>
#include <QHeaderView>
#include <QStandardPaths>
#include <QTableView>
#include <QUrl>

namespace {
QString g_exportFolder;
}

QString ExportFolder()
{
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
        col.width = qMax(6.0, view->columnWidth(c) / 7.0);
        columns << col;
    }
    // The stored value where the model gives one, so money stays a number.
    const SheetCellFn cell = [model](int row, int column) {
        const QModelIndex i = model->index(row, column);
        const QVariant stored = model->data(i, SearchResultModel::FieldValueRole);
        return stored.isValid() ? stored : model->data(i);
    };

    QDir folder(ExportFolder());
    if (!folder.exists() && !QDir().mkpath(folder.path())) {
        ShowNotice(view, QStringLiteral("导出失败，无法建立文件夹：\n") + QDir::toNativeSeparators(folder.path()),
                   MsgIcon::Critical);
        return {};
    }
    const QString path = folder.filePath(ExportFileName(title, AppClock().now()));
    view->setUpdatesEnabled(false);
    const QString error = WriteSheetWorkbook(path, title, columns, model->rowCount(), cell, sheetName);
    view->setUpdatesEnabled(true);
    if (!error.isEmpty()) {
        ShowNotice(view, QStringLiteral("导出失败！\n") + error, MsgIcon::Critical);
        return {};
    }
    if (!AppShell().openUrl(QUrl::fromLocalFile(path)))
        ShowNotice(view,
                   QStringLiteral("没有找到电子表格程序，已将数据导出到：\n") + QDir::toNativeSeparators(path),
                   MsgIcon::Information);
    return path;
}

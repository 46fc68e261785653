/*
 * Returns nothing when the rows can be printed; otherwise a refusal naming both counts.
 */
#include "core/search/base/PrintLimit.h"

QString PrintLimitMessage(qint64 rows)
{
    if (rows <= MaxPrintedRows)
        return {};
    return QStringLiteral("共有 %1 条数据，一次最多打印 %2 条。请缩小查询范围后再打印，或“导出到Excel”后打印。")
        .arg(rows)
        .arg(MaxPrintedRows);
}

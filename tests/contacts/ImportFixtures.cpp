/*
 * Writes test workbooks through libxlsxwriter from FixtureSheet values. Each sheet is written row
 * by row at zero-based positions, then its merged ranges, and the file is produced when the
 * workbook is closed. A Text cell whose string is null is not written, so default cells leave
 * gaps. Dates are stored as date values with one shared yyyy-mm-dd format, and formulas are stored
 * with the result they were given.
 */
#include "ImportFixtures.h"

#include <QDate>
#include <xlsxwriter.h>

bool WriteFixtureXlsx(const QString &path, const QVector<FixtureSheet> &sheets, bool inlineStrings)
{
    const QByteArray file = path.toUtf8();
    lxw_workbook_options options{};
    // Constant-memory mode writes strings inline instead of in the shared table; it needs rows in
    // ascending order, which the loops below keep.
    options.constant_memory = inlineStrings ? LXW_TRUE : LXW_FALSE;
    // Null when the workbook cannot be created, for example an unwritable path.
    lxw_workbook *wb = workbook_new_opt(file.constData(), &options);
    if (!wb)
        return false;
    lxw_format *date = workbook_add_format(wb);
    format_set_num_format(date, "yyyy-mm-dd");
    for (const FixtureSheet &s : sheets) {
        lxw_worksheet *ws = workbook_add_worksheet(wb, s.name.toUtf8().constData());
        for (int r = 0; r < s.rows.size(); ++r) {
            for (int c = 0; c < s.rows[r].size(); ++c) {
                const FixtureCell &cell = s.rows[r][c];
                const QByteArray text = cell.text.toUtf8();
                switch (cell.kind) {
                case FixtureCell::Text:
                    // Only a null string is skipped; an empty but non-null string still becomes a
                    // cell.
                    if (!cell.text.isNull())
                        worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), text.constData(), nullptr);
                    break;
                case FixtureCell::Number:
                    worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), cell.number, nullptr);
                    break;
                case FixtureCell::Date: {
                    const QDate d = QDate::fromString(cell.text, QStringLiteral("yyyy-MM-dd"));
                    lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0};
                    worksheet_write_datetime(ws, lxw_row_t(r), lxw_col_t(c), &dt, date);
                    break;
                }
                case FixtureCell::Formula:
                    // The cached number is stored as the formula's result, so a reader that does
                    // not recalculate still sees it, e.g. 5 for "=2+3".
                    worksheet_write_formula_num(ws, lxw_row_t(r), lxw_col_t(c), text.constData(), nullptr,
                                                cell.number);
                    break;
                }
            }
        }
        for (const FixtureMerge &m : s.merges)
            worksheet_merge_range(ws, lxw_row_t(m.firstRow), lxw_col_t(m.firstColumn), lxw_row_t(m.lastRow),
                                  lxw_col_t(m.lastColumn), m.text.toUtf8().constData(), nullptr);
    }
    // The file is written only here, so a failure to save shows up as false.
    return workbook_close(wb) == LXW_NO_ERROR;
}

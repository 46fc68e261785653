/*
 * Gives the gifts-received search window its pop-up menu and the actions behind it: entry,
 * editing, receipts, the gift book in the grid or vertical template, template design and export.
 * The receipt and template design use the current row's fields, falling back to row 0 when no row
 * is current. The gift book gathers its rows through a row cursor on the model rather than from
 * the grid. A DbError while gathering fields is reported and stops the action.
 */
#include "ledger/ReceivedGiftSearchWindow.h"

#include "core/db/DataModule.h"
#include "core/db/RowCursor.h"
#include "core/widgets/WindowHost.h"
#include "core/platform/MessageBox.h"
#include "ledger/base/GiftRules.h"
#include "ledger/GiftList.h"
#include "core/search/SearchGrid.h"

#include <QMenu>
#include <QTableView>

namespace {

const QString TemplateWarning =
    QStringLiteral("打印模板请不要随意改动，否则会出现打印不正常等情况！是否继续？");

} // namespace

ReceivedGiftSearchWindow::ReceivedGiftSearchWindow(QWidget *parent)
    : GiftSearchWindow(GiftSearchKind::received(), parent)
{
    setObjectName(QStringLiteral("frmInMoneySearch"));
    // Separators split the menu into groups: entry and editing, receipt, export, then the gift
    // book in both templates.
    addMenuItem(QStringLiteral("收礼录入"), "N1", [this] { openEntry(); });
    addMenuItem(QStringLiteral("修改收礼"), "N2", [this] { editCurrent(); });
    addMenuItem(QStringLiteral("删除收礼"), "N3", [this] { deleteCurrent(); });
    addMenuItem(QStringLiteral("添加此人送礼信息"), "N4", [this] { addForThisPerson(); });
    popupMenu()->addSeparator();
    addMenuItem(QStringLiteral("打印收据"), "N5", [this] { printReceipt(ReportAction::Print); });
    addMenuItem(QStringLiteral("打印预览收据"), "N6", [this] { printReceipt(ReportAction::Preview); });
    addMenuItem(QStringLiteral("设计收据模板"), "N7", [this] { designTemplate(QStringLiteral("收礼收据")); });
    popupMenu()->addSeparator();
    addMenuItem(QStringLiteral("导出到Excel"), "N8", [this] { exportToExcel(); });
    popupMenu()->addSeparator();
    addMenuItem(QStringLiteral("打印礼薄"), "N10", [this] { printGiftBook(ReportAction::Print); });
    addMenuItem(QStringLiteral("打印预览礼薄"), "N11", [this] { printGiftBook(ReportAction::Preview); });
    addMenuItem(QStringLiteral("设置礼薄模板"), "N12", [this] { designTemplate(QStringLiteral("礼薄")); });
    addMenuItem(QStringLiteral("打印竖排礼薄"), "actPrintVertical",
                [this] { printGiftBook(ReportAction::Print, VerticalGiftBook); });
    addMenuItem(QStringLiteral("打印预览竖排礼薄"), "actPreviewVertical",
                [this] { printGiftBook(ReportAction::Preview, VerticalGiftBook); });
}

void ReceivedGiftSearchWindow::openEntry()
{
    ShowGiftList(m_giftKind);
}

void ReceivedGiftSearchWindow::printReceipt(ReportAction action)
{
    if (!hasRows())
        return;
    // currentRow is -1 when no row is current, and qMax turns that into row 0.
    PrintGiftReceipt(this, m_model->rowFields(qMax(0, m_grid->currentRow())), action);
}

void ReceivedGiftSearchWindow::designTemplate(const QString &templateName)
{
    if (!AskYesNo(this, TemplateWarning))
        return;
    const int row = m_grid->currentRow();
    QVariantMap fields;
    try {
        // The gift book template is designed against the whole result's fields; any other template
        // is designed against one row's receipt fields.
        fields = templateName == QLatin1String("礼薄") ? giftBookFields()
                                                       : ReceivedGiftReportFields(m_model->rowFields(qMax(0, row)));
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("读取数据失败！"));
        return;
    }
    RunReport(this, templateName, fields, ReportAction::Design);
}

QVariantMap ReceivedGiftSearchWindow::giftBookFields(const QString &templateName) const
{
    // Every gift of the result, also those the grid has not read yet.
    QVariantList rows;
    // A null cursor leaves rows empty, so the report gets only the total.
    if (const std::unique_ptr<RowCursor> row = m_model->openAllRows())
        while (row->next())
            rows << ReceivedGiftReportFields(m_model->rowFields(*row));
    if (templateName == VerticalGiftBook)
        return VerticalGiftBookFields(rows, m_model->total());
    return GiftBookFields(rows, m_model->total());
}

void ReceivedGiftSearchWindow::printGiftBook(ReportAction action, const QString &templateName)
{
    if (!hasRows())
        return;
    // MayPrintRows is given the result's row count and can stop the print before any data is read.
    if (!MayPrintRows(this, m_model->count()))
        return;
    QVariantMap fields;
    try {
        fields = giftBookFields(templateName);
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("读取数据失败！"));
        return;
    }
    // The empty rows exist only in the report's copy of the result.
    resultView()->setUpdatesEnabled(false);
    RunReport(this, templateName, fields, action);
    resultView()->setUpdatesEnabled(true);
}

ReceivedGiftSearchWindow *ShowReceivedGiftSearch(QWidget *parent)
{
    auto *w = new ReceivedGiftSearchWindow(parent);
    ShowTaskWindow(w);
    return w;
}

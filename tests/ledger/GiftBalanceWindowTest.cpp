/*
 * Builds a GiftBalanceWindow over six fixed gifts and checks its model, filters, header sorting,
 * Excel export, the history dialog with its prefilled return card, printing through the 礼尚往来对账
 * template, and the print limit. The fixture totals are 张三 950 against 600, 李四 1000 against 1000,
 * and 王五's present 300. That gives 2250 received, 1600 given and 650 difference, with two people
 * owed.
 */
#include "TestSupport.h"
#include "core/platform/Shell.h"
#include "core/search/ExportGrid.h"
#include "core/widgets/AmountEdit.h"
#include "core/settings/AppPaths.h"
#include "ledger/GiftBalanceWindow.h"
#include "ledger/ReportTemplate.h"
#include "GiftWindowWidgets.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include "core/search/base/PrintLimit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

class GiftBalanceWindowTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        const char *in = "INSERT INTO InMoney (EnterName, InClientStye, InDate, InClientName, InMoney, LPJZ) "
                         "VALUES (?, ?, ?, ?, ?, ?)";
        const char *out = "INSERT INTO OutMoney (EnterName, OutClientStye, OutDate, OutClientName, OutMoney, LPJZ) "
                          "VALUES (?, ?, ?, ?, ?, ?)";
        db().exec(in, {"张三", "朋友", "2024-05-01 00:00:00", "婚宴", 500, 0});
        db().exec(out, {"张三", "朋友", "2024-09-01 00:00:00", "寿宴", 600, 0});
        db().exec(in, {"张 三", "朋友", "2025-02-01 00:00:00", "满月", 450, 0});
        db().exec(in, {"李四", "亲戚", "2024-03-03 00:00:00", "婚宴", 1000, 0});
        db().exec(out, {"李四", "亲戚", "2024-04-03 00:00:00", "乔迁", 1000, 0});
        db().exec(in, {"王五", "同事", "2024-06-06 00:00:00", "婚宴", 0, 300});
    }
    // Reads one column of every model row as display text, in view order.
    static QStringList column(const QAbstractItemModel *m, int c)
    {
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, c).data().toString();
        return out;
    }
};

TEST_F(GiftBalanceWindowTest, FiltersSortsAndCounts)
{
    GiftBalanceWindow w;
    // Warning mode reports breaches of the model's rules as warnings instead of failing the test.
    QAbstractItemModelTester tester(w.model, QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ(w.windowTitle(), "礼尚往来对账");
    EXPECT_EQ(column(w.model, 0), (QStringList{"李四", "王五", "张三"}));
    EXPECT_EQ(column(w.model, int(BalanceColumn::Owed)), (QStringList{"", "应回礼", "应回礼"}));
    EXPECT_EQ(w.lblCount->text(), "共 3 人，收礼 2250.00，送礼 1600.00，差额 650.00，应回礼 2 人");

    struct Case
    {
        QString relation;
        QString text;
        bool owed;
        QStringList names;
    };
    // "全部" selects every relation. "ls" matches 李四 by initials, and "'%" matches nothing.
    const QList<Case> cases = {
        {"朋友", "", false, {"张三"}},
        {"全部", "ls", false, {"李四"}},
        {"全部", "王", false, {"王五"}},
        {"全部", "'%", false, {}},
        {"全部", "", true, {"王五", "张三"}},
        {"亲戚", "", true, {}},
    };
    for (const Case &c : cases) {
        w.cmbRelation->setCurrentText(c.relation);
        w.edFilter->clear();
        w.edFilter->insert(c.text);
        w.chkOwed->setChecked(c.owed);
        EXPECT_EQ(column(w.model, 0), c.names) << c.relation.toStdString() << c.text.toStdString();
    }
    // Resets every filter, so the sort below sees all three rows.
    w.cmbRelation->setCurrentText("全部");
    w.edFilter->clear();
    w.chkOwed->setChecked(false);

    // A header click sorts descending, a second one turns it over.
    const int balance = int(BalanceColumn::Balance);
    // The first click gives 张三 350, 王五 300, 李四 0. The second click turns it to ascending, which
    // here is also the name order.
    w.gridBalance->horizontalHeader()->sectionClicked(balance);
    EXPECT_EQ(column(w.model, balance), (QStringList{"350.00", "300.00", "0.00"}));
    w.gridBalance->horizontalHeader()->sectionClicked(balance);
    EXPECT_EQ(column(w.model, 0), (QStringList{"李四", "王五", "张三"}));

    // Exported as the grid shows it.
    QTemporaryDir exports;
    SetExportFolder(exports.path());
    FakeShell shell;
    // The fake shell and export folder are cleared afterwards, so later tests start without them.
    SetAppShell(&shell);
    EXPECT_FALSE(w.exportToExcel().isEmpty());
    SetAppShell(nullptr);
    SetExportFolder({});
}

TEST_F(GiftBalanceWindowTest, HistoryShowsBothWaysAndReturnOpensAPrefilledCard)
{
    GiftBalanceWindow w;
    const int zhang = column(w.model, 0).indexOf("张三");
    std::unique_ptr<QDialog> dialog(w.historyOf(zhang));
    auto *history = qobject_cast<GiftHistoryDialog *>(dialog.get());
    ASSERT_TRUE(history);
    const QAbstractItemModel *m = history->gridHistory->model();
    EXPECT_EQ(column(m, 0), (QStringList{"2024-05-01", "2024-09-01", "2025-02-01"}));
    EXPECT_EQ(column(m, 1), (QStringList{"收礼", "送礼", "收礼"}));
    EXPECT_EQ(column(m, 3), (QStringList{"500.00", "600.00", "450.00"}));

    // Their last gift was 450: the return is the next customary figure, 500.
    std::unique_ptr<GiftCardWindow> card(history->returnCard());
    EXPECT_EQ(GiftCardWidgets(*card).edEnterName->text(), "张三");
    EXPECT_EQ(GiftCardWidgets(*card).cmbClientStye->currentText(), "朋友");
    EXPECT_EQ(GiftCardWidgets(*card).edMoney1->text(), "500");

    // A present only: its value is what is returned.
    std::unique_ptr<QDialog> wang(w.historyOf(column(w.model, 0).indexOf("王五")));
    std::unique_ptr<GiftCardWindow> wangCard(static_cast<GiftHistoryDialog *>(wang.get())->returnCard());
    // 王五's gift has amount 0 and a present worth 300, so the card is prefilled with 300.
    EXPECT_EQ(GiftCardWidgets(*wangCard).edMoney1->text(), "300");
}

TEST_F(GiftBalanceWindowTest, PrintsTheRowsShownThroughItsTemplate)
{
    SetReportTemplateFolder(QDir(ProgramFolder()).filePath("PReport"));
    GiftBalanceWindow w;
    w.chkOwed->setChecked(true);
    ReportTemplate t;
    ASSERT_TRUE(t.load(ReportTemplatePath("礼尚往来对账")));
    ASSERT_TRUE(t.isValid()) << t.error().toStdString();
    const QString html = t.renderHtml(w.reportFields());
    EXPECT_TRUE(html.contains("<td>张三</td>"));
    EXPECT_TRUE(html.contains("<td>王五</td>"));
    EXPECT_FALSE(html.contains("李四"));
    // Only the owed rows are printed: 张三 950 + 王五 300 = 1250 received, 600 given, 650 difference.
    EXPECT_TRUE(html.contains("共 2 人　收礼 1250.00　送礼 600.00　差额 650.00"));
    SetReportTemplateFolder({});
}

TEST_F(GiftBalanceWindowTest, ABalanceBeyondThePrintLimitIsNotLaidOut)
{
    // A recursive CTE inserts MaxPrintedRows guests named 宾客1, 宾客2, …, each a person of its own.
    // Together with the fixture's three rows, this puts the model past the limit.
    db().exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                             "INSERT INTO InMoney (EnterName, InDate, InMoney, LPJZ) "
                             "SELECT '宾客' || i, '2026-05-01 00:00:00', 100, 0 FROM n")
                  .arg(MaxPrintedRows));
    GiftBalanceWindow w;
    ASSERT_GT(w.model->rowCount(), MaxPrintedRows);
    recorder.clear();
    // Preview is refused, and the only message recorded is the limit text for the model's row
    // count.
    EXPECT_FALSE(w.print(ReportAction::Preview));
    EXPECT_EQ(recorder.texts(), QStringList{PrintLimitMessage(w.model->rowCount())});
}

// The bill import window: preview, categories by row and by counterparty,
// import, history and undo.
#include "TestSupport.h"
#include "FindWidget.h"

#include "accounts/BillImportWindow.h"
#include "accounts/base/CategoryStore.h"
#include "core/db/Database.h"
#include "core/widgets/PickLists.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace BillImport;

namespace {

QString fixture(const char *name)
{
    return QDir(QStringLiteral(HB_TEST_AREA_DIR "/data/bills")).filePath(QString::fromUtf8(name));
}

class BillImportWindowTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        for (const char *name : {"餐饮", "数码"})
            ASSERT_EQ(CategoryStore(db()).add(2, QString::fromUtf8(name)), CategoryStore::Result::Ok);
        db().exec(QStringLiteral("INSERT INTO Operator (UserName, UserPw) VALUES ('妈妈', '')"));
        window = std::make_unique<BillImportWindow>();
        window->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    void TearDown() override
    {
        window.reset();
        DbTest::TearDown();
    }
    int rowsOf(const char *table)
    {
        return db().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromUtf8(table))).toInt();
    }
    QString cell(int row, int column) { return window->rowGrid()->item(row, column)->text(); }

    std::unique_ptr<BillImportWindow> window;
    FileDialogRecorder files;
};

} // namespace

TEST_F(BillImportWindowTest, PreviewChangeCategoriesImportAndUndo)
{
    using W = BillImportWindow;
    files.answers << fixture("wechat.csv");
    Child<QPushButton>(window, "btnChooseFile")->click();
    ASSERT_TRUE(window->file().has_value());
    QTableWidget *grid = window->rowGrid();
    ASSERT_EQ(grid->rowCount(), 7);
    EXPECT_EQ(cell(0, W::CDecision), QStringLiteral("支出"));
    EXPECT_EQ(cell(1, W::CDecision), QStringLiteral("退款"));
    EXPECT_EQ(cell(4, W::CDecision), QStringLiteral("跳过"));
    EXPECT_EQ(cell(4, W::CCategory), QString());
    EXPECT_FALSE(grid->item(4, W::CCategory)->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(cell(2, W::CCategory), Uncategorised);
    // The counts and totals beside the file's own.
    const QString read = Child<QLabel>(window, "lblReadTotals")->text();
    EXPECT_TRUE(read.contains(QStringLiteral("支出 3笔 1236.16元"))) << read.toStdString();
    EXPECT_TRUE(read.contains(QStringLiteral("计入支出 1208.00元"))) << read.toStdString();
    const QString stated = Child<QLabel>(window, "lblFileTotals")->text();
    EXPECT_TRUE(stated.contains(QStringLiteral("共7笔"))) << stated.toStdString();
    EXPECT_TRUE(stated.contains(QStringLiteral("中性交易 1笔 500.00元"))) << stated.toStdString();

    // A category typed into one row; the purchase's refund follows it.
    grid->item(2, W::CCategory)->setText(QStringLiteral("数码"));
    EXPECT_EQ(window->file()->rows[2].category, QStringLiteral("数码"));
    grid->item(0, W::CCategory)->setText(QStringLiteral("餐饮"));
    EXPECT_EQ(cell(1, W::CCategory), QStringLiteral("餐饮"));
    // The category editor offers the row's side's categories.
    QAbstractItemDelegate *delegate = grid->itemDelegateForColumn(W::CCategory);
    std::unique_ptr<QWidget> editor(delegate->createEditor(grid->viewport(), {}, grid->model()->index(0, W::CCategory)));
    auto *combo = qobject_cast<QComboBox *>(editor.get());
    ASSERT_TRUE(combo);
    EXPECT_GE(combo->findText(QStringLiteral("数码")), 0);
    EXPECT_GE(combo->findText(Uncategorised), 0);
    delegate->setEditorData(combo, grid->model()->index(5, W::CCategory));
    combo->setCurrentIndex(combo->findText(QStringLiteral("餐饮")));
    delegate->setModelData(combo, grid->model(), grid->model()->index(5, W::CCategory));
    EXPECT_EQ(window->file()->rows[5].category, QStringLiteral("餐饮"));

    // 早餐店's category applied to every row of that counterparty: with one
    // row there, then 京东's onto its own row again, nothing else moves.
    grid->setCurrentCell(2, W::CCounterparty);
    Child<QPushButton>(window, "btnApplyCounterparty")->click();
    EXPECT_EQ(cell(2, W::CCategory), QStringLiteral("数码"));
    EXPECT_EQ(cell(5, W::CCategory), QStringLiteral("餐饮"));
    // Row 0 (美团) applied: the refund of the same counterparty takes it.
    grid->item(1, W::CCategory)->setText(QStringLiteral("数码"));
    grid->setCurrentCell(0, W::CCounterparty);
    Child<QPushButton>(window, "btnApplyCounterparty")->click();
    EXPECT_EQ(cell(1, W::CCategory), QStringLiteral("餐饮"));
    EXPECT_EQ(window->file()->rows[1].category, QStringLiteral("餐饮"));

    SelectComboItem(Child<QComboBox>(window, "cmbMember"), QStringLiteral("妈妈"));
    Child<QPushButton>(window, "btnImport")->click();
    EXPECT_EQ(recorder.last(), QStringLiteral("导入完成：收入 2笔，支出 3笔，退款 1笔，跳过 1笔，重复 0笔"));
    EXPECT_EQ(rowsOf("OutMoneyAccount"), 4);
    EXPECT_EQ(rowsOf("InMoneyAccount"), 2);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM OutMoneyAccount WHERE OutType = '餐饮' AND ZCMan = '妈妈'")).toInt(), 3);
    EXPECT_TRUE(Child<QProgressBar>(window, "progressImport")->isHidden());
    // The preview now shows every booked row as a duplicate; the history the batch.
    EXPECT_EQ(cell(0, W::CDecision), QStringLiteral("重复"));
    ASSERT_EQ(window->historyGrid()->rowCount(), 1);
    EXPECT_EQ(window->historyGrid()->item(0, 2)->text(), QStringLiteral("wechat.csv"));
    // The choices became rules.
    EXPECT_GE(window->ruleGrid()->rowCount(), 3);

    // Importing again books nothing.
    Child<QPushButton>(window, "btnImport")->click();
    EXPECT_TRUE(recorder.last().startsWith(QStringLiteral("没有可导入的记录"))) << recorder.last().toStdString();
    EXPECT_EQ(window->historyGrid()->rowCount(), 1);

    // Undo, answered No then Yes.
    window->historyGrid()->setCurrentCell(0, 0);
    recorder.answers << MsgResult::No;
    Child<QPushButton>(window, "btnUndoBatch")->click();
    EXPECT_EQ(rowsOf("OutMoneyAccount"), 4);
    recorder.answers << MsgResult::Yes;
    Child<QPushButton>(window, "btnUndoBatch")->click();
    EXPECT_EQ(rowsOf("OutMoneyAccount"), 0);
    EXPECT_EQ(rowsOf("InMoneyAccount"), 0);
    EXPECT_EQ(window->historyGrid()->rowCount(), 0);
    EXPECT_EQ(cell(0, W::CDecision), QStringLiteral("支出"));
    // Decided again with the learned rules.
    EXPECT_EQ(cell(2, W::CCategory), QStringLiteral("数码"));
    EXPECT_EQ(cell(5, W::CCategory), QStringLiteral("餐饮"));
}

TEST_F(BillImportWindowTest, AFileOfNeitherKindIsRefusedAndThePreviewStays)
{
    files.answers << fixture("wechat.csv");
    Child<QPushButton>(window, "btnChooseFile")->click();
    ASSERT_EQ(window->rowGrid()->rowCount(), 7);
    const QString notes = dataPath(QStringLiteral("notes.csv"));
    QFile f(notes);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("日期,金额\n2024-05-01,10\n");
    f.close();
    files.answers << notes;
    Child<QPushButton>(window, "btnChooseFile")->click();
    EXPECT_TRUE(recorder.last().contains(QStringLiteral("找不到"))) << recorder.last().toStdString();
    EXPECT_EQ(window->rowGrid()->rowCount(), 7);
    EXPECT_EQ(window->file()->path, fixture("wechat.csv"));
}

/*
 * Checks MergeBooksWindow as it previews another book file against the current database, sorts its
 * gifts into new, existing and conflicting rows, lets a side be chosen for each conflict, merges,
 * and undoes the merge from its history. Each test first writes a checked copy of the current
 * database as the other book, then stores differing gifts in the two, so the preview shows one
 * conflict and one or more new rows. The message recorder captures shown texts and supplies the
 * answers to confirm prompts.
 */
#include "TestSupport.h"

#include "core/db/BackupService.h"
#include "core/db/RecordSet.h"
#include "core/settings/Settings.h"
#include "ledger/MergeBooksWindow.h"
#include "ledger/base/GiftStore.h"
#include "NamedWidget.h"

#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

// Relation, occasion, date and receiver are fixed, so two gifts differ only by name and amount.
// Gifts with the same name in both books therefore meet on the same key and form a conflict. The
// income option is on, and the tests check the amounts in InMoneyAccount as well.
void storeGift(Database &db, const char *name, const char *amount)
{
    GiftRecord g;
    g.enterName = QString::fromUtf8(name);
    g.relation = QStringLiteral("朋友");
    g.occasion = QStringLiteral("婚宴");
    g.date = QDateTime(QDate(2026, 5, 1), QTime(18, 0));
    g.amount = Money::parse(QString::fromUtf8(amount));
    g.receiver = QStringLiteral("admin");
    GiftStore(db).store(g, IncomeOption{true, QStringLiteral("礼金收入")});
}

// Returns a list of name=amount entries sorted by name, then amount, with amounts printed without
// decimals, so comparisons do not depend on row order.
QStringList received(Database &db)
{
    QStringList out;
    RecordSet rs = db.query(QStringLiteral("SELECT EnterName, InMoney FROM InMoney ORDER BY EnterName, InMoney"));
    for (; !rs.eof(); rs.next())
        out << rs.text(QStringLiteral("EnterName")) + QLatin1Char('=') + rs.money(QStringLiteral("InMoney")).toString(0);
    return out;
}

} // namespace

class MergeBooksWindowTest : public DbTest
{
};

TEST_F(MergeBooksWindowTest, PreviewChooseMergeAndUndo)
{
    const QString other = dataPath(QStringLiteral("laptop2.dat"));
    // The copy is taken before any gift is stored, so both books start equal; an empty result
    // means the write succeeded.
    ASSERT_TRUE(WriteCheckedCopy(db(), other).isEmpty());
    storeGift(db(), "王五", "300");
    {
        // The book is opened in its own scope so it is closed before the window reads the same
        // file.
        Database book;
        book.open(other, DatabaseKey());
        storeGift(book, "王五", "500");
        storeGift(book, "赵六", "800");
    }
    auto *w = new MergeBooksWindow;
    w->show();
    // Nothing chosen, and a file that is no book: refused with a word, nothing changes.
    EXPECT_FALSE(w->previewBook(QString()));
    EXPECT_FALSE(w->previewBook(dataPath(QStringLiteral("missing.dat"))));
    EXPECT_EQ(recorder.texts().size(), 2);
    EXPECT_FALSE(Named<QPushButton>(w, "btnMerge")->isEnabled());

    ASSERT_TRUE(w->previewBook(other));
    QTableWidget *grid = Named<QTableWidget>(w, "gridMerge");
    // The conflict comes first, its two sides next to each other.
    EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("冲突"));
    EXPECT_EQ(grid->item(0, 2)->text(), QStringLiteral("王五 朋友 2026-05-01 婚宴"));
    // Column 3 holds the other book's amount, 500, and column 4 this book's, 300.
    EXPECT_EQ(grid->item(0, 3)->text(), QStringLiteral("500.00"));
    EXPECT_EQ(grid->item(0, 4)->text(), QStringLiteral("300.00"));
    EXPECT_EQ(grid->item(1, 1)->text(), QStringLiteral("新增"));
    EXPECT_EQ(grid->item(1, 3)->text(), QStringLiteral("800.00"));
    EXPECT_TRUE(Named<QLabel>(w, "lblMergeCounts")->text().contains(QStringLiteral("收礼：新增 1，已有 0，冲突 1")));
    auto *choice = qobject_cast<QComboBox *>(grid->cellWidget(0, 7));
    ASSERT_TRUE(choice);
    // Choosing 采用对方 makes the merge take the other book's side of the conflict.
    choice->setCurrentIndex(choice->findText(QStringLiteral("采用对方")));

    recorder.clear();
    Named<QPushButton>(w, "btnMerge")->click();
    EXPECT_EQ(recorder.texts(), QStringList{QStringLiteral("合并完成，新增 1 条记录。")});
    // The merge replaces 300 with 500 and adds 赵六, so the account sum is 500 + 800 = 1300.
    EXPECT_EQ(received(db()), (QStringList{"王五=500", "赵六=800"}));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT SUM(InMoney) FROM InMoneyAccount")).toDouble(), 1300.0);
    // The preview now shows the book as it is: nothing more would come over.
    for (int row = 0; row < grid->rowCount(); ++row)
        EXPECT_NE(grid->item(row, 1)->text(), QStringLiteral("新增")) << row;

    QListWidget *history = Named<QListWidget>(w, "lstMergeHistory");
    ASSERT_EQ(history->count(), 1);
    history->setCurrentRow(0);
    recorder.clear();
    // The first undo is declined with No and leaves the data as it is; the second, answered Yes,
    // brings back 王五=300 and a sum of 300.
    recorder.answers = {MsgResult::No};
    Named<QPushButton>(w, "btnUndoMerge")->click();
    EXPECT_EQ(received(db()), (QStringList{"王五=500", "赵六=800"}));
    recorder.answers = {MsgResult::Yes};
    Named<QPushButton>(w, "btnUndoMerge")->click();
    EXPECT_EQ(received(db()), QStringList{"王五=300"});
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT SUM(InMoney) FROM InMoneyAccount")).toDouble(), 300.0);
    EXPECT_TRUE(history->item(0)->text().contains(QStringLiteral("已撤销")));
    w->close();
}

// The preview as the screen shows it, written only when HB_SCREENSHOT_DIR
// names a folder (run under a window manager with -platform xcb).
TEST_F(MergeBooksWindowTest, Screenshot)
{
    const QString folder = qEnvironmentVariable("HB_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "HB_SCREENSHOT_DIR not set";
    const QString other = dataPath(QStringLiteral("laptop2.dat"));
    ASSERT_TRUE(WriteCheckedCopy(db(), other).isEmpty());
    storeGift(db(), "王五", "300");
    // A long name and large amounts are stored to show how the columns cope with wide content.
    storeGift(db(), "欧阳长名字的客人甲乙丙", "12345678.90");
    {
        Database book;
        book.open(other, DatabaseKey());
        storeGift(book, "王五", "500");
        storeGift(book, "欧阳长名字的客人甲乙丙", "1234567.00");
        for (const char *name : {"赵六", "钱七", "孙八", "李九", "周十"})
            storeGift(book, name, "800");
    }
    auto *w = new MergeBooksWindow;
    w->showMaximized();
    ASSERT_TRUE(w->previewBook(other));
    // The wait lets the maximized window lay out and paint before the grab. The file name carries
    // the screen size, so runs on different screens do not overwrite each other.
    QTest::qWait(400);
    const QSize screen = QGuiApplication::primaryScreen()->size();
    const QString size = QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height());
    EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(
        QDir(folder).filePath(QStringLiteral("merge-books-") + size + QStringLiteral(".png"))));
    w->close();
}

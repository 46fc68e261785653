/*
 * Saves pictures of the received-gift list, the gift card and the number pad, skipped unless
 * HB_SCREENSHOT_DIR is set. Each of twelve gifts is stored through GiftStore, which assigns its
 * inId. It is then shown in the list window's model under that key, so the list looks as it would
 * after entry.
 */
#include "TestSupport.h"

#include "core/widgets/AmountEdit.h"
#include "core/widgets/EntryGrid.h"
#include "GiftWindowWidgets.h"
#include "core/widgets/NumberPad.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// Saves pictures of the gift windows to look at; runs only when
// HB_SCREENSHOT_DIR names a folder.
TEST_F(DbTest, GiftWindowsScreenshot)
{
    const QString out = qEnvironmentVariable("HB_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "HB_SCREENSHOT_DIR not set";
    QDir().mkpath(out);

    const QStringList names = {"张三", "李四", "王小明", "赵六", "钱七", "孙八", "周九", "吴十", "郑一", "冯二", "陈三", "褚四"};
    GiftStore store(db());
    auto *w = new GiftListWindow(GiftKind::received());
    w->show();
    for (int i = 0; i < names.size(); ++i) {
        GiftRecord g;
        g.enterName = names[i];
        g.occasion = QStringLiteral("婚宴");
        g.relation = i % 3 ? QStringLiteral("朋友") : QStringLiteral("亲戚");
        g.date = QDateTime(QDate(2026, 5, 1), QTime(0, 0));
        // Amounts cycle 200 to 600 yuan by i % 5, scaled to Money units.
        g.amount = Money::fromUnits((200 + 100 * (i % 5)) * Money::Scale);
        // Rows 1, 5 and 9 get a blanket worth 150; the others get a zero value rather than none.
        if (i % 4 == 1) {
            g.present = QStringLiteral("毛毯");
            g.presentValue = Money::fromUnits(150 * Money::Scale);
        } else {
            g.presentValue = Money();
        }
        g.receiver = QStringLiteral("admin");
        g.note = i == 2 ? QStringLiteral("代表全家，“百年好合”") : QString();
        store.store(g, {});
        // The same values are first placed in the pending row and keyed, then that row is
        // cancelled. They are appended as a keyed row, and addRow opens the next pending row for
        // the following loop.
        const int row = w->pendingRow();
        w->model()->setRowValues(row, {g.enterName, g.occasion, g.relation, g.date.date(), g.amount->toVariant(),
                                       g.present, g.presentValue->toVariant(), g.receiver, g.note});
        w->model()->setRowKey(row, g.inId);
        w->cancelRow();
        w->model()->appendRow({g.enterName, g.occasion, g.relation, g.date.date(), g.amount->toVariant(), g.present,
                               g.presentValue->toVariant(), g.receiver, g.note},
                              g.inId);
        w->addRow();
    }
    // A short wait lets the window lay out and paint before it is grabbed.
    QTest::qWait(50);
    w->grab().save(QDir(out).filePath(QStringLiteral("inmoney-list.png")));
    delete w;

    GiftCardWindow card(GiftKind::received(), 0, QStringLiteral("王五"), QStringLiteral("同学"));
    // GiftCardWidgets reaches the card's child widgets, so its amount and present fields can be
    // filled before the grab.
    GiftCardWidgets f(card);
    f.edMoney1->setText(QStringLiteral("600"));
    f.SLP->setText(QStringLiteral("茶叶"));
    card.show();
    QTest::qWait(50);
    card.grab().save(QDir(out).filePath(QStringLiteral("inmoney-card.png")));

    // The pad is opened for the amount field and closed after its picture is saved.
    auto *pad = ShowNumberPad(f.edMoney1);
    QTest::qWait(50);
    pad->grab().save(QDir(out).filePath(QStringLiteral("number-pad.png")));
    pad->close();
}

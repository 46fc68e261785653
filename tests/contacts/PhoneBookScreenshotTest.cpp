/*
 * Fills TelNote with ten sample contacts and saves PNG grabs of three windows. The first is the
 * phone book with its first tree node chosen. The second is a contact card. The third is the
 * import dialog, with the test area's contacts.xls open and three fields mapped.
 */
#include "TestSupport.h"

#include "contacts/PhoneBookWindow.h"
#include "contacts/PhoneBookEditor.h"
#include "contacts/PhoneImportDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

// Saves pictures of the phone book, its card and the import window, at the
// size each opens with and squeezed to what an 800×600 screen leaves; runs
// only when HB_SCREENSHOT_DIR names a folder.
TEST_F(DbTest, PhoneBookScreenshots)
{
    const QString out = qEnvironmentVariable("HB_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "HB_SCREENSHOT_DIR not set";
    QDir().mkpath(out);
    const QStringList names = {"张三", "李四", "王小明", "赵六", "钱七", "孙八", "周九", "吴十", "郑一", "冯二"};
    const QStringList classes = {"朋友", "亲戚", "同事", "同学"};
    // Classes cycle over four texts, odd rows get a company and only the third a note; the numbers
    // and mail addresses differ per row.
    for (int i = 0; i < names.size(); ++i)
        db().exec(QStringLiteral("INSERT INTO TelNote (Class, SYR, UName, MoveTel, HomeTel, Email, ComName, QQ, Note) "
                                 "VALUES (?, 'admin', ?, ?, ?, ?, ?, ?, ?)"),
                  {classes[i % 4], names[i], QString::number(13912345670LL + i), QStringLiteral("0571-8888%1").arg(i, 4, 10, QLatin1Char('0')),
                   QStringLiteral("user%1@example.cn").arg(i), i % 2 ? QStringLiteral("杭州红星电器厂") : QString(),
                   QString::number(12345678 + i * 1111), i == 2 ? QStringLiteral("大学同学，常联系") : QString()});
    // Resizes, waits 80 ms so layout and painting catch up, then saves the grab into the output
    // folder.
    auto shoot = [&out](QWidget &w, const QSize &size, const QString &file) {
        w.resize(size);
        QTest::qWait(80);
        w.grab().save(QDir(out).filePath(file));
    };
    PhoneBookWindow book;
    book.show();
    auto *tree = book.findChild<QTreeWidget *>(QStringLiteral("RzTreeView1"));
    // Choosing the tree's first top-level item fills the list before the grab.
    tree->setCurrentItem(tree->topLevelItem(0));
    shoot(book, book.size(), QStringLiteral("phonebook.png"));
    shoot(book, QSize(780, 520), QStringLiteral("phonebook-800x600.png"));

    PhoneBookEditor card(1, QString());
    card.show();
    shoot(card, card.size(), QStringLiteral("phonebook-card.png"));

    PhoneImportDialog import;
    import.show();
    import.findChild<QLineEdit *>(QStringLiteral("EDSource"))->setText(QStringLiteral(HB_TEST_AREA_DIR "/data/contacts.xls"));
    import.openBook();
    import.findChild<QComboBox *>(QStringLiteral("CMBTableName"))->setCurrentIndex(0);
    import.chooseSheet(0);
    // The field's first letter picks the sheet column: UName takes item 0, MoveTel item 1, QQ item
    // 2.
    for (const char *column : {"UName", "MoveTel", "QQ"}) {
        import.box(QString::fromLatin1(column))->setChecked(true);
        import.combo(QString::fromLatin1(column))->setCurrentIndex(column[0] == 'U' ? 0 : column[0] == 'M' ? 1 : 2);
    }
    shoot(import, import.size(), QStringLiteral("phone-import.png"));
}

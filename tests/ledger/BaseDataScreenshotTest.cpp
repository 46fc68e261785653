/*
 * Fills the test database with six people spread over the relation values, then shows the
 * choice-list dialog, the person list in edit mode and the client picker one at a time, and saves
 * a grab of each as a PNG in the folder named by HB_SCREENSHOT_DIR; without that variable the test
 * is skipped and writes nothing.
 */
#include "TestSupport.h"
#include "core/widgets/PickLists.h"
#include "ledger/ClientPicker.h"
#include "ledger/ClientListWindow.h"
#include "ledger/base/BaseClientStore.h"
#include "ledger/ChoiceListsDialog.h"

#include <QComboBox>
#include <QDir>
#include <QTest>

// Pictures of the base-data windows for looking at, written only when
// HB_SCREENSHOT_DIR names a folder:
//   HB_SCREENSHOT_DIR=/tmp xvfb-run -a ledger_tests --gtest_filter='BaseDataScreenshot*' -platform xcb
class BaseDataScreenshot : public DbTest
{
};

TEST_F(BaseDataScreenshot, SaveWindows)
{
    const QString folder = qEnvironmentVariable("HB_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "HB_SCREENSHOT_DIR not set";
    const auto relations = EnumValueItems(db(), EnumRelation);
    BaseClientStore people(db());
    const QStringList names = {"张三丰", "李四", "王五", "赵六", "欧阳娜娜", "Tom Lee"};
    // i % relations.size() cycles through the relation values, so with six names and, for
    // instance, four relations the fifth and sixth people reuse the first two.
    for (int i = 0; i < names.size(); ++i)
        people.save(-1, names[i], relations[i % relations.size()].id);

    auto save = [&](QWidget *w, const char *name) {
        w->show();
        // The 200 ms wait lets the newly shown window lay out and paint before grab() copies it.
        QTest::qWait(200);
        EXPECT_TRUE(w->grab().save(QDir(folder).filePath(QString::fromLatin1(name))));
    };
    ChoiceListsDialog enums;
    enums.selectEnumeration(EnumOccasion);
    save(&enums, "hb-enums.png");
    ClientListWindow set;
    set.editPerson();
    save(&set, "hb-relations.png");
    QWidget host;
    host.resize(300, 80);
    auto *combo = new QComboBox(&host);
    combo->setEditable(true);
    combo->setGeometry(10, 10, 200, 24);
    host.show();
    ClientPicker *picker = ShowClientPicker(combo, -1);
    save(picker, "hb-picker.png");
    picker->close();
}

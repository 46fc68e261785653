/*
 * Drives the choice-list dialog, the person list window and the client picker through their
 * widgets, with PromptRecorder and the recorder answering text prompts and message boxes, and
 * checks both what the user sees and the rows left in the database. The Pinyin tests fix the
 * initials, ordering and filtering of names, including surname characters read differently from
 * the same character later in a name. Two tests cover the one-time recomputation of stored
 * initials, keyed on the SQLite user_version, and one runs the separate hbtool program to compare
 * its output with what the store keeps.
 */
#include "TestSupport.h"
#include "FindWidget.h"
#include "core/settings/AppPaths.h"
#include "core/widgets/PickLists.h"
#include "core/text/Pinyin.h"
#include "core/db/SchemaUpgrader.h"
#include "core/settings/Settings.h"
#include "core/db/RecordSet.h"
#include "ledger/ClientPicker.h"
#include "ledger/ClientListWindow.h"
#include "ledger/base/BaseClientStore.h"
#include "ledger/base/EnumStore.h"
#include "ledger/ChoiceListsDialog.h"

#include <QComboBox>
#include <QDir>
#include <QProcess>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

// Fixture for the choice-list dialog: its helpers read and select rows of the lbEnumValue list by
// text and read a value's stored order straight from EnumValues, while prompt supplies the answers
// to text prompts in turn and records each question asked.
class EnumEditorTest : public DbTest
{
protected:
    QStringList lines(ChoiceListsDialog &w)
    {
        QStringList l;
        for (int i = 0; i < Child<QListWidget>(&w, QStringLiteral("lbEnumValue"))->count(); ++i)
            l << Child<QListWidget>(&w, QStringLiteral("lbEnumValue"))->item(i)->text();
        return l;
    }
    // Selects only the first exact match and returns false instead of failing, so the caller's
    // ASSERT reports the missing text.
    bool selectLine(ChoiceListsDialog &w, const QString &text)
    {
        const auto found = Child<QListWidget>(&w, QStringLiteral("lbEnumValue"))->findItems(text, Qt::MatchExactly);
        if (found.isEmpty())
            return false;
        Child<QListWidget>(&w, QStringLiteral("lbEnumValue"))->setCurrentItem(found.first());
        return true;
    }
    // Reads EnumValueOrder from the table, so tests check the stored order and not merely the
    // position in the list.
    int orderOf(const QString &name)
    {
        return db().scalar("SELECT EnumValueOrder FROM EnumValues WHERE ValuesName = ?", {name}).toInt();
    }
    // Each entry of answers is used by one prompt; asked keeps, per prompt, the caption, the
    // question and the prefilled text, as the checks on asked.first() and at(2) show.
    PromptRecorder prompt;
};

TEST_F(EnumEditorTest, AddingValuesChecksDuplicatesAndNumbersTheOrder)
{
    ChoiceListsDialog w;
    ASSERT_TRUE(w.selectEnumeration(EnumRelation));
    // Values added by the test are compared from this index on, so the checks hold however many
    // built-in relations there are.
    const int builtIn = Child<QListWidget>(&w, QStringLiteral("lbEnumValue"))->count();

    // Six clicks take six answers: 表亲 is added, 朋友 repeats a built-in relation, O'Neil 100% is
    // added, the blank answer is dropped without a message, Boss is added and BOSS repeats it in
    // another case, giving three new rows and two duplicate warnings.
    prompt.answers = {QStringLiteral("表亲"), QStringLiteral("朋友"), QStringLiteral("O'Neil 100%"), "   ", "Boss", "BOSS"};
    for (int i = 0; i < 6; ++i)
        QTest::mouseClick(Child<QPushButton>(&w, QStringLiteral("BtnNew")), Qt::LeftButton);
    EXPECT_EQ(prompt.asked.first(), (QStringList{QStringLiteral("新增往来关系"), QStringLiteral("请输入往来关系"), ""}));
    // Duplicates, also in another letter case, are refused; a blank answer adds nothing.
    EXPECT_EQ(recorder.texts(), (QStringList{QStringLiteral("往来关系值重复，请重新输入!"),
                                             QStringLiteral("往来关系值重复，请重新输入!")}));
    EXPECT_EQ(recorder.messages.first().caption, QStringLiteral("提示"));
    EXPECT_EQ(recorder.messages.first().icon, MsgIcon::Critical);
    EXPECT_EQ(lines(w).mid(builtIn), (QStringList{QStringLiteral("表亲"), QStringLiteral("O'Neil 100%"), "Boss"}));
    // Orders count on from the built-in count and refused answers use no number: 表亲 gets
    // builtIn+1, O'Neil 100% builtIn+2 and Boss builtIn+3.
    EXPECT_EQ(orderOf(QStringLiteral("表亲")), builtIn + 1);
    EXPECT_EQ(orderOf("Boss"), builtIn + 3);
    // A value the user adds is stored with Flag 1.
    EXPECT_EQ(db().scalar("SELECT Flag FROM EnumValues WHERE ValuesName = ?", {"Boss"}).toInt(), 1);

    // Deleting in the middle leaves a gap; the next value still gets the largest order plus one.
    ASSERT_TRUE(selectLine(w, QStringLiteral("O'Neil 100%")));
    // BtnCancel deletes the selected value; its confirmation goes through here without an answer
    // being set.
    QTest::mouseClick(Child<QPushButton>(&w, QStringLiteral("BtnCancel")), Qt::LeftButton);
    EXPECT_EQ(lines(w).mid(builtIn), (QStringList{QStringLiteral("表亲"), "Boss"}));
    prompt.answers = {"Neighbour"};
    QTest::mouseClick(Child<QPushButton>(&w, QStringLiteral("BtnNew")), Qt::LeftButton);
    // With O'Neil gone the largest order is still Boss's builtIn+3, so Neighbour gets builtIn+4
    // rather than filling the gap at builtIn+2.
    EXPECT_EQ(orderOf("Neighbour"), builtIn + 4);

    // The first value of an empty enumeration gets order 1.
    db().exec("INSERT INTO EnumItem (ItemID, ENumber, EName, Flag) VALUES (7, 7, ?, 0)", {QStringLiteral("测试")});
    EXPECT_EQ(EnumStore(db()).add(7, "first"), EnumStore::Result::Ok);
    EXPECT_EQ(orderOf("first"), 1);
}

TEST_F(EnumEditorTest, RenamingAndDeletingRespectLockedValues)
{
    ChoiceListsDialog w;
    ASSERT_TRUE(w.selectEnumeration(EnumOccasion));
    // A built-in value: rename refused at once; delete asks first, then refuses.
    ASSERT_TRUE(selectLine(w, QStringLiteral("婚宴")));
    // The rename is refused before any prompt, so prompt.asked stays empty.
    QTest::mouseClick(Child<QPushButton>(&w, QStringLiteral("BtnEdit")), Qt::LeftButton);
    EXPECT_EQ(recorder.texts(), QStringList{QStringLiteral("系统默认的数据不能修改！")});
    EXPECT_TRUE(prompt.asked.isEmpty());
    recorder.clear();
    QTest::mouseClick(Child<QPushButton>(&w, QStringLiteral("BtnCancel")), Qt::LeftButton);
    EXPECT_EQ(recorder.texts(), (QStringList{QStringLiteral("确认要删除吗？"), QStringLiteral("系统默认的数据不能删除！")}));
    EXPECT_TRUE(lines(w).contains(QStringLiteral("婚宴")));

    // A user's value: renamed in place; a change of letter case only is a duplicate.
    prompt.answers = {"Party"};
    // Party is added as a user value, and a received gift is then stored with that text, to show
    // below that renaming leaves stored gifts untouched.
    QTest::mouseClick(Child<QPushButton>(&w, QStringLiteral("BtnNew")), Qt::LeftButton);
    db().exec("INSERT INTO InMoney (EnterName, InClientName) VALUES (?, ?)", {QStringLiteral("张三"), "Party"});
    ASSERT_TRUE(selectLine(w, "Party"));
    recorder.clear();
    // Four edits in turn: PARTY is refused as a case-only duplicate, the unchanged Party passes
    // without a message, 婚宴 is refused as a duplicate of a built-in value, and 聚会 renames the row.
    prompt.answers = {"PARTY", "Party", QStringLiteral("婚宴"), QStringLiteral("聚会")};
    for (int i = 0; i < 4; ++i)
        QTest::mouseClick(Child<QPushButton>(&w, QStringLiteral("BtnEdit")), Qt::LeftButton);
    EXPECT_EQ(recorder.texts(), (QStringList{QStringLiteral("酒席类型值重复，请重新输入"),
                                             QStringLiteral("酒席类型值重复，请重新输入")}));
    EXPECT_EQ(prompt.asked.last().at(2), "Party"); // the current text is offered
    EXPECT_TRUE(lines(w).contains(QStringLiteral("聚会")));
    EXPECT_FALSE(lines(w).contains("Party"));
    // Gifts keep the text they were stored with.
    EXPECT_EQ(db().scalar("SELECT InClientName FROM InMoney").toString(), "Party");

    // No on the question deletes nothing; Yes deletes.
    ASSERT_TRUE(selectLine(w, QStringLiteral("聚会")));
    // The No is used by the first click only; the second click's question gets no set answer and
    // the delete goes ahead.
    recorder.answers = {MsgResult::No};
    QTest::mouseClick(Child<QPushButton>(&w, QStringLiteral("BtnCancel")), Qt::LeftButton);
    EXPECT_TRUE(lines(w).contains(QStringLiteral("聚会")));
    QTest::mouseClick(Child<QPushButton>(&w, QStringLiteral("BtnCancel")), Qt::LeftButton);
    EXPECT_FALSE(lines(w).contains(QStringLiteral("聚会")));
    EXPECT_EQ(db().scalar("SELECT count(*) FROM EnumValues WHERE ValuesName = ?", {QStringLiteral("聚会")}).toInt(), 0);
}

// Fixture for people and their relations: relation() maps a relation name to its id by scanning
// EnumValueItems and returns 0 for an unknown name, and addPerson saves a new person through
// BaseClientStore with -1 as the id, failing at once unless the store reports Ok.
class RelationsTest : public DbTest
{
protected:
    qint64 relation(const QString &name)
    {
        for (const PickItem &i : EnumValueItems(db(), EnumRelation))
            if (i.text == name)
                return i.id;
        return 0;
    }
    void addPerson(const QString &name, const QString &rel)
    {
        ASSERT_EQ(BaseClientStore(db()).save(-1, name, relation(rel)), BaseClientStore::SaveStatus::Ok);
    }
};

TEST(Pinyin, InitialsOfNames)
{
    // Latin letters are upper-cased and kept, digits kept and blanks dropped; a surname character
    // at the start of the name, leading blanks aside, takes its surname reading, so 曾 is Z in 曾国藩
    // but C in 王曾, and a two-character surname such as 万俟 reads as a unit.
    struct { const char *name, *initials; } cases[] = {
        {"张三丰", "ZSF"}, {"李四", "LS"}, {"Tom 王", "TOMW"}, {"欧阳 娜娜", "OYNN"}, {"王2号", "W2H"}, {"", ""},
        // Surnames read as surnames, the rest of the name as usual.
        {"曾国藩", "ZGF"}, {"单田芳", "STF"}, {"解缙", "XJ"}, {"仇英", "QY"}, {"朴树", "PS"}, {"区小明", "OXM"},
        {"查良镛", "ZLY"}, {"覃海", "QH"}, {"乐嘉", "YJ"}, {"尉迟恭", "YCG"}, {"万俟高", "MQG"}, {"长孙无忌", "ZSWJ"},
        {" 曾国藩", "ZGF"}, {"司马光", "SMG"}, {"诸葛亮", "ZGL"},
        {"种师道", "CSD"}, {"秘书华", "BSH"}, {"祭仲", "ZZ"}, {"皇甫嵩", "HFS"}, {"盖叫天", "GJT"},
        // Only the surname: the same characters later in a name keep their common reading.
        {"王曾", "WC"}, {"李单", "LD"}, {"Tom 曾", "TOMC"}, {"尉", "W"}, {"万里", "WL"}, {"李种", "LZ"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PinyinInitials(QString::fromUtf8(c.name)), QString::fromUtf8(c.initials)) << c.name;
}

TEST(Pinyin, NamesCompareInPinyinOrder)
{
    // sign is -1, 0 or 1 for a before, equal to or after b; each result is reduced to its sign
    // with (r > 0) - (r < 0), so -7 gives 0 - 1 = -1.
    struct { const char *a, *b; int sign; } cases[] = {
        {"安娜", "白云", -1}, {"周山", "张三", 1}, {"张三", "张三丰", -1}, {"李四", "李四", 0},
        {"Tom", "汤姆", 1} /* Chinese names before Latin ones */, {"abc", "ABD", -1}, {"张 三", "张三", -1}, {"", "阿", -1},
        // Texts the collator holds equal: the characters decide.
        {"e\u0301", "\u00e9", -1}, {"\u00e9", "e\u0301", 1}, {"ａ", "a", 1}, {"𠀀", "\uff41", -1},
    };
    for (const auto &c : cases) {
        const QString a = QString::fromUtf8(c.a), b = QString::fromUtf8(c.b);
        const int r = ComparePinyin(a, b);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " " << c.b;
        // The collation keys give the same order, with the characters on a tie.
        int k = PinyinSortKey(a).compare(PinyinSortKey(b));
        if (k == 0)
            k = QStringView(a).compare(QStringView(b));
        EXPECT_EQ((k > 0) - (k < 0), c.sign) << c.a << " " << c.b;
    }
}

TEST(Pinyin, FilterAcceptsEveryReadingOfEachCharacter)
{
    // A filter matches when each of its letters, in order, is an initial of some reading of
    // consecutive characters starting anywhere in the name, case aside, so GF finds the tail of
    // 曾国藩; an empty filter, or one holding anything that is not an initial, never matches.
    struct { const char *name, *filter; bool found; } cases[] = {
        {"曾国藩", "ZGF", true}, {"曾国藩", "cgf", true}, {"曾国藩", "GF", true}, {"曾国藩", "ZG", true},
        {"李长江", "LCJ", true}, {"李长江", "LZJ", true}, {"单田芳", "DTF", true}, {"单田芳", "STF", true},
        {"长孙无忌", "ZSWJ", true}, {"长孙无忌", "CSWJ", true}, {"王2号", "w2", true},
        // The letters must come from consecutive characters, each letter a reading of its character.
        {"曾国藩", "ZF", false}, {"曾国藩", "ZGFX", false}, {"曾国藩", "XGF", false}, {"张三丰", "CSF", false},
        {"曾国藩", "", false}, {"曾国藩", "Z%", false}, {"曾国藩", "曾", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PinyinFilterMatches(QString::fromUtf8(c.name), QString::fromUtf8(c.filter)), c.found)
            << c.name << " " << c.filter;
}

// The file is set back to user_version 0 with initials from common readings only; reopening the
// connection recomputes every row, and after that a second start keeps even a wrong value such as
// X.
TEST_F(RelationsTest, InitialsStoredBeforeSurnamesAreRecomputedOnceAtTheStart)
{
    addPerson(QStringLiteral("曾国藩"), QStringLiteral("朋友"));
    addPerson(QStringLiteral("张三丰"), QStringLiteral("朋友"));
    addPerson(QStringLiteral("单田芳"), QStringLiteral("亲戚"));
    // A file written by the earlier rule: common readings only, nothing recorded.
    db().exec("UPDATE BaseClient SET ClientNamePY = 'CGF' WHERE ClientName = '曾国藩'");
    db().exec("UPDATE BaseClient SET ClientNamePY = 'DTF' WHERE ClientName = '单田芳'");
    db().exec("PRAGMA user_version = 0");
    auto stored = [&] {
        QStringList out;
        for (RecordSet rs = db().query("SELECT ClientName, ClientNamePY FROM BaseClient ORDER BY BCID"); !rs.eof();
             rs.next())
            out << rs.text("ClientName") + "=" + rs.text("ClientNamePY");
        return out;
    };
    // Closing and reconnecting the module's main connection reproduces an application start, which
    // is where the recomputation runs.
    auto start = [&] {
        module->ADOConnectionMain.close();
        module->Connect(DatabasePath(), DatabaseKey());
    };

    start();
    const QStringList recomputed = {QStringLiteral("曾国藩=ZGF"), QStringLiteral("张三丰=ZSF"), QStringLiteral("单田芳=STF")};
    EXPECT_EQ(stored(), recomputed);
    // The second start leaves the stored initials alone, whatever they are.
    db().exec("UPDATE BaseClient SET ClientNamePY = 'X' WHERE ClientName = '张三丰'");
    start();
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("曾国藩=ZGF"), QStringLiteral("张三丰=X"), QStringLiteral("单田芳=STF")}));
    // Once the recomputation has run, a direct call does nothing more and returns 0.
    EXPECT_EQ(RefreshPinyinInitialsOnce(db()), 0);
}

TEST_F(RelationsTest, InitialsStoredWithTheFirstSurnameTableAreRecomputedOnce)
{
    // A file whose initials were stored before 种 was read as a surname.
    db().exec("PRAGMA user_version = 1");
    db().exec("INSERT INTO BaseClient (ClientName, BaseClass, ClientNamePY) VALUES ('种师道', 1, 'ZSD')");
    db().exec("INSERT INTO BaseClient (ClientName, BaseClass, ClientNamePY) VALUES ('张三', 1, 'ZS')");
    EXPECT_EQ(RefreshPinyinInitialsOnce(db()), 1);
    EXPECT_EQ(db().scalar("SELECT ClientNamePY FROM BaseClient WHERE ClientName = '种师道'").toString(), "CSD");
    EXPECT_EQ(RefreshPinyinInitialsOnce(db()), 0);
}

TEST_F(RelationsTest, HbtoolPrintsTheInitialsTheStoreKeeps)
{
    // The row is looked up by the trimmed name because the store keeps names trimmed, so " 区小明 "
    // is found as 区小明; hbtool must print exactly the stored initials and a newline, within 60
    // seconds.
    for (const char *name : {"曾国藩", "长孙无忌", " 区小明 ", "Tom 王"}) {
        const QString n = QString::fromUtf8(name);
        ASSERT_EQ(BaseClientStore(db()).save(-1, n, relation(QStringLiteral("朋友"))), BaseClientStore::SaveStatus::Ok);
        QProcess hbtool;
        hbtool.start(QDir(ProgramFolder()).filePath("hbtool"), {"pinyin", n});
        ASSERT_TRUE(hbtool.waitForFinished(60000));
        EXPECT_EQ(hbtool.exitCode(), 0);
        const QString stored =
            db().scalar("SELECT ClientNamePY FROM BaseClient WHERE ClientName = ?", {n.trimmed()}).toString();
        EXPECT_FALSE(stored.isEmpty());
        EXPECT_EQ(QString::fromUtf8(hbtool.readAllStandardOutput()), stored + "\n") << name;
    }
}

TEST_F(RelationsTest, SavingChecksInOrderAndStoresTrimmedNamesWithInitials)
{
    ClientListWindow w;
    // Returns the last message shown for one save attempt, or an empty string when the save raised
    // none, since the recorder is cleared first.
    auto save = [&](const QString &name, int relationIndex) {
        recorder.clear();
        Child<QLineEdit>(&w, QStringLiteral("edUserName"))->setText(name);
        Child<QComboBox>(&w, QStringLiteral("cmbClientStye"))->setCurrentIndex(relationIndex);
        QTest::mouseClick(Child<QPushButton>(&w, QStringLiteral("rBtnSave")), Qt::LeftButton);
        return recorder.last();
    };
    QTest::mouseClick(Child<QPushButton>(&w, QStringLiteral("rBtnAdd")), Qt::LeftButton);
    ASSERT_TRUE(w.editing());
    EXPECT_EQ(Child<QComboBox>(&w, QStringLiteral("cmbClientStye"))->currentIndex(), 0); // the first relation is preselected
    // Checks run in order: a blank-only name counts as empty, then relation index -1 counts as no
    // relation, then duplicates; a successful save trims the name, stores its initials and ends
    // editing.
    EXPECT_EQ(save("  ", -1), QStringLiteral("人员名称不能为空！"));
    EXPECT_EQ(save(QStringLiteral("张三丰"), -1), QStringLiteral("往来关系不能为空！"));
    EXPECT_EQ(save(QStringLiteral("  张三丰 "), 1), "");
    EXPECT_FALSE(w.editing());
    RecordSet rs = db().query("SELECT * FROM BaseClient");
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.text("ClientName"), QStringLiteral("张三丰"));
    EXPECT_EQ(rs.text("ClientNamePY"), "ZSF");
    EXPECT_EQ(rs.integer("BaseClass"), relation(QStringLiteral("朋友")));
    // Column 1 of the grid shows the relation's name, not its stored id.
    EXPECT_EQ(Child<QTableView>(&w, QStringLiteral("DBAdvGrid1"))->model()->index(0, 1).data().toString(), QStringLiteral("朋友"));

    QTest::mouseClick(Child<QPushButton>(&w, QStringLiteral("rBtnAdd")), Qt::LeftButton);
    EXPECT_EQ(save(QStringLiteral("张三丰"), 0), QStringLiteral("人员名称重复！"));
    EXPECT_EQ(save("O'Brien \"Bob\" 100%", 0), "");
    QTest::mouseClick(Child<QPushButton>(&w, QStringLiteral("rBtnAdd")), Qt::LeftButton);
    EXPECT_EQ(save("o'brien \"bob\" 100%", 0), QStringLiteral("人员名称重复！")); // the database ignores case
    QTest::mouseClick(Child<QPushButton>(&w, QStringLiteral("rBtnCancel")), Qt::LeftButton);

    // Editing without changing the name is accepted; the relation shown is selected.
    ASSERT_TRUE(w.selectPerson(QStringLiteral("张三丰")));
    QTest::mouseClick(Child<QPushButton>(&w, QStringLiteral("rBtnEdit")), Qt::LeftButton);
    EXPECT_EQ(Child<QLineEdit>(&w, QStringLiteral("edUserName"))->text(), QStringLiteral("张三丰"));
    EXPECT_EQ(Child<QComboBox>(&w, QStringLiteral("cmbClientStye"))->currentText(), QStringLiteral("朋友"));
    // Saving under the person's own name is not a duplicate, and index 2 moves the relation to 同事.
    EXPECT_EQ(save(QStringLiteral("张三丰"), 2), "");
    EXPECT_EQ(db().scalar("SELECT BaseClass FROM BaseClient WHERE ClientName = ?", {QStringLiteral("张三丰")}).toLongLong(),
              relation(QStringLiteral("同事")));

    ASSERT_TRUE(w.selectPerson(QStringLiteral("张三丰")));
    // Of the two people saved, only O'Brien's row is left once the delete goes through.
    QTest::mouseClick(Child<QPushButton>(&w, QStringLiteral("rBtnDel")), Qt::LeftButton);
    EXPECT_EQ(recorder.last(), QStringLiteral("确定要删除吗？"));
    EXPECT_EQ(db().scalar("SELECT count(*) FROM BaseClient").toInt(), 1);
}

TEST_F(RelationsTest, PickerFiltersByNameOrInitialsAndSortsThroughTheDatabase)
{
    // names() returns the names the picker grid shows, in order; a filter finds a name containing
    // it or whose initials match, with % and ' taken as plain characters.
    addPerson(QStringLiteral("张三丰"), QStringLiteral("朋友"));
    addPerson(QStringLiteral("李四"), QStringLiteral("亲戚"));
    addPerson(QStringLiteral("王五"), QStringLiteral("朋友"));
    addPerson(QStringLiteral("100%纯"), QStringLiteral("同事"));
    addPerson(QStringLiteral("1000元"), QStringLiteral("同事"));
    addPerson(QStringLiteral("单田芳"), QStringLiteral("同事"));

    QComboBox target;
    target.setEditable(true);
    ClientPicker picker(&target);
    EXPECT_EQ(picker.names().size(), 6);
    struct { const char *filter; QStringList expected; } cases[] = {
        {"zsf", {QStringLiteral("张三丰")}},
        {"ZS", {QStringLiteral("张三丰")}},
        {"三", {QStringLiteral("张三丰")}},
        {"100%", {QStringLiteral("100%纯")}}, // the percent sign is literal
        {"'", {}},
        {"dtf", {QStringLiteral("单田芳")}}, // the common reading of 单 finds the name too
        {"stf", {QStringLiteral("单田芳")}},
        // In pinyin order: 单 (dan) 李 (li) 王 (wang) 张 (zhang), after the digits.
        {"", {QStringLiteral("100%纯"), QStringLiteral("1000元"), QStringLiteral("单田芳"), QStringLiteral("李四"),
              QStringLiteral("王五"), QStringLiteral("张三丰")}},
    };
    for (const auto &c : cases) {
        Child<QLineEdit>(&picker, QStringLiteral("edEnterName"))->setText(QString::fromUtf8(c.filter));
        EXPECT_EQ(picker.names(), c.expected) << c.filter;
    }

    // Choosing a relation in the tree narrows the list first; the filter then searches only within
    // it, and a blank filter shows the whole relation.
    picker.selectRelation(QStringLiteral("朋友"));
    EXPECT_EQ(picker.names(), (QStringList{QStringLiteral("王五"), QStringLiteral("张三丰")}));
    // The filter keeps to the relation chosen in the tree.
    struct { const char *filter; QStringList expected; } friendCases[] = {
        {"ls", {}},
        {"100", {}},
        {"w", {QStringLiteral("王五")}},
        {" ", {QStringLiteral("王五"), QStringLiteral("张三丰")}},
    };
    for (const auto &c : friendCases) {
        Child<QLineEdit>(&picker, QStringLiteral("edEnterName"))->setText(QString::fromUtf8(c.filter));
        EXPECT_EQ(picker.names(), c.expected) << c.filter;
    }
    // Typing a filter and then clicking the header sorts the tree selection, without the filter.
    Child<QLineEdit>(&picker, QStringLiteral("edEnterName"))->setText("w");
    EXPECT_EQ(picker.names(), QStringList{QStringLiteral("王五")});
    picker.sortByColumn(0); // first click: descending
    QStringList friends = {QStringLiteral("张三丰"), QStringLiteral("王五")}; // zhang after wang
    EXPECT_EQ(picker.names(), friends);
    EXPECT_EQ(Child<QTableView>(&picker, QStringLiteral("DBAdvGrid1"))->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    // A second click on the same column flips the order to ascending.
    picker.sortByColumn(0);
    std::reverse(friends.begin(), friends.end());
    EXPECT_EQ(picker.names(), friends);

    // Choosing writes the name into the combo box.
    Child<QTableView>(&picker, QStringLiteral("DBAdvGrid1"))->selectRow(1);
    picker.chooseCurrent();
    EXPECT_EQ(target.currentText(), friends.at(1));
}

TEST_F(RelationsTest, PickerWidthAndPlacement)
{
    // With no requested width (-1) the picker takes the target's width but at least 370, so 200
    // gives 370 and 450 gives 450; a requested width, even 0, is used as given.
    struct { int target, requested, width; } cases[] = {{200, -1, 370}, {450, -1, 450}, {200, 300, 300}, {200, 0, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(PickerWidth(c.target, c.requested), c.width);

    QWidget host;
    auto *combo = new QComboBox(&host);
    combo->setEditable(true);
    combo->setGeometry(20, 30, 200, 24);
    host.show();
    ClientPicker *p = ShowClientPicker(combo, -1);
    EXPECT_EQ(p->width(), 370);
    // The picker opens at the combo box's bottom-left corner, in screen coordinates.
    EXPECT_EQ(p->pos(), combo->mapToGlobal(QPoint(0, combo->height())));
    QTest::mouseClick(Child<QPushButton>(p, QStringLiteral("rBtnExit")), Qt::LeftButton); // closes without a choice
    EXPECT_EQ(combo->currentText(), "");
}

TEST_F(RelationsTest, QueriesBindEveryValue)
{
    // The filter text is bound as parameters and never pasted into the SQL; with relation 0 there
    // are three parameters, and with relation 7 the id comes first, then %x% twice and the bare x.
    const SqlQuery q = BaseClientQuery::filtered("x' OR 1=1 --", 0);
    EXPECT_FALSE(q.sql.contains("OR 1=1"));
    EXPECT_EQ(q.params.size(), 3);
    EXPECT_EQ(BaseClientQuery::filtered("x", 7).params, (QVariantList{7, "%x%", "%x%", "x"}));
    // Only the list's own column sorts; anything else leaves the query as it was.
    const SqlQuery base = BaseClientQuery::base(3);
    // sorted() accepts only the list's own column, matched regardless of case and quoted; any
    // other text returns the base SQL unchanged.
    EXPECT_EQ(BaseClientQuery::sorted(base, "ClientName; DROP TABLE x", true).sql, base.sql);
    EXPECT_TRUE(BaseClientQuery::sorted(base, "clientname", true).sql.endsWith("ORDER BY \"ClientName\" COLLATE PINYIN DESC"));
}

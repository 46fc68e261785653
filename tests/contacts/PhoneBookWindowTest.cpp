/*
 * Drives the phone-book windows as a user would. PhoneBookWindowTest opens PhoneBookWindow through
 * the MDI host's menu code, picks tree nodes, fills criteria and clicks buttons found by object
 * name, then reads the list model. Message boxes are answered and recorded by recorder, printing
 * lands in a FakePrinter, and modal PhoneBookEditor cards are handled by answerModal, armed just
 * before the click that opens them. PhoneImportWindowTest shows one PhoneImportDialog per test and
 * feeds file choices through FileDialogRecorder; workbookCells reads an export back with Python's
 * openpyxl.
 */
#include "ImportFixtures.h"
#include "MdiHost.h"

#include "contacts/PhoneBookWindow.h"
#include "contacts/PhoneBookEditor.h"
#include "contacts/PhoneImportDialog.h"
#include "contacts/base/SheetReader.h"
#include "core/db/RecordSet.h"
#include "core/platform/InputMethodPolicy.h"
#include "core/settings/Settings.h"
#include "core/platform/InputMethod.h"
#include "core/platform/Printer.h"
#include "core/search/SearchGrid.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QFile>
#include <QItemSelectionModel>
#include <QProcess>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace {

QString U(const char *s)
{
    return QString::fromUtf8(s);
}

// Acts on the modal window of type W that the next call opens, once it shows.
template <class W>
std::shared_ptr<bool> answerModal(std::function<void(W *)> act)
{
    // The flag is shared with the timer so the caller can check, after the modal call returns,
    // whether act ran. The timer fires 50 ms later inside the modal loop that the next call
    // starts. A modal window of another type is closed so the test cannot hang, and the flag then
    // stays false.
    auto answered = std::make_shared<bool>(false);
    QTimer::singleShot(50, [answered, act] {
        if (auto *w = qobject_cast<W *>(QApplication::activeModalWidget())) {
            act(w);
            *answered = true;
        } else if (QApplication::activeModalWidget()) {
            QApplication::activeModalWidget()->close();
        }
    });
    return answered;
}

class PhoneBookWindowTest : public MdiHostTest
{
protected:
    // The fake printer is set only after the host is set up, and unset before the host is torn
    // down while the printer member still exists.
    void SetUp() override
    {
        MdiHostTest::SetUp();
        SetAppPrinter(&printer);
    }
    void TearDown() override
    {
        SetAppPrinter(nullptr);
        MdiHostTest::TearDown();
    }
    // A null class, fax or note stores SQL NULL, while an empty string stays an empty string.
    void add(const char *cls, const char *name, const char *mobile, const char *fax = nullptr,
             const char *note = nullptr)
    {
        db().exec(QStringLiteral("INSERT INTO TelNote (Class, SYR, UName, MoveTel, Fax, Note) VALUES (?, ?, ?, ?, ?, ?)"),
                  {cls ? QVariant(U(cls)) : QVariant(), QStringLiteral("admin"), U(name), U(mobile),
                   fax ? QVariant(U(fax)) : QVariant(), note ? QVariant(U(note)) : QVariant()});
    }
    // 王五's class is NULL and O'Neil's empty, so both fall under the tree's empty node. 李四 has fax
    // 139, and O'Neil and 赵六 carry the % and _ cases.
    void fill()
    {
        add("朋友", "张三", "13912345678");
        add("同事", "李四", "13900000000", "139");
        add(nullptr, "王五", "021-139");
        add("", "O'Neil", "100%", nullptr, "a_b");
        add("亲戚", "赵六", "1000", nullptr, "axb");
    }
    // Opens the window by its menu code N95 and returns the widget of the only sub-window, or
    // nullptr.
    PhoneBookWindow *open()
    {
        run("N95");
        EXPECT_EQ(subs().size(), 1);
        return subs().isEmpty() ? nullptr : qobject_cast<PhoneBookWindow *>(subs().last()->widget());
    }
    // Column 1 of the list model holds the name.
    static QStringList names(PhoneBookWindow *w)
    {
        QStringList out;
        for (int r = 0; r < w->model()->rowCount(); ++r)
            out << w->model()->index(r, 1).data().toString();
        return out;
    }
    // 全部 is the root itself; other texts are looked up among its children, with nullptr if none
    // matches.
    static QTreeWidgetItem *node(PhoneBookWindow *w, const QString &text)
    {
        QTreeWidgetItem *root = w->findChild<QTreeWidget *>(QStringLiteral("RzTreeView1"))->topLevelItem(0);
        if (text == U("全部"))
            return root;
        for (int i = 0; i < root->childCount(); ++i)
            if (root->child(i)->text(0) == text)
                return root->child(i);
        return nullptr;
    }
    int contacts() { return db().scalar(QStringLiteral("SELECT count(*) FROM TelNote")).toInt(); }

    FakePrinter printer;
};

TEST_F(PhoneBookWindowTest, OpensClosedAndTheTreeFillsTheList)
{
    fill();
    PhoneBookWindow *w = open();
    ASSERT_TRUE(w);
    QAbstractItemModelTester tester(w->model());
    EXPECT_EQ(subs().first()->windowTitle(), U("电话簿"));
    // A fresh window shows no list and cannot print until a tree node is chosen.
    EXPECT_FALSE(w->listOpen());
    EXPECT_EQ(w->model()->rowCount(), 0);
    auto *printWidget = w->findChild<QPushButton *>(QStringLiteral("BtnPrint"));
    EXPECT_FALSE(printWidget->isEnabled());
    auto *tree = w->findChild<QTreeWidget *>(QStringLiteral("RzTreeView1"));
    QTreeWidgetItem *root = tree->topLevelItem(0);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->text(0), U("全部"));
    EXPECT_TRUE(root->isExpanded());
    QStringList children;
    for (int i = 0; i < root->childCount(); ++i)
        children << root->child(i)->text(0);
    // Four children: the empty node first, then one per class.
    EXPECT_EQ(children.size(), 4);
    EXPECT_EQ(children.first(), QString()); // those without a class

    const std::pair<const char *, QStringList> nodes[] = {
        {"全部", {U("张三"), U("李四"), U("王五"), QStringLiteral("O'Neil"), U("赵六")}},
        {"", {U("王五"), QStringLiteral("O'Neil")}},
        {"朋友", {U("张三")}},
    };
    // Choosing a node lists its contacts and the title counts them; 全部 lists all five.
    for (const auto &[text, expected] : nodes) {
        tree->setCurrentItem(node(w, U(text)));
        QStringList found = names(w);
        QStringList want = expected;
        found.sort();
        want.sort();
        EXPECT_EQ(found, want) << text;
        EXPECT_EQ(w->windowTitle(), U("电话簿 共有 %1 条数据").arg(expected.size()));
        EXPECT_TRUE(printWidget->isEnabled());
    }
    // The print reaches the fake printer's preview titled with the window's name, and export
    // returns an xlsx path.
    printWidget->click();
    ASSERT_EQ(printer.previewed.size(), 1);
    EXPECT_TRUE(printer.previewed.first().text.contains(U("张三")));
    // The list has no footer, so the print has no total row either.
    EXPECT_FALSE(printer.previewed.first().text.contains(U("合计")));
    EXPECT_EQ(printer.previewed.first().title, U("电话簿"));
    const QString file = w->exportToExcel();
    EXPECT_TRUE(file.endsWith(QLatin1String(".xlsx")));
}

TEST_F(PhoneBookWindowTest, CriteriaFindByTheirRules)
{
    fill();
    PhoneBookWindow *w = open();
    ASSERT_TRUE(w);
    struct Case
    {
        std::function<void(PhoneBookWindow *)> set;
        QStringList found;
    };
    // RbJQ switches to exact matching, cmbTel index 3 to the fax, and owner admin finds everyone
    // because add stores that owner.
    const Case cases[] = {
        {[](PhoneBookWindow *w) { w->findChild<QLineEdit *>(QStringLiteral("edTel"))->setText("139"); }, {U("张三"), U("李四"), U("王五")}},
        {[](PhoneBookWindow *w) { w->findChild<QLineEdit *>(QStringLiteral("edTel"))->setText("139"), w->findChild<QRadioButton *>(QStringLiteral("RbJQ"))->setChecked(true); }, {}},
        {[](PhoneBookWindow *w) { w->findChild<QLineEdit *>(QStringLiteral("edTel"))->setText("139"), w->findChild<QComboBox *>(QStringLiteral("cmbTel"))->setCurrentIndex(3); }, {U("李四")}},
        {[](PhoneBookWindow *w) { w->findChild<QLineEdit *>(QStringLiteral("edName"))->setText(U("张 ")); }, {U("张三")}},
        {[](PhoneBookWindow *w) { w->findChild<QLineEdit *>(QStringLiteral("edName"))->setText("'"); }, {QStringLiteral("O'Neil")}},
        {[](PhoneBookWindow *w) { w->findChild<QLineEdit *>(QStringLiteral("edTel"))->setText("%"); }, {QStringLiteral("O'Neil")}},
        {[](PhoneBookWindow *w) { w->findChild<QLineEdit *>(QStringLiteral("edNote"))->setText("_"); }, {QStringLiteral("O'Neil")}},
        {[](PhoneBookWindow *w) { w->findChild<QLineEdit *>(QStringLiteral("Email"))->setText("x"); }, {}},
        {[](PhoneBookWindow *w) { w->findChild<QComboBox *>(QStringLiteral("cmbClientStye"))->setCurrentText(U("同事")); }, {U("李四")}},
        {[](PhoneBookWindow *w) { w->findChild<QComboBox *>(QStringLiteral("SLMan"))->setCurrentText("admin"); }, {U("张三"), U("李四"), U("王五"), "O'Neil", U("赵六")}},
    };
    // Each case clears every field, resets the three combos to their first entry and picks fuzzy
    // matching, so only its own criterion applies.
    for (const Case &k : cases) {
        for (QLineEdit *e : w->findChildren<QLineEdit *>())
            e->clear();
        w->findChild<QComboBox *>(QStringLiteral("cmbClientStye"))->setCurrentIndex(0);
        w->findChild<QComboBox *>(QStringLiteral("SLMan"))->setCurrentIndex(0);
        w->findChild<QComboBox *>(QStringLiteral("cmbTel"))->setCurrentIndex(0);
        w->findChild<QRadioButton *>(QStringLiteral("RBBlur"))->setChecked(true);
        k.set(w);
        w->findChild<QPushButton *>(QStringLiteral("rBtnSearch"))->click();
        QStringList found = names(w);
        QStringList want = k.found;
        found.sort();
        want.sort();
        EXPECT_EQ(found, want);
        EXPECT_EQ(w->windowTitle(), U("电话簿 共有 %1 条数据").arg(want.size()));
        // Print is enabled exactly when the search found someone.
        EXPECT_EQ(w->findChild<QPushButton *>(QStringLiteral("BtnPrint"))->isEnabled(), !want.isEmpty());
    }
    // No message appeared during any search.
    EXPECT_TRUE(recorder.messages.isEmpty());
}

TEST_F(PhoneBookWindowTest, HeaderClicksSortDescendingThenAscending)
{
    fill();
    PhoneBookWindow *w = open();
    ASSERT_TRUE(w);
    w->findChild<QTreeWidget *>(QStringLiteral("RzTreeView1"))->setCurrentItem(node(w, U("全部")));
    QHeaderView *header = w->findChild<QTableView *>(QStringLiteral("DBAdvGrid1"))->horizontalHeader();
    // Column 2 is the mobile, compared as text. The first click sorts descending, so 13912345678
    // comes first; the second ascends and puts 021-139 first.
    const int mobile = 2;
    header->sectionClicked(mobile);
    const QString first = w->model()->index(0, mobile).data().toString();
    EXPECT_EQ(first, QStringLiteral("13912345678"));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    header->sectionClicked(mobile);
    EXPECT_EQ(w->model()->index(0, mobile).data().toString(), QStringLiteral("021-139"));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_EQ(w->model()->rowCount(), 5);
}

TEST_F(PhoneBookWindowTest, AddPreselectsTheNodesClassAndTheCardChecksAndStores)
{
    fill();
    PhoneBookWindow *w = open();
    ASSERT_TRUE(w);
    auto *add = w->findChild<QPushButton *>(QStringLiteral("BtnAdd"));
    // The list is still closed, so Add opens no card here.
    add->click(); // the list is closed: nothing opens
    // From 全部 the card's class is empty and from 同事 it is preselected. The owner is never
    // preselected, and the save-and-new button shows when adding.
    for (const auto &[nodeText, preselected] : {std::pair{"全部", ""}, std::pair{"同事", "同事"}}) {
        w->findChild<QTreeWidget *>(QStringLiteral("RzTreeView1"))->setCurrentItem(node(w, U(nodeText)));
        QString seen = QStringLiteral("?");
        const auto shown = answerModal<PhoneBookEditor>([&seen](PhoneBookEditor *card) {
            seen = card->findChild<QComboBox *>(QStringLiteral("cmbClientStye"))->currentText();
            EXPECT_EQ(card->findChild<QComboBox *>(QStringLiteral("SLMan"))->currentIndex(), -1);
            EXPECT_TRUE(card->findChild<QPushButton *>(QStringLiteral("rBtnSaveNew"))->isVisible());
            card->findChild<QPushButton *>(QStringLiteral("rBtnExit"))->click();
        });
        add->click();
        EXPECT_TRUE(*shown);
        EXPECT_EQ(seen, U(preselected)) << nodeText;
    }

    // The checks in order, then two contacts with 保存新添.
    const auto shown = answerModal<PhoneBookEditor>([this](PhoneBookEditor *card) {
        auto *cardClass = card->findChild<QComboBox *>(QStringLiteral("cmbClientStye"));
        cardClass->setCurrentIndex(-1);
        // Each step fixes one more field and clicks save-and-new, which must answer with the next
        // check's message. After the name message the focus is on the name field.
        const std::pair<std::function<void()>, const char *> steps[] = {
            {[] {}, "请选择分类！"},
            {[card] { card->findChild<QComboBox *>(QStringLiteral("cmbClientStye"))->setCurrentText(U("同事")); }, "请选择所属人！"},
            {[card] { card->findChild<QComboBox *>(QStringLiteral("SLMan"))->setCurrentText("admin"); }, "请输入姓名！"},
        };
        for (const auto &[step, message] : steps) {
            step();
            recorder.clear();
            card->findChild<QPushButton *>(QStringLiteral("rBtnSaveNew"))->click();
            EXPECT_EQ(recorder.last(), U(message));
        }
        auto *cardName = card->findChild<QLineEdit *>(QStringLiteral("UName"));
        EXPECT_EQ(QApplication::focusWidget(), cardName);
        cardName->setText(U("张 三 丰"));
        card->findChild<QLineEdit *>(QStringLiteral("MoveTel"))->setText(QStringLiteral(" 13912345678 "));
        // Save-and-new keeps the card open, clears the name, keeps the class and empties the
        // owner, so the owner is chosen again before the second contact.
        card->findChild<QPushButton *>(QStringLiteral("rBtnSaveNew"))->click();
        EXPECT_EQ(recorder.last(), U("保存成功！"));
        EXPECT_TRUE(card->isVisible());
        EXPECT_EQ(cardName->text(), QString());
        EXPECT_EQ(cardClass->currentText(), U("同事"));
        auto *cardOwner = card->findChild<QComboBox *>(QStringLiteral("SLMan"));
        EXPECT_EQ(cardOwner->currentIndex(), -1);
        cardOwner->setCurrentText("admin");
        cardName->setText(U("钱七"));
        card->findChild<QPushButton *>(QStringLiteral("BtnSaveClose"))->click();
        EXPECT_FALSE(card->isVisible());
    });
    add->click();
    EXPECT_TRUE(*shown);
    // Both new rows follow fill's five: the name has lost its blanks, the mobile its spaces, and
    // unset fields are NULL. The window then requeries 同事, which lists 李四 plus the two.
    RecordSet rs = db().query(QStringLiteral("SELECT * FROM TelNote WHERE ID > 5 ORDER BY ID"));
    ASSERT_EQ(rs.recordCount(), 2);
    EXPECT_EQ(rs.text("UName"), U("张三丰"));
    EXPECT_EQ(rs.text("Class"), U("同事"));
    EXPECT_EQ(rs.text("MoveTel"), QStringLiteral("13912345678"));
    EXPECT_TRUE(rs.isNull("HomeTel"));
    rs.next();
    EXPECT_EQ(rs.text("UName"), U("钱七"));
    EXPECT_TRUE(rs.isNull("MoveTel"));
    EXPECT_EQ(names(w).size(), 3); // requeried under 同事
}

TEST_F(PhoneBookWindowTest, EditReturnsToTheContactAndDeleteAsksFirst)
{
    fill();
    PhoneBookWindow *w = open();
    ASSERT_TRUE(w);
    w->findChild<QTreeWidget *>(QStringLiteral("RzTreeView1"))->setCurrentItem(node(w, U("全部")));
    const int row = names(w).indexOf(U("李四"));
    ASSERT_GE(row, 0);
    SearchGrid *grid = w->findChild<SearchGrid *>();
    grid->selectRow(row);
    // keyAt gives the row's contact ID, used afterwards to see that the list returns to it.
    const qint64 id = w->model()->keyAt(row);
    // Editing hides save-and-new and shows the stored values; clearing the fax and saving must
    // store NULL.
    const auto shown = answerModal<PhoneBookEditor>([](PhoneBookEditor *card) {
        EXPECT_FALSE(card->findChild<QPushButton *>(QStringLiteral("rBtnSaveNew"))->isVisible());
        EXPECT_EQ(card->windowTitle(), U("添加电话簿"));
        EXPECT_EQ(card->findChild<QComboBox *>(QStringLiteral("cmbClientStye"))->currentText(), U("同事"));
        auto *cardFax = card->findChild<QLineEdit *>(QStringLiteral("Fax"));
        EXPECT_EQ(cardFax->text(), QStringLiteral("139"));
        cardFax->clear();
        card->findChild<QPushButton *>(QStringLiteral("BtnSaveClose"))->click();
    });
    w->findChild<QPushButton *>(QStringLiteral("BtnEdit"))->click();
    EXPECT_TRUE(*shown);
    // After the card closes, the current row is again 李四's.
    EXPECT_EQ(w->model()->keyAt(grid->currentRow()), id);
    EXPECT_TRUE(db().scalar(QStringLiteral("SELECT Fax FROM TelNote WHERE ID = ?"), {id}).isNull());
    EXPECT_EQ(contacts(), 5);

    // recorder.answers supplies the reply to the next question. No keeps all five; Yes deletes,
    // requeries and drops the title count to 4.
    recorder.answers = {MsgResult::No};
    auto *deleteButton = w->findChild<QPushButton *>(QStringLiteral("BtnDel"));
    deleteButton->click();
    EXPECT_EQ(recorder.last(), U("确定要删除吗？"));
    EXPECT_EQ(contacts(), 5);
    recorder.answers = {MsgResult::Yes};
    deleteButton->click();
    EXPECT_EQ(contacts(), 4);
    EXPECT_FALSE(names(w).contains(U("李四")));
    EXPECT_EQ(w->windowTitle(), U("电话簿 共有 4 条数据"));
}

// Names, notes and addresses switch the preferred input method on; numbers,
// e-mail and the birthday switch input methods off.
TEST_F(PhoneBookWindowTest, EnteringAFieldSetsTheInputMethod)
{
    FakeInputMethod im;
    im.names = {U("拼音")};
    SetAppInputMethod(&im);
    AppConfig().setText(Settings::InputMethodName, U("拼音"));
    // For each field, im.on is first set against what the field should leave. Focus then moves to
    // a combo box and on to the field, and processEvents delivers the change before im.on is read.
    // An ASSERT inside the lambda leaves only the lambda.
    auto expectPolicy = [&im](QWidget *window, const QStringList &on, const QStringList &off) {
        for (const auto &[names, expectOn] : {std::pair{on, true}, std::pair{off, false}})
            for (const QString &name : names) {
                auto *field = window->findChild<QLineEdit *>(name);
                ASSERT_TRUE(field) << name.toStdString();
                im.on = !expectOn; // the opposite of what entering it should leave
                window->findChild<QComboBox *>()->setFocus();
                field->setFocus();
                QApplication::processEvents();
                EXPECT_EQ(im.on, expectOn) << name.toStdString();
            }
    };
    PhoneBookWindow *w = open();
    ASSERT_TRUE(w);
    expectPolicy(w, {"edName", "edNote", "ComName", "ComAdd"}, {"edTel", "edqQ", "Email"});
    const auto shown = answerModal<PhoneBookEditor>([&](PhoneBookEditor *card) {
        expectPolicy(card, {"UName", "Note", "ComName", "ComAdd"},
                     {"MoveTel", "HomeTel", "ComTel", "Fax", "Email", "QQ", "MSN", "WWH", "UC", "BirthDay"});
        card->findChild<QPushButton *>(QStringLiteral("rBtnExit"))->click();
    });
    // The card opened here is checked the same way inside answerModal.
    ShowPhoneBookEditor(w, 0, QString());
    EXPECT_TRUE(*shown);
    // The fake input method is unset before im goes out of scope.
    SetAppInputMethod(nullptr);
}

class PhoneImportWindowTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        w = std::make_unique<PhoneImportDialog>();
        w->show();
    }
    void TearDown() override
    {
        // The dialog is destroyed before the database fixture is torn down.
        w.reset();
        DbTest::TearDown();
    }
    // Chooses the file with the path button; Enter in the path field, or
    // leaving it, opens the workbook.
    void openFile(const QString &path, bool byEnter)
    {
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        // The recorder answers the file dialog with path; the button writes it into EDSource and
        // focuses that field.
        files.answers = {path};
        w->findChild<QPushButton *>(QStringLiteral("BtnSource"))->click();
        auto *source = w->findChild<QLineEdit *>(QStringLiteral("EDSource"));
        EXPECT_EQ(source->text(), path);
        EXPECT_EQ(QApplication::focusWidget(), source);
        if (byEnter)
            QTest::keyClick(source, Qt::Key_Return);
        else
            w->findChild<QLineEdit *>(QStringLiteral("EDBegin"))->setFocus();
        // processEvents lets the open started by Enter or by leaving the field finish.
        QApplication::processEvents();
    }
    // The class by its text, the other fields by their column's letters.
    void choose(const char *column, const char *choice)
    {
        const QString c = QString::fromLatin1(column);
        w->box(c)->setChecked(true);
        // Other items show letters and heading, so they are found by the letters held as item
        // data.
        if (c == QLatin1String("Class"))
            w->combo(c)->setCurrentText(U(choice));
        else
            w->combo(c)->setCurrentIndex(w->combo(c)->findData(U(choice)));
    }

    FileDialogRecorder files;
    std::unique_ptr<PhoneImportDialog> w;
};

TEST_F(PhoneImportWindowTest, ImportsAChosenSheetAndReportsTheCounts)
{
    // By default only the class is ticked, an unticked field keeps its combo disabled, and the
    // start row is 2, below the heading.
    EXPECT_TRUE(w->box("Class")->isChecked());
    EXPECT_FALSE(w->box("UName")->isChecked());
    EXPECT_FALSE(w->combo("UName")->isEnabled());
    EXPECT_EQ(w->findChild<QLineEdit *>(QStringLiteral("EDBegin"))->text(), QStringLiteral("2"));
    EXPECT_EQ(files.asked.isEmpty(), true);

    auto *importButton = w->findChild<QPushButton *>(QStringLiteral("BtnSaveClose"));
    // Importing before a workbook is open asks for confirmation first, then refuses.
    importButton->click();
    EXPECT_EQ(recorder.texts(), (QStringList{U("确认要把数据导入到“电话簿”中去吗？"), U("外部数据库没有连接!")}));

    openFile(FixtureXlsPath(), true);
    auto *sheetWidget = w->findChild<QComboBox *>(QStringLiteral("CMBTableName"));
    EXPECT_EQ(QApplication::focusWidget(), sheetWidget);
    ASSERT_TRUE(w->opened());
    EXPECT_EQ(sheetWidget->count(), 2);
    sheetWidget->setCurrentIndex(1);
    w->chooseSheet(1); // 30 columns: A..Z, AA..AD
    EXPECT_EQ(w->combo("UName")->count(), 30);
    EXPECT_EQ(w->combo("UName")->itemText(29), QStringLiteral("AD")); // no heading
    // Item text is the letters, a blank, then the text of the sheet's first row.
    EXPECT_EQ(w->combo("UName")->itemText(0), QStringLiteral("A x"));
    w->chooseSheet(0);
    EXPECT_EQ(w->combo("UName")->count(), 6); // the lists follow the sheet
    // Each column with the heading of the sheet's first row.
    QStringList shown;
    for (int i = 0; i < w->combo("MoveTel")->count(); ++i)
        shown << w->combo("MoveTel")->itemText(i);
    EXPECT_EQ(shown, (QStringList{U("A 姓名"), U("B 手机"), U("C QQ"), U("D 生日"), U("E 单位"), U("F 说明")}));
    // The heading is trimmed and cut to 11 characters plus …, twelve in all after the letters.
    EXPECT_EQ(SheetColumnChoiceText("AB", U("  很长很长的一个列标题文字超过十二个字 ")), U("AB 很长很长的一个列标题文…"));
    // Choosing the sheet sets the end row to its last row, 4: a heading and three rows.
    EXPECT_EQ(w->findChild<QLineEdit *>(QStringLiteral("EDEnd"))->text(), QStringLiteral("4"));

    choose("Class", "朋友");
    choose("UName", "A");
    choose("MoveTel", "B");
    choose("QQ", "C");
    choose("BirthDay", "D");
    recorder.clear();
    bool runningSeen = false;
    bool buttonEnabled = true;
    // A zero-delay timer fires inside the import's event processing, where it sees the running
    // state and the disabled button. Once click returns, the button is enabled again.
    QTimer::singleShot(0, [&] {
        runningSeen = w->running();
        buttonEnabled = importButton->isEnabled();
    });
    importButton->click();
    EXPECT_TRUE(runningSeen);
    EXPECT_FALSE(buttonEnabled);
    EXPECT_TRUE(importButton->isEnabled());
    // The progress bar ends at 3, one step per row of 2..4.
    EXPECT_EQ(w->findChild<QProgressBar *>(QStringLiteral("ProgressBar1"))->value(), 3);
    EXPECT_EQ(recorder.last(),
              U("数据导入完成! 成功导入数据:2条,1条数据未能导入。\n其中因无姓名未能导入有：1条，无分类未能导入有：0条。"));
    // The date cell is stored as 1980-05-17 and the 12-digit QQ as plain digits; a row without a
    // birthday stores NULL.
    RecordSet rs = db().query(QStringLiteral("SELECT * FROM TelNote ORDER BY ID"));
    ASSERT_EQ(rs.recordCount(), 2);
    EXPECT_EQ(rs.text("UName"), U("张三"));
    EXPECT_EQ(rs.text("MoveTel"), QStringLiteral("13912345678"));
    EXPECT_EQ(rs.text("QQ"), QStringLiteral("123456789"));
    EXPECT_EQ(rs.text("BirthDay"), QStringLiteral("1980-05-17"));
    rs.next();
    EXPECT_EQ(rs.text("QQ"), QStringLiteral("987654321012"));
    EXPECT_TRUE(rs.isNull("BirthDay"));
}

TEST_F(PhoneImportWindowTest, AFileThatIsNoWorkbookIsRefusedAndNothingImported)
{
    // A text file named .xls must be refused as no workbook. The sheet list stays empty, the
    // import stays unconnected and TelNote stays empty.
    const QString path = dir->filePath(QStringLiteral("renamed.xls"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("name,phone\n");
    f.close();
    openFile(path, false);
    EXPECT_FALSE(w->opened());
    EXPECT_EQ(recorder.last(), SheetNotWorkbookMessage());
    EXPECT_EQ(w->findChild<QComboBox *>(QStringLiteral("CMBTableName"))->count(), 0);
    recorder.clear();
    w->findChild<QPushButton *>(QStringLiteral("BtnSaveClose"))->click();
    EXPECT_EQ(recorder.last(), U("外部数据库没有连接!"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM TelNote")).toInt(), 0);
}

// The workbook is read by a separate process: a reader that crashes (as a
// reading library did on a hostile file) becomes a message, and the window,
// like every other open window, goes on.
TEST_F(PhoneImportWindowTest, AReaderThatCrashesBecomesAMessageAndTheWindowGoesOn)
{
    const SheetReaderSetup saved = SheetReaderSettings();
    // The reader program becomes a shell that kills itself with SIGSEGV, and r fills $0 for the -c
    // script. The settings are restored right after the attempt, so the second open uses the real
    // reader.
    SheetReaderSettings().program = QStringLiteral("/bin/sh");
    SheetReaderSettings().arguments = {QStringLiteral("-c"), QStringLiteral("kill -SEGV $$"), QStringLiteral("r")};
    openFile(FixtureXlsPath(), true);
    SheetReaderSettings() = saved;
    EXPECT_FALSE(w->opened());
    EXPECT_EQ(recorder.last(), U("文件无法读取"));
    auto *sheet = w->findChild<QComboBox *>(QStringLiteral("CMBTableName"));
    EXPECT_EQ(sheet->count(), 0);

    // The same window then opens the file with no message, so the failed read left it usable.
    recorder.clear();
    openFile(FixtureXlsPath(), true);
    ASSERT_TRUE(w->opened());
    EXPECT_TRUE(recorder.texts().isEmpty());
    EXPECT_EQ(sheet->count(), 2);
}

} // namespace

namespace {

// The sheet names of a workbook and the cells of its first sheet as
// "S:text" or "N:number", read back with openpyxl.
QStringList workbookCells(const QString &path)
{
    // Prints a "sheets" line with the names joined by |, then each row of the first sheet with |
    // between cells: - for empty, N: plus repr for numbers, S: for text.
    static const char *script = R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
print('sheets', '|'.join(wb.sheetnames))
for row in wb.worksheets[0].iter_rows():
    print('|'.join('-' if c.value is None else ('N:' + repr(c.value) if isinstance(c.value, (int, float)) else 'S:' + str(c.value)) for c in row))
)";
    QProcess p;
    // Prefers /usr/bin/python3 and otherwise looks python3 up on the path; empty lines are dropped
    // from the output.
    p.start(QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3", {"-c", script, path});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

} // namespace

TEST_F(PhoneBookWindowTest, NamesSortByPinyinAndAllReloadsAfterASearch)
{
    fill();
    add("朋友", "安娜", "13700000000");
    add("朋友", "白云", "13600000000");
    PhoneBookWindow *w = open();
    ASSERT_TRUE(w);
    QTreeWidgetItem *all = node(w, U("全部"));
    auto *treeWidget = w->findChild<QTreeWidget *>(QStringLiteral("RzTreeView1"));
    treeWidget->setCurrentItem(all);
    // The Chinese names by their pinyin (an, bai, li, wang, zhang, zhao), then the Latin ones.
    const QStringList everyone = {U("安娜"), U("白云"), U("李四"), U("王五"), U("张三"), U("赵六"), QStringLiteral("O'Neil")};
    EXPECT_EQ(names(w), everyone);

    // The search narrows the list to 张三 while 全部 stays the tree's current node.
    w->findChild<QLineEdit *>(QStringLiteral("edName"))->setText(U("张"));
    w->findChild<QPushButton *>(QStringLiteral("rBtnSearch"))->click();
    EXPECT_EQ(names(w), QStringList{U("张三")});
    // A click on 全部, still the tree's current node, lists everyone again.
    const QRect rect = treeWidget->visualItemRect(all);
    // Setting the already current item again would change nothing, so a real mouse click on it is
    // what reloads the list.
    QTest::mouseClick(treeWidget->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(names(w), everyone);
    EXPECT_EQ(w->windowTitle(), U("电话簿 共有 7 条数据"));

    // The name column's header sorts by pinyin too, descending first.
    w->findChild<QTableView *>(QStringLiteral("DBAdvGrid1"))->horizontalHeader()->sectionClicked(1);
    // Descending by pinyin is the exact reverse of the default order.
    QStringList reversed = everyone;
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(names(w), reversed);
}

TEST_F(PhoneBookWindowTest, SeveralContactsAreDeletedTogetherAfterAskingWithNoAsTheDefault)
{
    fill();
    PhoneBookWindow *w = open();
    ASSERT_TRUE(w);
    w->findChild<QTreeWidget *>(QStringLiteral("RzTreeView1"))->setCurrentItem(node(w, U("全部")));
    // Pinyin order gives li, wang, zhang, zhao, then the Latin name.
    ASSERT_EQ(names(w), (QStringList{U("李四"), U("王五"), U("张三"), U("赵六"), QStringLiteral("O'Neil")}));
    // A click on 李四, Ctrl and a click on 张三.
    auto clickRow = [w](int row, Qt::KeyboardModifiers keys) {
        auto *listWidget = w->findChild<QTableView *>(QStringLiteral("DBAdvGrid1"));
        const QRect cell = listWidget->visualRect(w->model()->index(row, 1));
        QTest::mouseClick(listWidget->viewport(), Qt::LeftButton, keys, cell.center());
    };
    // Row 0 is 李四 and row 2 张三.
    clickRow(0, {});
    clickRow(2, Qt::ControlModifier);
    auto *listWidget = w->findChild<QTableView *>(QStringLiteral("DBAdvGrid1"));
    EXPECT_EQ(listWidget->selectionModel()->selectedRows().size(), 2);

    recorder.answers = {MsgResult::No};
    auto *deleteButton = w->findChild<QPushButton *>(QStringLiteral("BtnDel"));
    deleteButton->click();
    ASSERT_FALSE(recorder.messages.isEmpty());
    // Several rows get a question naming their count, with No as the default button; answering No
    // deletes nothing.
    EXPECT_EQ(recorder.last(), U("确定要删除选中的 2 个联系人吗？"));
    EXPECT_EQ(recorder.messages.last().defaultButton, MsgResult::No);
    EXPECT_EQ(contacts(), 5);

    recorder.answers = {MsgResult::Yes};
    deleteButton->click();
    EXPECT_EQ(contacts(), 3);
    // The current row moves to 赵六, which followed 张三, the last one deleted.
    EXPECT_EQ(names(w), (QStringList{U("王五"), U("赵六"), QStringLiteral("O'Neil")}));
    // The list stands on the contact after the last one deleted.
    EXPECT_EQ(w->model()->index(listWidget->currentIndex().row(), 1).data().toString(), U("赵六"));

    // One row alone asks as before, also with 否 as the default.
    clickRow(2, {});
    // Row 2 is now O'Neil; a single row gets the plain question, again with No as default.
    recorder.answers = {MsgResult::Yes};
    deleteButton->click();
    EXPECT_EQ(recorder.last(), U("确定要删除吗？"));
    EXPECT_EQ(recorder.messages.last().defaultButton, MsgResult::No);
    EXPECT_EQ(names(w), (QStringList{U("王五"), U("赵六")}));
}

TEST_F(PhoneBookWindowTest, TheExportNamesItsSheetAndThePrintKeepsMobilesOnOneLine)
{
    fill();
    PhoneBookWindow *w = open();
    ASSERT_TRUE(w);
    w->findChild<QTreeWidget *>(QStringLiteral("RzTreeView1"))->setCurrentItem(node(w, U("全部")));
    const QString file = w->exportToExcel();
    ASSERT_FALSE(file.isEmpty());
    // The exported file's only sheet is named 电话簿, and the mobile is a text cell, S:, not a
    // number.
    const QStringList cells = workbookCells(file);
    ASSERT_GE(cells.size(), 3) << cells.join('\n').toStdString();
    EXPECT_EQ(cells[0], U("sheets 电话簿"));
    EXPECT_TRUE(cells.join('\n').contains(QStringLiteral("S:13912345678"))) << cells.join('\n').toStdString();

    // The print laid out on its page: the mobile's cell holds one line.
    w->findChild<QPushButton *>(QStringLiteral("BtnPrint"))->click();
    ASSERT_EQ(printer.previewed.size(), 1);
    QTextDocument doc;
    doc.setHtml(printer.previewed[0].html);
    const QRectF area = printer.previewed[0].layout.paintRect(QPageLayout::Point);
    // The paint rectangle is in points and the document is sized in pixels at 96 per inch, hence ×
    // 96 / 72: 72 pt become 96 px.
    doc.setPageSize(QSizeF(area.width() * 96 / 72, area.height() * 96 / 72));
    // pageCount forces the layout, so each block's lineCount is real.
    ASSERT_GE(doc.pageCount(), 1); // lays the document out
    int mobiles = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        // Only 11-character blocks starting 139 are taken as mobiles: 张三's and 李四's, two in all.
        if (!b.text().startsWith(QStringLiteral("139")) || b.text().size() != 11)
            continue;
        ++mobiles;
        ASSERT_TRUE(b.layout());
        EXPECT_EQ(b.layout()->lineCount(), 1) << b.text().toStdString();
    }
    EXPECT_EQ(mobiles, 2);

}

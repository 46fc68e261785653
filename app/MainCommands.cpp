/*
 * Holds the main window's commands in one table, and the layout of its menu bar and pager pages.
 * Each MainCommand row ties an action name to a menu, its item text, an optional page button and a
 * function run on the MainWindow. MainMenuBar lists action names for each menu and MainPages lists
 * the pages, and both are resolved against the table by name. The table is built once on first use
 * and kept for the program's life, so the pointers FindMainCommand returns stay valid. Page
 * buttons are matched to pages by title, so a row's page text must equal a MainPage title exactly.
 */
#include "app/MainCommands.h"

#include "app/BackupCommands.h"
#include "app/MainWindow.h"
#include "app/InitialiseDialog.h"
#include "app/OperatorsDialog.h"
#include "core/widgets/PasswordDialogs.h"
#include "app/AboutDialog.h"
#include "app/SettingsDialog.h"
#include "app/InputMethodDialog.h"
#include "app/SystemFoldersDialog.h"
#include "app/DatabaseUpgradeDialog.h"
#include "accounts/AccountCard.h"
#include "accounts/AccountList.h"
#include "accounts/BillImportWindow.h"
#include "accounts/CategoryWindow.h"
#include "accounts/ExpenseSearchWindow.h"
#include "accounts/IncomeSearchWindow.h"
#include "contacts/FavoritesWindow.h"
#include "contacts/PhoneBookWindow.h"
#include "core/platform/base/Clock.h"
#include "debts/DebtRegister.h"
#include "debts/LoanCalculator.h"
#include "ledger/ChartsWindow.h"
#include "ledger/ChoiceListsDialog.h"
#include "ledger/ClientListWindow.h"
#include "ledger/GiftBalanceWindow.h"
#include "ledger/GiftCard.h"
#include "ledger/GiftList.h"
#include "ledger/GivenGiftSearchWindow.h"
#include "ledger/ReceivedGiftSearchWindow.h"
#include "organiser/SpeakTime.h"
#include "ledger/MergeBooksWindow.h"


namespace {

// Menu titles; the letter after & is the Alt accelerator. The table rows and MainMenuBar use the
// same constants, so their titles always agree.
const QString SysMenu = QStringLiteral("系统(&S)");
const QString GiftMenu = QStringLiteral("Hearthbook(&C)");
const QString AccMenu = QStringLiteral("家庭收支(&A)");
const QString DebtMenu = QStringLiteral("资产与债务(&Z)");
const QString ToolMenu = QStringLiteral("其他工具(&T)");
const QString BaseMenu = QStringLiteral("基础数据(&B)");
const QString WinMenu = QStringLiteral("窗口(&W)");
const QString HelpMenu = QStringLiteral("帮助(&H)");

// Page titles also act as keys: a command gets a button on a page only when its page field equals
// that page's title, so changing a title here changes both the tab text and which buttons appear
// on the page.
const QString DeskPage = QStringLiteral("桌        面");
const QString GiftPage = QStringLiteral("Hearthbook");
const QString AccPage = QStringLiteral("家庭收支");
const QString DebtPage = QStringLiteral("资产与债务");
const QString OtherPage = QStringLiteral("其他功能");

using W = MainWindow;

// Rows with an empty page, button and button name get no page button and live only in a menu. Rows
// whose menu is "desktop" or "tray" belong to the desktop and tray pop-up menus, which the main
// window builds by action name, and N96 is placed only inside the favourites submenu. Each handler
// takes the window by reference, and those that need no window ignore it.
QVector<MainCommand> makeTable()
{
    // action, handler, menu, item, page, button, button objectName, run
    return {
        {"N21", "N21Click", SysMenu, "密码修改", OtherPage, "密码修改", "btnN21", [](W &w) { ShowPasswordChange(&w); }},
        {"N13", "N13Click", SysMenu, "备份数据库", OtherPage, "备份数据库", "btnN13", [](W &w) { BackupDatabase(w); }},
        {"N14", "N14Click", SysMenu, "恢复数据库", OtherPage, "恢复数据库", "btnN14", [](W &w) { RestoreDatabase(w); }},
        {"actDbPassword", "actDbPasswordClick", SysMenu, "设置数据库密码", "", "", "", [](W &w) { SetDatabasePassword(w); }},
        {"actMergeBooks", "actMergeBooksClick", SysMenu, "合并账簿", "", "", "", [](W &) { ShowBookMerge(); }},
        {"Q1", "Q1Click", SysMenu, "退出(&Q)", OtherPage, "退出系统", "btnQ1", [](W &w) { w.close(); }},
        {"N2", "N2Click", GiftMenu, "收礼录入(列表)", GiftPage, "收礼录入", "btnN2", [](W &) { ShowGiftList(GiftKind::received()); }},
        {"N99", "N99Click", GiftMenu, "收礼录入(卡片)", "", "", "", [](W &w) { ShowGiftCard(&w, GiftKind::received(), 0); }},
        {"N9", "N9Click", GiftMenu, "收礼查询", GiftPage, "收礼查询", "btnN9", [](W &) { ShowReceivedGiftSearch(); }},
        {"N3", "N3Click", GiftMenu, "送礼录入(卡片)", GiftPage, "送礼录入", "btnN3", [](W &w) { ShowGiftCard(&w, GiftKind::given(), 0); }},
        {"N98", "N98Click", GiftMenu, "送礼录入(列表)", "", "", "", [](W &) { ShowGiftList(GiftKind::given()); }},
        {"N10", "N10Click", GiftMenu, "送礼查询", GiftPage, "送礼查询", "btnN10", [](W &) { ShowGivenGiftSearch(); }},
        {"actGiftBalance", "actGiftBalanceClick", GiftMenu, "礼尚往来对账", GiftPage, "礼尚往来对账", "btnGiftBalance",
         [](W &) { ShowGiftBalance(); }},
        {"N37", "N37Click", AccMenu, "收入录入(列表)", AccPage, "收入录入", "btnN37", [](W &) { ShowAccountList(AccountKind::income()); }},
        {"N100", "N100Click", AccMenu, "收入录入(卡片)", "", "", "", [](W &w) { ShowAccountCard(&w, AccountKind::income(), 0); }},
        {"N38", "N38Click", AccMenu, "收入查询", AccPage, "收入查询", "btnN38", [](W &) { ShowIncomeSearch(); }},
        {"N101", "N101Click", AccMenu, "支出录入(列表)", "", "", "", [](W &) { ShowAccountList(AccountKind::expense()); }},
        {"N40", "N40Click", AccMenu, "支出录入(卡片)", AccPage, "支出录入", "btnN40", [](W &w) { ShowAccountCard(&w, AccountKind::expense(), 0); }},
        {"N41", "N41Click", AccMenu, "支出查询", AccPage, "支出查询", "btnN41", [](W &) { ShowExpenseSearch(); }},
        {"actCharts", "actChartsClick", AccMenu, "统计图表", AccPage, "统计图表", "btnCharts", [](W &) { ShowCharts(); }},
        {"actImportBill", "actImportBillClick", AccMenu, "导入账单", "", "", "", [](W &) { ShowBillImport(); }},
        {"N84", "N84Click", DebtMenu, "债权管理", DebtPage, "债权管理", "btnN84", [](W &) { ShowDebtRegister(DebtSide::Claims); }},
        {"N85", "N85Click", DebtMenu, "债务管理", DebtPage, "债务管理", "btnN85", [](W &) { ShowDebtRegister(DebtSide::Debts); }},
        {"actLoanCalculator", "actLoanCalculatorClick", DebtMenu, "贷款计算器", DebtPage, "贷款计算器", "btnLoanCalculator",
         [](W &) { ShowLoanCalculator(); }},
        {"N93", "N93Click", ToolMenu, "网址收藏夹", "", "", "", [](W &w) { BuildFavoritesMenu(w.favoritesMenu()); }},
        {"N96", "N96Click", ToolMenu, "添加收藏夹...", "", "", "", [](W &) { ShowFavorites(); }},
        {"N95", "N95Click", ToolMenu, "电话簿", "", "", "", [](W &) { ShowPhoneBook(); }},
        {"N19", "N19Click", ToolMenu, "计算器", "", "", "", [](W &w) { w.openCalculator(); }},
        {"N20", "N20Click", ToolMenu, "记事本", "", "", "", [](W &w) { w.openTextEditor(); }},
        {"N35", "N35Click", ToolMenu, "修改系统路径", "", "", "", [](W &w) { ShowSystemFolders(&w); }},
        {"N6", "N6Click", BaseMenu, "设置基础数据", OtherPage, "设置基础数据", "btnN6", [](W &w) { ShowChoiceLists(&w); }},
        {"N74", "N74Click", BaseMenu, "设置系统参数", "", "", "", [](W &w) { ShowSetBaseSys(&w); }},
        {"N90", "N90Click", BaseMenu, "收支类别设置", "", "", "", [](W &w) { ShowCategories(&w, ShowAs::Modal); }},
        {"N49", "N49Click", BaseMenu, "家庭人员设置", "", "", "", [](W &w) { ShowOperators(&w); }},
        {"N89", "N89Click", BaseMenu, "往来人员设置", "", "", "", [](W &w) { ShowClientList(&w, ShowAs::TaskWindow); }},
        {"N16", "N16Click", BaseMenu, "设置默认输入法", "", "", "", [](W &w) { ShowSetIme(&w); }},
        {"N12", "N12Click", BaseMenu, "初始化系统", "", "", "", [](W &w) { ShowInitialise(&w); }},
        {"N46", "N46Click", BaseMenu, "升级数据库", OtherPage, "升级数据库", "btnN46",
         [](W &w) { ShowDatabaseUpgrade(&w); }},
        {"N23", "N23Click", WinMenu, "垂直分布", "", "", "", [](W &w) { w.tileSideBySide(); }},
        {"N24", "N24Click", WinMenu, "水平排列", "", "", "", [](W &w) { w.tileAboveEachOther(); }},
        {"N25", "N25Click", WinMenu, "平铺", "", "", "", [](W &w) { w.tileAgain(); }},
        {"N26", "N26Click", WinMenu, "层叠", "", "", "", [](W &w) { w.cascade(); }},
        {"N28", "N28Click", WinMenu, "按图标排列", "", "", "", [](W &w) { w.arrangeIcons(); }},
        {"N7", "N7Click", HelpMenu, "帮助", "", "", "", [](W &w) { w.openHelp(); }},
        {"N8", "N8Click", HelpMenu, "关于", "", "", "", [](W &w) { ShowAbout(&w); }},
        {"mpPlayTime", "mpPlayTimeClick", "desktop", "语音报时", DeskPage, "语音报时", "btnPlayTime", [](W &) { SpeakTime(AppClock().now()); }},
        {"N76", "N76Click", "tray", "显示主窗体", "", "", "", [](W &w) { w.showFromTray(); }},
        {"N79", "N79Click", "tray", "退出", "", "", "", [](W &w) { w.close(); }},
    };
}

} // namespace

// Function-local static: it is made on the first call from any function below and never rebuilt,
// so every lookup sees the same rows in table order.
QVector<MainCommand> &table()
{
    static QVector<MainCommand> t = makeTable();
    return t;
}

// Read-only view of the same static table; callers iterate it in table order, and that order sets
// the order of each page's buttons.
const QVector<MainCommand> &MainCommandTable()
{
    return table();
}

// Linear search over the 48 rows by action name. The first matching row wins, and an unknown name
// gives nullptr, which every caller shown checks or skips.
const MainCommand *FindMainCommand(const QString &action)
{
    for (const auto &c : MainCommandTable())
        if (c.action == action)
            return &c;
    return nullptr;
}

// Each item names a table row by action, and "-" is a separator. Rows absent here (N96, the
// desktop and tray rows) are placed by the main window elsewhere, and an item with no matching row
// is skipped when the menus are built. The order within each list is the on-screen order.
const QVector<MainMenu> &MainMenuBar()
{
    static const QVector<MainMenu> menus = {
        {SysMenu, "mnuSystem", {"N21", "actDbPassword", "-", "N13", "N14", "actMergeBooks", "-", "Q1"}},
        {GiftMenu, "mnuGifts", {"N2", "N99", "N9", "-", "N3", "N98", "N10", "-", "actGiftBalance"}},
        {AccMenu, "mnuAccounts", {"N37", "N100", "N38", "-", "N101", "N40", "N41", "-", "actCharts", "actImportBill"}},
        {DebtMenu, "mnuDebts", {"N84", "N85", "-", "actLoanCalculator"}},
        {ToolMenu, "mnuTools", {"N93", "N95", "-", "N19", "N20", "N35"}},
        {BaseMenu, "mnuBase", {"N6", "N74", "N90", "N49", "N89", "N16", "-", "N12", "N46"}},
        {WinMenu, "mnuWindow", {"N23", "N24", "N25", "N26", "-", "N28"}},
        {HelpMenu, "mnuHelp", {"N7", "N8"}},
    };
    return menus;
}

// The order here is the order of the tabs and of the stacked pages. Object names are "page" plus a
// suffix that the window reuses: "tab" plus the suffix names the tab button and "pnl" plus it
// names the button panel, so pageGifts gives tabGifts and pnlGifts.
const QVector<MainPage> &MainPages()
{
    static const QVector<MainPage> m_pages = {
        {"pageDesktop", DeskPage},
        {"pageGifts", GiftPage},
        {"pageAccounts", AccPage},
        {"pageDebts", DebtPage},
        {"pageOther", OtherPage},
    };
    return m_pages;
}

/*
 * Pure rules behind the main window and its dialogs: when the database upgrade button shows and
 * what its hint says, where a panel is centred and how the MDI windows are tiled, the tray icon
 * cycle, which calculator or text editor to start, and which help page belongs to a window or
 * page. None of these functions touch widgets; the window passes in sizes, versions, class names
 * and a Shell to search with. TrayAnimation is the only one that keeps state between calls.
 */
#include "app/MainWindowRules.h"

#include "core/platform/Shell.h"

#include <QDir>
#include <QFileInfo>

bool UpgradeButtonVisible(const QString &programVersion, const QString &databaseVersion, bool oldPages)
{
    // A version mismatch alone is enough; oldPages shows the button even when both versions agree.
    return programVersion != databaseVersion || oldPages;
}

QString UpgradeHint(const QString &programVersion, const QString &databaseVersion, bool oldPages)
{
    // The version mismatch is checked first, so with both facts true the hint speaks of the
    // versions, not the page format.
    if (programVersion != databaseVersion)
        return QStringLiteral("提示：程序版本与数据库版本不一致！请您升级数据库。");
    if (oldPages)
        return QStringLiteral("提示：数据库文件还是旧的页面格式，升级后打开和查询更快。请您升级数据库。");
    return QStringLiteral("提示：程序版本与数据库版本一致！您不必升级数据库。");
}

QRect CentredIn(const QSize &page, const QSize &panel)
{
    // Halves are rounded with qRound: a 301-wide panel in an 800-wide page gives (800 - 301) / 2 =
    // 249.5, so left is 250. A panel wider or taller than the page gets a negative offset.
    const int left = qRound((page.width() - panel.width()) / 2.0);
    const int top = qRound((page.height() - panel.height()) / 2.0);
    return QRect(QPoint(left, top), panel);
}

QList<QRect> TileRects(const QRect &area, int n, bool sideBySide)
{
    QList<QRect> out;
    // Zero or negative counts give an empty list rather than dividing by zero.
    if (n <= 0)
        return out;
    const int total = sideBySide ? area.width() : area.height();
    int start = 0;
    for (int i = 0; i < n; ++i) {
        // Each end comes from integer division of the whole length, so the remainder falls into
        // later slices and the slices cover the area exactly: 100 pixels in 3 gives ends 33, 66,
        // 100 and widths 33, 33, 34.
        const int end = total * (i + 1) / n;
        if (sideBySide)
            out << QRect(area.left() + start, area.top(), end - start, area.height());
        else
            out << QRect(area.left(), area.top() + start, area.width(), end - start);
        start = end;
    }
    return out;
}

int TrayAnimation::next(int dayOfMonth)
{
    const int s = m_step;
    // Five steps wrap: with dayOfMonth 15 the results are 15, 32, 33, 34, 35, then 15 again.
    m_step = (m_step + 1) % 5;
    // qBound keeps the day icon in 1..31, so a day of 0 shows icon 1.
    return s == 0 ? qBound(1, dayOfMonth, 31) : 31 + s;
}

Launch ChooseCalculator(const QString &programFolder, Shell &shell)
{
    const QFileInfo numdeck(QDir(programFolder).filePath(QStringLiteral("numdeck")));
    // numdeck must be an executable regular file; it starts in the program folder, while a
    // calculator found on PATH gets an empty working folder.
    if (numdeck.isFile() && numdeck.isExecutable())
        return {numdeck.absoluteFilePath(), programFolder};
    // Candidates are tried in this order and the first that findProgram returns a non-empty path
    // for wins.
    for (const char *name : {"gnome-calculator", "kcalc", "mate-calc", "galculator", "qalculate-gtk",
                             "qalculate-qt", "xcalc"}) {
        const QString path = shell.findProgram(QLatin1String(name));
        if (!path.isEmpty())
            return {path, QString()};
    }
    // An empty program tells the caller that nothing was found.
    return {};
}

Launch ChooseTextEditor(Shell &shell)
{
    for (const char *name : {"gnome-text-editor", "gedit", "kate", "kwrite", "mousepad", "xed", "pluma",
                             "featherpad", "leafpad"}) {
        const QString path = shell.findProgram(QLatin1String(name));
        if (!path.isEmpty())
            return {path, QString()};
    }
    return {};
}

QString HelpFile(const QString &programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("help/index.html"));
}

QString HelpFile(const QString &programFolder, const QString &page)
{
    // The page is taken as a file under help/ in the program folder.
    return page.isEmpty() ? HelpFile(programFolder) : QDir(programFolder).filePath(QStringLiteral("help/") + page);
}

QStringList HelpPages()
{
    return {QStringLiteral("index.html"),     QStringLiteral("gifts.html"),     QStringLiteral("balance.html"),
            QStringLiteral("accounts.html"),  QStringLiteral("debts.html"),     QStringLiteral("organiser.html"),
            QStringLiteral("phonebook.html"), QStringLiteral("backup.html"),    QStringLiteral("calculator.html")};
}

QString HelpPageForClasses(const QStringList &classNames)
{
    struct Entry
    {
        const char *page;
        QStringList classes;
    };
    static const QList<Entry> table = {
        {"gifts.html",
         {QStringLiteral("GiftCardWindow"), QStringLiteral("GiftListWindow"), QStringLiteral("GiftSearchWindow"),
          QStringLiteral("ClientPicker"), QStringLiteral("ClientListWindow"),
          QStringLiteral("ChoiceListsDialog"), QStringLiteral("TemplateEditor"), QStringLiteral("NumberPad"),
          QStringLiteral("MergeBooksWindow")}},
        {"balance.html",
         {QStringLiteral("GiftBalanceWindow"), QStringLiteral("GiftHistoryDialog"), QStringLiteral("ChartsWindow")}},
        {"accounts.html",
         {QStringLiteral("AccountCardWindow"), QStringLiteral("AccountListWindow"),
          QStringLiteral("AccountSearchWindow"), QStringLiteral("CategoryWindow"),
          QStringLiteral("CategoryValueDialog"), QStringLiteral("BillImportWindow")}},
        {"debts.html",
         {QStringLiteral("DebtRegister"), QStringLiteral("DebtInputDialog"), QStringLiteral("DebtEditor"),
          QStringLiteral("DebtEntryDialog"), QStringLiteral("AnnexWindow"), QStringLiteral("DebtPlanDialog"),
          QStringLiteral("BadDebtsDialog"), QStringLiteral("AnnexCategoryEditor")}},
        {"organiser.html",
         {QStringLiteral("ReminderEditor"), QStringLiteral("AlarmWindow"), QStringLiteral("ShutdownCountdown"),
          QStringLiteral("DesktopPage")}},
        {"phonebook.html",
         {QStringLiteral("PhoneBookWindow"), QStringLiteral("PhoneBookEditor"),
          QStringLiteral("PhoneImportDialog"), QStringLiteral("FavoritesWindow"),
          QStringLiteral("FavoriteEditor"), QStringLiteral("FavoriteFolderEditor")}},
        {"backup.html", {QStringLiteral("InitialiseDialog"), QStringLiteral("DatabaseUpgradeDialog")}},
    };
    // The outer loop runs over the given names, so the first name with any page decides:
    // {"DebtEditor", "QWidget"} gives "debts.html". An empty list, or names none of the entries
    // list, give an empty string.
    for (const QString &name : classNames)
        for (const Entry &e : table)
            if (e.classes.contains(name))
                return QString::fromLatin1(e.page);
    return {};
}

QString HelpPageForMainPage(const QString &pageName)
{
    if (pageName == QLatin1String("pageDesktop"))
        return QStringLiteral("organiser.html");
    if (pageName == QLatin1String("pageGifts"))
        return QStringLiteral("gifts.html");
    if (pageName == QLatin1String("pageAccounts"))
        return QStringLiteral("accounts.html");
    if (pageName == QLatin1String("pageDebts"))
        return QStringLiteral("debts.html");
    // Any other page name, including an empty one, has no help page of its own.
    return {};
}

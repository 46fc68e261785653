/*
 * Shows the user's guide as a list of pages or search results beside a text browser. The
 * constructor reads every help page once into m_pages. Typing in the search box rebuilds the list
 * from SearchHelp, and choosing an item hands the file name stored under FileRole to showPage.
 * Each change of source and each resize of the viewport runs fitPictures, which narrows pictures
 * to the pane and guards against its own re-entry. The free functions find the page for a widget
 * from its class chain and, through the F1 filter installed on the application, open the guide as
 * a task window or as a window of a modal dialog.
 */
#include "app/HelpWindow.h"

#include "core/settings/AppPaths.h"
#include "app/MainWindowRules.h"
#include "core/widgets/WindowHost.h"
#include "core/platform/MessageBox.h"
#include "core/platform/Shell.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QSplitter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The role under which each list item keeps its page's file name. The "没有找到" item has none, so
// choosing it gives showPage an empty string and nothing happens.
constexpr int FileRole = Qt::UserRole + 1;
}

HelpWindow::HelpWindow(const QString &file, QWidget *parent)
    : QWidget(parent)
    , m_folder(QFileInfo(file).absolutePath())
{
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("帮助"));
    setAttribute(Qt::WA_DeleteOnClose);

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("edSearch"));
    m_search->setPlaceholderText(QStringLiteral("搜索帮助"));
    m_search->setClearButtonEnabled(true);
    m_contents = new QListWidget(this);
    m_contents->setObjectName(QStringLiteral("lstPages"));
    m_contents->setWordWrap(true);
    m_page = new QTextBrowser(this);
    m_page->setObjectName(QStringLiteral("tbHelp"));
    // The browser does not follow links itself; linkClicked decides between a local page and the
    // desktop's browser.
    m_page->setOpenLinks(false);
    connect(m_page, &QTextBrowser::anchorClicked, this, &HelpWindow::linkClicked);
    connect(m_page, &QTextBrowser::sourceChanged, this, &HelpWindow::fitPictures);
    // This filter lets eventFilter see the viewport's resizes and refit the pictures.
    m_page->viewport()->installEventFilter(this);

    auto *side = new QWidget(this);
    auto *sideLay = new QVBoxLayout(side);
    sideLay->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(QStringLiteral("搜索(&S)："), side);
    label->setBuddy(m_search);
    sideLay->addWidget(label);
    sideLay->addWidget(m_search);
    sideLay->addWidget(m_contents, 1);
    auto *split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(side);
    split->addWidget(m_page);
    split->setStretchFactor(1, 1);
    split->setSizes({170, 470});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(split);
    resize(720, 540);

    // HelpPages() supplies the file names; a page that cannot be read gets no entry in the
    // contents.
    m_pages = ReadHelpPages(m_folder, HelpPages());
    fillContents();
    connect(m_search, &QLineEdit::textChanged, this, &HelpWindow::search);
    connect(m_search, &QLineEdit::returnPressed, this, [this] {
        // Enter opens the first item, which after a search is the page with the most hits.
        if (m_contents->count() > 0) {
            m_contents->setCurrentRow(0);
            showPage(m_contents->item(0)->data(FileRole).toString());
        }
    });
    connect(m_contents, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { showPage(item->data(FileRole).toString()); });
    // Both activation and a single click open a page; itemActivated also covers choosing an item
    // from the keyboard.
    connect(m_contents, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { showPage(item->data(FileRole).toString()); });
    m_page->setSource(QUrl::fromLocalFile(file));

    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // With this context, Escape also works while the search box or the page has focus, not only
    // the window itself.
    esc->setContext(Qt::WidgetWithChildrenShortcut);
    connect(esc, &QShortcut::activated, this, [this] { CloseTaskWindow(this); });
}

void HelpWindow::fillContents()
{
    m_contents->clear();
    for (const HelpPageText &p : m_pages) {
        auto *item = new QListWidgetItem(p.title, m_contents);
        item->setData(FileRole, p.file);
    }
}

void HelpWindow::search(const QString &text)
{
    // A query of blanks only brings back the full contents instead of running a search.
    if (text.trimmed().isEmpty()) {
        fillContents();
        return;
    }
    m_contents->clear();
    for (const HelpHit &hit : SearchHelp(m_pages, text)) {
        // Each item has two lines, the title and the excerpt. The tooltip repeats the excerpt so
        // it can be read in full when the list is narrow.
        auto *item = new QListWidgetItem(hit.title + QLatin1Char('\n') + hit.excerpt, m_contents);
        item->setData(FileRole, hit.file);
        item->setToolTip(hit.excerpt);
    }
    if (m_contents->count() == 0)
        new QListWidgetItem(QStringLiteral("没有找到"), m_contents);
}

void HelpWindow::showPage(const QString &file)
{
    if (file.isEmpty())
        return;
    m_page->setSource(QUrl::fromLocalFile(m_folder + QLatin1Char('/') + file));
    // The first place of the searched words is marked.
    const QString words = m_search->text().trimmed();
    if (!words.isEmpty())
        m_page->find(words.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty));
}

namespace {
// The width a picture's page gives it, kept while the shown width changes.
constexpr int PageWidthProperty = QTextFormat::UserProperty + 1;
} // namespace

void HelpWindow::fitPictures()
{
    // A new width can bring or take the scroll bar, which resizes the pane
    // while the pictures change: the fit then runs once more on the new pane.
    if (m_fitting) {
        m_fitAgain = true;
        return;
    }
    // m_fitting marks a fit in progress. A resize that the fit itself causes only sets m_fitAgain,
    // and the loop runs again, at most four rounds, so a scroll bar that keeps appearing and
    // vanishing cannot loop forever.
    m_fitting = true;
    for (int round = 0; round < 4; ++round) {
        m_fitAgain = false;
        fitPicturesOnce();
        if (!m_fitAgain)
            break;
    }
    m_fitting = false;
}

void HelpWindow::fitPicturesOnce()
{
    QTextDocument *doc = m_page->document();
    const QTextFrameFormat root = doc->rootFrame()->frameFormat();
    // A page with a picture mostly needs the scroll bar: its room is kept
    // for it, so the bar coming does not cut the pictures just fitted.
    QScrollBar *bar = m_page->verticalScrollBar();
    // A visible bar already takes its width out of the viewport; a hidden one gets its extent set
    // aside anyway.
    const int barRoom = bar->isVisible() ? 0 : m_page->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, bar);
    // Example: a viewport of 470 with a hidden bar of 16, frame margins of 4 each, padding 2 and
    // border 0 gives 470 - 16 - 8 - 4 - 4 = 438.
    const qreal pane = m_page->viewport()->width() - barRoom - root.leftMargin() - root.rightMargin()
                       - 2 * (root.padding() + root.border()) - 4;
    // A pane that is not yet laid out leaves nothing to fit to.
    if (pane <= 0)
        return;
    // The pictures first, then their new widths: a changed format must not
    // move under the walk.
    QList<QPair<int, QTextImageFormat>> narrowed;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || !fragment.charFormat().isImageFormat())
                continue;
            QTextImageFormat image = fragment.charFormat().toImageFormat();
            // The picture comes from the document's resource under the image's name, the same one
            // the browser loaded. A picture that was not loaded is skipped.
            const QImage picture = doc->resource(QTextDocument::ImageResource, QUrl(image.name())).value<QImage>();
            if (picture.isNull() || picture.width() <= 0)
                continue;
            // The first fit records the width the page set, or the picture's own width when the
            // page set none. Later, wider panes can grow the picture back to that width but never
            // past it.
            if (!image.hasProperty(PageWidthProperty))
                image.setProperty(PageWidthProperty, image.width() > 0 ? image.width() : qreal(picture.width()));
            // The paragraph's margins (the page's body margins among them)
            // take their part of the pane.
            const QTextBlockFormat paragraph = block.blockFormat();
            const qreal room = pane - paragraph.leftMargin() - paragraph.rightMargin() - paragraph.textIndent();
            if (room <= 0)
                continue;
            // Example: with a page width of 600 and a room of 438 the width becomes 438; a room of
            // 700 brings it back to 600.
            const qreal width = std::min(image.property(PageWidthProperty).toReal(), room);
            // Differences under half a pixel count as unchanged, so a repeated fit writes nothing
            // and starts no new layout.
            if (qAbs(image.width() - width) < 0.5)
                continue;
            image.setWidth(width);
            // The height follows the picture's own proportions: an 800 by 400 picture at width 438
            // gets a height of 219.
            image.setHeight(width * picture.height() / picture.width());
            narrowed.append({fragment.position(), image});
        }
    }
    for (const auto &[position, image] : narrowed) {
        QTextCursor cursor(doc);
        cursor.setPosition(position);
        cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
        // An image takes exactly one character, so selecting from position to position + 1 changes
        // only that image's format. A format change moves no positions, so the later entries in
        // the list stay valid.
        cursor.setCharFormat(image);
    }
    // A whole new layout, so the page's width forgets the wider pictures.
    if (!narrowed.isEmpty())
        doc->markContentsDirty(0, doc->characterCount());
}

bool HelpWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Refitting on every resize of the viewport keeps the pictures in step with the splitter and
    // the window size.
    if (watched == m_page->viewport() && event->type() == QEvent::Resize)
        fitPictures();
    return QWidget::eventFilter(watched, event);
}

QString HelpWindow::currentPage() const
{
    // Only the file name is returned, in the same form as the names in HelpPageText.file.
    return QFileInfo(m_page->source().toLocalFile()).fileName();
}

void HelpWindow::linkClicked(const QUrl &url)
{
    // Relative links resolve against the page shown, so "gifts.html" on a page of the guide opens
    // from the same folder.
    const QUrl target = m_page->source().resolved(url);
    if (target.isLocalFile()) {
        m_page->setSource(target);
        return;
    }
    // Anything that is not a local file goes to the desktop, and a failure to open it is reported
    // to the user.
    if (!AppShell().openUrl(target))
        ShowNotice(this, QStringLiteral("没有找到浏览器，不能打开：\n%1").arg(target.toString()), MsgIcon::Warning);
}

HelpWindow *ShowHelpWindow(const QString &file)
{
    auto *w = new HelpWindow(file);
    ShowTaskWindow(w);
    return w;
}

QString HelpPageOf(QWidget *widget)
{
    // Walks from the widget up through its parents and, at each one, through its class and every
    // base class, so a subclass still finds the page of its base. The nearest widget that has a
    // page wins.
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        QStringList classes;
        for (const QMetaObject *m = w->metaObject(); m; m = m->superClass())
            classes << QString::fromLatin1(m->className());
        const QString page = HelpPageForClasses(classes);
        if (!page.isEmpty())
            return page;
    }
    return {};
}

HelpWindow *ShowHelpFor(QWidget *widget)
{
    // HelpFile turns the page, or an empty name when there is none, into a path in the resource
    // folder.
    const QString file = HelpFile(ResourceFolder(), HelpPageOf(widget));
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal)
        return ShowHelpWindow(file);
    // A window of the modal dialog takes input while the dialog waits.
    auto *w = new HelpWindow(file, modal);
    // Without Qt::Window the child would be drawn inside the dialog. With the flag it is a window
    // of its own, still owned by the dialog and deleted with it.
    w->setWindowFlag(Qt::Window);
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

namespace {

class HelpKey : public QObject
{
public:
    // Parented to the main window, the filter is deleted with it; the QPointer becomes null rather
    // than dangling.
    HelpKey(QWidget *main) : QObject(main), m_main(main) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Every event of every object in the application passes here, so anything that is not a
        // key press leaves at once.
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // Only a plain F1 counts; Shift+F1 or Ctrl+F1 pass on as usual.
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier)
            return false;
        auto *w = qobject_cast<QWidget *>(watched);
        // The main window handles F1 itself, and F1 inside the guide opens no second guide.
        // Returning false lets these keys through unchanged.
        if (!w || w->window() == m_main || qobject_cast<HelpWindow *>(w->window()))
            return false;
        ShowHelpFor(w);
        // Returning true consumes the key, so the focused widget does not also act on F1.
        return true;
    }

private:
    QPointer<QWidget> m_main;
};

} // namespace

void InstallHelpKey(QWidget *mainWindow)
{
    // Installed on qApp, the filter sees key presses before the widget that has focus.
    qApp->installEventFilter(new HelpKey(mainWindow));
}

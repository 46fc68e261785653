#pragma once

#include "app/HelpIndex.h"

#include <QWidget>

class QLineEdit;
class QListWidget;
class QTextBrowser;

// "帮助": the user's guide, HTML pages shown in a window of the program, so
// help needs no browser. The list at the left holds the contents; a text in
// the search box turns it into the pages that hold the text. Links between the
// pages open in the window; links to the web go to the desktop's browser.
class HelpWindow : public QWidget
{
    Q_OBJECT
public:
    explicit HelpWindow(const QString &file, QWidget *parent = nullptr);

    // Shows a page of the guide's folder ("gifts.html").
    void showPage(const QString &file);
    // The file name of the page shown.
    QString currentPage() const;
    // Narrows the page's pictures to the width of the pane (keeping their
    // proportions), so none is cut at the right; a picture that fits keeps
    // the width its page gives it.
    void fitPictures();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void linkClicked(const QUrl &url);
    void search(const QString &text);
    void fillContents();
    void fitPicturesOnce();

    QString m_folder;
    bool m_fitting = false;
    bool m_fitAgain = false;
    QList<HelpPageText> m_pages;

    QLineEdit *m_search = nullptr;
    QListWidget *m_contents = nullptr;
    QTextBrowser *m_page = nullptr;
};

// Opens the help at the given page (MDI child or top-level window).
HelpWindow *ShowHelpWindow(const QString &file);

// The page of the guide for a window: from the classes of the widget, its
// window and their parents; empty when the window has none.
QString HelpPageOf(QWidget *widget);
// Opens the guide at the page of the window that holds widget. Over a modal
// dialog the guide opens as a window of that dialog, so it can be read and
// closed while the dialog waits.
HelpWindow *ShowHelpFor(QWidget *widget);
// F1 in every window outside the main window (whose 帮助 command has F1)
// opens the guide at that window's page.
void InstallHelpKey(QWidget *mainWindow);

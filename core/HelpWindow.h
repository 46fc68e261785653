#pragma once

#include <QWidget>

class QTextBrowser;

// "帮助": the HTML help pages shown in a window of the program, so help needs
// no browser. Links between the pages open in the window; links to the web
// go to the desktop's browser.
class TfrmHelp : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmHelp(const QString &file, QWidget *parent = nullptr);

    QTextBrowser *tbHelp;

private:
    void linkClicked(const QUrl &url);
};

// Opens the help at the given page (MDI child or top-level window).
TfrmHelp *ShowHelpWindow(const QString &file);

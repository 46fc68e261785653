#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The pages of the user's guide as plain text, for its search box.
struct HelpPageText
{
    QString file;  // "gifts.html"
    QString title; // the page's <title>
    QString text;  // the body without markup, blanks folded
};

// Reads the pages (file names in the help folder); a page that cannot be read
// is left out.
QList<HelpPageText> ReadHelpPages(const QString &folder, const QStringList &files);
// The text of an HTML page without its markup, head, styles and scripts.
QString HelpPlainText(const QString &html);

struct HelpHit
{
    QString file;
    QString title;
    int count = 0;   // how often the words occur
    QString excerpt; // the first place, with some text around it
};

// The pages that hold every word of the query (blanks separate words; case is
// ignored), the most hits first, pages in their given order on equal counts.
QList<HelpHit> SearchHelp(const QList<HelpPageText> &pages, const QString &query);

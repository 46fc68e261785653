/*
 * Turns the HTML pages of the guide into plain text and ranks them against a search. ReadHelpPages
 * reads each listed file once, takes its title from the raw HTML and passes the whole page to
 * HelpPlainText for the body. SearchHelp then works only on that list in memory, so the pages are
 * read once and can be searched many times without going back to the disk.
 */
#include "app/HelpIndex.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <algorithm>

QString HelpPlainText(const QString &html)
{
    QString body = html;
    // The backreference \1 makes each match end at the closing tag of the same kind, and the lazy
    // .*? stops at the first such tag, so two script blocks are removed separately and the text
    // between them stays. Removing the head also drops the title, which is why ReadHelpPages takes
    // the title from the raw HTML instead.
    static const QRegularExpression hidden(QStringLiteral("<(head|style|script)\\b.*?</\\1>"),
                                           QRegularExpression::CaseInsensitiveOption
                                               | QRegularExpression::DotMatchesEverythingOption);
    body.remove(hidden);
    QString text = QTextDocumentFragment::fromHtml(body).toPlainText();
    // simplified() folds every run of whitespace, line breaks included, into a single blank, so
    // the excerpt offsets in SearchHelp count visible characters only.
    return text.simplified();
}

QList<HelpPageText> ReadHelpPages(const QString &folder, const QStringList &files)
{
    QList<HelpPageText> pages;
    const QDir dir(folder);
    static const QRegularExpression title(QStringLiteral("<title>(.*?)</title>"),
                                          QRegularExpression::CaseInsensitiveOption
                                              | QRegularExpression::DotMatchesEverythingOption);
    for (const QString &name : files) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString html = QString::fromUtf8(f.readAll());
        const auto m = title.match(html);
        // A page that has no title is listed under its file name.
        pages << HelpPageText{name, m.hasMatch() ? m.captured(1).simplified() : name, HelpPlainText(html)};
    }
    return pages;
}

QList<HelpHit> SearchHelp(const QList<HelpPageText> &pages, const QString &query)
{
    const QStringList words = query.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    QList<HelpHit> hits;
    if (words.isEmpty())
        return hits;
    for (const HelpPageText &p : pages) {
        const QString all = p.title + QLatin1Char(' ') + p.text;
        int count = 0;
        bool every = true;
        for (const QString &w : words) {
            // Occurrences are counted as substrings without overlap in the title and the text
            // together, so "gift" also counts inside "gifts". For the query "gift money", 3 hits
            // and 2 hits give a count of 5.
            const int n = int(all.count(w, Qt::CaseInsensitive));
            every = every && n > 0;
            count += n;
        }
        if (!every)
            continue;
        // The excerpt comes from the body alone and is placed at the first word of the query. When
        // that word occurs only in the title, at is -1 and the excerpt stays empty.
        const qsizetype at = p.text.indexOf(words.first(), 0, Qt::CaseInsensitive);
        QString excerpt;
        if (at >= 0) {
            // The excerpt starts up to 20 characters before the match and is 60 characters long. A
            // match at 50 takes text 30 to 89, with a leading ellipsis, and gets a trailing one
            // only when the text goes on past 90.
            const qsizetype from = std::max<qsizetype>(0, at - 20);
            excerpt = (from > 0 ? QStringLiteral("…") : QString()) + p.text.mid(from, 60)
                      + (from + 60 < p.text.size() ? QStringLiteral("…") : QString());
        }
        hits << HelpHit{p.file, p.title, count, excerpt};
    }
    // stable_sort keeps the pages in their given order when counts are equal.
    std::stable_sort(hits.begin(), hits.end(), [](const HelpHit &a, const HelpHit &b) { return a.count > b.count; });
    return hits;
}

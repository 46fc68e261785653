// F1 in the calculator: where its page of the guide is found, that F1 in the
// window asks the seam to open it, and that a failure is reported.
#include "calculator/CalculatorWindow.h"
#include "calculator/base/CalcHelp.h"
#include "calculator/base/CalcMessage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<html><title>计算器</title></html>");
}

} // namespace

TEST(CalcHelp, PageOfProgramFolder)
{
    struct Case
    {
        const char *name;
        QStringList files;  // under the temporary folder
        const char *wanted; // relative to it; "" for none
    };
    const QList<Case> cases = {
        {"build or portable folder", {"bin/help/calculator.html"}, "bin/help/calculator.html"},
        {"installed", {"share/hearthbook/help/calculator.html"}, "share/hearthbook/help/calculator.html"},
        {"both: the program's own wins",
         {"bin/help/calculator.html", "share/hearthbook/help/calculator.html"},
         "bin/help/calculator.html"},
        {"help folder without the page", {"bin/help/index.html"}, ""},
        {"nothing", {}, ""},
    };
    for (const Case &c : cases) {
        QTemporaryDir root;
        QDir().mkpath(root.filePath(QStringLiteral("bin")));
        for (const QString &f : c.files)
            touch(root.filePath(f));
        const QString wanted = *c.wanted ? QDir::cleanPath(root.filePath(QString::fromLatin1(c.wanted))) : QString();
        EXPECT_EQ(numdeck::HelpPagePath(root.filePath(QStringLiteral("bin"))), wanted) << c.name;
    }
}

TEST(CalcHelp, FailuresAreReported)
{
    numdeck::MessageRecorder messages;
    numdeck::HelpRecorder help;
    QTemporaryDir root;
    // No page: nothing is opened and the missing file is named.
    EXPECT_FALSE(numdeck::OpenCalculatorHelp(nullptr, root.path()));
    EXPECT_TRUE(help.opened.isEmpty());
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages.last().contains(QStringLiteral("help/calculator.html"))) << messages.last().toStdString();

    // A page the desktop cannot show.
    touch(root.filePath(QStringLiteral("help/calculator.html")));
    help.result = false;
    EXPECT_FALSE(numdeck::OpenCalculatorHelp(nullptr, root.path()));
    ASSERT_EQ(help.opened.size(), 1);
    ASSERT_EQ(messages.count(), 2);
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("没有找到浏览器"))) << messages.last().toStdString();

    help.result = true;
    EXPECT_TRUE(numdeck::OpenCalculatorHelp(nullptr, root.path()));
    EXPECT_EQ(messages.count(), 2);
}

TEST(CalcHelp, F1InTheWindowOpensTheCalculatorPage)
{
    numdeck::MessageRecorder messages;
    numdeck::HelpRecorder help;
    CalculatorWindow w;
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));

    // From the window and from a key that was clicked last.
    QTest::keyClick(&w, Qt::Key_F1);
    QTest::mouseClick(w.key(CalcKey::D7), Qt::LeftButton);
    const QString shown = w.engine.display();
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, Qt::Key_F1);
    ASSERT_EQ(help.opened.size(), 2) << (messages.count() ? messages.last().toStdString() : "");
    for (const QUrl &page : help.opened) {
        ASSERT_TRUE(page.isLocalFile()) << page.toString().toStdString();
        EXPECT_TRUE(page.toLocalFile().endsWith(QStringLiteral("/help/calculator.html")))
            << page.toString().toStdString();
        EXPECT_TRUE(QFileInfo(page.toLocalFile()).isFile()) << page.toString().toStdString();
    }
    EXPECT_EQ(messages.count(), 0);
    // F1 did not reach the calculation.
    EXPECT_EQ(w.engine.display(), shown);
}

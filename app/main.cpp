#include "app/InstallCheck.h"
#include "app/StartUp.h"
#include "core/db/BookOpening.h"
#include "core/platform/QtTranslations.h"

#include <QApplication>
#include <csignal>
#include <cstring>

int main(int argc, char **argv)
{
    // A file-size limit (a quota, ulimit -f) fails the write that passes it,
    // which the program reports, instead of killing it half way through.
    std::signal(SIGXFSZ, SIG_IGN);
    // The installation check needs no display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--check") == 0) {
            QCoreApplication app(argc, argv);
            return CheckInstallation();
        }
    }
    // The book opens (its key derived, its cheap checks run) while the
    // application connects to the display and builds the login window.
    BookOpening opening;
    BeginOpeningBook(opening);
    QApplication app(argc, argv);
    QTranslator qtTexts;
    LoadQtTranslations(qtTexts);
    return RunTallyhouse(app, opening);
}

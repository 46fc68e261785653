// Numdeck: the calculator "Orvelle", a program of its own.
#include "calculator/CalculatorWindow.h"
#include "calculator/NumdeckIcon.h"
#include "core/platform/QtTranslations.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTranslator qtTexts;
    // qtTexts is declared in main, so it lives until app.exec() has returned.
    LoadQtTranslations(qtTexts);
    QApplication::setApplicationName(QStringLiteral("numdeck"));
    QApplication::setWindowIcon(NumdeckIcon());
    // The window lives on main's stack and is destroyed when exec returns and main ends.
    CalculatorWindow window;
    window.show();
    return app.exec();
}

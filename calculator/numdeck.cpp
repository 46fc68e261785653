// Numdeck: the calculator "Orvelle", a program of its own.
#include "calculator/Main.h"
#include "calculator/NumdeckIcon.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("numdeck"));
    QApplication::setWindowIcon(NumdeckIcon());
    TfrmMain window;
    window.show();
    return app.exec();
}

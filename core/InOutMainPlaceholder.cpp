/*
 * Builds a bare, empty main window carrying the program's title with version and a starting size.
 */
#include "core/StartUp.h"
#include "core/db/Schema.h"

#include <QMainWindow>

QWidget *CreateMainWindow()
{
    auto *w = new QMainWindow;
    w->setObjectName(QStringLiteral("frmInOutMain"));
    w->setWindowTitle(QStringLiteral("Hearthbook(家庭理财)") + ProgramVersion);
    w->resize(1024, 700);
    return w;
}

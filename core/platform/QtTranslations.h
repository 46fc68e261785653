#pragma once

// Header only: both programs use it, and the calculator links nothing of the
// main program.
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

// Loads the toolkit's own Simplified Chinese texts (the buttons of its message
// boxes, its dialogs and context menus) into translator and installs it. The
// programs speak Chinese whatever the desktop's language; without the
// translations installed the toolkit's English stays. True when loaded.
inline bool LoadQtTranslations(QTranslator &translator)
{
    if (!translator.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qt"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    return QCoreApplication::installTranslator(&translator);
}

/*
 * Declares the about box, which keeps its title, version and OK widgets, and ShowAbout, which
 * opens it.
 */
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// "关于": the product's title and version.
class AboutDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AboutDialog(QWidget *parent = nullptr);

private:
    QLabel *m_title = nullptr;
    QLabel *m_version = nullptr;
    QPushButton *m_ok = nullptr;
};

void ShowAbout(QWidget *parent);

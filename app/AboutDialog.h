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
    QLabel *lblTitle;
    QLabel *lblVersion;
    QPushButton *btnOk;
};

void ShowAbout(QWidget *parent);

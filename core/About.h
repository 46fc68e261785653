#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// "关于": the product's title and version.
class TfrmAbout : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget *parent = nullptr);
    QLabel *lblTitle;
    QLabel *lblVersion;
    QPushButton *btnOk;
};

void ShowAbout(QWidget *parent);

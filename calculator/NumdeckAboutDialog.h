#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

// A label whose text stands on a faded mirror image of itself.
class ReflectionLabel : public QWidget
{
    Q_OBJECT
public:
    explicit ReflectionLabel(const QString &text, QWidget *parent = nullptr);
    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
};

// "关于": the program's picture, its name, the version and "确定".
class NumdeckAboutDialog : public QDialog
{
    Q_OBJECT
public:
    explicit NumdeckAboutDialog(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QFrame *m_pictureFrame = nullptr;
    QLabel *m_picture = nullptr;
    ReflectionLabel *m_name = nullptr;
    QFrame *m_separator = nullptr;
    QLabel *m_version = nullptr;
    QPushButton *m_ok = nullptr;
};

// Opens the about box modally over parent and frees it when it closes.
void ShowNumdeckAbout(QWidget *parent);

#pragma once

#include <QHash>
#include <QObject>

class QWidget;
class QAbstractButton;

// Enter (and Return) in a window moves the focus to the next control, as Tab
// does; on a button it presses the button. A field may be given a button that
// Enter presses instead (the password box presses 登录).
class EnterNavigation : public QObject
{
public:
    static EnterNavigation *install(QWidget *window);
    void pressOnEnter(QWidget *field, QAbstractButton *button);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit EnterNavigation(QWidget *window);
    bool inGrid(QWidget *widget) const;
    void takeOn(QWidget *widget);
    void moveFocusOn(QWidget *from);
    QWidget *m_window;
    QHash<QWidget *, QAbstractButton *> m_press;
};

// The yardstick for the program's start-up: a bare Qt dialog with three line
// edits, titled like the login window, and nothing else.
#include <QApplication>
#include <QDialog>
#include <QFormLayout>
#include <QLineEdit>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("登录"));
    auto *form = new QFormLayout(&dialog);
    form->addRow(QStringLiteral("用户名："), new QLineEdit(&dialog));
    form->addRow(QStringLiteral("密  码："), new QLineEdit(&dialog));
    form->addRow(QStringLiteral("备  注："), new QLineEdit(&dialog));
    dialog.show();
    return app.exec();
}

/*
 * Supplies a sink that shows each error as a critical message box with its caption and text, and
 * installs it as the default.
 */
#include "calculator/CalcMessageBox.h"

#include "calculator/base/CalcMessage.h"

#include <QMessageBox>

namespace numdeck {

namespace {

class MessageBoxSink : public MessageSink
{
public:
    void showError(QWidget *parent, const ErrorMessage &message) override
    {
        QMessageBox::critical(parent, message.caption, message.text);
    }
};

} // namespace

void InstallMessageBoxSink()
{
    // Static, so the registered pointer stays valid for the program's life.
    static MessageBoxSink sink;
    SetDefaultMessageSink(&sink);
}

} // namespace numdeck

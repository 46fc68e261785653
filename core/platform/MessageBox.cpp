/*
 * Shows every message box, either through an installed MessageBoxHandler or through a real
 * QMessageBox. ShowNotice, AskYesNo and AskDelete only fill a MessageRequest and call ShowMessage.
 * On the real path, ShowMessage records the focused widget and the asking window before the box
 * opens, and gives them back afterwards. A handler skips that step.
 */
#include "core/platform/MessageBox.h"
#include "core/platform/AskDelete.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>

namespace {

MessageBoxHandler *g_handler = nullptr;

// The least width of a box whose title bar shows the caption whole.
int captionWidth(const QString &caption, const QFont &font)
{
    QFont title = font;
    title.setBold(true);
    // The title is measured as bold text at 1.2 times the size, so a 10-point box font is measured
    // at 12 points.
    title.setPointSizeF(title.pointSizeF() * 1.2);
    // The caption, the frame's icon and three buttons, and the margins.
    return QFontMetrics(title).horizontalAdvance(caption) + 160;
}

MsgResult showReal(QWidget *parent, const MessageRequest &r)
{
    QMessageBox box(parent);
    box.setWindowTitle(r.caption);
    box.setText(r.text);
    switch (r.icon) {
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::None: break;
    }
    // Each entry pairs the answer returned, the Qt button that represents it and its caption. The
    // captions replace Qt's own translated button texts.
    struct B { MsgResult result; QMessageBox::StandardButton button; QString caption; };
    QList<B> buttons;
    switch (r.buttons) {
    case MsgButtons::Ok:
        buttons = {{MsgResult::Ok, QMessageBox::Ok, QStringLiteral("确定")}};
        break;
    case MsgButtons::OkCancel:
        buttons = {{MsgResult::Ok, QMessageBox::Ok, QStringLiteral("确定")},
                   {MsgResult::Cancel, QMessageBox::Cancel, QStringLiteral("取消")}};
        break;
    case MsgButtons::YesNo:
        buttons = {{MsgResult::Yes, QMessageBox::Yes, QStringLiteral("是(&Y)")},
                   {MsgResult::No, QMessageBox::No, QStringLiteral("否(&N)")}};
        break;
    case MsgButtons::YesNoCancel:
        buttons = {{MsgResult::Yes, QMessageBox::Yes, QStringLiteral("是(&Y)")},
                   {MsgResult::No, QMessageBox::No, QStringLiteral("否(&N)")},
                   {MsgResult::Cancel, QMessageBox::Cancel, QStringLiteral("取消")}};
        break;
    }
    // The default is set only when the requested default is among this box's buttons; otherwise Qt
    // picks the default.
    for (const B &b : buttons) {
        box.addButton(b.button);
        box.button(b.button)->setText(b.caption);
        if (b.result == r.defaultButton)
            box.setDefaultButton(b.button);
    }
    // The window manager writes the caption beside its buttons in a title font
    // that may be larger and bold: the box is made wide enough for both.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(captionWidth(r.caption, box.font()), 0, QSizePolicy::Minimum,
                                      QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    // exec returns the standard button that closed the box, and that button is mapped back to its
    // MsgResult.
    const int answer = box.exec();
    for (const B &b : buttons)
        if (answer == b.button)
            return b.result;
    // Closing without a listed button gives No for a Yes/No box and Cancel for every other kind,
    // an Ok-only box included.
    return r.buttons == MsgButtons::YesNo ? MsgResult::No : MsgResult::Cancel;
}

} // namespace

void SetMessageBoxHandler(MessageBoxHandler *handler)
{
    g_handler = handler;
}

MsgResult ShowMessage(QWidget *parent, const MessageRequest &request)
{
    if (g_handler)
        return g_handler->show(parent, request);
    // The window that asked gets the keys back when the box goes, whatever the
    // window manager activates in between.
    QPointer<QWidget> focus = QApplication::focusWidget();
    // The opener is taken before the box opens, because while it is open the active window is the
    // box itself.
    QPointer<QWidget> opener = parent ? parent->window() : QApplication::activeWindow();
    const MsgResult result = showReal(parent, request);
    // The window is brought back only if it is still shown. The old focus widget gets focus again
    // only if it is still visible and in that same window.
    if (opener && opener->isVisible()) {
        opener->raise();
        opener->activateWindow();
        if (focus && focus->isVisible() && focus->window() == opener)
            focus->setFocus(Qt::ActiveWindowFocusReason);
    }
    return result;
}

void ShowNotice(QWidget *parent, const QString &text, MsgIcon icon, const QString &caption)
{
    ShowMessage(parent, {text, caption, icon, MsgButtons::Ok, MsgResult::Ok});
}

bool AskYesNo(QWidget *parent, const QString &text, bool defaultNo, const QString &caption)
{
    // defaultNo makes No the button that Enter presses.
    return ShowMessage(parent, {text, caption, MsgIcon::Question, MsgButtons::YesNo,
                                defaultNo ? MsgResult::No : MsgResult::Yes})
        == MsgResult::Yes;
}

bool AskDelete(QWidget *parent, const QString &text)
{
    return AskYesNo(parent, text, true);
}

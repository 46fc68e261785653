/*
 * Keeps at most one wait window alive through g_wait and remembers the focused widget in g_focus.
 * ShowSearchWaiting closes any earlier window first, then parents the new one to the visible main
 * window, found by object name, and centres it there. RefreshSearchWaiting lets the window paint
 * while the caller keeps the event loop busy. CloseSearchWaiting deletes the window and hands
 * focus back. A 100 ms timer advances m_phase around twelve dots.
 */
#include "core/widgets/SearchWaitingDialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QtMath>

namespace {
QPointer<SearchWaitingDialog> g_wait;
// The control that had the focus when the wait window came; it gets it back.
QPointer<QWidget> g_focus;
}

SearchWaitingDialog::SearchWaitingDialog(QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Dialog
                          | Qt::WindowDoesNotAcceptFocus)
{
    // A hint only: it never takes the keyboard from the window that is working.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setObjectName(QStringLiteral("frmSearchWaiting"));
    setWindowTitle(QStringLiteral("稍候"));
    m_hint = new QLabel(this);
    m_hint->setObjectName(QStringLiteral("lblHint"));
    auto *lay = new QHBoxLayout(this);
    // The 56-pixel left margin leaves room for the dot ring, whose centre sits 30 pixels in with
    // an 11-pixel radius plus 2.5-pixel dots.
    lay->setContentsMargins(56, 18, 24, 18);
    lay->addWidget(m_hint);
    setMinimumSize(280, 64);
    m_spin = new QTimer(this);
    m_spin->setInterval(100);
    connect(m_spin, &QTimer::timeout, this, [this] {
        m_phase = (m_phase + 1) % 12;
        update();
    });
    m_spin->start();
}

void SearchWaitingDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), palette().window());
    p.setPen(palette().mid().color());
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    // a ring of dots, the bright one going round
    const QPointF c(30, height() / 2.0);
    for (int i = 0; i < 12; ++i) {
        const double a = i * M_PI / 6;
        // fade counts how far dot i trails the bright one. The dot at m_phase gets alpha 255, the
        // next 237, down to 57 at fade 11.
        const int fade = (i - m_phase + 12) % 12;
        QColor col(200, 40, 40);
        col.setAlpha(255 - fade * 18);
        p.setPen(Qt::NoPen);
        p.setBrush(col);
        p.drawEllipse(c + QPointF(qCos(a) * 11, qSin(a) * 11), 2.5, 2.5);
    }
}

void SearchWaitingDialog::setHint(const QString &text)
{
    m_hint->setText(text);
}

void ShowSearchWaiting(const QString &text)
{
    CloseSearchWaiting();
    g_focus = QApplication::focusWidget();
    QWidget *main = nullptr;
    // If several visible windows carry the name, the last one listed wins. With none, the dialog
    // has no parent and keeps its default position.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmInOutMain") && w->isVisible())
            main = w;
    auto *dlg = new SearchWaitingDialog(main);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->setHint(text.trimmed().isEmpty() ? QStringLiteral("正在查询，请稍候...") : text);
    dlg->adjustSize();
    const QRect around = main ? main->frameGeometry() : QRect();
    if (around.isValid())
        dlg->move(around.center() - QPoint(dlg->width() / 2, dlg->height() / 2));
    dlg->show();
    g_wait = dlg;
}

void RefreshSearchWaiting()
{
    if (g_wait) {
        g_wait->repaint();
        // Excluding user input lets the repaint and timer run without starting another action
        // while the long step is still on the stack.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

void CloseSearchWaiting()
{
    if (g_wait) {
        SearchWaitingDialog *w = g_wait;
        // g_wait is cleared before the delete, so SearchWaitingWindow never returns a window that
        // is being destroyed.
        g_wait = nullptr;
        w->hide();
        delete w;
    }
    if (g_focus && g_focus->isVisible() && QApplication::focusWidget() != g_focus) {
        // The window is activated first so setFocus gives real keyboard focus, not just that
        // window's remembered focus widget.
        g_focus->window()->activateWindow();
        g_focus->setFocus(Qt::OtherFocusReason);
    }
    g_focus = nullptr;
}

SearchWaitingDialog *SearchWaitingWindow()
{
    return g_wait;
}

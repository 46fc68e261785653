/*
 * Draws one vector picture onto transparent pixmaps of six sizes and collects them into a single
 * QIcon, from which each view takes the size it needs.
 */
#include "core/ProgramIcon.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

QPixmap envelope(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // All coordinates below are on a 64-unit grid that the scale fits to size; at 16 pixels one
    // unit is a quarter pixel.
    p.scale(size / 64.0, size / 64.0);
    // the envelope
    const QRectF body(10, 4, 44, 56);
    p.setPen(QPen(QColor(110, 15, 15), 2));
    p.setBrush(QColor(205, 32, 32));
    p.drawRoundedRect(body, 6, 6);
    // its flap
    QPainterPath flap;
    flap.moveTo(11, 8);
    flap.quadTo(32, 34, 53, 8);
    flap.lineTo(53, 10);
    flap.lineTo(11, 10);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(165, 20, 20));
    p.drawPath(flap);
    // the coin on it
    const QRectF coin(19, 22, 26, 26);
    p.setPen(QPen(QColor(150, 100, 0), 2));
    p.setBrush(QColor(250, 200, 50));
    p.drawEllipse(coin);
    p.setPen(QColor(170, 30, 30));
    QFont f;
    f.setBold(true);
    f.setPixelSize(18);
    p.setFont(f);
    p.drawText(coin, Qt::AlignCenter, QStringLiteral("¥"));
    return pm;
}

} // namespace

QIcon ProgramIcon()
{
    QIcon icon;
    // Each size is painted on its own rather than shrunk from one large pixmap.
    for (int size : {16, 24, 32, 48, 64, 128})
        icon.addPixmap(envelope(size));
    return icon;
}

/*
 * Paints the tray icons and the program icon at run time. TrayIconImage picks either a calendar
 * leaf showing a day of the month or one of four frames of a turning coin. paintCoin is shared by
 * the coin frames and the envelope.
 */
#include "core/TrayIcon.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QtMath>

namespace {

QPixmap dayLeaf(int day)
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF leaf(1.5, 2.5, 29, 28);
    p.setPen(QPen(QColor(120, 20, 20), 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(leaf, 4, 4);
    QPainterPath band;
    // The rounded top plus a plain rectangle squares off the band's lower corners; simplified
    // merges them into one filled shape.
    band.addRoundedRect(QRectF(1.5, 2.5, 29, 9), 4, 4);
    band.addRect(QRectF(1.5, 7.5, 29, 4));
    p.fillPath(band.simplified(), QColor(200, 30, 30));
    p.setPen(QColor(200, 30, 30));
    QFont f;
    f.setFamily(QStringLiteral("Sans"));
    f.setBold(true);
    f.setPixelSize(16);
    p.setFont(f);
    p.drawText(QRectF(1.5, 11, 29, 19), Qt::AlignCenter, QString::number(day));
    return pm;
}

void paintCoin(QPainter &p, const QRectF &coin, bool withSign)
{
    p.setPen(QPen(QColor(150, 100, 0), 1.5));
    p.setBrush(QColor(245, 190, 40));
    p.drawEllipse(coin);
    if (!withSign)
        return;
    p.setPen(QColor(170, 30, 30));
    QFont f;
    f.setBold(true);
    f.setPixelSize(18);
    p.setFont(f);
    p.drawText(coin, Qt::AlignCenter, QStringLiteral("¥"));
}

// A gold coin turning: the four frames narrow and widen it.
QPixmap coinFrame(int frame)
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Frame 0 is the full face and frame 2 nearly edge-on; the caller passes 0 to 3.
    static const double widths[4] = {28, 18, 6, 18};
    const double w = widths[frame % 4];
    // The sign is drawn only while the coin is wider than 12 pixels: frames 0, 1 and 3 show it,
    // frame 2 does not.
    paintCoin(p, QRectF(16 - w / 2, 2, w, 28), w > 12);
    return pm;
}

// The program's icon: a red envelope of gift money with the coin on it,
// drawn on a 64-pixel grid.
QPixmap envelope(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 64.0, size / 64.0);
    p.setPen(QPen(QColor(110, 15, 15), 2));
    p.setBrush(QColor(205, 32, 32));
    p.drawRoundedRect(QRectF(10, 4, 44, 56), 6, 6);
    QPainterPath flap;
    flap.moveTo(11, 8);
    flap.quadTo(32, 34, 53, 8);
    flap.lineTo(53, 10);
    flap.lineTo(11, 10);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(165, 20, 20));
    p.drawPath(flap);
    paintCoin(p, QRectF(19, 22, 26, 26), true);
    return pm;
}

} // namespace

QIcon TrayIconImage(int index)
{
    // Indexes 32 to 35 select coin frames 0 to 3; any other index is clamped to a day, so 0 gives
    // day 1 and 40 gives day 31.
    if (index >= 32 && index <= 35)
        return QIcon(coinFrame(index - 32));
    return QIcon(dayLeaf(qBound(1, index, 31)));
}

QIcon ProgramIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128})
        icon.addPixmap(envelope(size));
    return icon;
}

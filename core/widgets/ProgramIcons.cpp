/*
 * Paints the tray images at run time on 32×32 transparent pixmaps and builds the program icon from
 * PNG resources in seven sizes. TrayIconImage picks a turning-coin frame for indexes 32 to 35. Any
 * other index is clamped into 1 to 31 and drawn as a calendar leaf.
 */
#include "core/widgets/ProgramIcons.h"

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
    // A rounded rectangle is joined to a plain one, so the band's top corners follow the leaf's
    // rounding while its lower edge stays square. simplified() merges the two into one filled
    // shape.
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
    static const double widths[4] = {28, 18, 6, 18};
    const double w = widths[frame % 4];
    // The ¥ sign appears only on the 28- and 18-pixel frames. The 6-pixel frame, the coin seen
    // edge-on, is a plain ellipse.
    paintCoin(p, QRectF(16 - w / 2, 2, w, 28), w > 12);
    return pm;
}

} // namespace

QIcon TrayIconImage(int index)
{
    if (index >= 32 && index <= 35)
        return QIcon(coinFrame(index - 32));
    // Example: 0 or a negative index gives the leaf for 1, and 36 or more gives the leaf for 31.
    return QIcon(dayLeaf(qBound(1, index, 31)));
}

QIcon ProgramIcon()
{
    // The shipped icon (resources/icons), built into the program so that every
    // window and the desktop entry show the same one.
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/%1x%1/hearthbook.png").arg(size), QSize(size, size));
    return icon;
}

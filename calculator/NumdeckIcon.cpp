/*
 * Paints the program picture, a small calculator with a display and a four by four key grid, into
 * a transparent pixmap of any square size. It also gathers several such pixmaps into one icon.
 * Drawing happens in a fixed 128-unit coordinate space scaled to the requested size, so every size
 * shows the same layout.
 */
#include "calculator/NumdeckIcon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

QPixmap NumdeckPicture(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // For size 16, s is 0.125, so the 92 by 116 body comes out about 11.5 by 14.5 pixels.
    const qreal s = size / 128.0;
    p.scale(s, s);

    // Body.
    QLinearGradient body(0, 8, 0, 120);
    body.setColorAt(0, QColor(86, 142, 214));
    body.setColorAt(1, QColor(32, 72, 140));
    p.setPen(QPen(QColor(22, 50, 100), 3));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(18, 6, 92, 116), 12, 12);

    // Display.
    QLinearGradient screen(0, 16, 0, 42);
    screen.setColorAt(0, QColor(236, 244, 255));
    screen.setColorAt(1, QColor(196, 218, 240));
    p.setPen(QPen(QColor(22, 50, 100), 1.5));
    p.setBrush(screen);
    p.drawRoundedRect(QRectF(28, 16, 72, 26), 4, 4);
    QFont f;
    f.setBold(true);
    f.setPixelSize(18);
    p.setFont(f);
    p.setPen(QColor(20, 40, 80));
    p.drawText(QRectF(30, 16, 66, 26), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("123"));

    // Keys, the last column in the colour of the operators.
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            // Keys are 15 by 13 units on a 19 by 17.5 pitch; the last one ends at x 100 and y
            // 115.5, inside the body, which reaches 110 and 122.
            const QRectF key(28 + col * 19, 50 + row * 17.5, 15, 13);
            QLinearGradient g(key.topLeft(), key.bottomLeft());
            if (col == 3) {
                g.setColorAt(0, QColor(255, 214, 140));
                g.setColorAt(1, QColor(240, 150, 40));
            } else {
                g.setColorAt(0, QColor(255, 255, 255));
                g.setColorAt(1, QColor(206, 222, 242));
            }
            p.setPen(QPen(QColor(22, 50, 100), 1));
            p.setBrush(g);
            p.drawRoundedRect(key, 3, 3);
        }
    }
    return pm;
}

QIcon NumdeckIcon()
{
    QIcon icon;
    // Several sizes let QIcon pick the pixmap nearest to what each place asks for instead of
    // scaling one image.
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(NumdeckPicture(size));
    return icon;
}

/*
 * Builds the modal about box: a fixed-size dialog whose widgets sit at absolute positions. It
 * holds the painted program picture in a sunken frame, the name drawn by ReflectionLabel, a
 * separator line, a version label and a default button that accepts. ReflectionLabel composes its
 * text and a fading mirror image off-screen on every paint, then draws the result in one step. The
 * dialog centres itself over its parent's top-level window each time it is shown. ShowNumdeckAbout
 * runs it with exec, so the caller waits until it closes.
 */
#include "calculator/NumdeckAboutDialog.h"

#include "calculator/NumdeckIcon.h"

#include <QFrame>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>

ReflectionLabel::ReflectionLabel(const QString &text, QWidget *parent)
    : QWidget(parent), m_text(text)
{
    // The font is fixed at 34 pixels, bold and italic, whatever the parent's font is; paintEvent
    // measures with this same font, so changing it here also moves the base line and the mirror.
    QFont f = font();
    f.setPixelSize(34);
    f.setBold(true);
    f.setItalic(true);
    setFont(f);
}

void ReflectionLabel::paintEvent(QPaintEvent *)
{
    // The text in the upper part, its mirror image below the base line,
    // fading out towards the bottom; both composed before the widget is
    // painted on.
    const QFontMetrics fm(font());
    // The 2 pixels keep the tallest glyphs off the top edge; base is the y of the text base line,
    // and the area below it holds the reflection.
    const int base = fm.ascent() + 2;
    const qreal dpr = devicePixelRatioF();
    // The image is sized in device pixels and tagged with the ratio, so painting uses logical
    // coordinates yet stays sharp on high-density screens.
    QImage text(size() * dpr, QImage::Format_ARGB32_Premultiplied);
    text.setDevicePixelRatio(dpr);
    text.fill(Qt::transparent);
    {
        QPainter p(&text);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setFont(font());
        // The gradient spans ascent to base line, so each glyph runs from the lighter blue at its
        // top to the darker blue at the base line.
        QLinearGradient g(0, base - fm.ascent(), 0, base);
        g.setColorAt(0, QColor(40, 96, 180));
        g.setColorAt(1, QColor(16, 44, 110));
        p.setPen(QPen(QBrush(g), 1));
        p.drawText(0, base, m_text);
    }
    // picture keeps the plain text; the mirror is built from text and then laid over picture.
    QImage picture = text;
    {
        QImage mirror(text.size(), QImage::Format_ARGB32_Premultiplied);
        mirror.setDevicePixelRatio(dpr);
        mirror.fill(Qt::transparent);
        QPainter m(&mirror);
        // Together with the scale this maps y to 2*base + descent/2 - y, reflecting the text about
        // a line a quarter of the descent below the base line.
        m.translate(0, 2 * base + fm.descent() / 2.0);
        m.scale(1, -1);
        m.drawImage(0, 0, text);
        m.resetTransform();
        // DestinationIn keeps the mirror's pixels scaled by the fill's alpha: at the base line
        // they keep 110/255 of their opacity, fading to nothing 60% of the way down to the bottom
        // edge.
        m.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        QLinearGradient fade(0, base, 0, height());
        fade.setColorAt(0, QColor(0, 0, 0, 110));
        fade.setColorAt(0.6, QColor(0, 0, 0, 0));
        m.fillRect(QRect(0, base, width(), height() - base), fade);
        // A transparent fill in this mode clears whatever the reflection put above the base line,
        // such as mirrored descenders, which would otherwise overlap the text.
        m.fillRect(QRect(0, 0, width(), base), Qt::transparent);
        // The mirror painter must finish before mirror is read as an image.
        m.end();
        QPainter both(&picture);
        both.drawImage(0, 0, mirror);
    }
    QPainter p(this);
    p.drawImage(0, 0, picture);
}

NumdeckAboutDialog::NumdeckAboutDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmNumdeckAbout"));
    setWindowTitle(QStringLiteral("关于"));
    // All children use absolute geometry inside this fixed size, so changing it means moving them
    // by hand.
    setFixedSize(438, 160);

    m_pictureFrame = new QFrame(this);
    m_pictureFrame->setObjectName(QStringLiteral("framePicture"));
    m_pictureFrame->setFrameShape(QFrame::Panel);
    m_pictureFrame->setFrameShadow(QFrame::Sunken);
    m_pictureFrame->setLineWidth(2);
    // The 136-pixel frame holds the 128-pixel picture inset by 4 pixels on each side, which leaves
    // room for the 2-pixel sunken border.
    m_pictureFrame->setGeometry(12, 12, 136, 136);
    m_picture = new QLabel(m_pictureFrame);
    m_picture->setObjectName(QStringLiteral("imgPicture"));
    m_picture->setPixmap(NumdeckPicture(128));
    m_picture->setGeometry(4, 4, 128, 128);

    m_name = new ReflectionLabel(QStringLiteral("   Orvelle"), this);
    m_name->setObjectName(QStringLiteral("lblName"));
    m_name->setGeometry(160, 10, 266, 66);

    m_separator = new QFrame(this);
    m_separator->setObjectName(QStringLiteral("lineSeparator"));
    m_separator->setFrameShape(QFrame::HLine);
    m_separator->setFrameShadow(QFrame::Sunken);
    m_separator->setGeometry(164, 80, 262, 4);

    m_version = new QLabel(QStringLiteral("V2.10"), this);
    m_version->setObjectName(QStringLiteral("lblVersion"));
    m_version->setGeometry(164, 92, 262, 20);

    m_ok = new QPushButton(QStringLiteral("确定"), this);
    m_ok->setObjectName(QStringLiteral("btnOK"));
    m_ok->setGeometry(346, 122, 80, 26);
    // As the default button it is pressed by Enter, which accepts the dialog.
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
}

void NumdeckAboutDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The dialog is centred only when there is a parent: the top-level window's geometry is in
    // screen coordinates, and subtracting the dialog's own centre lines the two centres up. This
    // runs after the base handler on every show.
    if (QWidget *owner = parentWidget())
        move(owner->window()->geometry().center() - rect().center());
}

void ShowNumdeckAbout(QWidget *parent)
{
    // The dialog lives on the stack: exec blocks in a local event loop until it is accepted or
    // closed, and the dialog is destroyed when the function returns.
    NumdeckAboutDialog about(parent);
    about.exec();
}

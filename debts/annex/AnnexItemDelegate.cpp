#include "debts/annex/AnnexItemDelegate.h"

#include "debts/annex/AnnexListModel.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// A page with a folded corner and the kind's name, for what is not a picture.
void DrawKindIcon(QPainter *p, const QRect &area, AnnexKind kind)
{
    static const struct
    {
        const char *label;
        QColor colour;
    } looks[] = {{"TXT", QColor(0x60, 0x60, 0x60)},
                 {"", QColor()},
                 {"DOC", QColor(0x2B, 0x57, 0x9A)},
                 {"XLS", QColor(0x21, 0x73, 0x46)}};
    const auto &look = looks[int(kind)];
    const QString label = QString::fromLatin1(look.label);
    const QColor colour = look.colour;
    const QRect page(area.center().x() - 32, area.center().y() - 40, 64, 80);
    const int fold = 16;
    QPainterPath outline;
    outline.moveTo(page.topLeft());
    outline.lineTo(page.right() - fold, page.top());
    outline.lineTo(page.right(), page.top() + fold);
    outline.lineTo(page.bottomRight());
    outline.lineTo(page.bottomLeft());
    outline.closeSubpath();
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(QPen(colour.darker(130), 1.5));
    p->setBrush(Qt::white);
    p->drawPath(outline);
    p->drawLine(page.right() - fold, page.top(), page.right() - fold, page.top() + fold);
    p->drawLine(page.right() - fold, page.top() + fold, page.right(), page.top() + fold);
    const QRect band(page.left() - 6, page.top() + 40, page.width() + 12, 22);
    p->fillRect(band, colour);
    QFont f = p->font();
    f.setBold(true);
    p->setFont(f);
    p->setPen(Qt::white);
    p->drawText(band, Qt::AlignCenter, label);
    p->restore();
}

} // namespace

void AnnexItemDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const bool selected = option.state & QStyle::State_Selected;
    // The frame colours are $FFB2B5 and $927B61 in blue-green-red order.
    const QColor frameColour = selected ? QColor(0xB5, 0xB2, 0xFF) : QColor(0x61, 0x7B, 0x92);
    p->save();
    p->fillRect(option.rect, Qt::white);
    const QRect frame = option.rect.adjusted(3, 3, -3, -3);
    p->setRenderHint(QPainter::Antialiasing);
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(frame).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    p->setPen(QPen(frameColour, 1));
    p->setBrush(Qt::NoBrush);
    p->drawPath(rounded);

    const QFontMetrics fm(option.font);
    const int stripHeight = fm.height() + 4;
    const QRect strip(frame.left(), frame.bottom() - stripHeight + 1, frame.width(), stripHeight);
    const auto kind = AnnexKind(index.data(AnnexListModel::KindRole).toInt());
    if (kind == AnnexKind::Picture) {
        const QImage thumb = index.data(AnnexListModel::ThumbnailRole).value<QImage>();
        if (!thumb.isNull()) {
            const QSize box = AnnexListModel::ThumbnailBox;
            const QSize size = thumb.width() > box.width() || thumb.height() > box.height()
                ? thumb.size().scaled(box, Qt::KeepAspectRatio)
                : thumb.size();
            const int top = size.height() < 131 ? (130 - size.height()) / 2 + 5 : 5;
            const QRect target(frame.left() + (frame.width() - size.width()) / 2, frame.top() + top, size.width(),
                               size.height());
            p->setRenderHint(QPainter::SmoothPixmapTransform);
            p->drawImage(target, thumb);
        }
    } else {
        DrawKindIcon(p, QRect(frame.left(), frame.top() + 5, frame.width(), 130), kind);
    }

    // The class in a strip of the frame's colour along the bottom, inside the
    // frame's rounded corners.
    p->save();
    p->setClipPath(rounded);
    p->fillRect(strip, frameColour);
    p->restore();
    p->setPen(selected ? Qt::black : Qt::white);
    p->setFont(option.font);
    const QString name = fm.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, strip.width() - 8);
    p->drawText(strip, Qt::AlignCenter, name);

    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.initFrom(option.widget);
        focus.rect = frame.adjusted(2, 2, -2, -2);
        focus.backgroundColor = Qt::white;
        if (option.widget)
            option.widget->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, p, option.widget);
    }
    p->restore();
}

QSize AnnexItemDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return QSize(AnnexListModel::ThumbnailBox.width() + 16, ItemHeight);
}

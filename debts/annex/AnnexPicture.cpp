#include "debts/annex/AnnexPicture.h"

#include <QBuffer>
#include <QImageReader>

namespace {

QImage ReadPicture(const QByteArray &bytes, const QSize &box)
{
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    if (box.isValid()) {
        const QSize size = reader.size();
        if (size.isValid() && (size.width() > box.width() || size.height() > box.height()))
            reader.setScaledSize(size.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    }
    return reader.read();
}

} // namespace

QImage DecodeAnnexPicture(const QByteArray &bytes)
{
    return ReadPicture(bytes, QSize());
}

QImage AnnexThumbnail(const QByteArray &bytes, const QSize &box)
{
    return ReadPicture(bytes, box);
}

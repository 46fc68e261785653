#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

// The picture of an attachment decoded from its bytes; a null image when the
// bytes are no picture.
QImage DecodeAnnexPicture(const QByteArray &bytes);
// A thumbnail no larger than the box, scaled while decoding (a large JPEG is
// never decoded at full size); a smaller picture keeps its size. Null when the
// bytes are no picture.
QImage AnnexThumbnail(const QByteArray &bytes, const QSize &box);

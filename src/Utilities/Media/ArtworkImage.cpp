#include "ArtworkImage.h"

#include <QBuffer>
#include <QImageReader>

namespace ArtworkImage {

QSize decodedSize(QSize declared)
{
    if (declared.isEmpty() || qint64(declared.width()) * declared.height() > maximumDeclaredPixels)
        return {};
    if (declared.width() <= maximumEdge && declared.height() <= maximumEdge)
        return declared;
    return declared.scaled(maximumEdge, maximumEdge, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

QImage decode(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // A picture that does not say how large it is could be any size: it is not decoded.
    const QSize size = decodedSize(reader.size());
    if (!size.isValid())
        return {};
    if (size != reader.size())
        reader.setScaledSize(size);
    QImage image = reader.read();
    // Formats that cannot scale while decoding are scaled here, still off the main thread.
    if (!image.isNull() && (image.width() > maximumEdge || image.height() > maximumEdge))
        image = image.scaled(maximumEdge, maximumEdge, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace ArtworkImage

#include "ArtworkImage.h"

#include <QBuffer>
#include <QImageIOHandler>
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
    // JPEG scales while decoding; other formats are decoded whole and scaled here, first coarsely
    // to twice the size (a smooth pass over millions of pixels takes seconds), then smoothly.
    if (size != reader.size() && reader.supportsOption(QImageIOHandler::ScaledSize))
        reader.setScaledSize(size);
    QImage image = reader.read();
    if (image.isNull() || image.size() == size)
        return image;
    if (image.width() > 2 * size.width() && image.height() > 2 * size.height())
        image = image.scaled(size * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace ArtworkImage

#include "ShelfFileIcon.h"

#include <QFileIconProvider>
#include <QFileInfo>

ShelfFileIcon::ShelfFileIcon(QQuickItem *parent)
    : PaintedImage(parent)
{
}

void ShelfFileIcon::setPath(const QString &path)
{
    if (m_path == path)
        return;
    m_path = path;
    reload();
    Q_EMIT pathChanged();
}

void ShelfFileIcon::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    PaintedImage::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        reload();
}

void ShelfFileIcon::reload()
{
    static QFileIconProvider provider;
    const QFileInfo info(m_path);
    const QIcon icon = info.exists() ? provider.icon(info) : provider.icon(QAbstractFileIconProvider::File);
    const QSize size = boundingRect().size().toSize();
    setImage(size.isEmpty() ? QImage() : icon.pixmap(size).toImage());
}

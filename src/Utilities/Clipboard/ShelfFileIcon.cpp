#include "ShelfFileIcon.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QPainter>

ShelfFileIcon::ShelfFileIcon(QQuickItem *parent)
    : QQuickPaintedItem(parent)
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
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        reload();
}

void ShelfFileIcon::reload()
{
    static QFileIconProvider provider;
    const QFileInfo info(m_path);
    const QIcon icon = info.exists() ? provider.icon(info) : provider.icon(QAbstractFileIconProvider::File);
    const QSize size = boundingRect().size().toSize();
    m_image = size.isEmpty() ? QImage() : icon.pixmap(size).toImage();
    update();
}

void ShelfFileIcon::paint(QPainter *painter)
{
    if (!m_image.isNull())
        painter->drawImage(boundingRect(), m_image);
}

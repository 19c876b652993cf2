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
    update();
    Q_EMIT pathChanged();
}

void ShelfFileIcon::paint(QPainter *painter)
{
    static QFileIconProvider provider;
    const QFileInfo info(m_path);
    const QIcon icon = info.exists() ? provider.icon(info) : provider.icon(QAbstractFileIconProvider::File);
    const QSize size = boundingRect().size().toSize();
    icon.paint(painter, QRect(QPoint(0, 0), size));
}

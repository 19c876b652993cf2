#include "CameraPreviewSurface.h"

#include "CameraPreviewGeometry.h"
#include "CameraSource.h"

#include <QPainter>

CameraPreviewSurface::CameraPreviewSurface(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setOpaquePainting(false);
}

QObject *CameraPreviewSurface::session() const
{
    return m_session.data();
}

void CameraPreviewSurface::setSession(QObject *session)
{
    auto *source = qobject_cast<CameraSource *>(session);
    if (m_session == source)
        return;
    disconnect(m_frames);
    m_session = source;
    if (source)
        m_frames = connect(source, &CameraSource::frameCaptured, this, &CameraPreviewSurface::show);
    Q_EMIT sessionChanged();
}

QVariantList CameraPreviewSurface::faces() const
{
    QVariantList result;
    for (const auto &face : m_faces)
        result.append(face);
    return result;
}

void CameraPreviewSurface::setFaces(const QVariantList &faces)
{
    QList<QRectF> rects;
    for (const auto &face : faces)
        rects.append(face.toRectF());
    setFaceRects(rects);
}

void CameraPreviewSurface::setFaceRects(const QList<QRectF> &faces)
{
    // Replaced wholesale, never accumulated.
    if (m_faces == faces)
        return;
    m_faces = faces;
    placeBoxes();
    Q_EMIT facesChanged();
}

void CameraPreviewSurface::placeBoxes()
{
    const QSizeF view = size();
    // Before the first picture the boxes are placed as if the picture had the view's shape.
    const QSizeF picture = m_frame.isNull() ? view : QSizeF(m_frame.size());
    QList<QVariantMap> rows;
    for (qsizetype face = 0; face < m_faces.size(); ++face) {
        const QRectF box = CameraPreviewGeometry::faceBox(m_faces[face], picture, view);
        if (!box.isEmpty())
            rows.append(QVariantMap{{QStringLiteral("face"), face}, {QStringLiteral("box"), box}});
    }
    m_boxes.setRows(std::move(rows));
}

void CameraPreviewSurface::paint(QPainter *painter)
{
    paintFrame(painter, m_frame, size());
}

void CameraPreviewSurface::paintFrame(QPainter *painter, const QImage &picture, const QSizeF &viewSize)
{
    const QRectF target = CameraPreviewGeometry::imageRect(picture.size(), viewSize);
    if (target.isEmpty())
        return;
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->translate(viewSize.width(), 0);
    painter->scale(-1, 1);
    painter->drawImage(target, picture);
    painter->restore();
}

void CameraPreviewSurface::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        placeBoxes();
}

void CameraPreviewSurface::show(const CapturedFrame &frame)
{
    const bool resized = frame.image.size() != m_frame.size();
    m_frame = frame.image;
    update();
    if (resized) {
        placeBoxes();
        Q_EMIT frameSizeChanged();
    }
}

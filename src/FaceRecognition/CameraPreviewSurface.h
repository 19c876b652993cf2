#pragma once

#include "KeyedListModel.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class CameraSource;
struct CapturedFrame;

// The live picture of a capture session, mirrored like a looking glass and filling the item with
// its aspect kept, plus where the face boxes go. The published frames themselves are not mirrored.
class CameraPreviewSurface : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT

    // A CameraSource (CameraManager.session).
    Q_PROPERTY(QObject *session READ session WRITE setSession NOTIFY sessionChanged)
    // Face boxes normalised to the picture, origin at the bottom left (DetectedFace's
    // normalizedBoundingBox); an empty list shows no boxes.
    Q_PROPERTY(QVariantList faces READ faces WRITE setFaces NOTIFY facesChanged)
    // The same boxes in item coordinates, {face, box} per face with a box on the picture, keyed by
    // the face's place in the list: a new frame's boxes move the rectangles shown, a face that
    // goes takes its own away. Placed again on every change of faces, picture or size.
    Q_PROPERTY(KeyedListModel *faceBoxes READ faceBoxes CONSTANT)
    Q_PROPERTY(QSize frameSize READ frameSize NOTIFY frameSizeChanged)
    Q_PROPERTY(QColor boxColor READ boxColor CONSTANT)
    Q_PROPERTY(qreal boxLineWidth READ boxLineWidth CONSTANT)

public:
    explicit CameraPreviewSurface(QQuickItem *parent = nullptr);

    QObject *session() const;
    void setSession(QObject *session);
    QVariantList faces() const;
    void setFaces(const QVariantList &faces);
    void setFaceRects(const QList<QRectF> &faces);
    KeyedListModel *faceBoxes() { return &m_boxes; }
    QSize frameSize() const { return m_frame.size(); }
    QColor boxColor() const { return QColor(0x34, 0xC7, 0x59); }  // the system green
    qreal boxLineWidth() const { return 2; }

    void paint(QPainter *painter) override;
    // Draws picture mirrored and aspect-filled into a view of viewSize.
    static void paintFrame(QPainter *painter, const QImage &picture, const QSizeF &viewSize);

Q_SIGNALS:
    void sessionChanged();
    void facesChanged();
    void frameSizeChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void show(const CapturedFrame &frame);
    void placeBoxes();

    QPointer<CameraSource> m_session;
    QMetaObject::Connection m_frames;
    QList<QRectF> m_faces;
    QImage m_frame;
    KeyedListModel m_boxes{{"face", "box"}, "face"};
};

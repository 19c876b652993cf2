#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// An in-memory image drawn into the item: fitted whole with its aspect ratio kept (centred), or
// filling the item cropped at the centre. Nothing is drawn while the image is null.
class PaintedImage : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QImage image READ image WRITE setImage NOTIFY imageChanged)
    Q_PROPERTY(FillMode fillMode READ fillMode WRITE setFillMode NOTIFY fillModeChanged)

public:
    enum FillMode { Fit, Crop };
    Q_ENUM(FillMode)

    explicit PaintedImage(QQuickItem *parent = nullptr);

    QImage image() const { return m_image; }
    void setImage(const QImage &image);
    FillMode fillMode() const { return m_fillMode; }
    void setFillMode(FillMode mode);

    // Where the image's source rectangle lands in the item; null when nothing is drawn.
    static QRectF targetRect(QSizeF image, QSizeF item, FillMode mode);
    static QRectF sourceRect(QSizeF image, QSizeF item, FillMode mode);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void imageChanged();
    void fillModeChanged();

private:
    QImage m_image;
    FillMode m_fillMode = Fit;
};

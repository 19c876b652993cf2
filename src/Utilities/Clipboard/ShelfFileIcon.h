#pragma once

#include "PaintedImage.h"

// The file manager's icon for a path (by its type; a missing file draws the generic file icon),
// looked up at the item's size and drawn fitted.
class ShelfFileIcon : public PaintedImage {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString path READ path WRITE setPath NOTIFY pathChanged)

public:
    explicit ShelfFileIcon(QQuickItem *parent = nullptr);
    QString path() const { return m_path; }
    void setPath(const QString &path);

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

Q_SIGNALS:
    void pathChanged();

private:
    // Icons are looked up here, on the GUI thread; paint() may run on the render thread.
    void reload();

    QString m_path;
};

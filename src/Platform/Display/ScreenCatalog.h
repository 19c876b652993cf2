#pragma once

#include <QList>
#include <QObject>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

// One connected display, in global coordinates with the origin at the top-left corner (points).
struct ScreenInfo {
    QString displayID;               // stable identifier: the decimal text stored as the preferred display
    QString name;
    QRectF frame;
    bool isBuiltIn = false;          // the machine's own panel (eDP, LVDS, DSI connectors)
    qreal safeAreaTopInset = 0;      // height of the camera housing band; 0 without a notch
    QRectF auxiliaryTopLeftArea;     // the top areas beside the housing; empty without a notch
    QRectF auxiliaryTopRightArea;
    // Height of the desktop's panel along the top edge (GNOME's top bar, a top Xfce or Plasma
    // panel): where the screen's available area begins below its top; 0 without one.
    qreal topPanelHeight = 0;
    // Device pixels per point; the X server and the programs grabbing it count device pixels.
    qreal devicePixelRatio = 1;

    // The frame in device pixels: scaling keeps a screen's top-left corner and scales its size.
    QRect pixelFrame() const
    {
        const QRect points = frame.toAlignedRect();
        return QRect(points.topLeft(), (QSizeF(points.size()) * devicePixelRatio).toSize());
    }

    bool operator==(const ScreenInfo &) const = default;
};

// The connected displays and the virtual desktop they show. The first screen of the list is the
// main screen.
class ScreenCatalog : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual QList<ScreenInfo> screens() const = 0;
    std::optional<ScreenInfo> mainScreen() const
    {
        const auto all = screens();
        return all.isEmpty() ? std::nullopt : std::optional<ScreenInfo>(all.first());
    }

Q_SIGNALS:
    void screensChanged();
    // The desktop switched to another virtual desktop (workspace).
    void activeSpaceChanged();
};

#pragma once

#include "NotchWeatherRim.h"

#include "Scheduler.h"

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <mutex>
#include <optional>

class NotchWeatherRimWindow;

// The weather rim as a Qt Quick item: draws NotchWeatherRim at the wall-clock time, at most 30
// frames a second while particles show (visible, a known scene, motion not reduced). Takes no
// pointer events. With `separateWindow` a small window of its own (NotchWeatherRimWindow) lies over
// the item's place and draws the rim's animation there, so that it does not redraw the whole
// window the item is in (the notch panel's); the item draws the still outline under a compositing
// manager, the window all of the rim without one. In a Wayland session it draws inside after all,
// its outline only: the panel there ends at the body's lower edge, above the band where the
// particles fall.
class NotchWeatherRimItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(NotchWeatherRim)
    Q_PROPERTY(QString scene READ scene WRITE setScene NOTIFY rimChanged)
    Q_PROPERTY(bool isDay READ isDay WRITE setIsDay NOTIFY rimChanged)
    Q_PROPERTY(qreal topRadius READ topRadius WRITE setTopRadius NOTIFY rimChanged)
    Q_PROPERTY(qreal bottomRadius READ bottomRadius WRITE setBottomRadius NOTIFY rimChanged)
    Q_PROPERTY(QString panelStyle READ panelStyle WRITE setPanelStyle NOTIFY rimChanged)
    Q_PROPERTY(qreal particleMargin READ particleMargin CONSTANT)
    Q_PROPERTY(bool separateWindow READ separateWindow WRITE setSeparateWindow NOTIFY separateWindowChanged)
    Q_PROPERTY(bool drawsInOwnWindow READ drawsInOwnWindow NOTIFY separateWindowChanged)
    Q_PROPERTY(qreal outlineReach READ outlineReach NOTIFY outlineReachChanged)

public:
    explicit NotchWeatherRimItem(QQuickItem *parent = nullptr);
    ~NotchWeatherRimItem() override;

    void paint(QPainter *painter) override;

    QString scene() const { return NotchWeatherScenes::valueOf(m_inputs.scene); }
    void setScene(const QString &scene);
    bool isDay() const { return m_inputs.isDay; }
    void setIsDay(bool isDay);
    qreal topRadius() const { return m_inputs.topRadius; }
    void setTopRadius(qreal radius);
    qreal bottomRadius() const { return m_inputs.bottomRadius; }
    void setBottomRadius(qreal radius);
    QString panelStyle() const { return NotchPanelStyles::valueOf(m_inputs.style); }
    void setPanelStyle(const QString &style);
    qreal particleMargin() const { return NotchWeatherRim::particleMargin; }

    bool separateWindow() const { return m_separateWindow; }
    // With `separateWindow`, outside a Wayland session.
    bool drawsInOwnWindow() const;
    // The outline drawn here while the rim's window draws the particles (a compositing manager
    // runs).
    bool outlineInPanel() const { return m_outlineInPanel; }
    // How far past the outline its strokes reach while drawn here, else 0: the panel's window
    // takes that much more below the body.
    qreal outlineReach() const { return m_outlineReach; }
    // The particles below the outline: in its own window, or inside the panel outside a Wayland
    // session.
    bool drawsParticles() const;
    void setSeparateWindow(bool separate);
    // The window that draws the rim with `separateWindow`, while the item is in a window.
    NotchWeatherRimWindow *rimWindow() const { return m_rimWindow.get(); }

    bool isAnimating() const;

Q_SIGNALS:
    void rimChanged();
    void separateWindowChanged();
    void outlineReachChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &data) override;

private:
    // Where the rim's window lies, in the coordinates of the view's root (the panel's frame), and
    // what it draws.
    struct Place {
        QRectF rect;
        NotchWeatherRim::Inputs inputs;
        bool operator==(const Place &) const = default;
    };
    void changed();
    // Whether the outline is drawn here, and how far it reaches: on the inputs, the separate
    // window and the compositing manager.
    void updateOutline();
    void scheduleFrame();
    void followPlace();
    void schedulePlaceUpdate();
    // A change the panel draws: the rim's window takes it with the frame that shows it.
    void placeWithNextFrame();
    // The item's top ancestor in the panel: the view's root.
    const QQuickItem *viewRoot() const;
    Place placeNow() const;
    // Where the view's root lies on the screen.
    QPointF frameOrigin() const;
    void takeSyncedPlace();
    void applyPresentedPlace(const Place &presented);
    // The place given; else, while the rim shows, the one the panel last presented; else the
    // item's now.
    void updateRimWindow(std::optional<Place> place);

    NotchWeatherRim::Inputs m_inputs;
    bool m_outlineInPanel = false;
    qreal m_outlineReach = 0;
    QMetaObject::Connection m_compositingConnection;
    QMetaObject::Connection m_frameConnection;
    ScheduledTask m_nextFrame;
    bool m_separateWindow = false;
    bool m_placeUpdatePending = false;
    std::unique_ptr<NotchWeatherRimWindow> m_rimWindow;
    QList<QMetaObject::Connection> m_placeConnections;
    // The place of the frame the panel last synchronised (written on its render thread), the one
    // of the frame it last presented, and the one the rim's window has.
    std::mutex m_syncedMutex;
    std::optional<Place> m_synced;
    std::optional<Place> m_presented;
    std::optional<Place> m_placed;
};

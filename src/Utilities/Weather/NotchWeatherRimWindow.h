#pragma once

#include "NotchWeatherRim.h"

#include "Scheduler.h"

#include <QBackingStore>
#include <QImage>
#include <QWindow>

#include <optional>

// The weather rim in a small window of its own, laid over the notch panel where the rim lies: its
// animation redraws only the rim's own pixels, painted straight into the window's buffer, instead of
// the whole panel through the scene graph. The rim's strokes are drawn once into an image while the
// inputs and the place stay; each frame copies back only the part the particles touch (this frame's
// and the last one's) and draws the particles over it. Frames come from one scheduler task, at most
// 30 a second, while particles show (shown, a known scene, motion not reduced). It takes no pointer
// and never the focus; its transient parent is the panel, and the window stacking keeps it just
// above it. Without a compositing manager it is shaped to the part of the rim over the panel's
// body, as the panel itself is shaped to the body, and draws the outline there; with one the panel
// draws the outline, in the frame that draws the body, and this window the particles alone.
class NotchWeatherRimWindow : public QWindow {
    Q_OBJECT
public:
    static constexpr Duration frameInterval = std::chrono::nanoseconds(1'000'000'000 / 30);

    explicit NotchWeatherRimWindow(Scheduler &scheduler, QWindow *panel = nullptr);
    ~NotchWeatherRimWindow() override;

    void setInputs(const NotchWeatherRim::Inputs &inputs);
    const NotchWeatherRim::Inputs &inputs() const { return m_inputs; }
    // Where the rim lies, in the screen's coordinates; a fractional corner is drawn at its place
    // inside a window of whole pixels.
    void setRimGeometry(const QRectF &rect);
    QRectF rimGeometry() const { return m_rim; }
    // Shaped to the body, the outline drawn here with the particles (no compositing manager), or
    // left whole, the particles only (translucency shows: the panel draws the outline, in the frame
    // that draws the body).
    void setShapedToBody(bool shaped);
    bool isShapedToBody() const { return m_shapedToBody; }

    bool isAnimating() const;
    // The window's picture at the scheduler's time (for pictures of the panel, which find it by
    // this name).
    Q_INVOKABLE QImage render() const;
    int framesDrawn() const { return m_framesDrawn; }
    // The part of the window the last frame drew, in the window's coordinates.
    QRect lastDrawnArea() const { return m_lastDrawn; }

Q_SIGNALS:
    // After each frame is handed to the window system (the wake-up log counts them).
    void frameSwapped();

protected:
    void exposeEvent(QExposeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void updateCovering();
    void paintRim(QPainter *painter) const;
    QPointF rimOffset() const;
    double frameTime() const;
    const QImage &strokes();
    const NotchWeatherRim::Geometry &rimShape();
    QRect particleArea(double time);
    // Draws what changed since the last frame, or the whole window.
    void drawFrame(bool whole = true);
    void updateAnimation();
    void updateMask();

    Scheduler &m_scheduler;
    QBackingStore m_backingStore;
    NotchWeatherRim::Inputs m_inputs;
    QRectF m_rim;
    QRect m_covering;  // the window's place: whole pixels around the rim
    bool m_shapedToBody = false;
    int m_framesDrawn = 0;
    ScheduledTask m_frames;
    // Kept while the inputs and the place stay: the strokes over the whole window, at its pixel
    // ratio, and the outline's points.
    QImage m_strokes;
    std::optional<NotchWeatherRim::Geometry> m_geometry;
    QRect m_lastParticles;    // where the last frame drew particles
    QRect m_lastDrawn;
    bool m_wholeNeeded = true;  // the buffer does not hold the last frame (resized, exposed, new inputs)
};

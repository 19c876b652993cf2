#include "NotchPictureRig.h"

#include "LockStateSource.h"
#include "QtScreenCatalog.h"
#include "Scheduler.h"

#include <QGuiApplication>
#include <QPainter>

namespace ScreenshotSupport {

QList<ScreenInfo> ToolScreens::screens() const
{
    QList<ScreenInfo> all = QtScreenCatalog::shared()->screens();
    if (m_notched && !all.isEmpty()) {
        ScreenInfo &main = all.first();
        const qreal housing = 200;
        const QRectF f = main.frame;
        main.safeAreaTopInset = 32;
        main.auxiliaryTopLeftArea = QRectF(f.left(), f.top(), (f.width() - housing) / 2, 32);
        main.auxiliaryTopRightArea = QRectF(f.center().x() + housing / 2, f.top(), (f.width() - housing) / 2, 32);
    }
    return all;
}

NotchPictureRig::NotchPictureRig(bool notched, QObject *modelOwner)
    : screens(notched)
    , window(backend, screens, *LockStateSource::shared(), settings)
    , overlay(window, Scheduler::shared(), settings, screens, *LockStateSource::shared())
    , glow(Scheduler::shared(), defaults, watcher)
    , model(new NotchOverlayViewModel(overlay, glow, settings, *LockStateSource::shared(), Scheduler::shared(), modelOwner))
{
    glow.ensureWindowVisibleForGlow = [this] { overlay.ensureWindowVisibleForGlow(); };
    overlay.isGlowActive = [this] { return glow.isGlowActive(); };
    backend.setController(&overlay);
    backend.setViewModel(model);
}

NotchWindow *NotchPictureRig::panel() const
{
    return dynamic_cast<NotchWindow *>(window.panel());
}

QImage NotchPictureRig::grabPanelTop(int height) const
{
    NotchWindow *shown = panel();
    if (!shown)
        return QImage();
    // The panel's whole frame, of which the window covers the part where something is drawn.
    const QRectF frame = shown->frame();
    const QImage grabbed = shown->grabWindow();
    QImage image(QSize(int(frame.width()), height) * grabbed.devicePixelRatio(),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(grabbed.devicePixelRatio());
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.drawImage(QPoint(shown->frameInset(), 0), grabbed);
    // Windows over the panel that draw themselves (the weather rim's) are part of its picture.
    const auto windows = QGuiApplication::topLevelWindows();
    for (QWindow *window : windows) {
        QImage drawn;
        if (window->transientParent() != shown || !window->isVisible()
            || !QMetaObject::invokeMethod(window, "render", Q_RETURN_ARG(QImage, drawn)) || drawn.isNull())
            continue;
        painter.drawImage(window->position() - frame.topLeft().toPoint(), drawn);
    }
    painter.end();
    return image;
}

} // namespace ScreenshotSupport

// Shows the real notch panel over another window on the current X display, takes a screenshot and
// checks that the panel hangs from the top centre of the screen above that window.
// Usage: notch-panel-proof <screenshot.png>

#include "NotchOverlayController.h"
#include "NotchWindowController.h"
#include "NotificationGlowManager.h"
#include "SystemNotchOverlay.h"

#include "BrimletSettings.h"
#include "DefaultsStore.h"
#include "LockStateSource.h"
#include "QtScreenCatalog.h"
#include "Scheduler.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QQuickWindow>
#include <QRasterWindow>
#include <QScreen>

#include <cstdio>
#include <functional>

namespace {

// A plain window that fills the screen with one colour: the window the panel must cover.
class Bystander : public QRasterWindow {
protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(QRect(QPoint(), size()), QColor(220, 30, 30)); }
};

bool waitFor(const std::function<bool()> &done, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

void settle(int milliseconds)
{
    waitFor([] { return false; }, milliseconds);
}

bool isRed(QRgb pixel)
{
    return qRed(pixel) > 180 && qGreen(pixel) < 80 && qBlue(pixel) < 80;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: notch-panel-proof <screenshot.png>\n");
        return 2;
    }
    QApplication app(argc, argv);
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen) {
        std::fprintf(stderr, "no screen\n");
        return 1;
    }
    const QRect screenRect = screen->geometry();

    Bystander bystander;
    bystander.setFlag(Qt::FramelessWindowHint);
    bystander.setGeometry(screenRect);
    bystander.show();
    if (!waitFor([&] { return bystander.isExposed(); }, 5000)) {
        std::fprintf(stderr, "the other window never appeared\n");
        return 1;
    }
    settle(300);

    SystemNotchOverlay system(*BrimletSettings::shared(), *QtScreenCatalog::shared(), *LockStateSource::shared(),
                              Scheduler::shared());
    NotchOverlayController *overlay = &system.controller();
    NotificationGlowManager &glow = system.startNotificationGlow(*DefaultsStore::shared());
    // A glow asks for the window and brings the pill into place (a closed pill rests hidden above
    // the screen edge).
    glow.triggerGlow(NotificationGlowManager::triggerColor(), 5.0);
    NotchPanel *panel = overlay->windowController()->panel();
    auto *window = dynamic_cast<QWindow *>(panel);
    if (!window || !waitFor([&] { return window->isExposed(); }, 5000)) {
        std::fprintf(stderr, "the notch panel never appeared\n");
        return 1;
    }
    settle(500);

    const QImage shot = screen->grabWindow(0).toImage();
    if (!shot.save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "could not write %s\n", argv[1]);
        return 1;
    }

    const QRectF frame = panel->frame();
    const QPoint notch(int(frame.center().x()), int(frame.top()) + 4);
    const QPoint beside(int(frame.left()) - 20, 10);
    const QPoint below(int(frame.center().x()), int(frame.bottom()) + 20);
    std::printf("screen %dx%d, panel at %.0f,%.0f size %.0fx%.0f\n", screenRect.width(), screenRect.height(), frame.x(),
                frame.y(), frame.width(), frame.height());

    bool ok = true;
    auto check = [&](bool condition, const char *what) {
        std::printf("%s: %s\n", condition ? "ok" : "FAILED", what);
        ok = ok && condition;
    };
    check(std::abs(frame.center().x() - QRectF(screenRect).center().x()) <= 1 && frame.top() == screenRect.top(),
          "panel hangs from the top edge, centred");
    check(frame.size() == QSizeF(614, 673), "panel is 614 x 673 (no camera housing)");
    check(!isRed(shot.pixel(notch)), "the notch at the top centre covers the other window");
    check(isRed(shot.pixel(beside)) && isRed(shot.pixel(below)), "the other window shows around the panel");
    // Without a compositor the X server shows transparent pixels as black; the panel's own picture
    // shows that only the notch body is opaque.
    if (auto *quick = qobject_cast<QQuickWindow *>(window)) {
        const QImage content = quick->grabWindow();
        const QPoint local = notch - frame.topLeft().toPoint();
        check(qAlpha(content.pixel(local)) == 255, "the notch body is opaque");
        check(qAlpha(content.pixel(20, int(frame.height()) / 2)) == 0, "the rest of the panel is transparent");
    }

    // Taking the pointer and key focus changes the window's input flags while it is shown; it must
    // stay where it is and keep covering the other window.
    overlay->presentUtilities(true);
    settle(500);
    const QImage after = screen->grabWindow(0).toImage();
    check(window->isVisible() && panel->frame() == frame, "the panel stays in place when it takes the pointer");
    check(!isRed(after.pixel(notch)) && isRed(after.pixel(beside)), "and still covers the other window");

    // The pointer is followed while the panel is interactive: over the notch it reaches the panel,
    // elsewhere it passes through.
    NotchWindowController *windowController = overlay->windowController();
    QCursor::setPos(screen, notch);
    settle(300);
    check(windowController->pointerWasOverPanel(), "the pointer over the notch reaches the panel");
    QCursor::setPos(screen, beside);
    settle(300);
    check(!windowController->pointerWasOverPanel(), "the pointer beside it passes through");
    return ok ? 0 : 1;
}

// Shows the real notch panel over another window on the current X display, takes a screenshot and
// checks that the panel hangs from the top centre of the screen above that window, stays above
// windows shown or raised after it, and (with no compositing manager, as on Xvfb) shows only its
// body instead of a black box.
// Every look at the screen waits, with a limit, for what it checks: the X server's stack, its
// exposures and the windows' painting all take their time on a loaded machine.
// Usage: notch-panel-proof <screenshot.png> (the open island goes to <screenshot>-island.png)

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
#include <QTimer>

#include <QMouseEvent>
#include <QRegion>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/shape.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

// A plain window that fills the screen with one colour: the window the panel must cover.
class Bystander : public QRasterWindow {
public:
    explicit Bystander(QColor color = QColor(220, 30, 30)) : m_color(color) {}

    QList<QPoint> presses;  // global positions

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(QRect(QPoint(), size()), m_color); }
    void mousePressEvent(QMouseEvent *event) override { presses.append(event->globalPosition().toPoint()); }

private:
    QColor m_color;
};

bool waitFor(const std::function<bool()> &done, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > milliseconds)
            return false;
        // Between two looks the loop sleeps until its events come or 20 ms pass: a look at the
        // screen costs the X server a round trip, and asked without a pause it starves the
        // server and the painting it waits for.
        QEventLoop pause;
        QTimer::singleShot(20, &pause, &QEventLoop::quit);
        pause.exec();
    }
    return true;
}

// A loaded machine's X server and painting may take seconds; the limit is only against a hang.
constexpr int screenLimitMs = 15000;

// One pixel of the screen as the X server shows it now.
QRgb screenPixel(QScreen *screen, QPoint point)
{
    const QImage pixel = screen->grabWindow(0, point.x(), point.y(), 1, 1).toImage();
    return pixel.isNull() ? QRgb(0) : pixel.pixel(0, 0);
}

// Waits until the screen shows at `point` a pixel that `shows` accepts.
bool waitForPixel(QScreen *screen, QPoint point, const std::function<bool(QRgb)> &shows)
{
    return waitFor([&] { return shows(screenPixel(screen, point)); }, screenLimitMs);
}

// Whether the X server stacks `upper` above `lower`, both children of the root window (no window
// manager runs to reparent them).
bool stackedAbove(Display *display, const QWindow &upper, const QWindow &lower)
{
    Window root = 0;
    Window parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return false;
    int upperAt = -1;
    int lowerAt = -1;
    for (unsigned int i = 0; i < count; ++i) {
        if (children[i] == Window(upper.winId()))
            upperAt = int(i);
        if (children[i] == Window(lower.winId()))
            lowerAt = int(i);
    }
    if (children)
        XFree(children);
    return lowerAt >= 0 && upperAt > lowerAt;  // bottom to top
}

bool isRed(QRgb pixel)
{
    return qRed(pixel) > 180 && qGreen(pixel) < 80 && qBlue(pixel) < 80;
}

bool isGreen(QRgb pixel)
{
    return qGreen(pixel) > 180 && qRed(pixel) < 80 && qBlue(pixel) < 80;
}

// Claims the selection a compositing manager owns, as one does when it starts.
bool claimCompositingSelection()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return false;
    xcb_connection_t *connection = x11->connection();
    const xcb_window_t owner = xcb_generate_id(connection);
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, owner, screen->root, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const char name[] = "_NET_WM_CM_S0";
    xcb_intern_atom_reply_t *atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
    if (!atom)
        return false;
    xcb_set_selection_owner(connection, owner, atom->atom, XCB_CURRENT_TIME);
    std::free(atom);
    xcb_flush(connection);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: notch-panel-proof <screenshot.png>\n");
        return 2;
    }
    // Each check's line is seen at once, also from a run its caller ends early.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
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
    if (!waitFor([&] { return bystander.isExposed(); }, screenLimitMs)
        || !waitForPixel(screen, screenRect.center(), isRed)) {
        std::fprintf(stderr, "the other window never appeared\n");
        return 1;
    }
    Display *display = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->display();

    SystemNotchOverlay system(*BrimletSettings::shared(), *QtScreenCatalog::shared(), *LockStateSource::shared(),
                              Scheduler::shared());
    NotchOverlayController *overlay = &system.controller();
    NotificationGlowManager &glow = system.startNotificationGlow(*DefaultsStore::shared());
    // A glow asks for the window and brings the pill into place (a closed pill rests hidden above
    // the screen edge).
    glow.triggerGlow(NotificationGlowManager::triggerColor(), 5.0);
    NotchPanel *panel = overlay->windowController()->panel();
    auto *window = dynamic_cast<QWindow *>(panel);
    if (!window || !waitFor([&] { return window->isExposed(); }, screenLimitMs)) {
        std::fprintf(stderr, "the notch panel never appeared\n");
        return 1;
    }

    const QRectF frame = panel->frame();
    const QPoint notch(int(frame.center().x()), int(frame.top()) + 4);
    const QPoint beside(int(frame.left()) - 20, 10);
    const QPoint below(int(frame.center().x()), int(frame.bottom()) + 20);
    // No compositing manager runs here: the window is shaped to the body, so the parts of the
    // panel around the body show the window below rather than black.
    const QPoint insidePanel(int(frame.left()) + 20, int(frame.center().y()));
    const QPoint insideCorner(int(frame.right()) - 4, int(frame.bottom()) - 4);
    // The screen is looked at once the panel has painted and been shaped, or when the limit is up.
    waitFor([&] {
        return !isRed(screenPixel(screen, notch)) && isRed(screenPixel(screen, beside)) && isRed(screenPixel(screen, below))
            && isRed(screenPixel(screen, insidePanel)) && isRed(screenPixel(screen, insideCorner));
    }, screenLimitMs);
    const QImage shot = screen->grabWindow(0).toImage();
    if (!shot.save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "could not write %s\n", argv[1]);
        return 1;
    }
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
    check(isRed(shot.pixel(insidePanel)) && isRed(shot.pixel(insideCorner)),
          "inside the panel's frame but outside the body the other window shows");
    // Without a compositor the X server shows transparent pixels as black; the panel's own picture
    // shows that only the notch body is opaque.
    if (auto *quick = qobject_cast<QQuickWindow *>(window)) {
        const QImage content = quick->grabWindow();
        // The window covers only the part of the frame where the body is drawn.
        const QPoint local = notch - window->position();
        check(qAlpha(content.pixel(local)) == 255, "the notch body is opaque");
        // The window is cut to the body once the body's size has settled.
        const bool fits = waitFor([&] {
            return QRectF(window->geometry()).intersected(frame) == QRectF(window->geometry()) && window->width() < frame.width();
        }, screenLimitMs);
        const QImage cut = quick->grabWindow();
        std::printf("window %d,%d %dx%d\n", window->x(), window->y(), window->width(), window->height());
        check(fits && qAlpha(cut.pixel(0, cut.height() - 1)) == 0, "the window covers only what it draws, the rest of it transparent");
    }

    // A window shown after the panel, and then the first window raised again: the panel stays on top.
    // The panel is raised again when its event loop sees the other window go above it, and paints
    // again when the X server exposes it: each is waited for, the stack read from the X server.
    Bystander later(QColor(30, 200, 30));
    later.setFlag(Qt::FramelessWindowHint);
    later.setGeometry(screenRect);
    later.show();
    check(waitFor([&] { return later.isExposed(); }, screenLimitMs) && waitForPixel(screen, beside, isGreen),
          "a window shown later covers the screen around the panel");
    check(waitFor([&] { return stackedAbove(display, *window, later); }, screenLimitMs)
              && waitForPixel(screen, notch, [](QRgb pixel) { return !isGreen(pixel); }),
          "but not the panel");
    bystander.raise();
    check(waitFor([&] { return stackedAbove(display, bystander, later); }, screenLimitMs)
              && waitForPixel(screen, beside, isRed),
          "the first window raised again covers the screen around the panel");
    check(waitFor([&] { return stackedAbove(display, *window, bystander); }, screenLimitMs)
              && waitForPixel(screen, notch, [](QRgb pixel) { return !isRed(pixel); }),
          "but not the panel");
    later.hide();

    // The X server decides where a click lands from the window's input shape, which follows the
    // body and not the pointer.
    const auto inputShape = [&] {
        QRegion input;
        int count = 0;
        int ordering = 0;
        if (XRectangle *rects = XShapeGetRectangles(display, Window(window->winId()), ShapeInput, &count, &ordering)) {
            for (int i = 0; i < count; ++i)
                input += QRect(rects[i].x, rects[i].y, rects[i].width, rects[i].height);
            XFree(rects);
        }
        return input;
    };
    const QPoint islandMiddle(int(frame.center().x()), 150);
    const QPoint besideIsland(int(frame.left()) + 20, int(frame.bottom()) - 20);
    const QPoint islandCorner(int(frame.center().x()) - 258, 345);  // inside the body's box, outside its round corner

    // Taking the pointer and key focus changes the window's input flags while it is shown; it must
    // stay where it is and keep covering the other window. The island has opened once its body
    // takes the pointer.
    overlay->presentUtilities(true);
    waitFor([&] {
        return inputShape().contains(islandMiddle - window->position()) && !isRed(screenPixel(screen, notch))
            && isRed(screenPixel(screen, beside));
    }, screenLimitMs);
    const QImage after = screen->grabWindow(0).toImage();
    // The open island beside the closed notch's picture: "<name>-island.png".
    QString islandShot = QString::fromLocal8Bit(argv[1]);
    islandShot.insert(islandShot.endsWith(QLatin1String(".png")) ? islandShot.size() - 4 : islandShot.size(),
                      QLatin1String("-island"));
    after.save(islandShot);
    check(window->isVisible() && panel->frame() == frame, "the panel stays in place when it takes the pointer");
    check(!isRed(after.pixel(notch)) && isRed(after.pixel(beside)), "and still covers the other window");

    // The pointer is followed while the panel is interactive: over the notch it reaches the panel,
    // elsewhere it passes through.
    NotchWindowController *windowController = overlay->windowController();
    QCursor::setPos(screen, notch);
    check(waitFor([&] { return windowController->pointerWasOverPanel(); }, screenLimitMs),
          "the pointer over the notch reaches the panel");
    QCursor::setPos(screen, beside);
    check(waitFor([&] { return !windowController->pointerWasOverPanel(); }, screenLimitMs),
          "the pointer beside it passes through");

    // The open island takes the pointer, the rest of the frame does not.
    const QRegion input = inputShape();
    std::printf("input shape: %d rectangles, bounds %d,%d %dx%d\n", int(input.rectCount()), input.boundingRect().x(),
                input.boundingRect().y(), input.boundingRect().width(), input.boundingRect().height());
    check(input.contains(islandMiddle - window->position()), "the open island takes the pointer");
    check(!input.contains(besideIsland - window->position()), "the frame beside the island does not");
    check(!input.contains(islandCorner - window->position()), "nor the corner the body's outline rounds off");
    // A real click there reaches the window below, wherever the pointer was before.
    QCursor::setPos(screen, islandMiddle);
    waitFor([&] { return windowController->pointerWasOverPanel(); }, screenLimitMs);
    const qsizetype pressesBefore = bystander.presses.size();
    XTestFakeMotionEvent(display, -1, besideIsland.x(), besideIsland.y(), 0);
    XTestFakeButtonEvent(display, 1, True, 0);
    XTestFakeButtonEvent(display, 1, False, 0);
    XFlush(display);
    check(waitFor([&] { return bystander.presses.size() > pressesBefore; }, screenLimitMs)
              && bystander.presses.last() == besideIsland,
          "a click in the panel's frame beside the island reaches the window below");

    // A compositing manager starts (it claims _NET_WM_CM_S<screen>): the next time the panel is
    // brought forward it is no longer shaped, the compositor blending its transparent parts.
    check(!window->mask().isEmpty(), "without a compositing manager the window is shaped");
    if (!claimCompositingSelection()) {
        check(false, "could not claim the compositing manager's selection");
        return 1;
    }
    glow.triggerGlow(NotificationGlowManager::triggerColor(), 5.0);
    check(waitFor([&] { return window->mask().isEmpty(); }, screenLimitMs), "with a compositing manager the whole window is shown");
    return ok ? 0 : 1;
}

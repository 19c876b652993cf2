#include "PointerRegion.h"

#include "X11Connection.h"

#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

#include <QtMath>

#include <vector>

namespace {

// The window's input shape: it keeps its event mask, so keys still arrive (Qt's
// transparent-for-input flag also stops selecting key events). The X server, and under Xwayland the
// compositor, then decide by the shape where a click lands.
class X11PointerRegion final : public PointerRegion {
public:
    X11PointerRegion(const X11Connection &x, QObject *parent)
        : PointerRegion(parent)
        , m_display(x.display)
    {
    }

    void setPointerRegion(QWindow *window, const QRegion &region) override
    {
        if (!window || !m_display)
            return;
        // The platform window exists from here on, so the shape is not lost to a later creation.
        const Window id = Window(window->winId());
        // The shape is in device pixels, the region in the window's own coordinates.
        const qreal scale = window->devicePixelRatio();
        std::vector<XRectangle> rectangles;
        rectangles.reserve(size_t(region.rectCount()));
        for (const QRect &rect : region) {
            const QRect pixels(QPoint(qFloor(rect.left() * scale), qFloor(rect.top() * scale)),
                               QPoint(qCeil((rect.right() + 1) * scale) - 1, qCeil((rect.bottom() + 1) * scale) - 1));
            rectangles.push_back(XRectangle{short(pixels.x()), short(pixels.y()), static_cast<unsigned short>(pixels.width()),
                                            static_cast<unsigned short>(pixels.height())});
        }
        // Mutter reads an input shape without rectangles, or one the same as the window's drawn
        // shape, as no shape at all, and the whole window then takes every click. A pixel outside
        // the window takes none, and it is not the one the notch's empty drawn shape uses.
        if (rectangles.empty())
            rectangles.push_back(XRectangle{-2, -2, 1, 1});
        XShapeCombineRectangles(m_display, id, ShapeInput, 0, 0, rectangles.data(), int(rectangles.size()), ShapeSet,
                                Unsorted);
        XFlush(m_display);
    }

private:
    _XDisplay *m_display;
};

} // namespace

PointerRegion &PointerRegion::shared()
{
    return sharedWindowSystemJob<PointerRegion, X11PointerRegion>();
}

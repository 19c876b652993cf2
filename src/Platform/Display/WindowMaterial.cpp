#include "WindowMaterial.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

struct MaterialReplyDeleter {
    void operator()(void *pointer) const { std::free(pointer); }
};
template <typename T>
using MaterialReply = std::unique_ptr<T, MaterialReplyDeleter>;

xcb_connection_t *connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t materialAtom(xcb_connection_t *c, const QByteArray &name)
{
    MaterialReply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(name.size()), name.constData()), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

const QByteArray blurProperty = QByteArrayLiteral("_KDE_NET_WM_BLUR_BEHIND_REGION");
const QByteArray contrastProperty = QByteArrayLiteral("_KDE_NET_WM_BACKGROUND_CONTRAST_REGION");

} // namespace

bool WindowMaterial::isBlurAvailable()
{
    xcb_connection_t *c = connection();
    if (!c)
        return false;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen)
        return false;
    // Blur needs a compositing manager, which owns the screen's _NET_WM_CM_S selection.
    MaterialReply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, materialAtom(c, QByteArrayLiteral("_NET_WM_CM_S0"))), nullptr));
    if (!owner || owner->owner == XCB_WINDOW_NONE)
        return false;
    const xcb_atom_t blur = materialAtom(c, blurProperty);
    MaterialReply<xcb_list_properties_reply_t> properties(
        xcb_list_properties_reply(c, xcb_list_properties(c, screen->root), nullptr));
    if (!properties || blur == XCB_ATOM_NONE)
        return false;
    const xcb_atom_t *atoms = xcb_list_properties_atoms(properties.get());
    for (int i = 0; i < xcb_list_properties_atoms_length(properties.get()); ++i) {
        if (atoms[i] == blur)
            return true;
    }
    return false;
}

std::array<float, 16> WindowMaterial::saturationMatrix(double saturation)
{
    const double red = (1.0 - saturation) * 0.2126;
    const double green = (1.0 - saturation) * 0.7152;
    const double blue = (1.0 - saturation) * 0.0722;
    // The layout KWin's contrast effect reads: the transpose of the matrix applied to (r, g, b, a).
    return {float(red + saturation), float(red), float(red), 0.0f,
            float(green), float(green + saturation), float(green), 0.0f,
            float(blue), float(blue), float(blue + saturation), 0.0f,
            0.0f, 0.0f, 0.0f, 1.0f};
}

bool WindowMaterial::apply(QWindow &window, double saturation)
{
    xcb_connection_t *c = connection();
    if (!c || !isBlurAvailable())
        return false;
    const xcb_window_t id = xcb_window_t(window.winId());
    // The whole window, in device pixels.
    const double ratio = window.devicePixelRatio();
    const std::vector<uint32_t> region{0, 0, uint32_t(std::ceil(window.width() * ratio)),
                                       uint32_t(std::ceil(window.height() * ratio))};
    const xcb_atom_t blur = materialAtom(c, blurProperty);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, blur, XCB_ATOM_CARDINAL, 32, uint32_t(region.size()), region.data());

    // The region, then the colour matrix's 16 floats as they lie in memory.
    std::vector<uint32_t> contrast = region;
    for (const float value : saturationMatrix(saturation)) {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        contrast.push_back(bits);
    }
    const xcb_atom_t contrastAtom = materialAtom(c, contrastProperty);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, contrastAtom, contrastAtom, 32, uint32_t(contrast.size()),
                        contrast.data());
    xcb_flush(c);
    return true;
}

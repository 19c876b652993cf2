#pragma once

#include <array>

class QWindow;

// Blur and saturation behind a window, where the compositor offers them. KWin on X11 announces its
// blur and background-contrast effects by same-named properties on the root window and reads a
// window's wish from those properties on the window; other compositors offer neither, and then
// nothing is asked.
namespace WindowMaterial {

// A compositing manager runs and announces blur behind windows.
bool isBlurAvailable();

// Asks for blur and a saturation boost behind the whole window. False, with nothing set, where the
// compositor offers no blur or the window is not an X11 window.
bool apply(QWindow &window, double saturation);

// The colour matrix of a saturation change as the background-contrast property carries it (the
// luminance weights of Rec. 709; 1 is no change).
std::array<float, 16> saturationMatrix(double saturation);

} // namespace WindowMaterial

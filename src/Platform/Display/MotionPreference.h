#pragma once

// The desktop's "reduce motion" wish: GNOME's animation switch where its settings schema is
// installed, else off.
namespace MotionPreference {
bool reducesMotion();
}

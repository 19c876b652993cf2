#pragma once

#include "WaylandKeymap.h"

// GNOME's keyboard layouts as its settings list them (org.gnome.desktop.input-sources: `sources`
// and `xkb-options`), compiled as GNOME compiles them. GNOME Shell offers its clients no keyboard
// map while its seat has no keyboard, so this is what a check falls back on.
namespace GnomeInputSources {
// Invalid when the schema is missing, no layout is listed (GNOME then picks one from the locale),
// or a source is an input method (ibus), whose keys are not the layout's.
WaylandKeymap keymap();
} // namespace GnomeInputSources

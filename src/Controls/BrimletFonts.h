#pragma once

#include <QString>

// The interface font (Inter), the monospaced font (DejaVu Sans Mono) and the symbol font
// (Material Icons) come from the system's font packages. A platform plug-in that does not
// enumerate the system fonts (offscreen, minimal) gets them registered from their files.
namespace BrimletFonts {
QString interfaceFamily();
QString monospacedFamily();
QString symbolFamily();
// Idempotent; call before the first view is built.
void ensureLoaded();
// Makes the interface font the application's default, so that every text that names no family
// (island panels, dialogs) is set in it rather than in the desktop's fallback font.
void useInterfaceFontByDefault();
} // namespace BrimletFonts

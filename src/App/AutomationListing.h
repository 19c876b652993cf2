#pragma once

#include <QByteArray>

// For test drivers only, and only while BRIMLET_AUTOMATION=1 is set in the program's environment:
// the visible windows and their named items, one line each, for a driver that then clicks and
// types through the X server. Nothing is changed or clicked here.
//   window <tab> title <tab> x y w h
//   item <tab> window title <tab> objectName <tab> x y w h <tab> enabled <tab> clickable <tab> text
//   action <tab> menu or dialog title <tab> text <tab> x y w h <tab> enabled
// Items with a name, a click or a text are listed; positions are global, in device-independent
// pixels, and only items that show on screen are listed. A password field's text (and any text
// the same as it) is listed as one "•" a character, never in the clear.
namespace AutomationListing {

bool isEnabled();
QByteArray describeVisibleWindows();

} // namespace AutomationListing

#pragma once

#include <QIcon>
#include <QString>

namespace SymbolIcon {
// A symbol of the symbol table drawn as an icon of the given size in points, in the palette's text
// colour; a null icon when the symbol font is missing.
QIcon make(const QString &symbolName, int points);
// The image bundled as "appicon"; null when it is missing.
QIcon bundledAppIcon();
} // namespace SymbolIcon

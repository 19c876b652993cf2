#pragma once

#include <QString>
#include <QtGlobal>

// Qt lines that say nothing wrong with Brimlet and that a user cannot act on, kept off the
// terminal: client messages a window manager sends that Qt does not know (openbox's
// _KDE_WM_CHANGE_STATE), and Qt Multimedia's word that no sound server runs (Brimlet says what
// that means in its own views and keeps trying).
namespace TerminalNoise {

bool isNoise(QtMsgType type, const char *category, const QString &message);
// Installs a message handler that drops the noise and hands everything else on.
void keepOffTheTerminal();

} // namespace TerminalNoise
